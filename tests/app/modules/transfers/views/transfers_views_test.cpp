// The transfer screens on the real window: the cards as the list gives them, a pull that
// reloads, the add form empty, and a transfer edited from its card.
#include "app/modules/transfers/controllers/transfers_controller.h"
#include "kit/container.h"
#include "kit/router.h"
#include "support/contrast.h"
#include "support/language_screen_test.h"
#include "support/notice_in_sight.h"
#include "support/quick_items.h"

#include <QQuickWindow>
#include <QTest>

namespace {

// The list is read from and new transfers are posted to this one path, and an edit appends the
// transfer's id, so scripted replies are told apart by method as well as by path.
const QString kTransfers = QStringLiteral("/api/v1/accounting/transfers");

// Scripts the server in its constructor, before a test calls start(), so the first screen already
// finds its data. Each test runs once per language, and language() picks the expected texts. The
// tests share no opened screen: each starts the application itself, directly or through
// openAddForm().
class TransfersViewsTest : public test::LanguageScreenTest
{
protected:
    TransfersViewsTest()
    {
        // The first transfer has every field, and the second only an id and an amount, which lets
        // the tests see what a card shows for a missing reference or date.
        server.on("GET", kTransfers, 200,
                  R"({"success": true, "data": [
                      {"id": 7, "ref_no": "TR-0007", "date": "2026-03-05 10:20:00", "amount": 1500, "from_account": "الصندوق",
                       "to_account": "Bank", "note": "إيداع", "added_by": "سارة"},
                      {"id": 8, "amount": 250.5}]})");
        // Transfer 7 names its accounts but carries no account ids. These names must match its
        // from_account and to_account, or the edit form could not select them and send ids 1 and
        // 2.
        server.on("GET", "/api/v1/accounting/chart-of-accounts", 200,
                  R"({"success": true, "data": [
                      {"id": 1, "name": "الصندوق", "type": "asset", "status": "active"},
                      {"id": 2, "name": "Bank", "type": "asset", "status": "active"}]})");
        server.on("PUT", kTransfers + QStringLiteral("/7"), 200, R"({"success": true})");
    }

    // Looked up afresh at each call rather than kept. The waits that follow start() test it for
    // null before they use it.
    TransfersController *controller() const { return kit::Container::instance().find<TransfersController>(); }
    // The transfers opened (at `size` when given), the add form opened from them, accounts 1 to 2.
    void openAddForm(QSize size = {})
    {
        start(QStringLiteral("/transfers"));
        // A default QSize is invalid (-1 by -1), so a call without a size leaves the window as it
        // started.
        if (size.isValid())
            app->window()->resize(size);
        // The accounts are awaited along with the list's success, since ids 1 and 2 are selected
        // below. A failed ASSERT here returns from this helper alone, which is why callers wrap it
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->statusRequest() == StatusRequest::success
                                                     && !controller()->accounts().isEmpty(); }));
        test::processEvents(50);
        click(item(QStringLiteral("addTransferButton")));
        ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/transfer-form"); }));
        test::processEvents(50);
        // Selected on the controller, not by clicking the boxes, and only once the form is the
        // current route.
        controller()->selectFromAccount(1);
        controller()->selectToAccount(2);
    }
};

