// The client account page in memory: the demo entries and the balance by its sign, the add
// dialog's refusals and defaults, photos kept privately and saved to the pictures folder, and
// what a voice result adds.
#include "app/modules/client_account/controllers/client_account_controller.h"
#include "app/core/services/camera_session.h"
#include "support/auth_fixture.h"
#include "support/test_env.h"

#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exercises the client account controller directly, without a window or a server. The fixture
// calls onInit() itself, which gives each test the three demo entries and a balance of 1250 to
// start from. Entries are then added through the dialog, a picked photo or a voice result, and
// since a new one goes to the front, entries()[0] is the one just added. Refusals are seen through
// the captured notices and an unchanged list.
class ClientAccountControllerTest : public ::testing::Test
{
protected:
    ClientAccountControllerTest() { controller.onInit(); }

    test::AppEnvironment env;
    test::NoticeCapture notices;
    ClientAccountController controller;
};

TEST_F(ClientAccountControllerTest, StartsFromTheDemoEntriesAndFollowsTheBalanceThroughZero)
{
    EXPECT_EQ(controller.clientName(), QStringLiteral("اسم العميل"));
    EXPECT_TRUE(controller.clientPhone().isEmpty());
    ASSERT_EQ(controller.entries().size(), 3);
    EXPECT_EQ(controller.entries()[0].id, "1");
    EXPECT_EQ(controller.totalBalance(), 1250.0);
    EXPECT_EQ(ClientAccountController::formatDate(controller.entries()[0].date), QStringLiteral("1 أكتوبر, 2025"));

    // False records a payment, which lowers the balance: 1250 - 1250 = 0, then 0 - 100 = -100.
    // True records a debt and raises it.
    EXPECT_TRUE(controller.saveFromDialog(false, QStringLiteral("1250"), QString()));
    EXPECT_EQ(controller.totalBalance(), 0.0);
    EXPECT_EQ(controller.entries()[0].notes, QStringLiteral("دفعة")); // new entries go first
    EXPECT_TRUE(controller.saveFromDialog(false, QStringLiteral(" 100 "), QStringLiteral("سلفة")));
    EXPECT_EQ(controller.totalBalance(), -100.0);
    EXPECT_EQ(controller.entries()[0].notes, QStringLiteral("سلفة"));
    EXPECT_TRUE(controller.saveFromDialog(true, QStringLiteral("10"), QString()));
    EXPECT_EQ(controller.entries()[0].notes, QStringLiteral("دين جديد"));

    EXPECT_TRUE(controller.saveFromDialog(true, QString::fromUtf8("١٠٫٥"), QString())) << "Arabic-Indic digits";
    EXPECT_EQ(controller.entries()[0].amount, 10.5);

    // Beside zero, negative and empty input, these cover forms that a lenient parser might accept:
    // a grouping comma, hex, an underscore, and 1e999, which is too large for a double.
    for (const char *bad : {"0", "-5", "abc", "", "1,000.50", "0x10", "1_000", "1e999"}) {
        notices.clear();
        EXPECT_FALSE(controller.saveFromDialog(true, QString::fromUtf8(bad), QString())) << bad;
        EXPECT_TRUE(notices.has(feedback::Kind::errorSnackbar, "error", "please_enter_valid_amount")) << bad;
    }
    // Three demo entries plus the four accepted above; none of the refused amounts left an entry
    // behind.
    EXPECT_EQ(controller.entries().size(), 7);
}

