// The back office's screens and dialogs on the real window against the loopback server: the
// shift report, the register dialogs, the expense list, details and add-expense dialog, and
// the POS reports, each in Arabic and English without a QML warning. With
// QALVORIN_SCREENSHOTS set to a folder, each is also saved there as a picture.
#include "app/core/services/dialog_host.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "app/modules/pos/office/controllers/pos_report_controller.h"
#include "app/modules/auth/views/theme/app_theme.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/router.h"
#include "support/notice_in_sight.h"
#include "support/contrast.h"
#include "support/loopback_server.h"
#include "support/test_env.h"
#include "support/quick_items.h"

#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

// Puts the app in a real window, feeds it scripted replies from a loopback server and checks what
// the window then shows. The fixture scripts a default reply for each path, a test may script a
// path again to change the server's state, and start() then builds the app. From there a test
// takes its controller from the container, waits on its state, and looks for visible items by
// object name. Each test ends by requiring that no QML warning was collected. The data below is
// one shift whose figures agree: 500 + 1250.75 - 40 - 15.5 = 1695.25 expected in cash.
const kit::Json kShift = {
    {"status", "open"}, {"user_name", "Omar"}, {"location_name", "الفرع الرئيسي"}, {"open_time", "2026-01-01 08:00:00"},
    {"cash_in_hand", 500}, {"total_sale", 1250.75}, {"total_expense", 40}, {"total_refund", 15.5},
    {"expected_cash_balance", 1695.25}, {"expected_network_balance", 320},
    {"payment_methods_breakdown",
     {{"cash", {{"sale", 930.75}, {"expense", 40}, {"refund", 15.5}, {"net", 875.25}}},
      {"card", {{"sale", 320}, {"expense", 0}, {"refund", 0}, {"net", 320}}},
      {"advance", {{"sale", 60}, {"expense", 0}, {"refund", 0}, {"net", 90}}}}},
    {"all_transactions",
     {{{"id", 1}, {"invoice_no", "INV-101"}, {"contact_name", "Walk-In"}, {"transaction_date", "2026-01-01 09:12"}, {"type", "sell"},
       {"payment_status", "PAID"}, {"final_total", 115}},
      {{"id", 2}, {"invoice_no", "RET-7"}, {"contact_name", "Sara"}, {"transaction_date", "2026-01-01 10:40"}, {"type", "sell_return"},
       {"payment_status", "due"}, {"final_total", 15.5}}}},
    {"product_details_by_brand", {{{"brand_name", "Acme"}, {"total_quantity", 12}, {"total_amount", 600}}}},
    {"product_details",
     {{{"product_name", "Tea"}, {"product_variation_name", "Size"}, {"variation_name", "DUMMY"}, {"sku", "T-1"}, {"total_quantity", 4},
       {"total_amount", 20}}}},
    {"types_of_service_details", kit::Json::array()},
    {"transaction_details", {{"total_tax", 163.14}, {"total_discount", 5}, {"total_sales", 1250.75}, {"total_shipping_charges", 0}}},
};

