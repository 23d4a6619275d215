// A customer's attachment whose upload lost its answer, the server having stored it or not, and
// the application closed and started again on the same folders. Through the X server's mouse:
// the start notice's entry opens the composer, whose notice shows the upload in doubt; "Look
// again" reads the customer's files as the look before the start did, and "Send it anyway"
// (confirmed) tells what they hold. A file the server holds is named for the customer to say it
// is theirs, never told "not saved"; one it does not hold is told not saved, and entered again
// it is stored once.
#include "app/core/class/change_record.h"
#include "app/core/class/listed_readers_start.h"
#include "app/core/functions/user_feedback.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "support/doubt_roads.h"
#include "support/form_in_doubt_road.h"
#include "support/office_road.h"
#include "support/office_server.h"
#include "support/served_files.h"
#include "support/x_road.h"

#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

namespace {

enum class Hand { lookAgain, sendAnyway };

class AttachmentAfterAStartRoadTest : public test::ThroughX<test::FormInDoubtRoad>, public ::testing::WithParamInterface<std::tuple<bool, Hand>>
{
protected:
    // The customer's files: file 7 of an earlier day, and what an upload stores.
    void serveTheFiles()
    {
        test::servePersonal(business);
        files = std::make_unique<test::ServedFiles>(
            business.server, kit::Json::array({{{"id", 7}, {"file_name", "rent.pdf"}, {"file_path", "storage/u/7/rent.pdf"}}}));
    }
    // The customer's files named as the composer names a new one.
    int stored() const { return files->named("مرفق_.pdf"); }
    AttachmentsController *composer() const { return qobject_cast<AttachmentsController *>(controller()); }
    // On the composer, its documents written in a folder of the test's.
    void onTheComposer()
    {
        ASSERT_TRUE(reach(QStringLiteral("AttachmentListView"), [this] { return composer() != nullptr; }));
        ASSERT_TRUE(documents.isValid());
        composer()->setDocumentsDirectory(documents.path());
    }
    // The document titled "Rent", saved under the name the composer offers.
    void saveTheDocument()
    {
        composer()->titleController()->setText(QStringLiteral("Rent"));
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("saveButton"))));
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("attachmentNameSave"))));
    }
    QString noticeMessage() const
    {
        AttachmentsController *shown = composer();
        return shown ? shown->changeNotice()->message() : QString();
    }

    std::unique_ptr<test::ServedFiles> files;
    QTemporaryDir documents;
};

TEST_P(AttachmentAfterAStartRoadTest, TheLookAfterAStartReadsTheFilesAndTellsWhatTheyHold)
{
    const auto [recorded, hand] = GetParam();
    serveTheFiles();
    signInCustomer();
    setLanguage("en");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView")));
    ASSERT_TRUE(useDrawerEntry(QStringLiteral("my_attachments")));
    ASSERT_TRUE(reach(QStringLiteral("UserAttachmentsView"), [this] { return item(QStringLiteral("attachmentCard")) != nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("addAttachmentButton")));
    ASSERT_NO_FATAL_FAILURE(onTheComposer());
    files->loseNext(recorded);
    ASSERT_NO_FATAL_FAILURE(saveTheDocument());
    ASSERT_TRUE(waitFor([&] { return inDoubt() == 1; })) << "the upload is not in doubt";
    ASSERT_EQ(requestsOf("POST", "/api/attachments"), 1);

    app.reset();
    test::restartChangeRecord();
    // Nor any reader a screen registered: each registers its own as it is made.
    listed_readers::forgetAll();
    launch();
    ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView")));
    ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("changeInDoubtEntry"))));
    ASSERT_NO_FATAL_FAILURE(onTheComposer());
    ASSERT_NE(waitForItem(QStringLiteral("lookAgainButton")), nullptr) << "the composer does not show the upload in doubt";
    business.server.clearRequests();

    if (hand == Hand::lookAgain) {
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("lookAgainButton"))));
    } else {
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("sendAnywayButton"))));
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("confirmButton"))));
    }
    const QString notSaved = feedback::translate(QStringLiteral("change_not_saved_enter_again"));
    if (recorded) {
        // The file the server holds is named; the customer says it is theirs.
        QQuickItem *mine = waitForItem(QStringLiteral("thatIsMineButton"));
        ASSERT_NE(mine, nullptr) << "the file the server holds is not named; told: " << noticeMessage().toStdString();
        EXPECT_NE(noticeMessage(), notSaved);
        EXPECT_GE(requestsOf("GET", "/api/user/attachments"), 1) << "the look read nothing";
        shoot(QStringLiteral("road-attachment-after-a-start-named"));
        ASSERT_NO_FATAL_FAILURE(clickThroughX(mine));
        EXPECT_TRUE(waitFor([&] { return inDoubt() == 0; })) << "still in doubt";
    } else {
        ASSERT_TRUE(waitFor([&] { return noticeMessage() == notSaved; })) << "told: " << noticeMessage().toStdString();
        EXPECT_GE(requestsOf("GET", "/api/user/attachments"), 1) << "told without a look";
        EXPECT_EQ(inDoubt(), 0);
        shoot(QStringLiteral("road-attachment-after-a-start-not-saved"));
        // Entered again, it is sent.
        ASSERT_NO_FATAL_FAILURE(saveTheDocument());
        EXPECT_TRUE(waitFor([&] { return stored() == 1 && inDoubt() == 0; }));
    }
    EXPECT_EQ(stored(), 1) << "the server does not hold the attachment once";
    EXPECT_EQ(requestsOf("POST", "/api/attachments"), recorded ? 0 : 1);
    expectNoQmlProblems();
}

INSTANTIATE_TEST_SUITE_P(Attachment, AttachmentAfterAStartRoadTest, ::testing::Combine(::testing::Bool(), ::testing::Values(Hand::lookAgain, Hand::sendAnyway)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, Hand>> &info) {
                             return std::string(std::get<0>(info.param) ? "recorded" : "not_recorded")
                                    + (std::get<1>(info.param) == Hand::lookAgain ? "_look_again" : "_send_it_anyway");
                         });

} // namespace
