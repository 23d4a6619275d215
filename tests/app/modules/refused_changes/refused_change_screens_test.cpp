// A change the record of changes in doubt cannot take is not sent, and its user is told why
// once: on every screen that saves a change, Save pressed while the record's file cannot be
// written gives one lasting notice (the record's), no failure message of the screen's own, and
// no request that changes anything.
#include "app/core/class/change_record.h"
#include "app/core/class/crud.h"
#include "app/core/class/saves.h"
#include "app/core/services/file_picker.h"
#include "app/core/services/kot_printing_service.h"
#include "app/core/services/session_service.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "app/modules/budget/bindings/budget_binding.h"
#include "app/modules/budget/controllers/budget_controller.h"
#include "app/modules/chart_of_accounts/bindings/chart_of_accounts_binding.h"
#include "app/modules/chart_of_accounts/controllers/chart_of_accounts_controller.h"
#include "app/modules/financial_goals/controllers/financial_goals_controller.h"
#include "app/modules/home/controllers/profile_controller.h"
#include "app/modules/journal_entries/bindings/journal_entries_binding.h"
#include "app/modules/journal_entries/controllers/journal_entries_controller.h"
#include "app/modules/invoice/bindings/invoice_binding.h"
#include "app/modules/invoice/controllers/invoice_controller.h"
#include "app/modules/personal_ledger/bindings/personal_ledger_binding.h"
#include "app/modules/personal_ledger/controllers/personal_contact_details_controller.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "app/modules/pos/catalogue/bindings/pos_product_form_binding.h"
#include "app/modules/pos/catalogue/controllers/pos_add_edit_discount_controller.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_form.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "app/modules/pos/returns/controllers/pos_return_controller.h"
#include "app/modules/pos/returns/controllers/pos_sale_payment_form.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/transaction/bindings/transactions_binding.h"
#include "app/modules/transaction/controllers/transactions_controller.h"
#include "app/modules/transfers/bindings/transfers_binding.h"
#include "app/modules/transfers/controllers/transfers_controller.h"
#include "app/modules/pos/sale/controllers/pos_till_fixture.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/confirmation_answerer.h"
#include "support/ledger_store.h"
#include "support/product_form_data.h"
#include "support/returns_server.h"
#include "support/test_env.h"

#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using feedback::Kind;

// Answers as a user who chose nothing. The attachment case hands its file straight to the upload,
// so the picker is there to satisfy the controller's constructor and no system dialog can hold up
// the test.
class NoFilePicker : public FilePicker
{
public:
    QCoro::Task<QStringList> pickFiles(QString, QStringList) override { co_return QStringList(); }
};

// A press whose answer is not looked at.
QCoro::Task<void> pressed(QCoro::Task<bool> saving) { co_await std::move(saving); }

// A screen as its user meets it, its form filled: Save pressed.
struct Screen {
    // Screens are deleted through `std::unique_ptr<Screen>`, so the destructor must be virtual for
    // the controllers held by the derived types to be destroyed.
    virtual ~Screen() = default;
    // The returned task works on objects the screen holds or points to, so the screen has to stay
    // alive until the task has ended; the test runs it to the end before resetting the screen.
    virtual QCoro::Task<void> press() = 0;
};

// A screen made of what `open` made, pressed by `press`.
template <class T>
struct Made : Screen {
    // Owned here, so the controller and its form go when the test resets the screen, before the
    // next case opens.
    std::unique_ptr<T> held;
    // Kept as a member and not passed along as a temporary: a lambda that is a coroutine reads its
    // captures through the closure object, which must therefore outlive the press.
    std::function<QCoro::Task<void>(T &)> pressing;
    Made(std::unique_ptr<T> made, std::function<QCoro::Task<void>(T &)> press) : held(std::move(made)), pressing(std::move(press)) {}
    QCoro::Task<void> press() override { return pressing(*held); }
};

// Callers name `T` explicitly, as in `made<Expense>(...)`, because it cannot be deduced from a
// lambda passed where a `std::function` is expected.
template <class T>
std::unique_ptr<Screen> made(std::unique_ptr<T> held, std::function<QCoro::Task<void>(T &)> press)
{
    return std::make_unique<Made<T>>(std::move(held), std::move(press));
}

// A screen whose controller its route's bindings registered.
template <class T>
std::unique_ptr<Screen> routed(T *controller, std::function<QCoro::Task<void>(T &)> press)
{
    EXPECT_NE(controller, nullptr) << "the route registered no controller";
    // Unlike `Made`, this does not own its controller: resetting the screen leaves the controller
    // to whoever registered it.
    struct Routed : Screen {
        // Becomes null if the controller is deleted, for instance when its route is left, so the
        // screen never keeps a dangling address.
        QPointer<T> controller;
        std::function<QCoro::Task<void>(T &)> pressing;
        QCoro::Task<void> press() override { return pressing(*controller); }
    };
    auto screen = std::make_unique<Routed>();
    screen->controller = controller;
    screen->pressing = std::move(press);
    return screen;
}

// The ledger form's debt of 40 SAR to the contact `name` (`phone`), as its user fills it.
TransactionFormResult debtOf(const QString &name, const QString &phone)
{
    TransactionFormResult result;
    // The values are texts, the amount included, and both ledger cases that add a transaction
    // share them; only the contact differs.
    result.data = {{"amount", "40"},        {"transaction_date", "2026-12-14"}, {"notes", "tea"},
                   {"contact_name", name},  {"contact_phone", phone},           {"type", "debt"},
                   {"currency", "SAR"},     {"user_type", "customer"},          {"attachment_type", "file"}};
    return result;
}

// Sale 2 of the history, a draft of 100.
kit::Json draftSale()
{
    // Nothing has been paid on it, so the payment case can enter 40 of the 100, and the delete
    // case can remove it by its id 2.
    return {{"id", 2}, {"invoice_no", "INV-0052"}, {"status", "draft"}, {"payment_status", "due"}, {"final_total", 100},
            {"transaction_date", "2026-01-01 08:00:00"}, {"payment_lines", kit::Json::array()}};
}