TEST_P(TransfersViewsTest, CardsPullToRefreshAndTheAddForm)
{
    start(QStringLiteral("/transfers"));
    ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->statusRequest() == StatusRequest::success
                                                 && !controller()->accounts().isEmpty(); }));
    test::processEvents(50);
    const QList<QQuickItem *> amounts = items(QStringLiteral("transferAmount"));
    // An ASSERT, because the checks below index rows 0 and 1 and would read past the end of a
    // shorter list.
    ASSERT_EQ(amounts.size(), 2);
    // The card shows two decimals and the currency in the screen's language: the server's 1500
    // becomes "1500.00 SAR".
    EXPECT_EQ(amounts.at(0)->property("text").toString(),
              language() == QLatin1String("ar") ? QStringLiteral("1500.00 ريال") : QStringLiteral("1500.00 SAR"));
    const QString ref = language() == QLatin1String("ar") ? QStringLiteral("تحويل: N/A") : QStringLiteral("Transfer: N/A");
    EXPECT_EQ(items(QStringLiteral("transferRef")).at(1)->property("text").toString(), ref);
    // A transfer the server sent without a date shows none rather than today.
    EXPECT_EQ(items(QStringLiteral("transferDate")).at(1)->property("text").toString(), QStringLiteral("-"));
    // No row ever lies under the add button: the list ends above it, at rest and scrolled.
    EXPECT_GE(test::roomAboveButton(item(QStringLiteral("transferList")), item(QStringLiteral("addTransferButton"))), 0);
    shoot(QStringLiteral("transfers"));

    // Pulling the list down far enough reloads it.
    server.clearRequests();
    QQuickItem *list = item(QStringLiteral("transferList"));
    // The grab point is halfway across the list and 20 pixels below its top edge, mapped to the
    // scene because the mouse events are sent to the window.
    const QPoint top = list->mapToScene(QPointF(list->width() / 2, 20)).toPoint();
    QTest::mousePress(app->window(), Qt::LeftButton, Qt::NoModifier, top);
    // Thirty steps of 10 pixels with events handled after each, so the list sees a gradual drag
    // that reaches 300 pixels before the release, not one jump.
    for (int dy = 10; dy <= 300; dy += 10) {
        QTest::mouseMove(app->window(), top + QPoint(0, dy), 5);
        test::processEvents(5);
    }
    QTest::mouseRelease(app->window(), Qt::LeftButton, Qt::NoModifier, top + QPoint(0, 300));
    ASSERT_TRUE(server.waitForRequests(1));
    // The requests were cleared before the press, so the list's first load cannot be mistaken for
    // the reload.
    EXPECT_EQ(server.requests().constFirst().path, kTransfers);
    ASSERT_TRUE(test::waitUntil([this] { return controller()->statusRequest() == StatusRequest::success; }));

    click(item(QStringLiteral("addTransferButton")));
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/transfer-form"); }));
    test::processEvents(50);
    // An index of -1 means that nothing is selected: the user has to choose the source account.
    EXPECT_EQ(item(QStringLiteral("fromAccountBox"))->property("currentIndex").toInt(), -1);
    // Only the presence of a prefilled date is checked, not its value.
    EXPECT_FALSE(item(QStringLiteral("operationDate"))->property("text").toString().isEmpty());
    // The page's decorations stay behind the form's card: no label or field lies bare over one.
    ASSERT_FALSE(test::visibleItems(app->window()->contentItem(), QStringLiteral("decoration")).isEmpty());
    // Without decorations on the page this check would pass having looked at nothing, hence the
    // assertion before it. The texts are gathered so that a failure names each one.
    QStringList bare;
    for (const QQuickItem *text : test::textsOverDecorations(item(QStringLiteral("TransferFormView"))))
        bare << text->property("text").toString();
    EXPECT_TRUE(bare.isEmpty()) << bare.join(QStringLiteral(" | ")).toStdString();
    shoot(QStringLiteral("transfer-form-add"));

    // The operation date's calendar: its month arrows, as drawn, point out toward their own
    // sides (the previous month's at the right in Arabic).
    click(item(QStringLiteral("operationDateTile")));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("monthGrid")) != nullptr; }));
    // A longer pause than the usual 50 ms, because the arrows are judged as drawn and the calendar
    // has only just opened.
    test::processEvents(400);
    // Gives back a description of what is wrong, empty when the arrows are right. The last
    // argument says whether the layout is the Arabic one.
    const QString arrows = test::monthArrowsFault(item(QStringLiteral("previousMonth")), item(QStringLiteral("nextMonth")), language() == QLatin1String("ar"));
    EXPECT_TRUE(arrows.isEmpty()) << arrows.toStdString();
    shoot(QStringLiteral("transfer-date-picker"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

TEST_P(TransfersViewsTest, ATransferEditedFromItsCard)
{
    start(QStringLiteral("/transfers"));
    ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->statusRequest() == StatusRequest::success
                                                 && !controller()->accounts().isEmpty(); }));
    test::processEvents(50);
    // The first card is transfer 7, the one whose PUT the constructor scripts.
    click(items(QStringLiteral("editTransfer")).at(0));
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/transfer-form"); }));
    test::processEvents(50);
    EXPECT_EQ(item(QStringLiteral("fromAccountBox"))->property("currentText").toString(), QStringLiteral("الصندوق"));
    EXPECT_EQ(item(QStringLiteral("toAccountBox"))->property("currentText").toString(), QStringLiteral("Bank"));
    // The server sent "2026-03-05 10:20:00", and the form keeps the day without the time.
    EXPECT_EQ(item(QStringLiteral("operationDate"))->property("text").toString(), QStringLiteral("2026-03-05"));
    // The second argument limits the search to the amount field, so another field's inner input of
    // the same name is not picked up.
    QQuickItem *amount = item(QStringLiteral("singleLine"), item(QStringLiteral("amountField")));
    // The field shows "1500.0", while the card shows the same amount with two decimals and a
    // currency.
    EXPECT_EQ(amount->property("text").toString(), QStringLiteral("1500.0"));
    shoot(QStringLiteral("transfer-form-edit"));

    // Selecting everything first makes the typed 1750 replace "1500.0" instead of being added to
    // it.
    QMetaObject::invokeMethod(amount, "selectAll");
    typeInto(amount, QStringLiteral("1750"));
    server.clearRequests();
    click(item(QStringLiteral("saveTransferButton")));
    ASSERT_TRUE(server.waitForRequests(1));
    const test::RecordedRequest put = server.requests().constFirst();
    EXPECT_EQ(put.method, QStringLiteral("PUT"));
    // Compared byte for byte, so the order of the keys counts too. The accounts go as ids, the
    // typed 1750 as 1750.0, and the untouched date and note are sent along with the changed
    // amount.
    EXPECT_EQ(put.body, QByteArray(R"({"from_account":1,"to_account":2,"amount":1750.0,"operation_date":"2026-03-05","note":"إيداع"})"));
    // The form stays a moment with the success, then closes onto the list.
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/transfers"); }, 5000));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// A transfer the server refuses: the form stays with everything typed and says why, in the
// server's words, and sends again from there.
TEST_P(TransfersViewsTest, ARefusedTransferKeepsItsFormAndSaysWhy)
{
    const QString why = language() == QLatin1String("ar") ? QStringLiteral("رصيد الحساب المحول منه لا يكفي.")
                                                          : QStringLiteral("The source account's balance is too low.");
    // The message is put into the JSON text without escaping, which works because neither wording
    // holds a double quote or a backslash. A new wording must keep to that.
    server.on("POST", kTransfers, 422, QByteArray(R"({"success": false, "message": ")") + why.toUtf8() + R"("})");
    shownAsSent << why;
    ASSERT_NO_FATAL_FAILURE(openAddForm());
    typeInto(item(QStringLiteral("singleLine"), item(QStringLiteral("amountField"))), QStringLiteral("90000"));
    typeInto(item(QStringLiteral("multiLine"), item(QStringLiteral("noteField"))), QStringLiteral("rent"));
    server.clearRequests();
    click(item(QStringLiteral("saveTransferButton")));
    ASSERT_TRUE(server.waitForRequests(1));
    // The request's arrival does not mean its reply has been handled. This waits for any outcome,
    // and the checks below establish that it was a refusal.
    ASSERT_TRUE(test::waitUntil([this] { return controller()->saveStatus() != StatusRequest::loading; }));
    test::processEvents(50);
    EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/transfer-form"));
    ASSERT_TRUE(item(QStringLiteral("amountField")));
    // The amount stays exactly as typed, "90000", and is not rewritten as "90000.0".
    EXPECT_EQ(item(QStringLiteral("singleLine"), item(QStringLiteral("amountField")))->property("text").toString(), QStringLiteral("90000"));
    EXPECT_EQ(item(QStringLiteral("multiLine"), item(QStringLiteral("noteField")))->property("text").toString(), QStringLiteral("rent"));
    EXPECT_EQ(item(QStringLiteral("fromAccountBox"))->property("currentText").toString(), QStringLiteral("الصندوق"));
    ASSERT_TRUE(item(QStringLiteral("saveRefusal")));
    // The refusal's text is the first child of the saveRefusal item, so a change to that item's
    // layout has to keep it first.
    EXPECT_EQ(item(QStringLiteral("saveRefusal"))->childItems().at(0)->property("text").toString(), why);
    shoot(QStringLiteral("transfer-form-refused"));

    // The same form sends again.
    server.on("POST", kTransfers, 200, R"({"success": true})");
    // Nothing is typed or selected again, so this request can only carry what the form kept.
    click(item(QStringLiteral("saveTransferButton")));
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/transfers"); }));
    QByteArray again;
    // The requests were not cleared after the refusal, so the refused POST is still among them.
    // The loop runs to the end to keep the last one.
    for (const test::RecordedRequest &sent : server.requests())
        if (sent.method == QLatin1String("POST"))
            again = sent.body;
    // Two fragments are looked for instead of the whole body, because the form's prefilled date
    // goes unpinned in this test.
    EXPECT_TRUE(again.contains(R"("amount":90000.0)") && again.contains(R"("note":"rent")")) << again.toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// A transfer whose answer is lost, at 1366 x 768: the notice, its text and its buttons are whole
// inside the window and over none of the form, also at its largest, and the save button is reached.
TEST_P(TransfersViewsTest, TheNoticeOfATransferInDoubtIsWholeInSight)
{
    // A gateway's 504 with an HTML page says nothing about whether the transfer was made, and that
    // is what puts it in doubt.
    server.on("POST", kTransfers, test::ScriptedReply{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")});
    ASSERT_NO_FATAL_FAILURE(openAddForm(QSize(1366, 768)));
    typeInto(item(QStringLiteral("singleLine"), item(QStringLiteral("amountField"))), QStringLiteral("88"));
    click(item(QStringLiteral("saveTransferButton")));
    // Waits for three things: the save is over, the notice counts the change as in doubt, and its
    // button exists. The measurements below need the notice on screen.
    ASSERT_TRUE(test::waitUntil([this] { return controller()->saveStatus() != StatusRequest::loading && controller()->changeNotice()->inDoubt()
                                                 && item(QStringLiteral("lookAgainButton")); }));
    test::processEvents(100);
    EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/transfer-form"));
    // The braces hold the items that the notice must not cover. An empty list means no fault, and
    // a failed comparison prints the faults.
    EXPECT_EQ(test::noticeOutOfSight(item(QStringLiteral("changeDoubtNotice")), app->window()->size(),
                                     {item(QStringLiteral("formScroller")), item(QStringLiteral("saveTransferButton"))}),
              QStringList());
    shoot(QStringLiteral("transfer-form-in-doubt"));
    {
        // The save button is passed apart from the form here: with the notice at its largest, what
        // is asked of the button is that it can be reached.
        const QStringList faults = test::largestNoticeFaults(item(QStringLiteral("changeDoubtNotice")), app->window()->size(), {item(QStringLiteral("formScroller"))},
                                                             item(QStringLiteral("saveTransferButton")));
        EXPECT_TRUE(faults.isEmpty()) << "at its largest:\n" << test::faultLines(faults);
    }
    shoot(QStringLiteral("transfer-form-notice-at-its-largest"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// The four tests above each run in Arabic and in English, eight runs in all.
INSTANTIATE_TEST_SUITE_P(Languages, TransfersViewsTest, ::testing::Values("ar", "en"));

} // namespace
