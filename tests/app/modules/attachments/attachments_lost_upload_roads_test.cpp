// An upload whose answer was lost, uploaded again on each road a doubt outlives: the same page,
// the page opened again, the application started again.
#include "app/core/services/file_picker.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "kit/preferences_store.h"
#include "support/doubt_roads.h"
#include "support/loopback_server.h"
#include "support/lost_answer.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

class NoFilePicker : public FilePicker
{
public:
    QCoro::Task<QStringList> pickFiles(QString, QStringList) override { co_return QStringList(); }
};

class AttachmentsDoubtRoadsTest : public ::testing::Test
{
protected:
    AttachmentsDoubtRoadsTest()
    {
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("T-1"));
        server.on("GET", "/api/user/attachments", [this](const test::RecordedRequest &) {
            std::lock_guard lock(mutex);
            return test::ScriptedReply{200, kit::dumpJson({{"success", true}, {"data", files}})};
        });
        server.on("POST", "/api/attachments", [this](const test::RecordedRequest &request) {
            std::lock_guard lock(mutex);
            return lost.answer([&] {
                const kit::Json file{{"id", 100 + int(files.size())},
                                     {"file_name", kit::toStd(request.part("file")->filename)},
                                     {"file_path", "attachments/x.pdf"}};
                files.push_back(file);
                return test::ScriptedReply{200, kit::dumpJson({{"success", true}, {"data", file}})};
            });
        });
    }
    int uploads() const
    {
        int n = 0;
        for (const test::RecordedRequest &r : server.requests())
            n += r.method == "POST" && r.path == "/api/attachments";
        return n;
    }
    size_t stored()
    {
        std::lock_guard lock(mutex);
        return files.size();
    }

    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    test::NoticeCapture notices;
    QTemporaryDir documents;
    NoFilePicker picker;
    std::mutex mutex;
    kit::Json files = kit::Json::array();
    test::AnswerToLose lost;
};

// Stored or not behind a dropped answer, the file is uploaded again and stored once; on every
// road the file found is named for the user to say it is theirs.
TEST_F(AttachmentsDoubtRoadsTest, AnUploadInDoubtIsLookedForOnEveryRoad)
{
    const QString pdf = QDir(documents.path()).filePath(QStringLiteral("doc.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 bytes");
    file.close();
    int round = 0;
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const bool recorded : {true, false}) {
            SCOPED_TRACE(std::string(test::doubtRoadName(road)) + (recorded ? ", stored" : ", not stored"));
            const QString name = QStringLiteral("report %1").arg(++round);
            auto page = std::make_unique<AttachmentsController>(&picker);
            {
                std::lock_guard lock(mutex);
                lost.loseNext({.drop = true}, recorded);
            }
            server.clearRequests();
            const size_t before = stored();
            EXPECT_FALSE(test::run(page->uploadPdfToServer(pdf, name)));

            if (road != test::DoubtRoad::sameForm) {
                ASSERT_TRUE(test::leaveScreens(road, page.get(), [&page] { page.reset(); }));
                page = std::make_unique<AttachmentsController>(&picker);
            }
            notices.clear();
            const std::optional<AttachmentModel> again = test::run(page->uploadPdfToServer(pdf, name));
            EXPECT_EQ(again.has_value(), !recorded);
            EXPECT_EQ(page->changeNotice()->likeRecord().isEmpty(), !recorded);
            if (recorded)
                test::run(page->changeNotice()->settleByHand(Appeared::yes));
            EXPECT_FALSE(page->changeNotice()->inDoubt());
            EXPECT_EQ(uploads(), recorded ? 1 : 2);
            EXPECT_EQ(stored(), before + 1) << "stored once";
        }
    }
}

} // namespace