// These paths are shared by the cases that serve them; the server matches on the path, so they
// must equal what the controllers request.
const QString kTransfers = QStringLiteral("/api/v1/accounting/transfers");
const QString kAccounts = QStringLiteral("/api/v1/accounting/chart-of-accounts");
const QString kTransactions = QStringLiteral("/api/v1/accounting/transactions");
// Transfer 7, from the cash box to the bank.
const QByteArray kTransferSeven = R"({"success": true, "data": [{"id": 7, "ref_no": "TR-7", "date": "2025-01-09", "amount": 250, )"
                                  R"("from_account": "Cash", "to_account": "Bank", "note": "move"}]})";
// Goal 7, a car.
const QByteArray kGoalSeven = R"([{"id": 7, "goal_name": "car", "target_amount": 5000, "end_date": "2026-12-31", "status": "active"}])";

// Adds to the till fixture a router whose routes carry the modules' real bindings, so a case gets
// its controller the way the application does: open a route, then find the controller in the
// container. The helpers below serve the data first, open the screen, and wait until it has
// loaded, so that a case only fills in the form.
class RefusedChangeScreensTest : public test::PosTillFixture
{
public:
    using test::PosFixture::answer;
    using test::PosFixture::envelope;

    RefusedChangeScreensTest()
    {
        kit::Container &di = kit::Container::instance();
        // These go into the container before the router visits a route, so that they are there for
        // whatever the bindings and controllers look up.
        di.put(std::make_unique<Crud>(), true);
        di.put(std::make_unique<CrudJson>(), true);
        di.put(std::make_unique<SessionService>(), true);
        // The container owns the router; the member is a plain pointer to it for the helpers.
        router = di.put(std::make_unique<kit::Router>(di), true);
        // A route with an empty binding registers no controller. A list and its form, such as the
        // transfers and the transfer form, name the same binding, since one controller serves
        // both.
        const QList<QPair<const char *, kit::BindingFn>> table{
            {"/home_view", {}},
            {"/pos", {}},
            {"/pos/cashier", {}},
            {"/chart-of-accounts", &ChartOfAccountsBinding::dependencies},
            {"/account-form", &ChartOfAccountsBinding::dependencies},
            {"/show_transactions_view", &TransactionsBinding::dependencies},
            {"/add_transaction_view", &TransactionsBinding::dependencies},
            {"/transfers", &TransfersBinding::dependencies},
            {"/transfer-form", &TransfersBinding::dependencies},
            {"/budget", &BudgetBinding::dependencies},
            {"/journal-entries", &JournalEntriesBinding::dependencies},
            {"/journal-entry-form", &JournalEntriesBinding::dependencies},
            {"/pos-product-form", &PosProductFormBinding::dependencies},
            {"/customer-home", &PersonalLedgerBinding::dependencies},
            {"/AddInvoiceView", &InvoiceBinding::dependencies},
        };
        QList<kit::RouteDefinition> routes;
        for (const auto &[name, binding] : table) {
            QList<kit::BindingFn> bindings;
            // An empty function is left out, so the router gets an empty list of bindings and not
            // a null one to call.
            if (binding)
                bindings << binding;
            // The page address is made from the route's name, so "/budget" gives
            // "qrc:/test/budget". The cases work on the controllers and do not look at a drawn
            // page.
            routes.append({QString::fromLatin1(name), QUrl(QStringLiteral("qrc:/test") + QString::fromLatin1(name)), bindings, {}});
        }
        router->setRoutes(routes);
        router->offAllNamed(QStringLiteral("/pos"));
    }

