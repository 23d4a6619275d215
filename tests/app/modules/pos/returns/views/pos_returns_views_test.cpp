// The sales and returns screens on the real window against the loopback server: the sales
// list with its filters and payment dialog, a sale's details, the return against it, the
// return without an invoice with its product picker, the returns list and a return's
// details, each in Arabic and English without a QML warning. With QALVORIN_SCREENSHOTS set
// to a folder, each is also saved there as a picture.
#include "app/core/class/change_record.h"
#include "app/core/services/session_service.h"
#include "app/modules/pos/returns/controllers/pos_return_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/router.h"
#include "support/notice_in_sight.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

// Builds one sale as the server would send it; only id, status and payment status vary. The
// amounts are tied together: 2 × 115 gives the line total 230, which is also 200 before tax plus
// 30 of tax, and one payment of 100 leaves 130 to pay. The tests below expect exactly that 130.00,
// so change these numbers together. The second line is free, so it adds a row without touching the
// total.
kit::Json saleJson(qint64 id, const char *status, const char *payment)
{
    return {{"id", id},
            {"invoice_no", "INV-" + std::to_string(id)},
            {"status", status},
            {"payment_status", payment},
            {"transaction_date", "2026-01-01 09:12:00"},
            {"final_total", 230},
            {"total_before_tax", 200},
            {"tax_amount", 30},
            {"discount_amount", 0},
            {"contact", {{"id", 2}, {"name", "سارة"}, {"mobile", "0550001"}}},
            {"sell_lines",
             {{{"product", {{"name", "شاي أخضر"}}}, {"variation", {{"name", "كبير"}}}, {"quantity", 2}, {"unit_price_inc_tax", 115}, {"line_total", 230},
               {"modifiers", {{{"name", "نعناع"}, {"quantity", 2}, {"unit_price_inc_tax", 5}, {"line_total", 10}}}}},
              // The one variation of a product without variations is named "DUMMY": no name to show.
              {{"product", {{"name", "كعك"}}}, {"variation", {{"name", "DUMMY"}}}, {"quantity", 1}, {"unit_price_inc_tax", 0}, {"line_total", 0}}}},
            {"payment_lines", {{{"amount", 100}, {"is_return", 0}}}}};
}

// The answer to the return check of INV-77. One line was sold 3 times at 115 (345 in all) with 1
// already returned, so 2 are left. The line's own id, 31, is the key the tests use to set the
// quantity to return, not the product's 4 or the variation's 6.
const kit::Json kInvoice = {
    {"id", 77}, {"invoice_no", "INV-77"}, {"transaction_date", "2026-01-01 09:12:00"}, {"final_total", 345},
    {"contact", {{"id", 2}, {"name", "سارة"}}},
    {"sell_lines",
     {{{"id", 31}, {"product_id", 4}, {"variation_id", 6}, {"name", "شاي أخضر"}, {"quantity", 3}, {"quantity_returned", 1},
       {"available_quantity", 2}, {"unit_price", 100}, {"unit_price_inc_tax", 115}}}}};