// The string parameter is the language code, "ar" or "en". It is written to the settings by
// start() and also ends the name of each picture, so the two runs of a test do not overwrite each
// other's pictures.
class BackOfficeViewTest : public ::testing::TestWithParam<const char *>
{
protected:
    // The replies are scripted here, before any app exists, so that the first requests of a page
    // find them. A test that needs another answer scripts the same path again, either before
    // start() or before the step that makes the app ask again.
    BackOfficeViewTest() : env(server.baseUrl())
    {
        // By default no register is open. Tests that need an open one replace this reply with a
        // register of status "open".
        pos("GET", "/cash-register/status", {{"success", false}});
        pos("GET", "/cash-register/details", {{"success", true}, {"data", kShift}});
        pos("GET", "/locations", {{"success", true}, {"data", {{{"id", 1}, {"name", "الفرع الرئيسي"}}}}});
        // The methods add up to the summary's sales: 930.75 + 320 = 1250.75.
        pos("GET", "/reports/pos-daily-summary",
            {{"success", true}, {"data", {{"summary", {{"total_sales", 1250.75}, {"total_tax", 163.14}, {"total_return", 15.5}}},
                                          {"payment_methods", {{{"method", "cash"}, {"total", 930.75}}, {{"method", "card"}, {"total", 320}}}}}}});
        pos("GET", "/reports/pos-product-performance",
            {{"success", true}, {"data", {{{"product_name", "Tea"}, {"total_quantity_sold", 4}, {"total_sales_value", 20}}}}});
        pos("GET", "/reports/pos-sales-trend", {{"success", true}, {"data", {{"labels", {"2026-01-01", "2026-01-02"}}, {"sales", {900, 1250.75}}}}});
        pos("GET", "/reports/pos-recent-transactions",
            {{"success", true}, {"data", {{{"invoice_no", "INV-101"}, {"transaction_date", "2026-01-01 09:12"}, {"final_total", "115.00"}}}}});
        // One record serves both the list and the details, so the expense opened by id 5 is the
        // one listed. Its total is 1000 + 150 of tax = 1150, paid by a single payment line of the
        // same amount.
        const kit::Json expense = {{"id", 5},
                                   {"ref_no", "EX-5"},
                                   {"transaction_date", "2025-03-01 14:05:00"},
                                   {"final_total", 1150},
                                   {"total_before_tax", 1000},
                                   {"tax_amount", 150},
                                   {"payment_status", "overdue"},
                                   {"additional_notes", "Monthly rent"},
                                   {"expense_category", {{"name", "إيجار"}}},
                                   {"contact", {{"name", "Sara"}}},
                                   {"expense_for_user", {{"first_name", "Omar"}}},
                                   {"payment_lines", {{{"amount", 1150}, {"method", "bank_transfer"}, {"transaction_no", "TR-9"}}}}};
        // The second expense has only an id, a total and a date that cannot be parsed, so the list
        // must draw a sparse record without a QML warning. The last page of 2 is what makes the
        // list offer to load more after page 1.
        connector("/expense", {{"data", {{"data", {expense, {{"id", 6}, {"final_total", 12.5}, {"transaction_date", "bad date"}}}}, {"last_page", 2}}}});
        connector("/expense/5", {{"data", expense}});
        connector("/expense-categories", {{"data", {{{"id", 1}, {"name", "إيجار"}}}}});
        connector("/payment-methods-accounts", {{"data", {{{"key", "cash"}, {"name", "Cash"}, {"account", {{"id", 4}, {"name", "Drawer"}}}}}}});
        connector("/tax", {{"data", {{{"id", 3}, {"name", "VAT"}, {"amount", "15"}}}}});
    }
    // Scripts a reply with status 200 under the point-of-sale prefix: "/locations" becomes
    // "/api/pos/v1/locations". A failing reply has to go through server.on directly, with its full
    // path.
    void pos(const char *method, const char *path, const kit::Json &body)
    {
        server.on(QString::fromLatin1(method), QStringLiteral("/api/pos/v1") + QLatin1String(path), 200, kit::dumpJson(body));
    }
    // The same for the connector's paths, for GET only: "/tax" becomes "/connector/api/tax". The
    // POST of a new expense is therefore scripted through server.on.
    void connector(const char *path, const kit::Json &body)
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/connector/api") + QLatin1String(path), 200, kit::dumpJson(body));
    }

    // Builds and shows the app on the given route. Whatever must hold from the first frame, such
    // as dark mode or an already open register, has to be set before this call.
    void start(const char *language, const char *route)
    {
        // Stored before the app is built, so that the first page already comes up in this
        // language.
        env.keyValue().write(QStringLiteral("languageCode"), kit::Json(language));
        app = std::make_unique<MyApp>(QString::fromLatin1(route));
        ASSERT_TRUE(app->build());
        // The list is handed over before the window shows, so warnings raised by showing the page
        // and by later steps end up in it.
        test::collectQmlWarnings(app->engine(), warnings);
        app->window()->resize(1280, 800);
        app->window()->show();
        test::processEvents(300);
    }
    // Only valid after start(): the result of the lookup is dereferenced without a check.
    kit::Router &router() { return *kit::Container::instance().find<kit::Router>(); }

    // Finds a visible item by its object name, in the whole window unless a root is given. Tests
    // also rely on the null result, to show that a field or a dialog has gone.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        return test::visibleItem(under ? under : app->window()->contentItem(), name);
    }
    // Lets the events run before the picture is taken, so that pending layout and drawing are in
    // it. The language is added to the name: "shift_details" is saved as "shift_details_ar" or
    // "shift_details_en".
    void shoot(const QString &name)
    {
        test::processEvents(200);
        test::saveScreenshot(app->window(), name + QLatin1Char('_') + QLatin1String(GetParam()));
    }
    // Closes what the dialog host has open, then lets events run so the closed items leave the
    // scene. Without this a later lookup could be met by the earlier dialog: "closeShiftButton",
    // for one, is in both the details and the close dialog. The expense dialog is closed on its
    // own instead, through its close method.
    static void closeDialogs()
    {
        if (DialogHost *host = rootDialogHost())
            for (int id : host->openDialogs())
                host->close(id);
        test::processEvents(100);
    }

    // The order of these members matters. The server comes first because env takes its address on
    // construction, and as members are destroyed in reverse, the app goes before the environment
    // and the server it talks to.
    test::LoopbackServer server;
    test::AppEnvironment env;
    std::unique_ptr<MyApp> app;
    QStringList warnings;
};