TEST_F(ClientAccountControllerTest, APhotoIsKeptPrivatelyAndSavedToThePicturesFolderOnlyWhenCopied)
{
    // Moves Qt's data, config and cache locations to test folders, away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(dir.filePath("receipt.png")));

    controller.pickImageForDialog(QUrl::fromLocalFile(dir.filePath("receipt.png")));
    const QString kept = controller.dialogImage();
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_TRUE(kept.endsWith(".jpg"));
    // Checks the folder that holds the photo, not the file: neither group nor others may read it.
    EXPECT_EQ(QFileInfo(QFileInfo(kept).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_TRUE(controller.saveFromDialog(true, QStringLiteral("5"), QString()));
    // Saving hands the dialog's photo to the new entry and empties the dialog, so the next entry
    // doesn't inherit it.
    EXPECT_EQ(controller.entries()[0].image, kept);
    EXPECT_TRUE(controller.dialogImage().isEmpty());

    controller.pickImageForDialog(QUrl::fromLocalFile(dir.filePath("missing.png"))); // refused: nothing changes
    EXPECT_TRUE(controller.dialogImage().isEmpty());

    controller.pickImageForTransaction(QStringLiteral("2"), QUrl::fromLocalFile(dir.filePath("receipt.png")));
    // The entry saved above pushed the demo entries back by one, so id "2" is now at index 2.
    EXPECT_FALSE(controller.entries()[2].image.isEmpty());

    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    controller.downloadTransactionImage(controller.entries()[0].id);
    EXPECT_TRUE(QFile::exists(QDir(pictures).filePath(QFileInfo(kept).fileName())));
    // Test mode does not move the pictures location, so the copy is removed from the real folder.
    QFile::remove(QDir(pictures).filePath(QFileInfo(kept).fileName()));
    QStandardPaths::setTestModeEnabled(false);
}

TEST_F(ClientAccountControllerTest, TheCameraWithoutACameraSaysSoAndChangesNothing)
{
    // The message can only be provoked on a machine without a camera.
    if (CameraSession::cameraCount() > 0)
        GTEST_SKIP() << "this machine has a camera";
    test::NoticeCapture notices;
    // The empty target stands for the dialog's photo, "1" for the first demo entry; both must stay
    // without an image.
    for (const QString &target : {QString(), QStringLiteral("1")}) {
        SCOPED_TRACE(target.toStdString());
        notices.clear();
        test::run(controller.takePhotoFor(target));
        ASSERT_EQ(notices.notices().size(), 1);
        EXPECT_TRUE(notices.has(feedback::Kind::errorSnackbar, "error", "No cameras available on this device."));
    }
    EXPECT_TRUE(controller.dialogImage().isEmpty());
    EXPECT_TRUE(controller.entries()[0].image.isEmpty());
}

TEST_F(ClientAccountControllerTest, AVoiceResultAddsAnEntryOnlyWithAnAmountAboveZeroAndAType)
{
    // Missing notes and empty notes differ: without the key the default text is used, while an
    // empty string is kept as given. For refused results the notes and debt columns are not read.
    const struct {
        QVariantMap result;
        bool added;
        const char *notes;
        bool debt;
    } cases[] = {
        {{{"amount", 200}, {"transactionType", "debt"}}, true, "دين من تسجيل صوتي", true},
        {{{"amount", 12.5}, {"transactionType", "cash"}, {"notes", "غداء"}}, true, "غداء", false},
        {{{"amount", 7}, {"transactionType", "debt"}, {"notes", ""}}, true, "", true},
        {{{"amount", 0}, {"transactionType", "debt"}}, false, "", true},
        {{{"amount", "abc"}, {"transactionType", "debt"}}, false, "", true},
        {{{"transactionType", "debt"}}, false, "", true},
        {{{"amount", 5}}, false, "", true},
    };
    for (const auto &c : cases) {
        const qsizetype before = controller.entries().size();
        controller.handleVoiceResult(c.result);
        ASSERT_EQ(controller.entries().size(), before + (c.added ? 1 : 0));
        if (c.added) {
            EXPECT_EQ(controller.entries()[0].notes, QString::fromUtf8(c.notes));
            // Comparing two booleans checks both directions: a debt must be one, and a cash entry
            // must not.
            EXPECT_EQ(controller.entries()[0].type == TransactionType::debt, c.debt);
        }
    }
}

} // namespace
