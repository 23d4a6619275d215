#pragma once
// The user's files on the loopback server, as the attachments library lists them and an upload
// stores one: under the file name its upload sends. The answer to the next upload can be lost,
// the file stored behind it or not.
#include "kit/json.h"
#include "support/loopback_server.h"
#include "support/lost_answer.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

namespace test {

class ServedFiles
{
public:
    // Serves the list and the upload on `server`, the list holding `held` first.
    explicit ServedFiles(LoopbackServer &server, kit::Json held = kit::Json::array())
    {
        d->stored = std::move(held);
        server.on(QStringLiteral("GET"), QStringLiteral("/api/user/attachments"), [d = d](const RecordedRequest &) {
            std::lock_guard lock(d->mutex);
            return ScriptedReply{200, kit::dumpJson({{"success", true}, {"data", d->stored}})};
        });
        server.on(QStringLiteral("POST"), QStringLiteral("/api/attachments"), [d = d](const RecordedRequest &request) {
            std::lock_guard lock(d->mutex);
            return d->lost.answer([&] {
                const kit::Json file{{"id", 100 + int(d->stored.size())},
                                     {"file_name", kit::toStd(request.part("file")->filename)},
                                     {"file_path", "storage/u/100/a.pdf"},
                                     {"created_at", "2026-03-06T10:00:00.000000Z"}};
                d->stored.push_back(file);
                return ScriptedReply{200, kit::dumpJson({{"success", true}, {"data", file}})};
            });
        });
    }
    // The next upload's answer dropped, the file stored (`stored`) or not.
    void loseNext(bool stored)
    {
        std::lock_guard lock(d->mutex);
        d->lost.loseNext({.drop = true}, stored);
    }
    // The files held under `fileName`.
    int named(const std::string &fileName) const
    {
        std::lock_guard lock(d->mutex);
        return int(std::count_if(d->stored.begin(), d->stored.end(), [&](const kit::Json &f) { return f.value("file_name", std::string()) == fileName; }));
    }

private:
    struct Shared {
        std::mutex mutex;
        kit::Json stored;
        AnswerToLose lost;
    };
    std::shared_ptr<Shared> d = std::make_shared<Shared>();
};

} // namespace test