TEST_P(BackOfficeViewTest, TheRegisterDialogsAndTheShiftReport)
{
    start(GetParam(), "/pos/shift-details");
    auto *reg = kit::Container::instance().find<PosCashRegisterController>();
    ASSERT_TRUE(reg);
    ASSERT_TRUE(test::waitUntil([&] { return reg->hasShiftDetails(); }));
    EXPECT_TRUE(item(QStringLiteral("shiftSections")));
    shoot(QStringLiteral("shift_details"));

    // Shown while the status reply still reports no open register, which is the state an opening
    // belongs to.
    reg->showOpenCashRegisterDialog();
    test::processEvents(100);
    EXPECT_TRUE(item(QStringLiteral("openingAmountField")));
    shoot(QStringLiteral("register_open_dialog"));
    closeDialogs();

    // The register is now open and its permissions list close_cash_register. The controller still
    // holds the earlier answer, so the status has to be checked again before the details dialog is
    // asked for.
    pos("GET", "/cash-register/status",
        {{"success", true}, {"data", {{"register", {{"id", 3}, {"status", "open"}, {"cash_in_hand", 500}}}, {"permissions", {"close_cash_register"}}}}});
    test::run(reg->checkCashRegisterStatus(false));
    test::run(reg->showCashRegisterDetails());
    test::processEvents(100);
    EXPECT_TRUE(item(QStringLiteral("shiftDetailsButton")));
    // The shift's breakdown has an "advance" entry beside cash and card, and the dialog gives it a
    // section of its own.
    EXPECT_TRUE(item(QStringLiteral("advanceSection")));
    EXPECT_TRUE(item(QStringLiteral("closeShiftButton")));
    shoot(QStringLiteral("register_details_dialog"));
    closeDialogs();

    reg->showCloseCashRegisterDialog();
    test::processEvents(100);
    EXPECT_TRUE(item(QStringLiteral("cashField")));
    shoot(QStringLiteral("register_close_dialog"));
    closeDialogs();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// In dark mode the shift report's and the register dialog's tinted figures, the dialog's
// section titles and its shift-details button read on what they are drawn on.
TEST_P(BackOfficeViewTest, InDarkModeTheShiftsTintedFiguresRead)
{
    // Written before start(), like the language. The theme is asserted right after the start, as
    // the contrasts below would otherwise be measured on the light colours and prove nothing about
    // dark mode.
    env.keyValue().write(QStringLiteral("isDarkMode"), kit::Json(true));
    start(GetParam(), "/pos/shift-details");
    ASSERT_TRUE(AppTheme::instance().isDark());
    auto *reg = kit::Container::instance().find<PosCashRegisterController>();
    ASSERT_TRUE(reg);
    // Waits for the drawn row as well as the data, since the controller can have its details
    // before the page has laid them out.
    ASSERT_TRUE(test::waitUntil([&] { return reg->hasShiftDetails() && item(QStringLiteral("networkBalanceRow")); }));
    // Checks every visible item of that name. An item that is itself a text is measured directly,
    // while for a row or a button the visible texts inside it are. Texts need a contrast of 4.5
    // and icons 3, the usual accessibility minimums, so a grey at 4.2 passes as an icon and fails
    // as a text.
    const auto expectReadable = [this](const char *name) {
        SCOPED_TRACE(name);
        QList<QQuickItem *> texts;
        for (QQuickItem *named : test::visibleItems(app->window()->contentItem(), QLatin1String(name)))
            texts << (named->inherits("QQuickText") ? QList<QQuickItem *>{named} : test::visibleTexts(named));
        // A name that matches nothing must fail, or a renamed item would pass unchecked. The
        // assertion leaves only this lambda, so the other names are still checked.
        ASSERT_FALSE(texts.isEmpty());
        for (const QQuickItem *text : texts)
            EXPECT_GE(test::textContrast(text, AppTheme::instance().current()->pageBackground()), test::isIcon(text) ? 3 : 4.5)
                << text->property("text").toString().toStdString() << ' ' << text->property("color").value<QColor>().name().toStdString();
    };
    test::processEvents(300);
    expectReadable("networkBalanceRow");
    shoot(QStringLiteral("dark_shift_details"));

    pos("GET", "/cash-register/status",
        {{"success", true}, {"data", {{"register", {{"id", 3}, {"status", "open"}, {"cash_in_hand", 500}}}, {"permissions", {"close_cash_register"}}}}});
    test::run(reg->checkCashRegisterStatus(false));
    test::run(reg->showCashRegisterDetails());
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("shiftDetailsButton")) != nullptr; }));
    test::processEvents(300);
    // The balance row is read again now that the dialog is up, because the lookup gathers every
    // visible item of the name and not only the first.
    for (const char *name : {"registerSectionTitle", "networkBalanceRow", "shiftDetailsButton"})
        expectReadable(name);
    shoot(QStringLiteral("dark_register_details_dialog"));
    closeDialogs();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Opens the report three times from another page and requires the payment methods to be laid out
