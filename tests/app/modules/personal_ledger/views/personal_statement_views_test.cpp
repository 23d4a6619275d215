// The contact statement and the transaction form on the real window against the loopback
// server, in Arabic and English, without a QML warning. With QALVORIN_SCREENSHOTS set to a
// folder, each state is saved there as a picture.
#include "app/core/functions/app_navigation.h"
#include "app/modules/personal_ledger/controllers/add_personal_transaction_controller.h"
#include "app/modules/personal_ledger/controllers/personal_contact_details_controller.h"
#include "kit/container.h"
#include "kit/json.h"
#include "support/notice_in_sight.h"
#include "support/language_screen_test.h"
#include "support/quick_items.h"

#include <algorithm>
#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

class PersonalStatementViewsTest : public test::LanguageScreenTest
{
protected:
    PersonalStatementViewsTest()
    {
        const kit::Json reply = {
            {"success", true},
            {"data",
             {{"contact",
               {{"id", 5}, {"name", "مؤسسة النور"}, {"phone", "+966501234567"}, {"user_type", "customer"}, {"balances", {{"SAR", 150}, {"USD", -20.5}}}}},
              {"transactions",
               {{{"id", 71}, {"type", "debt"}, {"amount", 150}, {"currency", "SAR"}, {"transaction_date", "2026-03-05T08:00:00Z"}},
                {{"id", 72}, {"type", "credit"}, {"amount", "20.50"}, {"currency", "USD"}, {"notes", "<b>cash</b> at the shop"}}}}}}};
        server.on("GET", "/api/v1/personal-ledger/contacts/5", 200, kit::dumpJson(reply));
    }
    template <class T>
    T *controller() const
    {
        return kit::Container::instance().find<T>();
    }
    // The debt form of the statement opened from the ledger's dashboard, whose binding brings the
    // upload; the window of `size` when given.
    bool openDebtForm(QSize size = {})
    {
        start(QStringLiteral("/personal-ledger"));
        if (size.isValid())
            app->window()->resize(size);
        nav::toNamed(QStringLiteral("/personal-contact-details"), 5);
        if (!test::waitUntil([this] {
                auto *statement = controller<PersonalContactDetailsController>();
                return statement && statement->statusRequest() == StatusRequest::success && item(QStringLiteral("addDebtButton"));
            }))
            return false;
        test::processEvents(300);
        click(item(QStringLiteral("addDebtButton")));
        if (!test::waitUntil([this] { return item(QStringLiteral("saveButton")) != nullptr; }))
            return false;
        test::processEvents(300);
        return true;
    }
};