// Runs each test once per language, the language code being the test parameter. The constructor
// sets the server's answers, open() starts the app on a route, and the tests then drive
// controllers and QML items side by side. GoogleTest builds a new fixture for each run, so the
// constructor's answers are set again before each one.
class ReturnsViewTest : public ::testing::TestWithParam<const char *>, public test::ScreenFixture
{
protected:
    // The answers are set before open() starts the app, so the first screen finds its data at its
    // first request. A test may set the same path again later to change what the next load gets.
    ReturnsViewTest()
    {
        // Sent with HTTP status 200 like the rest: the refusal is only in the body's success
        // field.
        pos("GET", "/cash-register/status", {{"success", false}});
        pos("GET", "/locations", {{"success", true}, {"data", {{{"id", 1}, {"name", "الفرع الرئيسي"}}}}});
        // Three sales in different states: 77 is final and partly paid, 78 a draft still due, 79
        // final and paid. The tests wait for exactly three rows, so another sale here means
        // changing those waits as well.
        pos("GET", "/sales", {{"success", true}, {"data", {saleJson(77, "final", "partial"), saleJson(78, "draft", "due"), saleJson(79, "final", "paid")}}});
        pos("GET", "/sales/77", {{"success", true}, {"data", saleJson(77, "final", "partial")}});
        pos("GET", "/sales/validate-return/INV-77", {{"success", true}, {"data", kInvoice}});
        // Two payment methods, each with an account of its own. Only cash has a default account,
        // 11, which is the id listed under cash in accounts_by_method.
        pos("GET", "/payments/options",
            {{"success", true},
             {"data", {{"payment_types", {{{"value", "cash"}, {"name", "نقدي"}}, {{"value", "card"}, {"name", "شبكة"}}}},
                       {"accounts_by_method", {{"cash", {{{"id", 11}, {"name", "الصندوق"}}}}, {"card", {{{"id", 12}, {"name", "البنك"}}}}}},
                       {"default_accounts", {{"cash", 11}}}}}});
        pos("GET", "/sell-returns",
            {{"success", true}, {"data", {{{"id", 5}, {"invoice_no", "RET-5"}, {"transaction_date", "2026-01-02 10:00"}, {"final_total", 115}}}}});
        // The details give amounts and quantities as strings, such as "115.00" and "1", where the
        // list above gives 115 as a number, so both forms pass through the screens.
        pos("GET", "/sell-returns/5",
            {{"success", true},
             {"data", {{"id", 5}, {"invoice_no", "RET-5"}, {"transaction_date", "2026-01-02 10:00"}, {"final_total", "115.00"},
                       {"sell_lines", {{{"product", {{"name", "شاي أخضر"}}}, {"quantity_returned", "1"}, {"unit_price", "115"}}}},
                       {"payment_lines", {{{"method", "cash"}, {"amount", "115.00"}}}}}}});
        // Locations and taxes are keyed by their id as a string. The rate of tax "3" stands apart
        // from its name, under the same key in tax_attributes.
        pos("GET", "/sell-returns/create-data",
            {{"success", true},
             {"data", {{"locations", {{"1", "الفرع الرئيسي"}}}, {"taxes", {{"3", "ضريبة القيمة المضافة"}}}, {"tax_attributes", {{"3", {{"data-rate", 15}}}}}}}});
        // The row asked for when variation 6 is added to a return without an invoice. Its prices
        // agree with each other: 100 plus 15 of tax is 115.
        pos("GET", "/sell-returns/product-row/6/1",
            {{"success", true}, {"data", {{"product_id", 4}, {"variation_id", 6}, {"name", "شاي أخضر"}, {"unit_price", 100}, {"unit_price_inc_tax", 115}, {"unit_item_tax", 15}}}});
    }
    // Sets a JSON answer for a path below /api/pos/v1, always with status 200. Answers with
    // another status, or sent in pieces, go to server.on directly with the full path.
    void pos(const char *method, const char *path, const kit::Json &body)
    {
        server.on(QString::fromLatin1(method), QStringLiteral("/api/pos/v1") + QLatin1String(path), 200, kit::dumpJson(body));
    }
    // Starts the app on the route in the language of this run. It has to return void, because
    // ASSERT_TRUE leaves the function with a bare return. The fixed size keeps layout and pictures
    // the same from run to run; a test that needs another size resizes after this call.
    void open(const char *route)
    {
        start(QString::fromLatin1(route), GetParam(), [] { return true; });
        ASSERT_TRUE(app && app->window());
        app->window()->resize(1280, 800);
        test::processEvents();
    }
    // Looks the router up at each call and dereferences it unchecked, so call it only once open()
    // has started the app.
    kit::Router &router() { return *kit::Container::instance().find<kit::Router>(); }
    // Adds the language to the name, as in sales_list_ar and sales_list_en, so that the second run
    // does not overwrite the pictures of the first.
    void shot(const QString &name) { shoot(name + QLatin1Char('_') + QLatin1String(GetParam())); }
};