// each time, not only on the first visit. The page is given a long list and negative figures to
// make the layout work harder.
TEST_P(BackOfficeViewTest, TheShiftReportShowsItsPaymentMethodsOnEveryVisit)
{
    // A day's report: many sales and a return.
    kit::Json day = kShift;
    // Adds 40 sales, INV-200 to INV-239 with ids 10 to 49, to the two transactions already there,
    // which makes 42.
    for (int i = 0; i < 40; ++i)
        day["all_transactions"].push_back({{"id", 10 + i}, {"invoice_no", "INV-" + std::to_string(200 + i)}, {"contact_name", "Walk-In"},
                                           {"transaction_date", "2026-01-01 11:00"}, {"type", "sell"}, {"payment_status", "paid"},
                                           {"final_total", 12.5}});
    // Only the copy is changed: a balance and a cash net below zero, so that signed figures are
    // drawn too.
    day["expected_cash_balance"] = -1.15;
    day["payment_methods_breakdown"]["cash"]["net"] = -14.47;
    pos("GET", "/cash-register/details", {{"success", true}, {"data", day}});
    // Starts on another page, so that even the first visit is a navigation and back() has
    // somewhere to return to.
    start(GetParam(), "/settings");
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        router().toNamed(QStringLiteral("/pos/shift-details"));
        ASSERT_TRUE(test::waitUntil([&] { return router().currentRoute() == "/pos/shift-details"; }));
        // Looked up again on each visit, after the route has changed, so that no pointer is
        // carried over from a page that was left.
        auto *reg = kit::Container::instance().find<PosCashRegisterController>();
        ASSERT_TRUE(reg);
        ASSERT_TRUE(test::waitUntil([&] { return reg->shiftDetailsStatus() == StatusRequest::success; }));
        // The three methods of the report, each drawn with a size.
        const auto methodsShown = [&] {
            // A missing grid, or one without height, counts as not shown yet, and the wait tries
            // again.
            QQuickItem *grid = item(QStringLiteral("methodsGrid"));
            if (!grid || grid->height() <= 0)
                return false;
            int cells = 0;
            // Hidden children and children without height are left out, so only cells that take up
            // room count. Three are expected: cash, card and advance.
            for (QQuickItem *cell : grid->childItems())
                cells += cell->isVisible() && cell->height() > 0 ? 1 : 0;
            return cells == 3;
        };
        // An expectation and not an assertion, so that a failing visit still gets its picture and
        // the later visits still run.
        EXPECT_TRUE(test::waitUntil(methodsShown));
        shoot(QStringLiteral("shift_details_visit_%1").arg(visit));
        router().back();
        // The next visit has to begin away from the report. If the route were still the report's,
        // the wait at the top of the loop would be met at once without a new visit.
        ASSERT_TRUE(test::waitUntil([&] { return router().currentRoute() == "/settings"; }));
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(BackOfficeViewTest, TheExpenseScreensAndDialog)
{
    start(GetParam(), "/pos/expenses");
    auto *expenses = kit::Container::instance().find<PosExpenseController>();
    ASSERT_TRUE(expenses);
    // The list and the tax rates come from different requests, so a loaded list does not mean the
    // rates are there. Both are awaited before the dialog is opened.
    ASSERT_TRUE(test::waitUntil([&] { return expenses->expensesStatus() == StatusRequest::success && !expenses->taxRates().isEmpty(); }));
    test::processEvents(100);
    EXPECT_TRUE(expenses->hasMorePages()) << expenses->currentPage() << " " << expenses->lastPage();
    EXPECT_TRUE(item(QStringLiteral("loadMoreButton"))) << "a last page of 2 after page 1";
    {
        // No card, nor the load-more button, ever lies under the add button: the list ends
        // above it, at rest and scrolled.
        QQuickItem *list = item(QStringLiteral("expenseList"));
        QQuickItem *add = item(QStringLiteral("addExpenseButton"));
        ASSERT_TRUE(list && add);
        EXPECT_GE(test::roomAboveButton(list, add), 0);
    }
    shoot(QStringLiteral("expense_list"));

    QQuickItem *page = item(QStringLiteral("PosExpenseListView"));
    ASSERT_TRUE(page);
    // openDialog belongs to the page's QML, so it is called by name. A wrong name would not stop
    // the test here; it shows in the missing amount field below.
    QMetaObject::invokeMethod(page, "openDialog");
    test::processEvents(200);
    EXPECT_TRUE(item(QStringLiteral("amountField")));
    shoot(QStringLiteral("expense_dialog"));
    // A Qt Quick dialog is an object and not an item of the scene, so item() cannot find it and it
    // is searched for among the page's children.
    QObject *dialog = page->findChild<QObject *>(QStringLiteral("expenseDialog"));
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "close");
    test::processEvents(300);

    // Served by the reply of "/expense/5", whose tax of 150 and single payment line are what the
    // tax row and the payment card below have to show.
    expenses->openExpense(5);
    ASSERT_TRUE(test::waitUntil([&] { return expenses->hasSelectedExpense(); }));
    test::processEvents(200);
    EXPECT_TRUE(item(QStringLiteral("taxRow")));
    EXPECT_TRUE(item(QStringLiteral("paymentLinesCard")));
    shoot(QStringLiteral("expense_details"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// An expense whose answer is lost, in its dialog at 1366 x 768: the notice, its text and its
// buttons are whole inside the window and over none of the dialog's fields, the total included,
// also at its largest (a like record named, a message below it), the total and the payment
// method still reached.
TEST_P(BackOfficeViewTest, TheNoticeOfAnExpenseInDoubtCoversNothingOfTheDialog)
{
    start(GetParam(), "/pos/expenses");
    app->window()->resize(1366, 768);
    auto *expenses = kit::Container::instance().find<PosExpenseController>();
    ASSERT_TRUE(expenses);
    ASSERT_TRUE(test::waitUntil([&] { return expenses->expensesStatus() == StatusRequest::success && !expenses->taxRates().isEmpty(); }));
    QQuickItem *page = item(QStringLiteral("PosExpenseListView"));
    ASSERT_TRUE(page);
    QMetaObject::invokeMethod(page, "openDialog");
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("amountField")) != nullptr; }));
    // The total typed at the form's end, where the user is as they press save.
    QQuickItem *form = item(QStringLiteral("expenseForm"));
    ASSERT_TRUE(form);
    // The form must really overflow, by more than a pixel of rounding. If all the fields fitted,
    // the notice could never push the total out of sight and the checks below would prove little.
    ASSERT_TRUE(test::waitUntil([&] { return form->property("contentHeight").toReal() > form->height() + 1; })) << "the fields do not scroll";
    // (Once the dialog shows: it fades in.)
    ASSERT_TRUE(test::waitUntil([&] { return test::outOfReach(item(QStringLiteral("amountField")), app->window()->size()).isEmpty(); }))
        << "the total is not reached";
    // A 504 comes from a gateway that stopped waiting, so the app cannot know whether the expense
    // was saved. That puts the change in doubt instead of plainly failed.
    server.on(QStringLiteral("POST"), QStringLiteral("/connector/api/expense"),
              test::ScriptedReply{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")});
    // Sent through the controller and not the save button, so the dialog's own fields need no
    // values. The call must report false, as nothing was confirmed.
    PosExpenseInput input;
    input.amount = 12.5;
    input.method = QStringLiteral("cash");
    input.transactionDate = QStringLiteral("2026-01-01 09:00:00");
    EXPECT_FALSE(test::run(expenses->createExpense(input)));
    // The controller can be in doubt before the notice is drawn, so the wait also asks for the
    // notice's button.
    ASSERT_TRUE(test::waitUntil([&] { return expenses->createNotice()->inDoubt() && item(QStringLiteral("lookAgainButton")); }));
    test::processEvents(300);
    // The notice come below the fields leaves the total where the user was, in sight.
    EXPECT_EQ(test::outOfSight(item(QStringLiteral("amountField")), app->window()->size()), QStringList());
    shoot(QStringLiteral("expense_dialog_in_doubt_at_its_total"));
    // What the notice may not cover: the scrolling form as a whole, then the total, the payment
    // method and the dialog's two buttons. The helpers return lists of faults, so an empty list is
    // a pass.
    QList<QQuickItem *> fields{item(QStringLiteral("expenseForm"))};
    for (const char *name : {"amountField", "paymentMethodDropdown", "saveButton", "cancelButton"})
        fields << item(QString::fromLatin1(name));
    EXPECT_EQ(test::noticeOutOfSight(item(QStringLiteral("changeDoubtNotice")), app->window()->size(), fields), QStringList());
    shoot(QStringLiteral("expense_dialog_in_doubt"));
    // At its largest, the total and the payment method are still reached above it.
    const QStringList faults =
        test::largestNoticeFaults(item(QStringLiteral("changeDoubtNotice")), app->window()->size(), fields, item(QStringLiteral("saveButton")));
    EXPECT_TRUE(faults.isEmpty()) << "at its largest:\n" << test::faultLines(faults);
    // Taken one at a time, each against the notice alone: the form is short here, and the two
    // fields need not be in sight together.
    for (const char *name : {"amountField", "paymentMethodDropdown"}) {
        const QStringList reach = test::outOfReach(item(QString::fromLatin1(name)), app->window()->size())
                                + test::noticeOutOfSight(item(QStringLiteral("changeDoubtNotice")), app->window()->size(), {item(QString::fromLatin1(name))});
        EXPECT_TRUE(reach.isEmpty()) << name << ":\n" << test::faultLines(reach);
    }
    shoot(QStringLiteral("expense_dialog_notice_at_its_largest"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// The scene rectangle of an item.
QRectF sceneRect(const QQuickItem *item) { return QRectF(item->mapToScene(QPointF(0, 0)), item->size()); }

// The dialog that shows `item`.
QQuickItem *dialogOf(QQuickItem *item)
{
    // Climbs the parents to the item Qt puts at the root of a popup, known by its class name.
    // Gives null when the item is null or stands in no popup, which the caller asserts against.
    while (item && !item->inherits("QQuickPopupItem"))
        item = item->parentItem();
    return item;
}

// Closing the shift at 1366 x 768: both buttons lie inside the dialog, within the edges of its
// fields; pressed, the close shows
// itself on its way (no second press, no way out of the dialog) until the server answers, and
// then the dialog goes and the till is on the register's opening page.
TEST_P(BackOfficeViewTest, TheCloseDialogKeepsItsButtonsInsideAndShowsTheCloseOnItsWay)
{
    // Scripted before start(), so the app finds the register open at its first check and the close
    // has something to close.
    pos("GET", "/cash-register/status",
        {{"success", true}, {"data", {{"register", {{"id", 3}, {"status", "open"}, {"cash_in_hand", 500}}}, {"permissions", {"close_cash_register"}}}}});
    start(GetParam(), "/pos/shift-details");
    app->window()->resize(1366, 768);
    auto *reg = kit::Container::instance().find<PosCashRegisterController>();
    ASSERT_TRUE(reg);
    ASSERT_TRUE(test::waitUntil([&] { return reg->isRegisterOpen() && reg->hasCashRegister(); }));
    // Shared, because the server's handler keeps its own hold on the flag beyond this function.
    // Atomic, because the handler sleeps while the test goes on, so the two run on different
    // threads.
    auto release = std::make_shared<std::atomic_bool>(false);
    // The answer goes whatever becomes of the test: nothing is left waiting on the server.
    struct Answering {
        std::shared_ptr<std::atomic_bool> release;
        // Runs on every way out, including an assertion that returns early, and before the fixture
        // takes down its server. A handler still waiting then sees the flag at its next look,
        // about 5 ms later.
        ~Answering() { *release = true; }
    } const answering{release};
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/close"), [release](const test::RecordedRequest &) {
        // Held until the test lets it go (at most a minute: a test that failed meanwhile ends).
        for (int waited = 0; !*release && waited < 60000; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return test::ScriptedReply{.body = kit::dumpJson(kit::Json{{"success", true}, {"data", {{"id", 3}, {"status", "close"}}}})};
    });

    reg->showCloseCashRegisterDialog();
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("closeShiftButton")) != nullptr; }));
    // Lets the dialog settle before it is measured: sceneRect joins a mapped corner to the item's
    // unscaled size, which is wrong while an entrance animation still scales it.
    test::processEvents(300);
    QQuickItem *dialog = dialogOf(item(QStringLiteral("closeShiftButton")));
    ASSERT_TRUE(dialog);
    const QRectF window(QPointF(0, 0), app->window()->size());
    // The cash field stands for the edges of all the dialog's fields.
    const QRectF fields = sceneRect(item(QStringLiteral("cashField")));
    for (const char *name : {"closeShiftButton", "cancelButton"}) {
        const QRectF button = sceneRect(item(QString::fromLatin1(name)));
        // Half a pixel is allowed for rounding. With fields starting at 400, a button at 399.6
        // passes and one at 399.4 fails.
        EXPECT_TRUE(sceneRect(dialog).contains(button) && window.contains(button) && button.left() >= fields.left() - 0.5
                    && button.right() <= fields.right() + 0.5)
            << name << " at x " << button.left() << ".." << button.right() << ", the fields " << fields.left() << ".." << fields.right()
            << ", the dialog " << sceneRect(dialog).left() << ".." << sceneRect(dialog).right();
    }
    // No progress before the press, so its appearance below can only come from the press.
    EXPECT_FALSE(item(QStringLiteral("closingProgress")));
    shoot(QStringLiteral("register_close_dialog_1366"));

    // Emits the button's signal by name and not through a mouse event, so the handler runs
    // wherever the pointer is.
    QMetaObject::invokeMethod(item(QStringLiteral("closeShiftButton")), "clicked");
    ASSERT_TRUE(test::waitUntil([&] { return reg->closing() && item(QStringLiteral("closingProgress")) != nullptr; }));
    EXPECT_FALSE(item(QStringLiteral("closeShiftButton"))->isEnabled());
    EXPECT_FALSE(item(QStringLiteral("cancelButton"))->isEnabled());
    shoot(QStringLiteral("register_close_on_its_way"));
    // A signal emitted this way reaches its handler even though the button is disabled. The second
    // press therefore tests that the close itself is not repeated, beyond the greyed button.
    QMetaObject::invokeMethod(item(QStringLiteral("closeShiftButton")), "clicked");
    test::processEvents(100);
    EXPECT_TRUE(item(QStringLiteral("closingProgress"))) << "the dialog stays while the close is on its way";

    // Set before the answer is released. The other way round, a status check made right after the
    // close could still read the open register.
    pos("GET", "/cash-register/status", {{"success", true}, {"data", {{"register", nullptr}, {"is_open", false}, {"status", "closed"}}}});
    *release = true;
    ASSERT_TRUE(test::waitUntil([&] { return !item(QStringLiteral("cashField")) && router().currentRoute() == QLatin1String("/pos"); }));
    // Counts the close requests that reached the server. One means the second press above sent
    // nothing.
    int closes = 0;
    for (const test::RecordedRequest &request : server.requests())
        closes += request.method == QLatin1String("POST") && request.path.endsWith(QLatin1String("/cash-register/close"));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(reg->isRegisterOpen());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// An opening whose answer is lost: its dialog goes, and the gate shows the notice whole.