    void SetUp() override
    {
        // Signed in: the changes are the cashier's.
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("T-1"));
        // Comes after the token is stored, so whatever starting the till reads already finds the
        // user signed in.
        start();
    }

    // Opens `route` alone, with fresh bindings.
    void open(const QString &route)
    {
        // Passing through a route without bindings first means the wanted route is really left and
        // entered again. Three transfer cases in a row open "/transfers", and each needs a
        // controller that has not seen the case before it.
        router->offAllNamed(QStringLiteral("/home_view"));
        router->offAllNamed(route);
        // Lets work queued by the two moves run before the caller looks for the new controller.
        test::processEvents();
    }
    // The cases are free lambdas, not members of the fixture, so they reach the server through
    // this public accessor.
    test::LoopbackServer &loopback() { return server; }
    // The transfers on their route, the server listing `listed` (`rows` transfers) and the cash box
    // and the bank to move between; its list and accounts read.
    TransfersController *transfersListing(const QByteArray &listed, qsizetype rows)
    {
        // The answers are set before the route opens, because opening it creates the controller
        // that asks for them.
        server.on("GET", kTransfers, 200, listed);
        server.on("GET", kAccounts, 200, R"({"success": true, "data": [{"id": 1, "name": "Cash"}, {"id": 2, "name": "Bank"}]})");
        open(QStringLiteral("/transfers"));
        auto *transfers = kit::Container::instance().find<TransfersController>();
        // The status alone is not enough, because the accounts come from a request of their own.
        // With `rows` 0 the count of transfers proves nothing, and the other two conditions do the
        // waiting.
        EXPECT_TRUE(test::waitUntil([transfers, rows] {
            return transfers && transfers->statusRequest() != StatusRequest::loading && !transfers->accounts().isEmpty() && transfers->transfers().size() == rows;
        }));
        return transfers;
    }
    // The customer's ledger as its store on the server holds it (Ali owing, transaction 31;
    // Omar settled), and its dashboard on its route, loaded.
    PersonalLedgerController *ledger()
    {
        // Held by the fixture and not by this function, because it must go on answering after the
        // helper has returned, while the case is pressed.
        ledgerStore = std::make_unique<test::LedgerStore>(server);
        open(QStringLiteral("/customer-home"));
        auto *dashboard = kit::Container::instance().find<PersonalLedgerController>();
        // The null check comes first, so a route that registered no controller ends in a failed
        // wait and not in a crash.
        EXPECT_TRUE(test::waitUntil([dashboard] {
            return dashboard && dashboard->statusRequest() != StatusRequest::loading && !dashboard->allContacts().isEmpty();
        }));
        return dashboard;
    }
    // Ali's statement, loaded.
    std::unique_ptr<PersonalContactDetailsController> statementOfAli()
    {
        ledgerStore = std::make_unique<test::LedgerStore>(server);
        // This page is made directly and not through a route, so the caller owns it and `made` can
        // hold it.
        auto page = std::make_unique<PersonalContactDetailsController>(nullptr, nullptr, nullptr, nullptr);
        // Contact 1 is Ali in the ledger store.
        page->start(1);
        EXPECT_TRUE(test::waitUntil([&page] { return page->statusRequest() != StatusRequest::loading; }));
        return page;
    }
    // The product form for a new product (`productId` 0) or the edit of product `productId`
    // ("Cola", single, at the branch Main), its name typed as `name`; every name and SKU free.
    std::unique_ptr<Screen> productForm(int productId, const QString &name)
    {
        answer("GET", QStringLiteral("/product-management/form-data"), {{"data", test::productFormData()}});
        // Both checks answer that nothing of that name or SKU exists, so neither of them holds the
        // save back and the press gets as far as the record.
        const QByteArray free = R"({"success":true,"data":{"exists":false}})";
        server.on("POST", "/api/pos/v1/product-management/check-name", 200, free);
        server.on("POST", "/api/pos/v1/product-management/check-sku", 200, free);
        // Stays an invalid variant for a new product; only an edit passes a product id, and only
        // then is the product's own data served.
        QVariant arguments;
        if (productId != 0) {
            const kit::Json product = test::colaToEdit(productId);
            answer("GET", QStringLiteral("/product-management/%1/edit-data").arg(productId), {{"data", {{"product", product}}}});
            arguments = QVariantMap{{QStringLiteral("product_id"), productId}};
        }
        // Pushed on top of the current route, where `open` would replace the whole stack.
        router->toNamed(QStringLiteral("/pos-product-form"), arguments);
        auto *form = kit::Container::instance().find<PosProductFormController>();
        // Waits for success and not just for the end of loading, so a form whose data failed to
        // load is reported here.
        EXPECT_TRUE(test::waitUntil([form] { return form && form->statusRequest() == StatusRequest::success; }));
        // Set once the form has loaded, so loading cannot overwrite it. For the edit, this turns
        // "Cola" into "Cola Light", which gives the save a real change.
        form->nameController()->setText(name);
        return routed<PosProductFormController>(form, [](PosProductFormController &f) { return f.saveProduct(); });
    }
    FilePicker *filePicker() { return &picker; }
    // Writes a real file in the fixture's temporary folder and returns its path, since the upload
    // is given a path and not the contents.
    QString pdf() { return test::fileWith(QDir(documents.path()).filePath(QStringLiteral("report.pdf")), "%PDF-1.4 report"); }
    PosSaleController *till() { return sale; }

    kit::Router *router = nullptr;
    std::unique_ptr<test::LedgerStore> ledgerStore;

private:
    // The attachments controller receives a plain pointer to it, so it lives in the fixture, which
    // outlasts the screen.
    NoFilePicker picker;
    QTemporaryDir documents;
};

// A save of the application's list (saves::kAll), by its name there, and its screen.
struct SaveCase {
    // Matched by its text against the names in `saves::kAll`, so the spelling must be the same
    // there; a case whose name is not in that list is never pressed.
    const char *name;
    // Serves what the screen reads and opens it with its form filled.
    std::function<std::unique_ptr<Screen>(RefusedChangeScreensTest &)> open;
};