// Walks through one sale from the list to its return. The steps build on each other: each dialog
// must be closed before the next step, and the return starts from the sale that the details step
// loaded.
TEST_P(ReturnsViewTest, SalesListDetailsAndTheReturnAgainstASale)
{
    open("/pos/sales");
    auto *sales = kit::Container::instance().find<PosSaleController>();
    ASSERT_TRUE(sales);
    // Waits for both the status and the three rows, since the requests are answered while events
    // are processed and the list may still be empty just after open().
    ASSERT_TRUE(test::waitUntil([&] { return sales->history()->salesStatus() == StatusRequest::success && sales->history()->salesList().size() == 3; }));
    EXPECT_TRUE(test::waitUntil([&] { return item(QStringLiteral("salesList")) != nullptr; }));
    EXPECT_FALSE(item(QStringLiteral("activeChips"))) << "no filter, no chip row";
    shot(QStringLiteral("sales_list"));

    // Sets a search and a payment filter together, so that the clear button has two things to
    // undo. Only the row of chips is checked, not which sales are left in the list.
    sales->history()->setSalesSearchText(QStringLiteral("78"));
    sales->history()->setPaymentStatusFilter(QStringLiteral("due"));
    EXPECT_TRUE(test::waitUntil([&] { return item(QStringLiteral("activeChips")) != nullptr; }));
    shot(QStringLiteral("sales_list_filtered"));
    QQuickItem *clearAll = item(QStringLiteral("clearAllButton"));
    ASSERT_TRUE(clearAll) << warnings.join(QLatin1Char('\n')).toStdString();
    // Emits the button's signal directly instead of sending a mouse event, so the handler runs
    // whatever the button's place on the screen. The call is synchronous, which is why the
    // controller's text can be checked on the next line without waiting.
    QMetaObject::invokeMethod(clearAll, "clicked");
    EXPECT_EQ(sales->history()->salesSearchText(), "");
    // The controller's text and the field's text are checked apart: the first is cleared by the
    // handler, the second has to follow it in QML, so it gets a wait.
    QQuickItem *search = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (search = item(QStringLiteral("salesSearchField"))) != nullptr; }));
    EXPECT_TRUE(test::waitUntil([&] { return search->property("text").toString().isEmpty(); })) << "the field follows the cleared search";

    QQuickItem *filters = item(QStringLiteral("filtersButton"));
    ASSERT_TRUE(filters);
    QMetaObject::invokeMethod(filters, "clicked");
    EXPECT_TRUE(test::waitUntil([&] { return item(QStringLiteral("startDateField")) != nullptr; }));
    shot(QStringLiteral("sales_filters_dialog"));
    // A dialog may hang below the window's content or below the page in the object tree, depending
    // on its parent, so both are searched.
    QObject *dialog = app->window()->contentItem()->findChild<QObject *>(QStringLiteral("filtersDialog"));
    if (!dialog)
        dialog = item(QStringLiteral("PosSaleListView"))->findChild<QObject *>(QStringLiteral("filtersDialog"));
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "close");
    // Waits until the dialog's field is gone, so that the payment dialog does not open while this
    // one is still closing.
    EXPECT_TRUE(test::waitUntil([&] { return item(QStringLiteral("startDateField")) == nullptr; }));

    QQuickItem *page = item(QStringLiteral("PosSaleListView"));
    ASSERT_TRUE(page);
    // A QML function with untyped parameters takes QVariant, so the id is wrapped twice: as qint64
    // in a QVariant, then in Q_ARG. With Q_ARG(qint64, ...) invokeMethod would not find the
    // function.
    QMetaObject::invokeMethod(page, "openPayment", Q_ARG(QVariant, QVariant(qint64(77))));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("amountField")) != nullptr; }));
    // The dialog proposes what is still owed: 230 less the 100 already paid is 130.00.
    EXPECT_TRUE(test::waitUntil([&] { return item(QStringLiteral("amountField"))->property("text").toString() == "130.00"; }))
        << item(QStringLiteral("amountField"))->property("text").toString().toStdString();
    shot(QStringLiteral("sale_payment_dialog"));
    QObject *payment = page->findChild<QObject *>(QStringLiteral("PosSalePaymentDialog"));
    ASSERT_TRUE(payment);
    QMetaObject::invokeMethod(payment, "close");
    EXPECT_TRUE(test::waitUntil([&] { return item(QStringLiteral("amountField")) == nullptr; }));

    // The sale as stored with 10.00 of shipping beyond its 230.00: its own row in the totals.
    kit::Json shipped = saleJson(77, "final", "partial");
    // update() replaces final_total and adds shipping_charges, leaving the other fields as
    // saleJson made them. The new total is 230 + 10 = 240.
    shipped.update({{"shipping_charges", "10.0000"}, {"final_total", "240.0000"}});
    pos("GET", "/sales/77", {{"success", true}, {"data", shipped}});
    // The route only opens the page. Running loadSaleDetails to its end afterwards makes sure that
    // selectedSale() holds the sale with shipping before it is used below.
    router().toNamed(QStringLiteral("/pos/sales/77"), 77);
    test::run(sales->history()->loadSaleDetails(77));
    EXPECT_TRUE(test::waitUntil([&] { return item(QStringLiteral("processReturnButton")) != nullptr; }));
    EXPECT_TRUE(item(QStringLiteral("returnsButton")));
    // Sale 77 is final: its details offer a return but no deletion.
    EXPECT_FALSE(item(QStringLiteral("deleteButton")));
    EXPECT_FALSE(item(QStringLiteral("taxRow")) == nullptr) << "a tax above 0";
    EXPECT_FALSE(item(QStringLiteral("shippingRow")) == nullptr) << "shipping above 0";
    EXPECT_TRUE(item(QStringLiteral("saleAddOn"))) << "the tea's add-on is not under its line";
    shot(QStringLiteral("sale_details"));

    auto *returns = kit::Container::instance().find<PosReturnController>();
    ASSERT_TRUE(returns);
    // Checks the invoice with the server, which answers with kInvoice, and brings up the return
    // page. From here on the lines come from kInvoice, not from the sale's own sell_lines.
    test::run(returns->startReturnForSale(sales->history()->selectedSale().value()));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("PosReturnView")) != nullptr; }));
    returns->updateReturnQuantity(31, 1);
    QQuickItem *total = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (total = item(QStringLiteral("returnTotal"))) != nullptr; }));
    EXPECT_TRUE(test::waitUntil([&] { return total->property("text").toString() == "115.00"; })) << total->property("text").toString().toStdString();
    EXPECT_TRUE(item(QStringLiteral("accountBox")));
    // The sale's date and time as the sales list shows them.
    EXPECT_EQ(item(QStringLiteral("saleDate"))->property("text").toString(), QStringLiteral("2026-01-01 09:12"));
    // Whole quantities as the quantity field writes them: 3, not 3.0.
    const QPair<const char *, const char *> quantities[] = {
        {"soldQuantity", "الكمية المباعة: 3"}, {"returnedBefore", "المرتجع السابق: 1"}, {"leftToReturn", "المتبقي للإرجاع: 2"}};
    // The three numbers are the quantity, quantity_returned and available_quantity of kInvoice.
    // The texts go through fromUtf8 since they hold Arabic, while the item names are plain ASCII.
    for (const auto &[name, text] : quantities)
        EXPECT_EQ(item(QLatin1String(name))->property("text").toString(), QString::fromUtf8(text)) << name;
    shot(QStringLiteral("return_screen"));

    // The submit button cannot be pressed while the return is on its way: the server holds the
    // end of its answer until the test has looked.
    test::ScriptedReply held;
    // The two pieces join to {"success":true}. The first alone is not complete JSON, so the return
    // cannot finish before the second is released.
    held.pieces = {QByteArray(R"({"success":)"), QByteArray("true}")};
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sell-returns"), held);
    // The coroutine starts at this call and runs up to its first wait, so the request goes out
    // without test::run. The task is kept in a variable because its result is collected further
    // down.
    QCoro::Task<bool> sending = returns->processReturn(77);
    QQuickItem *submit = item(QStringLiteral("submitButton"));
    ASSERT_TRUE(submit);
    // Looks for the POST among the recorded requests first, so that the button is checked while
    // the request is known to be with the server.
    ASSERT_TRUE(test::waitUntil([&] {
        for (const test::RecordedRequest &r : server.requests())
            if (r.method == QStringLiteral("POST") && r.path == QStringLiteral("/api/pos/v1/sell-returns"))
                return true;
        return false;
    }));
    EXPECT_TRUE(test::waitUntil([&] { return !submit->isEnabled(); }));
    server.releasePiece();
    // A task can only be moved, so it is handed over to be run to its end. The button must then
    // come back, which shows that it is disabled for the sending only.
    EXPECT_TRUE(test::run(std::move(sending)));
    EXPECT_TRUE(test::waitUntil([&] { return submit->isEnabled(); }));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// At 1366 x 768, a further payment and a return whose answers are lost: each notice, its text and