TEST_P(BackOfficeViewTest, AnOpeningInDoubtLeavesItsDialogForTheNoticeOnTheGate)
{
    start(GetParam(), "/pos");
    app->window()->resize(1366, 768);
    auto *reg = kit::Container::instance().find<PosCashRegisterController>();
    ASSERT_TRUE(reg);
    // The default reply reports no open register, so the gate offers its opening button. The wait
    // for the checked status keeps the test from acting before that answer is in.
    ASSERT_TRUE(test::waitUntil([&] { return reg->isRegisterStatusChecked() && item(QStringLiteral("openCashRegisterButton")); }));
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/open"),
              test::ScriptedReply{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")});
    // The dialog is shown only so that it can be seen to go: the opening itself is sent through
    // the controller below, with 150 as its amount.
    reg->showOpenCashRegisterDialog();
    ASSERT_TRUE(test::waitUntil([&] { return item(QStringLiteral("openingAmountField")) != nullptr; }));
    EXPECT_FALSE(test::run(reg->openCashRegister(150)));
    ASSERT_TRUE(reg->changeNotice()->inDoubt());
    // Both halves are needed: the field gone shows that the dialog has closed, and the button
    // shows that the notice has taken its place.
    ASSERT_TRUE(test::waitUntil([&] { return !item(QStringLiteral("openingAmountField")) && item(QStringLiteral("lookAgainButton")); }))
        << "the opening dialog stays over the notice";
    test::processEvents(300);
    EXPECT_EQ(test::noticeOutOfSight(item(QStringLiteral("changeDoubtNotice")), app->window()->size(), {item(QStringLiteral("openCashRegisterButton"))}),
              QStringList());
    shoot(QStringLiteral("register_opening_in_doubt"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// The tabs are switched and pictured without looking into their contents. Once the data is in,
// what fails this test is a QML warning from drawing a tab.
TEST_P(BackOfficeViewTest, TheReports)
{
    start(GetParam(), "/pos/reports");
    auto *reports = kit::Container::instance().find<PosReportController>();
    ASSERT_TRUE(reports);
    ASSERT_TRUE(test::waitUntil([&] { return reports->recentTransactionsStatus() == StatusRequest::success && reports->hasDailySummary(); }));
    shoot(QStringLiteral("reports_summary"));
    QQuickItem *tabs = item(QStringLiteral("reportTabs"));
    ASSERT_TRUE(tabs);
    // Switches the tab by its index, counted from 0, without a press. The tab at index 2 is not
    // visited.
    tabs->setProperty("currentIndex", 1);
    shoot(QStringLiteral("reports_top_products"));
    tabs->setProperty("currentIndex", 3);
    shoot(QStringLiteral("reports_recent"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Every test of the fixture runs once for each value. The names end in the value's index, so "/0"
// is Arabic and "/1" is English. A language added here needs no other change in the fixture.
INSTANTIATE_TEST_SUITE_P(Languages, BackOfficeViewTest, ::testing::Values("ar", "en"));

} // namespace