// The order here has no effect: the test walks `saves::kAll` and looks each name up. A case serves
// the answers first, then opens the screen, waits for its data, fills in the form and returns the
// press without running it. The EXPECT checks on the way show that the form was really filled, so
// that a later failure concerns the notice or the request and not a half-built screen.
const SaveCase kSaves[] = {
    {"pos_expense",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/connector/api/expense", 200, R"({"data": {"data": [], "last_page": 1}})");
         // The form is given a pointer to the controller, so the controller is declared first and
         // destroyed last.
         struct Expense {
             PosExpenseController screen{kit::Container::instance()};
             PosExpenseForm form;
         };
         auto expense = std::make_unique<Expense>();
         expense->form.setController(&expense->screen);
         expense->form.setAmountText(QStringLiteral("33.50"));
         return made<Expense>(std::move(expense), [](Expense &e) { return pressed(e.form.save()); });
     }},
    {"sale",
     [](RefusedChangeScreensTest &t) {
         // The till belongs to the fixture, so this case uses `routed`, which does not take
         // ownership, although no route is opened.
         PosSaleController *sale = t.till();
         test::run(sale->cart()->addProductToCart(test::makeProduct(1, 10)));
         // A sale needs its payment as well as its cart, so a cash row is set before the press.
         sale->cart()->setPayments({sale->payments()->paymentRowFor(QStringLiteral("cash"), 11, 10)});
         // A coroutine of its own, to drop the result of `createSale`: what the test judges is the
         // notices and requests, not the return value.
         return routed<PosSaleController>(sale, [](PosSaleController &s) -> QCoro::Task<void> { co_await s.createSale(); });
     }},
    {"return_of_sale",
     [](RefusedChangeScreensTest &t) {
         // Shared, because the press captures it to keep the shop's answers alive as long as the
         // screen; a `std::function` must be copyable, so a unique pointer could not be captured.
         auto shop = std::make_shared<test::ReturnsServer>(t.loopback());
         auto returns = std::make_unique<PosReturnController>(kit::Container::instance());
         EXPECT_TRUE(test::run(returns->validateReturn(QStringLiteral("INV-77"))));
         returns->updateReturnQuantity(31, 1);
         return made<PosReturnController>(std::move(returns), [shop](PosReturnController &r) { return pressed(r.processReturn(77)); });
     }},
    {"return_direct",
     [](RefusedChangeScreensTest &t) {
         auto shop = std::make_shared<test::ReturnsServer>(t.loopback());
         // Offers one location, with id 1, and the product row below is served for variation 6 at
         // a path that ends in that 1.
         t.answer("GET", "/sell-returns/create-data", {{"success", true}, {"data", {{"locations", {{"1", "Main"}}}}}});
         t.answer("GET", "/sell-returns/product-row/6/1",
                  RefusedChangeScreensTest::envelope({{"product_id", 1006}, {"variation_id", 6}, {"name", "P6"}, {"unit_price", 100}, {"unit_price_inc_tax", 115}}));
         auto returns = std::make_unique<PosReturnController>(kit::Container::instance());
         // The data for a direct return is loaded before the customer and the product are chosen,
         // as on the screen.
         test::run(returns->loadDirectReturnCreateData());
         returns->selectDirectCustomer({{"id", 9}, {"name", "Sara"}});
         test::run(returns->addDirectReturnProduct(6));
         // Proves that the product's row was accepted, so the press submits a return with
         // something in it.
         EXPECT_EQ(returns->directReturnItems().size(), 1);
         return made<PosReturnController>(std::move(returns), [shop](PosReturnController &r) { return pressed(r.submitDirectReturn()); });
     }},
    {"sale_payment",
     [](RefusedChangeScreensTest &t) {
         t.answer("GET", "/sales", RefusedChangeScreensTest::envelope(kit::Json::array({draftSale()})));
         // The form works on the sales controller, which is therefore declared first and outlives
         // it.
         struct Payment {
             PosSaleController sales{kit::Container::instance()};
             PosSalePaymentForm form;
         };
         auto payment = std::make_unique<Payment>();
         // The form is prepared from a sale of the loaded history, so the list has to be read
         // first.
         test::run(payment->sales.history()->loadSalesList(true));
         EXPECT_EQ(payment->sales.history()->salesList().size(), 1);
         test::run(payment->form.prepare(&payment->sales, payment->sales.history()->salesList().at(0)));
         // A part payment: 40 of the 100 due.
         payment->form.amountField()->setText(QStringLiteral("40"));
         return made<Payment>(std::move(payment), [](Payment &p) { return pressed(p.form.save()); });
     }},
    {"sale_delete",
     [](RefusedChangeScreensTest &t) {
         t.answer("GET", "/sales", RefusedChangeScreensTest::envelope(kit::Json::array({draftSale()})));
         auto sales = std::make_unique<PosSaleController>(kit::Container::instance());
         test::run(sales->history()->loadSalesList(true));
         EXPECT_EQ(sales->history()->salesList().size(), 1);
         // The id of the draft, not its position in the list.
         return made<PosSaleController>(std::move(sales), [](PosSaleController &s) { return pressed(s.history()->deleteSale(2)); });
     }},
    {"pos_customer",
     [](RefusedChangeScreensTest &) {
         // This controller has no form to fill here, so the body that the dialog would build is
         // made directly; nothing needs to be served.
         return made<PosCustomerController>(std::make_unique<PosCustomerController>(kit::Container::instance()), [](PosCustomerController &c) {
             return c.addCustomerAsync(PosCustomerController::createBody(QStringLiteral("Sara"), QStringLiteral("0550001"), {}, {}));
         });
     }},
    {"discount_new",
     [](RefusedChangeScreensTest &) {
         // Built without a rule, so the form creates one; the edit case below passes an existing
         // rule to the same controller.
         auto form = std::make_unique<PosAddEditDiscountController>();
         form->setName(QStringLiteral("Eid"));
         form->setAmount(QStringLiteral("5"));
         form->setSelectedLocationId(1);
         return made<PosAddEditDiscountController>(std::move(form), [](PosAddEditDiscountController &f) { return f.onSubmit(); });
     }},
    {"discount_edit",
     [](RefusedChangeScreensTest &) {
         auto form = std::make_unique<PosAddEditDiscountController>(
             PosDiscountModel::fromJson(test::ruleJson(4, QStringLiteral("Eid"), 1, QStringLiteral("fixed"), 5, {{"location_id", 1}})));
         form->setName(QStringLiteral("Eid"));
         // The rule holds 5, so the edit carries a changed amount.
         form->setAmount(QStringLiteral("6"));
         form->setSelectedLocationId(1);
         return made<PosAddEditDiscountController>(std::move(form), [](PosAddEditDiscountController &f) { return f.onSubmit(); });
     }},
    {"discount_switch",
     [](RefusedChangeScreensTest &t) {
         t.answer("GET", "/discounts", {{"data", {test::ruleJson(5, QStringLiteral("Eid"), 1, QStringLiteral("fixed"), 5)}}});
         auto rules = std::make_unique<PosDiscountController>(kit::Container::instance());
         test::run(rules->getDiscounts());
         // The press takes the first rule of the list, so the list must not be empty.
         EXPECT_EQ(rules->discounts().size(), 1);
         return made<PosDiscountController>(std::move(rules), [](PosDiscountController &r) { return r.toggleStatus(r.discounts().first()); });
     }},
    {"discount_delete",
     [](RefusedChangeScreensTest &t) {
         t.answer("GET", "/discounts", {{"data", {test::ruleJson(5, QStringLiteral("Eid"), 1, QStringLiteral("fixed"), 5)}}});
         auto rules = std::make_unique<PosDiscountController>(kit::Container::instance());
         test::run(rules->getDiscounts());
         // Deletes by the rule's id, 5, while the switch above passes the rule itself.
         return made<PosDiscountController>(std::move(rules), [](PosDiscountController &r) { return pressed(r.deleteDiscount(5)); });
     }},
    {"product_new",
     [](RefusedChangeScreensTest &t) { return t.productForm(0, QStringLiteral("Cola")); }},
    {"product_edit",
     [](RefusedChangeScreensTest &t) { return t.productForm(9, QStringLiteral("Cola Light")); }},
    {"printer_new",
     [](RefusedChangeScreensTest &t) {
         // The settings, brands and printers are all served empty, so the screen has answers for
         // its reads and the printer added is the first one.
         t.answer("GET", QStringLiteral("/printers/settings"), RefusedChangeScreensTest::envelope(kit::Json::object()));
         t.answer("GET", QStringLiteral("/brands"), RefusedChangeScreensTest::envelope(kit::Json::array()));
         t.answer("GET", QStringLiteral("/printers"), RefusedChangeScreensTest::envelope(kit::Json::array()));
         // Registered before the controller is built, so the printing service can be found if the
         // controller asks the container for it.
         KotPrintingService::registerLazily();
         return made<PosPrinterSettingsController>(std::make_unique<PosPrinterSettingsController>(), [](PosPrinterSettingsController &p) {
             return p.addPrinter(SavedPrinter{QStringLiteral("local"), QStringLiteral("Bar"), PrinterConnectionType::network, QStringLiteral("127.0.0.1")});
         });
     }},
    {"attachment",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/user/attachments", 200, R"({"success": true, "data": []})");
         // The file is written while the screen is opened and its path is captured by value, so
         // the press does not touch the fixture.
         const QString file = t.pdf();
         return made<AttachmentsController>(std::make_unique<AttachmentsController>(t.filePicker()),
                                            [file](AttachmentsController &a) { return a.uploadAndClose(file, QStringLiteral("report")); });
     }},
    {"transfer_new",
     [](RefusedChangeScreensTest &t) {
         // No transfers are listed, but the two accounts are, and they are what the form chooses
         // from.
         TransfersController *transfers = t.transfersListing(R"({"success": true, "data": []})", 0);
         transfers->goToAddTransfer();
         // From the cash box (1) to the bank (2): two different accounts, as a transfer needs.
         transfers->selectFromAccount(1);
         transfers->selectToAccount(2);
         transfers->setAmount(QStringLiteral("88"));
         return routed<TransfersController>(transfers, [](TransfersController &c) { return c.saveTransferAsync(); });
     }},
    {"transfer_edit",
     [](RefusedChangeScreensTest &t) {
         TransfersController *transfers = t.transfersListing(kTransferSeven, 1);
         // The argument is the position in the list, not the id: transfer 7 stands at row 0, which
         // is why the helper waits for one row.
         transfers->goToEditTransfer(0);
         // Changed from the 250 that the server listed.
         transfers->setAmount(QStringLiteral("300"));
         return routed<TransfersController>(transfers, [](TransfersController &c) { return c.saveTransferAsync(); });
     }},
    {"transfer_delete",
     [](RefusedChangeScreensTest &t) {
         return routed<TransfersController>(t.transfersListing(kTransferSeven, 1), [](TransfersController &c) -> QCoro::Task<void> {
             // Lives in the coroutine's frame until the delete has ended, so the confirmation is
             // answered while the delete is waiting for it. Without an answer the press would not
             // get as far as the change.
             test::ConfirmationAnswerer yes;
             co_await c.deleteTransferAsync(0);
         });
     }},
    {"account_new",
     [](RefusedChangeScreensTest &t) {
         // The list needs the accounts; the sub-types and detail types are for the form that opens
         // after it.
         t.loopback().on("GET", kAccounts, 200, R"({"success": true, "data": [{"id": 1, "name": "Cash"}]})");
         t.loopback().on("GET", "/api/v1/accounting/settings/account-subtypes", 200, R"({"success": true, "data": [{"id": 4, "name": "Cash and equivalents"}]})");
         t.loopback().on("GET", "/api/v1/accounting/settings/detail-types", 200, R"({"success": true, "data": [{"id": 9, "name": "Petty cash"}]})");
         t.open(QStringLiteral("/chart-of-accounts"));
         auto *chart = kit::Container::instance().find<ChartOfAccountsControllerImp>();
         EXPECT_TRUE(test::waitUntil([chart] { return chart && chart->statusRequest() != StatusRequest::loading; }));
         chart->goToCreateAccount();
         // The form loads on its own status, apart from the list's, so there is a second wait
         // before the fields are filled.
         EXPECT_TRUE(test::waitUntil([chart] { return chart->formStatus() != StatusRequest::loading; }));
         chart->setAccountName(QStringLiteral("Bank"));
         chart->setAccountNumber(QStringLiteral("1002"));
         // The one sub-type the server offers.
         chart->setAccountSubTypeId(QStringLiteral("4"));
         return routed<ChartOfAccountsControllerImp>(chart, [](ChartOfAccountsControllerImp &c) { return c.submitAsync(); });
     }},
    {"account_edit",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", kAccounts, 200, R"({"success": true, "data": [{"id": 1, "name": "Cash", "gl_code": "1001", "account_primary_type": "asset"}]})");
         t.loopback().on("GET", "/api/v1/accounting/settings/account-subtypes", 200, R"({"success": true, "data": [{"id": 4, "name": "Cash and equivalents"}]})");
         t.loopback().on("GET", "/api/v1/accounting/settings/detail-types", 200, R"({"success": true, "data": [{"id": 9, "name": "Petty cash"}]})");
         t.open(QStringLiteral("/chart-of-accounts"));
         auto *chart = kit::Container::instance().find<ChartOfAccountsControllerImp>();
         // Also waits for the account itself, because the edit below opens row 0 of the list.
         EXPECT_TRUE(test::waitUntil([chart] { return chart && chart->statusRequest() != StatusRequest::loading && chart->accounts().size() == 1; }));
         test::run(chart->goToEditAccountAsync(0));
         EXPECT_TRUE(test::waitUntil([chart] { return chart->formStatus() != StatusRequest::loading; }));
         // The description is the change being saved; the account came from the server without
         // one.
         chart->setDescription(QStringLiteral("the front till"));
         chart->setAccountSubTypeId(QStringLiteral("4"));
         return routed<ChartOfAccountsControllerImp>(chart, [](ChartOfAccountsControllerImp &c) { return c.submitAsync(); });
     }},
    {"account_delete",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", kAccounts, 200, R"({"success": true, "data": [{"id": 1, "name": "Cash"}]})");
         t.open(QStringLiteral("/chart-of-accounts"));
         auto *chart = kit::Container::instance().find<ChartOfAccountsControllerImp>();
         EXPECT_TRUE(test::waitUntil([chart] { return chart && chart->statusRequest() != StatusRequest::loading && chart->accounts().size() == 1; }));
         return routed<ChartOfAccountsControllerImp>(chart, [](ChartOfAccountsControllerImp &c) -> QCoro::Task<void> {
             test::ConfirmationAnswerer yes;
             // Takes the account's id, unlike the edit above, which takes a row: with a single
             // account listed, its id is 1 and its row is 0.
             co_await c.deleteAccountAsync(1);
         });
     }},
    {"invoice",
     [](RefusedChangeScreensTest &t) {
         // Wraps a bare list in the envelope the accounting endpoints use, so `[...]` is served as
         // `{"success": true, "data": [...]}`.
         const auto listed = [&t](const char *path, const char *rows) {
             t.loopback().on("GET", path, 200, QByteArray(R"({"success": true, "data": )") + rows + "}");
         };
         listed("/api/v1/accounting/data/contacts", R"([{"id": 5, "name": "Acme Trading", "contact_id": "C-5"}])");
         listed("/api/v1/accounting/data/products", R"([{"product_id": 1, "variation_id": 11, "name": "Fresh Milk 1L", "sku": "M1", "selling_price": 23}])");
         listed("/api/v1/accounting/data/payment-methods", R"([{"id": 1, "name": "Cash", "account_id": 31}])");
         t.open(QStringLiteral("/AddInvoiceView"));
         auto *invoice = kit::Container::instance().find<InvoiceController>();
         // Success means the lists the page needs have arrived; only then is there a product to
         // select.
         EXPECT_TRUE(test::waitUntil([invoice] { return invoice && invoice->pageStatus() == StatusRequest::success; }));
         invoice->selectProduct(0, 0);
         return routed<InvoiceController>(invoice, [](InvoiceController &c) { return c.saveInvoice(); });
     }},
    {"budget",
     [](RefusedChangeScreensTest &t) {
         // One budget row, Rent at 1500, is enough for the grid to have a cell to change.
         t.loopback().on("GET", "/api/v1/accounting/budget", 200,
                         R"({"success": true, "data": {"year": "2026", "rows": [{"account_id": 12, "name": "Rent", "monthly": [1500], "yearly": 1500}]}})");
         t.open(QStringLiteral("/budget"));
         auto *budget = kit::Container::instance().find<BudgetControllerImp>();
         EXPECT_TRUE(test::waitUntil([budget] { return budget && budget->status() != StatusRequest::loading; }));
         // Gives the save a figure that differs from what was loaded.
         budget->grid()->setCell(0, 1, QStringLiteral("2000"));
         return routed<BudgetControllerImp>(budget, [](BudgetControllerImp &c) { return c.saveBudgetAsync(); });
     }},
    {"journal_entry",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/v1/accounting/journal-entries", 200, R"({"data": []})");
         t.loopback().on("GET", kAccounts, 200, R"({"success": true, "data": [{"id": 3, "name": "Cash"}, {"id": 4, "name": "Sales"}]})");
         t.open(QStringLiteral("/journal-entries"));
         auto *entries = kit::Container::instance().find<JournalEntriesControllerImpl>();
         EXPECT_TRUE(test::waitUntil([entries] { return entries && entries->listStatus() != StatusRequest::loading; }));
         entries->goToCreateEntry();
         // The lines refer to accounts by id, so the accounts must have arrived before the lines
         // are filled.
         EXPECT_TRUE(test::waitUntil([entries] { return !entries->accounts().isEmpty(); }));
         entries->setDate(QStringLiteral("2025-02-01"));
         // Two lines, because an entry has to balance: 100 debited to Cash (3) against 100
         // credited to Sales (4).
         entries->addLine();
         entries->addLine();
         entries->setLineAccount(0, 3);
         entries->setLineAccount(1, 4);
         entries->setLineDebit(0, QStringLiteral("100"));
         entries->setLineCredit(1, QStringLiteral("100"));
         return routed<JournalEntriesControllerImpl>(entries, [](JournalEntriesControllerImpl &c) { return c.createOrUpdateAsync(); });
     }},
    {"transaction_new",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", kTransactions, 200, R"({"data": [], "meta": {"pagination": {"page": 1, "last_page": 1}}})");
         t.loopback().on("GET", kAccounts, 200,
                         R"({"success": true, "data": [{"id": 1, "name": "Cash", "type": "asset"}, {"id": 3, "name": "Sales", "type": "income"}]})");
         t.open(QStringLiteral("/show_transactions_view"));
         // The form is pushed over the list, so the list's route stays beneath it, as when the
         // user comes from there.
         t.router->toNamed(QStringLiteral("/add_transaction_view"));
         auto *transactions = kit::Container::instance().find<TransactionsController>();
         // Asked for by the case itself, followed by a wait for the accounts that the choices
         // below depend on.
         transactions->fetchDataForAddScreen();
         EXPECT_TRUE(test::waitUntil([transactions] { return !transactions->allAccounts().isEmpty(); }));
         transactions->setAmount(QStringLiteral("12.5"));
         transactions->setTransactionType(QStringLiteral("income"));
         // The account is Cash (1), an asset, and the category is Sales (3), an income account
         // that fits the type chosen above.
         transactions->selectAccount(1);
         transactions->selectCategory(3);
         return routed<TransactionsController>(transactions, [](TransactionsController &c) { return c.saveTransactionAsync(); });
     }},
    {"transaction_map",
     [](RefusedChangeScreensTest &t) {
         // One sale is listed for mapping; the dialog below opens on its row, 0, and not on its
         // id, 100.
         t.loopback().on("GET", kTransactions, 200,
                         R"({"data": [{"id": 100, "type": "sell", "invoice_no": "INV", "final_total": 10, "transaction_date": "2025-01-02"}],)"
                         R"( "meta": {"pagination": {"page": 1, "last_page": 1}}})");
         t.loopback().on("GET", kAccounts, 200,
                         R"({"success": true, "data": [{"id": 1, "name": "Cash", "type": "asset"}, {"id": 4, "name": "Capital", "type": "equity"}]})");
         t.open(QStringLiteral("/show_transactions_view"));
         auto *transactions = kit::Container::instance().find<TransactionsController>();
         EXPECT_TRUE(test::waitUntil([transactions] { return transactions && transactions->statusRequest() != StatusRequest::loading; }));
         transactions->openMapDialog(0);
         // Both accounts must be there, since one is chosen to deposit to and the other as the
         // payment account.
         EXPECT_TRUE(test::waitUntil([transactions] { return transactions->allAccounts().size() == 2; }));
         transactions->selectDepositTo(1);
         transactions->selectPaymentAccount(4);
         return routed<TransactionsController>(transactions, [](TransactionsController &c) { return c.performMapAsync(); });
     }},
    {"profile",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/v1/profile", 200, R"({"success": true, "data": {"id": 15, "first_name": "Sara", "email": "s@x.zz"}})");
         auto profile = std::make_unique<ProfileControllerImp>();
         // The profile is read before edit mode is switched on, so the form starts from the stored
         // name and the new one is a change.
         test::run(profile->fetchProfile());
         profile->toggleEditMode();
         profile->setNameText(QStringLiteral("Sara Ali Omar"));
         return made<ProfileControllerImp>(std::move(profile), [](ProfileControllerImp &p) { return p.updateProfile(); });
     }},
    {"profile_delete",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/v1/profile", 200, R"({"success": true, "data": {"id": 15, "first_name": "Sara", "email": "s@x.zz"}})");
         auto profile = std::make_unique<ProfileControllerImp>();
         test::run(profile->fetchProfile());
         // Only the profile has to be loaded; there is no form to fill for a deletion.
         return made<ProfileControllerImp>(std::move(profile), [](ProfileControllerImp &p) { return p.deleteAccount(); });
     }},
    {"ledger_transaction_new",
     [](RefusedChangeScreensTest &t) {
         PersonalLedgerController *ledger = t.ledger();
         return routed<PersonalLedgerController>(ledger, [](PersonalLedgerController &l) -> QCoro::Task<void> {
             // The result is built inside the coroutine and lives until the awaited call has
             // ended.
             co_await l.handleAddTransactionResult(debtOf(QStringLiteral("Nora"), QStringLiteral("0599")));
         });
     }},
    {"ledger_contact_archive",
     [](RefusedChangeScreensTest &t) {
         PersonalLedgerController *ledger = t.ledger();
         // Omar, settled.
         PersonalContactModel omar;
         // Falls back to an empty list when there is no dashboard, so the check on the id below
         // fails instead of a null pointer being followed.
         for (const PersonalContactModel &contact : ledger ? ledger->allContacts() : QList<PersonalContactModel>())
             if (contact.id == 3)
                 omar = contact;
         EXPECT_EQ(omar.id, 3);
         // The contact is captured by value, so the press does not depend on the dashboard's list
         // staying as it was.
         return routed<PersonalLedgerController>(ledger, [omar](PersonalLedgerController &l) { return l.archiveContact(omar); });
     }},
    {"ledger_archive_all",
     [](RefusedChangeScreensTest &t) {
         // Needs no choice of contact: the loaded ledger is all that the press works on.
         return routed<PersonalLedgerController>(t.ledger(), [](PersonalLedgerController &l) { return l.archiveAllContacts(); });
     }},
    {"ledger_transaction",
     [](RefusedChangeScreensTest &t) {
         return made<PersonalContactDetailsController>(t.statementOfAli(), [](PersonalContactDetailsController &page) -> QCoro::Task<void> {
             // The debt names Ali, the contact whose statement is open.
             co_await page.uploadTransactionForm(debtOf(QStringLiteral("Ali"), QStringLiteral("0501")));
         });
     }},
    {"ledger_transaction_delete",
     [](RefusedChangeScreensTest &t) {
         // Transaction 31 is the one that Ali owes in the ledger store.
         return made<PersonalContactDetailsController>(t.statementOfAli(),
                                                       [](PersonalContactDetailsController &page) { return page.deleteTransaction(31); });
     }},
    {"goal_new",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/goals", 200, "[]");
         return made<FinancialGoalsController>(std::make_unique<FinancialGoalsController>(), [](FinancialGoalsController &g) {
             // The goal's data goes straight to the controller as arguments, so an empty list of
             // goals is all that is served.
             return pressed(g.addGoal(QStringLiteral("بيت"), QStringLiteral("2026-01-01"), QStringLiteral("2027-01-01"), 5000, 0, 0, 0));
         });
     }},
    {"goal_deposit",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/goals", 200, R"([{"id": 7, "goal_name": "car", "target_amount": 5000, "status": "active"}])");
         // Deposits 300 to goal 7, the one served above.
         return made<FinancialGoalsController>(std::make_unique<FinancialGoalsController>(),
                                               [](FinancialGoalsController &g) -> QCoro::Task<void> { co_await g.addAmountToGoal(7, 300); });
     }},
    {"goal_edit",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/goals", 200, kGoalSeven);
         return made<FinancialGoalsController>(std::make_unique<FinancialGoalsController>(), [](FinancialGoalsController &g) {
             // Both values differ from the goal served: the end date moves from 2026-12-31 and the
             // target from 5000 to 6000.
             return pressed(g.updateGoal(7, QStringLiteral("2027-06-30"), 6000));
         });
     }},
    {"goal_pause",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/goals", 200, kGoalSeven);
         return made<FinancialGoalsController>(std::make_unique<FinancialGoalsController>(),
                                               [](FinancialGoalsController &g) -> QCoro::Task<void> { co_await g.pauseGoal(7); });
     }},
    {"goal_delete",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/goals", 200, kGoalSeven);
         return made<FinancialGoalsController>(std::make_unique<FinancialGoalsController>(),
                                               [](FinancialGoalsController &g) { return pressed(g.deleteGoal(7)); });
     }},
    {"register_open",
     [](RefusedChangeScreensTest &t) {
         // The register is served as closed, the state in which opening one makes sense.
         t.answer("GET", "/cash-register/status", RefusedChangeScreensTest::envelope({{"register", nullptr}, {"is_open", false}, {"status", "closed"}}));
         return made<PosCashRegisterController>(std::make_unique<PosCashRegisterController>(kit::Container::instance()),
                                                [](PosCashRegisterController &c) { return pressed(c.openCashRegister(150)); });
     }},
    {"register_close",
     [](RefusedChangeScreensTest &t) {
         t.answer("GET", "/cash-register/status", RefusedChangeScreensTest::envelope({{"register", {{"id", 3}, {"status", "open"}}}, {"is_open", true}}));
         auto reg = std::make_unique<PosCashRegisterController>(kit::Container::instance());
         // The status is read before the press, because closing needs a register known to be open;
         // the check below confirms that it is.
         test::run(reg->checkCashRegisterStatus(false));
         EXPECT_TRUE(reg->isRegisterOpen());
         return made<PosCashRegisterController>(std::move(reg), [](PosCashRegisterController &c) { return pressed(c.closeCashRegister(QString(), 100, 0)); });
     }},
};

