// An upload whose answer was lost: told as maybe saved, never as failed, and uploaded again once
// the user's files were looked at, on each road a doubt outlives (the same page, the page opened
// again, the application started again).
#include "app/core/services/file_picker.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "kit/preferences_store.h"
#include "support/doubt_roads.h"
#include "support/loopback_server.h"
#include "support/lost_answer.h"
#include "support/test_env.h"

#include <QDir>
#include <QList>
#include <algorithm>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

using test::fileWith;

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
                bytes.push_back(request.part("file")->content);
                return test::ScriptedReply{200, kit::dumpJson({{"success", true}, {"data", file}})};
            });
        });
    }
    // A file at `path` holding `content`.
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
    QList<QByteArray> bytes;
    test::AnswerToLose lost;
    AttachmentsController composer{&picker};
};

// Stored or not behind a dropped answer, the file is uploaded again and stored once; on every
// road the file found is named for the user to say it is theirs.
TEST_F(AttachmentsDoubtRoadsTest, AnUploadInDoubtIsLookedForOnEveryRoad)
{
    const QString pdf = fileWith(QDir(documents.path()).filePath(QStringLiteral("doc.pdf")), "%PDF-1.4 bytes");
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

// An upload whose answer is lost (no answer, a gateway's 504, a success that does not say what
// it did) against a server that stored the file, or did not: the user is told it may have been
// saved, never that it failed; uploading the same name again looks at the user's files first
// and sends only when the file is not there.
TEST_F(AttachmentsDoubtRoadsTest, AnUploadWhoseAnswerIsLostIsStoredOnce)
{
    const QString pdf = fileWith(QDir(documents.path()).filePath("doc.pdf"), "%PDF-1.4 bytes");
    const struct {
        const char *name;
        test::ScriptedReply lost;
        bool stored;
    } cases[] = {
        {"dropped, stored", {.drop = true}, true},
        {"gateway 504, stored", {.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = "text/html"}, true},
        {"201, stored", {.status = 201, .body = R"({"success":true,"data":{"id":1}})"}, true},
        {"a success without data, stored", {.status = 200, .body = R"({"success":true})"}, true},
        {"a success page of a proxy, not stored", {.status = 200, .body = "<html>ok</html>", .contentType = "text/html"}, false},
        {"closed unanswered, not stored", {.closeUnanswered = true}, false},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("تقرير %1").arg(++round);
        const auto storedOnce = [&] {
            std::lock_guard lock(mutex);
            return std::count_if(files.begin(), files.end(),
                                 [&](const kit::Json &f) { return f.value("file_name", "") == kit::toStd(name + ".pdf"); }) == 1;
        };
        {
            std::lock_guard lock(mutex);
            lost.loseNext(c.lost, c.stored);
        }
        server.clearRequests();
        notices.clear();
        EXPECT_FALSE(test::run(composer.uploadPdfToServer(pdf, name)));
        EXPECT_EQ(uploads(), 1);
        EXPECT_TRUE(notices.has(feedback::Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(notices.has(feedback::Kind::plainSnackbar, QStringLiteral("خطأ"), QStringLiteral("فشل رفع الملف من السيرفر")));
        for (const feedback::Notice &notice : notices.notices())
            EXPECT_FALSE(notice.message.startsWith(QStringLiteral("حدث خطأ"))) << notice.message.toStdString();

        // Uploaded again: a file of that name found is named (another device's would look the
        // same) until the user says it is theirs.
        notices.clear();
        const std::optional<AttachmentModel> again = test::run(composer.uploadPdfToServer(pdf, name));
        EXPECT_EQ(again.has_value(), !c.stored);
        if (again) {
            EXPECT_EQ(again->fileName, name + ".pdf");
        }
        EXPECT_EQ(composer.changeNotice()->likeRecord().isEmpty(), !c.stored);
        if (c.stored)
            test::run(composer.changeNotice()->settleByHand(Appeared::yes));
        EXPECT_FALSE(composer.changeNotice()->inDoubt());
        EXPECT_EQ(uploads(), c.stored ? 1 : 2);
        EXPECT_TRUE(storedOnce());
    }
}

// A document of the name of the one in doubt but other pages is another file: never "found
// saved"; the earlier is settled first (the file found named for the user to say it is theirs)
// and the other file stored once.
TEST_F(AttachmentsDoubtRoadsTest, AnotherFileOfTheSameNameIsStoredOnce)
{
    const QString first = fileWith(QDir(documents.path()).filePath("first.pdf"), "%PDF-1.4 first pages");
    const QString other = fileWith(QDir(documents.path()).filePath("other.pdf"), "%PDF-1.4 other pages");
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "the first stored" : "the first not stored");
        {
            std::lock_guard lock(mutex);
            files = kit::Json::array();
            bytes.clear();
            lost.loseNext({.drop = true}, stored);
        }
        server.clearRequests();
        EXPECT_FALSE(test::run(composer.uploadPdfToServer(first, QStringLiteral("invoice"))));

        notices.clear();
        const std::optional<AttachmentModel> atOnce = test::run(composer.uploadPdfToServer(other, QStringLiteral("invoice")));
        EXPECT_FALSE(notices.has(feedback::Kind::lastingNotice, "info", "change_found_saved"));
        EXPECT_EQ(atOnce.has_value(), !stored);
        EXPECT_EQ(composer.changeNotice()->likeRecord().isEmpty(), !stored);
        if (stored) {
            EXPECT_EQ(uploads(), 1) << "nothing sent while the earlier file waits for the user's word";
            test::run(composer.changeNotice()->settleByHand(Appeared::yes));
            EXPECT_TRUE(test::run(composer.uploadPdfToServer(other, QStringLiteral("invoice"))).has_value());
        }
        EXPECT_EQ(uploads(), 2);
        std::lock_guard lock(mutex);
        EXPECT_EQ(bytes.back(), QByteArray("%PDF-1.4 other pages"));
        EXPECT_EQ(files.size(), stored ? 2u : 1u);
    }
}

} // namespace
