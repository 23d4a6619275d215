// The attachments library on the real window in both languages, without a QML warning: a
// failed load shows the error panel, its retry button loads again (an empty list shows the
// folder line), and the cards show each name on one plain-text line, its date and an open
// button; a tap on a card opens the file and the page stays, unless the ledger form opened the
// page to choose one. A file the machine has no viewer for is told, not silently dropped.
#include "app/modules/attachments/controllers/user_attachments_controller.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "support/language_screen_test.h"
#include "support/report_doubles.h"

#include <QQmlProperty>
#include <gtest/gtest.h>

namespace {

const QString kList = QStringLiteral("/api/user/attachments");

class UserAttachmentsViewTest : public test::LanguageScreenTest
{
protected:
    UserAttachmentsViewTest()
    {
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("tok"));
        kit::Container::instance().put(std::unique_ptr<UrlLauncher>(launcher = new test::RecordingLauncher), true);
    }
    UserAttachmentsController *controller() { return kit::Container::instance().find<UserAttachmentsController>(); }
    bool settled()
    {
        return test::waitUntil([this] { return controller() && !controller()->isLoading(); });
    }
    QString textOf(QQuickItem *item) const { return item ? item->property("text").toString() : QStringLiteral("<none>"); }

    test::RecordingLauncher *launcher = nullptr;
};

TEST_P(UserAttachmentsViewTest, ErrorEmptyAndCardsAsAUserSeesThem)
{
    server.on("GET", kList, 500, "{}");
    start(QStringLiteral("/user-attachments"));
    ASSERT_TRUE(settled());
    ASSERT_NE(item(QStringLiteral("attachmentsError")), nullptr);
    EXPECT_EQ(item(QStringLiteral("attachmentList")), nullptr);
    shoot(QStringLiteral("library_error"));

    server.on("GET", kList, 200, R"({"success": true, "data": []})");
    click(item(QStringLiteral("retryButton")));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("attachmentsEmpty")) != nullptr; }));
    EXPECT_EQ(item(QStringLiteral("attachmentsError")), nullptr);
    test::processEvents(1000); // the fade
    shoot(QStringLiteral("library_empty"));

    server.on("GET", kList, 200, R"({"success": true, "data": [
        {"id": 7, "file_name": "<b>Rent</b> for March, the shop on King Fahd Road, with the receipts of the water, the power, the phone and the internet bills of the first quarter of the year.pdf",
         "file_path": "storage/u/7/rent.pdf", "created_at": "2026-03-05T08:30:00.000000Z"},
        {"id": 8, "file_name": "فاتورة الكهرباء.pdf", "file_path": "u/8/power.pdf"}]})");
    controller()->reload();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(test::waitUntil([this] { return items(QStringLiteral("attachmentCard")).size() == 2; }));
    test::processEvents(1200); // the cards rise in one after another
    shoot(QStringLiteral("library_cards"));

    const QList<QQuickItem *> names = items(QStringLiteral("attachmentName"));
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(textOf(names.at(0)).startsWith(QStringLiteral("<b>Rent</b>")));
    EXPECT_EQ(QQmlProperty::read(names.at(0), QStringLiteral("textFormat")).toInt(), Qt::PlainText);
    EXPECT_TRUE(names.at(0)->property("truncated").toBool()); // one line, cut
    const QList<QQuickItem *> dates = items(QStringLiteral("attachmentDate"));
    ASSERT_EQ(dates.size(), 2);
    EXPECT_EQ(textOf(dates.at(0)), "2026-03-05");
    EXPECT_EQ(textOf(dates.at(1)), "");

    click(items(QStringLiteral("openAttachmentButton")).value(1));
    click(items(QStringLiteral("attachmentCardTap")).value(0));
    EXPECT_EQ(launcher->launched, (QList<QByteArray>{(server.baseUrl() + "/storage/u/8/power.pdf").toUtf8(), (server.baseUrl() + "/storage/u/7/rent.pdf").toUtf8()}));
    EXPECT_NE(item(QStringLiteral("UserAttachmentsView")), nullptr);

    // Where the machine has no viewer for the file, the open button says so in the user's language.
    launcher->desktopOpens = false;
    click(items(QStringLiteral("openAttachmentButton")).value(0));
    const QString noViewer = language() == QLatin1String("ar") ? QStringLiteral("لا يوجد على هذا الجهاز تطبيق يفتح هذا الملف.")
                                                               : QStringLiteral("No application on this computer can open this file.");
    EXPECT_TRUE(test::waitUntil([&] { return textOf(item(QStringLiteral("snackbarMessage"))) == noViewer; }))
        << textOf(item(QStringLiteral("snackbarMessage"))).toStdString();
    shoot(QStringLiteral("library_no_viewer"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// The ledger form's "from my files" box opens the library as a picker; a tap on a card closes it
// and the form shows the chosen file.
TEST_P(UserAttachmentsViewTest, ACardTappedInThePickerFillsTheLedgerForm)
{
    server.on("GET", kList, 200, R"({"success": true, "data": [
        {"id": 7, "file_name": "rent.pdf", "file_path": "storage/u/7/rent.pdf", "created_at": "2026-03-05T08:30:00Z"},
        {"id": 8, "file_name": "power.pdf", "file_path": "u/8/power.pdf", "created_at": "2026-03-06T10:00:00Z"}]})");
    start(QStringLiteral("/add-personal-transaction"));
    // The box lies near the form's end: scrolled into the window, as a user would.
    QQuickItem *scroller = item(QStringLiteral("formScroller"));
    ASSERT_NE(scroller, nullptr);
    scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height()));
    test::processEvents(50);
    click(item(QStringLiteral("savedFileBox")));
    ASSERT_TRUE(test::waitUntil([this] { return items(QStringLiteral("attachmentCardTap")).size() == 2; }));
    ASSERT_TRUE(controller() && controller()->pickerMode());
    test::processEvents(900);
    shoot(QStringLiteral("library_picker"));

    click(items(QStringLiteral("attachmentCardTap")).value(1));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("UserAttachmentsView")) == nullptr; }));
    EXPECT_EQ(textOf(item(QStringLiteral("savedFileName"))), "power.pdf");
    EXPECT_TRUE(launcher->launched.isEmpty());
    shoot(QStringLiteral("library_picked_in_form"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, UserAttachmentsViewTest, ::testing::Values("ar", "en"));

} // namespace