// its buttons are whole inside the window and over none of the form, also at its largest (a like
// record named, a message below it) with the form's button in reach; the return's lines keep
// their room while the notice shows.
TEST_P(ReturnsViewTest, TheNoticesOfAPaymentAndAReturnInDoubtAreInSight)
{
    open("/pos/sales");
    // Replaces the 1280 × 800 set by open(): the lower height leaves the notices less room.
    app->window()->resize(1366, 768);
    auto *sales = kit::Container::instance().find<PosSaleController>();
    ASSERT_TRUE(sales);
    ASSERT_TRUE(test::waitUntil([&] { return sales->history()->salesStatus() == StatusRequest::success && sales->history()->salesList().size() == 3; }));
    // A gateway's timeout page in place of the API's JSON: it does not tell whether the server
    // carried out the change, which is what puts a change in doubt.
    const test::ScriptedReply lost{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")};

    // The draft's deletion lost: the list tells it below itself, named by its invoice.
    server.on(QStringLiteral("DELETE"), QStringLiteral("/api/pos/v1/sales/78"), lost);
    // False means only that success was not confirmed. The wait below needs the list loaded again
    // as well as the notice, as the notice is measured against the list.
    EXPECT_FALSE(test::run(sales->history()->deleteSale(78)));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("lookAgainButton")) && sales->history()->salesStatus() == StatusRequest::success; }));
    test::processEvents(300);
    EXPECT_TRUE(item(QStringLiteral("changeDoubtText"))->property("text").toString().contains(QLatin1String("INV-78")));
    // The helper returns a list of what is wrong, so an empty list passes and a failure prints the
    // faults themselves. The events processed before it give the layout time to settle, since it
    // measures positions.
    EXPECT_EQ(test::noticeOutOfSight(item(QStringLiteral("changeDoubtNotice")), app->window()->size(),
                                     {item(QStringLiteral("salesList")), item(QStringLiteral("salesSearchField"))}),
              QStringList());
    shot(QStringLiteral("sale_deletion_in_doubt"));
    // Settles the doubt by hand as not done, so that the deletion is no longer open when the
    // payment's doubt arises.
    test::run(sales->history()->deletionNotice()->settleByHand(Appeared::no));

    QQuickItem *page = item(QStringLiteral("PosSaleListView"));
    ASSERT_TRUE(page);
    QMetaObject::invokeMethod(page, "openPayment", Q_ARG(QVariant, QVariant(qint64(77))));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("amountField")) && item(QStringLiteral("amountField"))->property("text").toString() == "130.00"; }));
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales/77/payments"), lost);
    QMetaObject::invokeMethod(item(QStringLiteral("saveButton")), "clicked");
    // The save button is enabled again after the lost answer; waiting for it avoids measuring the
    // dialog while the payment is still being sent.
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("lookAgainButton")) && item(QStringLiteral("saveButton"))->isEnabled(); }));
    test::processEvents(300);
    QList<QQuickItem *> paymentFields;
    // The items that the notice must not cover. They are collected while the dialog is open, as
    // their names are looked up on the screen.
    for (const char *name : {"amountField", "methodBox", "accountBox", "noteField", "saveButton"})
        paymentFields << item(QString::fromLatin1(name));
    // The payment's own notice in its dialog (the list's below it tells what became of the deletion).
    QQuickItem *paymentNotice = test::noticeInDoubt(app->window()->contentItem());
    EXPECT_EQ(test::noticeOutOfSight(paymentNotice, app->window()->size(), paymentFields), QStringList());
    shot(QStringLiteral("sale_payment_in_doubt"));
    {
        // Brings the notice to its largest and measures again against the same fields; the last
        // argument is the button that must stay in reach.
        const QStringList faults = test::largestNoticeFaults(paymentNotice, app->window()->size(), paymentFields,
                                                             item(QStringLiteral("saveButton")));
        EXPECT_TRUE(faults.isEmpty()) << "at its largest:\n" << test::faultLines(faults);
        shot(QStringLiteral("sale_payment_notice_at_its_largest"));
    }
    QObject *payment = page->findChild<QObject *>(QStringLiteral("PosSalePaymentDialog"));
    ASSERT_TRUE(payment);
    QMetaObject::invokeMethod(payment, "close");
    // The return page uses the names methodBox and accountBox too, so the dialog has to be gone
    // before those are looked up again.
    EXPECT_TRUE(test::waitUntil([&] { return item(QStringLiteral("amountField")) == nullptr; }));

    router().toNamed(QStringLiteral("/pos/sales/77"), 77);
    test::run(sales->history()->loadSaleDetails(77));
    auto *returns = kit::Container::instance().find<PosReturnController>();
    ASSERT_TRUE(returns);
    test::run(returns->startReturnForSale(sales->history()->selectedSale().value()));
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("PosReturnView")) != nullptr; }));
    returns->updateReturnQuantity(31, 1);
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("returnTotal")) && item(QStringLiteral("returnTotal"))->property("text").toString() == "115.00"; }));
    test::processEvents(200);
    QQuickItem *lines = item(QStringLiteral("returnLines"));
    ASSERT_TRUE(lines);
    // Taken after the page has settled and before the return is sent, so that the comparison below
    // shows the effect of the notice alone.
    const qreal linesHeight = lines->height();
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sell-returns"), lost);
    EXPECT_FALSE(test::run(returns->processReturn(77)));
    // Checks both sides: the controller holds the return as in doubt, and the page shows the
    // button for looking again.
    ASSERT_TRUE(test::waitUntil([&] { return returns->returnNotice()->inDoubt() && item(QStringLiteral("lookAgainButton")); }));
    test::processEvents(300);
    EXPECT_EQ(lines->height(), linesHeight) << "the lines keep their room";
    QList<QQuickItem *> returnFields{lines};
    for (const char *name : {"invoiceCard", "methodBox", "accountBox", "returnTotal", "submitButton"})
        returnFields << item(QString::fromLatin1(name));
    EXPECT_EQ(test::noticeOutOfSight(item(QStringLiteral("changeDoubtNotice")), app->window()->size(), returnFields), QStringList());
    shot(QStringLiteral("return_in_doubt"));
    {
        const QStringList faults = test::largestNoticeFaults(item(QStringLiteral("changeDoubtNotice")), app->window()->size(), returnFields,
                                                             item(QStringLiteral("submitButton")));
        EXPECT_TRUE(faults.isEmpty()) << "at its largest:\n" << test::faultLines(faults);
        shot(QStringLiteral("return_notice_at_its_largest"));
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Goes from the returns list to one return's details, then to a return without an invoice. No
// return is sent here: the doubt at the end is written straight into the change record.
TEST_P(ReturnsViewTest, ReturnsListDetailsAndTheDirectReturn)
{
    open("/pos/returns-list");
    auto *returns = kit::Container::instance().find<PosReturnController>();
    ASSERT_TRUE(returns);
    ASSERT_TRUE(test::waitUntil([&] { return returns->returnsList().size() == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return item(QStringLiteral("returnsList")) != nullptr; }));
    shot(QStringLiteral("returns_list"));

    returns->openReturn(5);
    // The details arrive after openReturn() has returned, so they are awaited before the page is
    // searched.
    ASSERT_TRUE(test::waitUntil([&] { return returns->hasReturnDetails(); }));
    EXPECT_TRUE(test::waitUntil([&] { return item(QStringLiteral("refundsTitle")) != nullptr; }));
    // A refund's method is shown as the server sent it.
    shownAsSent << QStringLiteral("cash");
    shot(QStringLiteral("return_details"));

    router().toNamed(QStringLiteral("/pos/direct-return"));
    // The taxes come with create-data, so tax 3 can only be chosen once that answer is in.
    ASSERT_TRUE(test::waitUntil([&] { return returns->directCreateDataStatus() == StatusRequest::success; }));
    returns->selectDirectCustomer({{QStringLiteral("id"), 2}, {QStringLiteral("name"), QStringLiteral("سارة")}});
    // Takes the variation's id, 6, which leads to the product-row answer set in the constructor.
    test::run(returns->addDirectReturnProduct(6));
    returns->setDirectTax(3);
    EXPECT_TRUE(test::waitUntil([&] { return item(QStringLiteral("chosenCustomer")) && item(QStringLiteral("totalsPanel")); }));
    shot(QStringLiteral("direct_return"));

    // A direct return in doubt, at 1366 x 768: the notice at its largest below the save button
    // leaves the customer, the totals and the button in sight.
    app->window()->resize(1366, 768);
    // Puts a change in doubt into the record directly, without a lost answer. The owner must be
    // the one signed in now, and the area ends in 2, the id of the customer chosen above, so the
    // record belongs to this return.
    RecordedChange inDoubt;
    inDoubt.owner = SessionService::signedInOwner();
    inDoubt.guard = QStringLiteral("posReturns");
    inDoubt.area = QStringLiteral("returns/direct/2");
    inDoubt.label = QStringLiteral("Water × 1: 4.00");
    ChangeRecord::instance().keep(inDoubt);
    // The second argument limits the search to the direct return page, so a button of the same
    // name elsewhere does not count.
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("lookAgainButton"), item(QStringLiteral("PosDirectReturnView"))) != nullptr; }));
    {
        const QStringList faults = test::largestNoticeFaults(
            item(QStringLiteral("changeDoubtNotice"), item(QStringLiteral("PosDirectReturnView"))), app->window()->size(),
            {item(QStringLiteral("chosenCustomer")), item(QStringLiteral("refundTotal"))}, item(QStringLiteral("saveButton")));
        EXPECT_TRUE(faults.isEmpty()) << "at its largest:\n" << test::faultLines(faults);
    }
    shot(QStringLiteral("direct_return_notice_at_its_largest"));
    // Owner, guard and area together name the record to drop. ChangeRecord is one shared instance,
    // so a record left in it could show up in later steps or in the next language's run.
    ChangeRecord::instance().drop(inDoubt.owner, inDoubt.guard, inDoubt.area);

    QQuickItem *page = item(QStringLiteral("PosDirectReturnView"));
    ASSERT_TRUE(page);
    QMetaObject::invokeMethod(page, "openPicker");
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("addChosenButton")) != nullptr; }));
    EXPECT_FALSE(item(QStringLiteral("addChosenButton"))->isEnabled()) << "nothing chosen yet";
    shot(QStringLiteral("direct_return_picker"));
    // The warnings gather over the whole test, so this last check covers each screen opened above.
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Gives each test two runs, index 0 for Arabic and 1 for English. A further language here also
// gets its own set of pictures through shot().
INSTANTIATE_TEST_SUITE_P(Languages, ReturnsViewTest, ::testing::Values("ar", "en"));

} // namespace