// The posts that only look something up (the product form's name and SKU, checked before its
// save): they change nothing.
const QStringList kLookUps{QStringLiteral("/api/pos/v1/product-management/check-name"), QStringLiteral("/api/pos/v1/product-management/check-sku")};

// Saves of the list this test does not press, and why (a case of one kept above waits for its
// reason to go). None at present.
const std::array<std::pair<const char *, const char *>, 0> kSavesNotPressed{};

// Null when the save has no case, which the test reports as a failure, so a save added to the
// application's list cannot be passed over unnoticed.
const SaveCase *caseOf(const saves::Save &save)
{
    for (const SaveCase &pressed : kSaves)
        if (std::strcmp(pressed.name, save.name) == 0)
            return &pressed;
    return nullptr;
}

// Gives the reason as well as the answer: null means that the save is to be pressed.
const char *whyNotPressed(const saves::Save &save)
{
    for (const auto &[name, why] : kSavesNotPressed)
        if (std::strcmp(name, save.name) == 0)
            return why;
    return nullptr;
}

} // namespace

// Save pressed on each screen of every save of the list while the record's file cannot be
// written (its folder's path is a file's: so for root too): the record's one lasting notice,
// nothing else told, nothing sent. A save of the list with no case here fails, unless it is
// listed as not pressed with its reason.
TEST_F(RefusedChangeScreensTest, ASaveTheRecordCannotTakeIsToldOnceAndNotSent)
{
    QTemporaryDir dir;
    // "held" is made as a plain file, and the record's path then uses it as a folder, so the
    // record can neither create nor open its file there.
    ASSERT_FALSE(test::fileWith(QDir(dir.path()).filePath(QStringLiteral("held")), "a file in the folder's place").isEmpty());
    ChangeRecord unwritable(QDir(dir.path()).filePath(QStringLiteral("held/changes_in_doubt.json")));
    // The record is a local of this test and is installed as a plain pointer.
    ChangeRecord::setInstance(&unwritable);
    // Declared after the record, so it runs first at the end of the scope and the default is back
    // before the record is destroyed, also when an ASSERT leaves the test early.
    const auto backToTheDefault = qScopeGuard([] { ChangeRecord::setInstance(nullptr); });
    for (const saves::Save &listed : saves::kAll) {
        // Names the save in the message of a failure, which the shared loop would otherwise leave
        // unclear.
        SCOPED_TRACE(std::string(listed.name) + " (" + listed.road + ")");
        if (whyNotPressed(listed))
            continue;
        const SaveCase *save = caseOf(listed);
        if (!save) {
            // Reported without stopping, so the remaining saves are still pressed and one run
            // shows all those without a case.
            ADD_FAILURE() << "no case for the save " << listed.name;
            continue;
        }
        std::unique_ptr<Screen> screen = save->open(*this);
        // A fatal failure inside a helper only returns from that helper, so it has to be asked for
        // here to end the test.
        ASSERT_FALSE(HasFatalFailure());
        test::processEvents(20);
        // Opening the screen made requests of its own and may have given notices. Both are cleared
        // after the pending events have run, so what is counted below comes from the press.
        server.clearRequests();
        notices.clear();

        test::run(screen->press());
        // Gives a late notice or request the chance to arrive, so that a second message or a
        // change sent after the press has ended is caught too.
        test::processEvents(20);
        QStringList told;
        // Each notice becomes one line such as "lasting, warning: change_not_sent_unrecorded",
        // with its kind, title and message.
        for (const feedback::Notice &notice : notices.notices())
            if (notice.kind != Kind::confirmDialog) // a deletion's question, asked before it goes
                told << (notice.kind == Kind::lastingNotice ? QStringLiteral("lasting, ") : QStringLiteral("passing, ")) + notice.title
                            + QStringLiteral(": ") + notice.message;
        // Comparing the joined text checks the count and the content at once: no notice gives an
        // empty text, and a second one adds a line, so both fail with the notices shown.
        EXPECT_EQ(told.join(QLatin1Char('\n')).toStdString(), "lasting, warning: change_not_sent_unrecorded");
        for (const test::RecordedRequest &request : server.requests())
            EXPECT_TRUE(request.method == QLatin1String("GET") || kLookUps.contains(request.path))
                << "sent: " << request.method.toStdString() << ' ' << request.path.toStdString();
        // The screen goes before the next case opens, and the events it leaves behind run now, so
        // they cannot reach the next case's requests or notices.
        screen.reset();
        test::processEvents(20);
    }
}