TEST_P(PersonalStatementViewsTest, StatementAndFormAsTheUserSeesThem)
{
    start(QStringLiteral("/age-time-calc"));
    nav::toNamed(QStringLiteral("/personal-contact-details"), 5);
    ASSERT_TRUE(test::waitUntil([this] {
        auto *statement = controller<PersonalContactDetailsController>();
        return statement && statement->statusRequest() == StatusRequest::success && item(QStringLiteral("transactionRow"));
    }));
    EXPECT_EQ(items(QStringLiteral("transactionRow")).size(), 2);
    EXPECT_TRUE(item(QStringLiteral("remindersButton")));
    // Server text stays text.
    QList<QQuickItem *> titles = items(QStringLiteral("transactionTitle"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles.at(1)->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(items(QStringLiteral("balanceCard")).size(), 1);
    shoot(QStringLiteral("statement"));
    click(item(QStringLiteral("showMoreButton")));
    test::processEvents(400);
    EXPECT_EQ(items(QStringLiteral("balanceCard")).size(), 2);
    shoot(QStringLiteral("statement_all_balances"));

    // The form for a new transaction: saving it empty marks four fields and stays.
    nav::toNamed(QStringLiteral("/add-personal-transaction"));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("saveButton")) != nullptr; }));
    test::processEvents(300);
    click(item(QStringLiteral("saveButton")));
    auto *form = controller<AddPersonalTransactionController>();
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->nameError().isEmpty());
    EXPECT_FALSE(form->phoneError().isEmpty());
    EXPECT_FALSE(form->userTypeError().isEmpty());
    EXPECT_FALSE(form->amountError().isEmpty());
    EXPECT_TRUE(item(QStringLiteral("userTypeError")));
    EXPECT_EQ(nav::router() ? nav::router()->currentRoute() : QString(), QStringLiteral("/add-personal-transaction"));
    shoot(QStringLiteral("transaction_form_errors"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// A debt added from the statement stays on its form until the server has taken it: a refusal
// leaves every field as typed and says why in the server's words; the next save closes it.
TEST_P(PersonalStatementViewsTest, TheAddDebtFormStaysUntilTheServerTakesIt)
{
    const QString create = QStringLiteral("/api/v1/personal-ledger/transactions");
    const QString why = language() == QLatin1String("ar") ? QStringLiteral("المبلغ يتجاوز الحد المسموح.") : QStringLiteral("The amount is over the limit.");
    server.on("POST", create, 422, QByteArray(R"({"message": ")") + why.toUtf8() + R"(", "errors": {"amount": ["over"]}})");
    shownAsSent << why;
    ASSERT_TRUE(openDebtForm());
    QQuickItem *amount = item(QStringLiteral("formFieldInput"), item(QStringLiteral("amountField")));
    ASSERT_TRUE(amount);
    typeInto(amount, QStringLiteral("9000"));
    server.clearRequests();
    click(item(QStringLiteral("saveButton")));
    ASSERT_TRUE(server.waitForRequests(1));
    auto *form = controller<AddPersonalTransactionController>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(test::waitUntil([form] { return !form->isSaving() && !form->saveRefusal().isEmpty(); }));
    test::processEvents(100);
    EXPECT_EQ(nav::router()->currentRoute(), QStringLiteral("/add-personal-transaction"));
    EXPECT_EQ(item(QStringLiteral("formFieldInput"), item(QStringLiteral("amountField")))->property("text").toString(), QStringLiteral("9000"));
    EXPECT_EQ(form->name(), QStringLiteral("مؤسسة النور"));
    EXPECT_TRUE(form->isDebt());
    ASSERT_TRUE(item(QStringLiteral("saveRefusal")));
    EXPECT_EQ(item(QStringLiteral("saveRefusal"))->childItems().at(0)->property("text").toString(), why);
    shoot(QStringLiteral("add_debt_refused"));

    // Taken: the form closes onto the statement, which reloads.
    server.on("POST", create, 201, R"({"success": true, "message": "ok"})");
    shownAsSent << QStringLiteral("ok");
    server.clearRequests();
    click(item(QStringLiteral("saveButton")));
    ASSERT_TRUE(test::waitUntil([] { return nav::router()->currentRoute() == QLatin1String("/personal-contact-details"); }));
    // What the contact held is read just before the form's change goes out.
    const QList<test::RecordedRequest> requests = server.requests();
    const auto sent = std::find_if(requests.cbegin(), requests.cend(), [](const test::RecordedRequest &r) { return r.method == QLatin1String("POST"); });
    ASSERT_NE(sent, requests.cend());
    EXPECT_EQ(sent->path, create);
    ASSERT_TRUE(sent->part("amount"));
    EXPECT_EQ(sent->part("amount")->content, "9000");
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// A debt whose answer is lost, at 1366 x 768: the notice of the doubt, with its ways to settle it,
// stays on the form however long the user takes (no time-out), whole inside the window as the
// form opens (never scrolled away) and over none of the form; the save button stays whole inside
// the window at the form's end.
TEST_P(PersonalStatementViewsTest, TheNoticeOfALostAnswerStaysAndTheSaveButtonStaysInTheWindow)
{
    const QString create = QStringLiteral("/api/v1/personal-ledger/transactions");
    server.on("POST", create, test::ScriptedReply{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")});
    ASSERT_TRUE(openDebtForm(QSize(1366, 768)));
    typeInto(item(QStringLiteral("formFieldInput"), item(QStringLiteral("amountField"))), QStringLiteral("75"));
    auto *form = controller<AddPersonalTransactionController>();
    ASSERT_TRUE(form);
    {
        // Meanwhile the application's clock is the test's: a minute passes in an instant.
        test::VirtualTime time;
        click(item(QStringLiteral("saveButton")));
        ASSERT_TRUE(test::waitUntil([form] { return !form->isSaving() && form->saveNotice()->inDoubt(); }));

        time.advance(60 * 1000);
        test::processEvents(300);
        EXPECT_EQ(nav::router()->currentRoute(), QStringLiteral("/add-personal-transaction"));
        ASSERT_TRUE(item(QStringLiteral("changeDoubtNotice")));
        for (const char *action : {"lookAgainButton", "itWasSavedButton", "sendAnywayButton"})
            EXPECT_TRUE(item(QString::fromLatin1(action), item(QStringLiteral("changeDoubtNotice")))) << action;
        QQuickItem *scroller = item(QStringLiteral("formScroller"));
        ASSERT_TRUE(scroller);
        EXPECT_EQ(test::noticeOutOfSight(item(QStringLiteral("changeDoubtNotice")), app->window()->size(), {scroller}), QStringList());
        // The form scrolled to its end, as the user goes to the button.
        scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height()));
        test::processEvents(100);
        QQuickItem *save = item(QStringLiteral("saveButton"));
        ASSERT_TRUE(save);
        const QRectF onScreen = save->mapRectToScene(QRectF(0, 0, save->width(), save->height()));
        EXPECT_GE(onScreen.top(), 0);
        EXPECT_LE(onScreen.bottom(), app->window()->height()) << "the save button is whole inside the window";
        const QRectF notice = item(QStringLiteral("changeDoubtNotice"))->mapRectToScene(QRectF(QPointF(), item(QStringLiteral("changeDoubtNotice"))->size()));
        EXPECT_FALSE(notice.intersects(onScreen)) << "the notice lies beside the button, never over it";
        shoot(QStringLiteral("transaction_form_in_doubt"));
    }

    // "Send it anyway" warns first, and Enter confirms nothing: the question starts on cancel.
    const auto postsSent = [this] {
        const QList<test::RecordedRequest> requests = server.requests();
        return std::count_if(requests.cbegin(), requests.cend(), [](const test::RecordedRequest &r) { return r.method == QLatin1String("POST"); });
    };
    const auto posts = postsSent();
    click(item(QStringLiteral("sendAnywayButton"), item(QStringLiteral("changeDoubtNotice"))));
    const auto question = [this] { return app->window()->contentItem()->findChild<QObject *>(QStringLiteral("confirmDialog")); };
    ASSERT_TRUE(test::waitUntil([&] { return question() && question()->property("opened").toBool(); }));
    test::processEvents(300);
    QQuickItem *cancel = item(QStringLiteral("cancelButton"));
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->hasActiveFocus());
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !question() || !question()->property("visible").toBool(); }));
    test::processEvents(300);
    EXPECT_EQ(postsSent(), posts) << "nothing sent";
    EXPECT_TRUE(form->saveNotice()->inDoubt());

    // At its largest (a like record named, the longest message) the notice still leaves the
    // fields and the save button in sight, wherever the form is scrolled: the user never scrolls
    // to reach the button.
    QQuickItem *notice = item(QStringLiteral("changeDoubtNotice"));
    test::growNoticeToItsLargest(notice);
    QQuickItem *scroller = item(QStringLiteral("formScroller"));
    QQuickItem *save = item(QStringLiteral("saveButton"));
    ASSERT_TRUE(scroller && save);
    for (const bool atTheEnd : {false, true}) {
        SCOPED_TRACE(atTheEnd ? "the form scrolled to its end" : "the form at its top");
        scroller->setProperty("contentY", atTheEnd ? std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height()) : 0.0);
        test::processEvents(50);
        const QStringList faults = test::noticeOutOfSight(notice, app->window()->size(), {scroller, save}) + test::outOfSight(save, app->window()->size());
        EXPECT_TRUE(faults.isEmpty()) << "at its largest:\n" << test::faultLines(faults);
        shoot(QStringLiteral("transaction_form_notice_at_its_largest%1").arg(atTheEnd ? QStringLiteral("_scrolled") : QString()));
    }
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// A small receipt photo attached to a debt shows whole, in its own proportions, in the row's
// wide band (never blown up and cut into a strip).
TEST_P(PersonalStatementViewsTest, AnAttachedPhotoKeepsItsProportions)
{
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "PNG"));
    server.on("GET", "/files/receipt.png", test::ScriptedReply{200, png, QStringLiteral("image/png")});
    const kit::Json reply = {
        {"success", true},
        {"data",
         {{"contact", {{"id", 5}, {"name", "مؤسسة النور"}, {"phone", "+966501234567"}, {"user_type", "customer"}, {"balances", {{"SAR", 150}}}}},
          {"transactions",
           {{{"id", 71}, {"type", "debt"}, {"amount", 150}, {"currency", "SAR"}, {"transaction_date", "2026-03-05T08:00:00Z"},
             {"attachment_url", (server.baseUrl() + QStringLiteral("/files/receipt.png")).toStdString()}}}}}}};
    server.on("GET", "/api/v1/personal-ledger/contacts/5", 200, kit::dumpJson(reply));
    start(QStringLiteral("/age-time-calc"));
    nav::toNamed(QStringLiteral("/personal-contact-details"), 5);
    ASSERT_TRUE(test::waitUntil([this] {
        auto *statement = controller<PersonalContactDetailsController>();
        return statement && statement->statusRequest() == StatusRequest::success && item(QStringLiteral("transactionRow"));
    }));
    EXPECT_EQ(test::waitForImageInProportion(app->window()->contentItem(), QStringLiteral("/files/receipt.png"), QSizeF(64, 48)), QString());
    shoot(QStringLiteral("statement_attachment"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PersonalStatementViewsTest, ::testing::Values("ar", "en"));

} // namespace
