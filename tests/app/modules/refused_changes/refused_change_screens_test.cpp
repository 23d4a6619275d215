// A change the record of changes in doubt cannot take is not sent, and its user is told why
// once: on every screen that saves a change, Save pressed while the record's file cannot be
// written gives one lasting notice (the record's), no failure message of the screen's own, and
// no request that changes anything.
#include "app/core/class/change_record.h"
#include "app/core/class/crud.h"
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
#include "app/modules/pos/catalogue/controllers/pos_add_edit_discount_controller.h"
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
#include "support/returns_server.h"
#include "support/test_env.h"

#include <QDir>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using feedback::Kind;

class NoFilePicker : public FilePicker
{
public:
    QCoro::Task<QStringList> pickFiles(QString, QStringList) override { co_return QStringList(); }
};

// A press whose answer is not looked at.
QCoro::Task<void> pressed(QCoro::Task<bool> saving) { co_await std::move(saving); }

// A screen as its user meets it, its form filled: Save pressed.
struct Screen {
    virtual ~Screen() = default;
    virtual QCoro::Task<void> press() = 0;
};

// A screen made of what `open` made, pressed by `press`.
template <class T>
struct Made : Screen {
    std::unique_ptr<T> held;
    std::function<QCoro::Task<void>(T &)> pressing;
    Made(std::unique_ptr<T> made, std::function<QCoro::Task<void>(T &)> press) : held(std::move(made)), pressing(std::move(press)) {}
    QCoro::Task<void> press() override { return pressing(*held); }
};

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
    struct Routed : Screen {
        QPointer<T> controller;
        std::function<QCoro::Task<void>(T &)> pressing;
        QCoro::Task<void> press() override { return pressing(*controller); }
    };
    auto screen = std::make_unique<Routed>();
    screen->controller = controller;
    screen->pressing = std::move(press);
    return screen;
}

// Sale 2 of the history, a draft of 100.
kit::Json draftSale()
{
    return {{"id", 2}, {"invoice_no", "INV-0052"}, {"status", "draft"}, {"payment_status", "due"}, {"final_total", 100},
            {"transaction_date", "2026-01-01 08:00:00"}, {"payment_lines", kit::Json::array()}};
}

const QString kTransfers = QStringLiteral("/api/v1/accounting/transfers");
const QString kAccounts = QStringLiteral("/api/v1/accounting/chart-of-accounts");
const QString kTransactions = QStringLiteral("/api/v1/accounting/transactions");

class RefusedChangeScreensTest : public test::PosTillFixture
{
public:
    using test::PosFixture::answer;
    using test::PosFixture::envelope;

    RefusedChangeScreensTest()
    {
        kit::Container &di = kit::Container::instance();
        di.put(std::make_unique<Crud>(), true);
        di.put(std::make_unique<CrudJson>(), true);
        di.put(std::make_unique<SessionService>(), true);
        router = di.put(std::make_unique<kit::Router>(di), true);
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
        };
        QList<kit::RouteDefinition> routes;
        for (const auto &[name, binding] : table) {
            QList<kit::BindingFn> bindings;
            if (binding)
                bindings << binding;
            routes.append({QString::fromLatin1(name), QUrl(QStringLiteral("qrc:/test") + QString::fromLatin1(name)), bindings, {}});
        }
        router->setRoutes(routes);
        router->offAllNamed(QStringLiteral("/pos"));
    }

    void SetUp() override
    {
        // Signed in: the changes are the cashier's.
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("T-1"));
        start();
    }

    // Opens `route` alone, with fresh bindings.
    void open(const QString &route)
    {
        router->offAllNamed(QStringLiteral("/home_view"));
        router->offAllNamed(route);
        test::processEvents();
    }
    test::LoopbackServer &loopback() { return server; }
    FilePicker *filePicker() { return &picker; }
    QString pdf() { return test::fileWith(QDir(documents.path()).filePath(QStringLiteral("report.pdf")), "%PDF-1.4 report"); }
    PosSaleController *till() { return sale; }

    kit::Router *router = nullptr;

private:
    NoFilePicker picker;
    QTemporaryDir documents;
};

struct SaveCase {
    const char *name;
    // Serves what the screen reads and opens it with its form filled.
    std::function<std::unique_ptr<Screen>(RefusedChangeScreensTest &)> open;
};

const SaveCase kSaves[] = {
    {"POS expense",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/connector/api/expense", 200, R"({"data": {"data": [], "last_page": 1}})");
         struct Expense {
             PosExpenseController screen{kit::Container::instance()};
             PosExpenseForm form;
         };
         auto expense = std::make_unique<Expense>();
         expense->form.setController(&expense->screen);
         expense->form.setAmountText(QStringLiteral("33.50"));
         return made<Expense>(std::move(expense), [](Expense &e) { return pressed(e.form.save()); });
     }},
    {"a sale",
     [](RefusedChangeScreensTest &t) {
         PosSaleController *sale = t.till();
         test::run(sale->cart()->addProductToCart(test::makeProduct(1, 10)));
         sale->cart()->setPayments({sale->payments()->paymentRowFor(QStringLiteral("cash"), 11, 10)});
         return routed<PosSaleController>(sale, [](PosSaleController &s) -> QCoro::Task<void> { co_await s.createSale(); });
     }},
    {"a return",
     [](RefusedChangeScreensTest &t) {
         auto shop = std::make_shared<test::ReturnsServer>(t.loopback());
         auto returns = std::make_unique<PosReturnController>(kit::Container::instance());
         EXPECT_TRUE(test::run(returns->validateReturn(QStringLiteral("INV-77"))));
         returns->updateReturnQuantity(31, 1);
         return made<PosReturnController>(std::move(returns), [shop](PosReturnController &r) { return pressed(r.processReturn(77)); });
     }},
    {"a return without an invoice",
     [](RefusedChangeScreensTest &t) {
         auto shop = std::make_shared<test::ReturnsServer>(t.loopback());
         t.answer("GET", "/sell-returns/create-data", {{"success", true}, {"data", {{"locations", {{"1", "Main"}}}}}});
         t.answer("GET", "/sell-returns/product-row/6/1",
                  RefusedChangeScreensTest::envelope({{"product_id", 1006}, {"variation_id", 6}, {"name", "P6"}, {"unit_price", 100}, {"unit_price_inc_tax", 115}}));
         auto returns = std::make_unique<PosReturnController>(kit::Container::instance());
         test::run(returns->loadDirectReturnCreateData());
         returns->selectDirectCustomer({{"id", 9}, {"name", "Sara"}});
         test::run(returns->addDirectReturnProduct(6));
         EXPECT_EQ(returns->directReturnItems().size(), 1);
         return made<PosReturnController>(std::move(returns), [shop](PosReturnController &r) { return pressed(r.submitDirectReturn()); });
     }},
    {"a payment of an earlier sale",
     [](RefusedChangeScreensTest &t) {
         t.answer("GET", "/sales", RefusedChangeScreensTest::envelope(kit::Json::array({draftSale()})));
         struct Payment {
             PosSaleController sales{kit::Container::instance()};
             PosSalePaymentForm form;
         };
         auto payment = std::make_unique<Payment>();
         test::run(payment->sales.history()->loadSalesList(true));
         EXPECT_EQ(payment->sales.history()->salesList().size(), 1);
         test::run(payment->form.prepare(&payment->sales, payment->sales.history()->salesList().at(0)));
         payment->form.amountField()->setText(QStringLiteral("40"));
         return made<Payment>(std::move(payment), [](Payment &p) { return pressed(p.form.save()); });
     }},
    {"deleting a sale",
     [](RefusedChangeScreensTest &t) {
         t.answer("GET", "/sales", RefusedChangeScreensTest::envelope(kit::Json::array({draftSale()})));
         auto sales = std::make_unique<PosSaleController>(kit::Container::instance());
         test::run(sales->history()->loadSalesList(true));
         EXPECT_EQ(sales->history()->salesList().size(), 1);
         return made<PosSaleController>(std::move(sales), [](PosSaleController &s) { return pressed(s.history()->deleteSale(2)); });
     }},
    {"a POS customer",
     [](RefusedChangeScreensTest &) {
         return made<PosCustomerController>(std::make_unique<PosCustomerController>(kit::Container::instance()), [](PosCustomerController &c) {
             return c.addCustomerAsync(PosCustomerController::createBody(QStringLiteral("Sara"), QStringLiteral("0550001"), {}, {}));
         });
     }},
    {"a discount rule",
     [](RefusedChangeScreensTest &) {
         auto form = std::make_unique<PosAddEditDiscountController>();
         form->setName(QStringLiteral("Eid"));
         form->setAmount(QStringLiteral("5"));
         form->setSelectedLocationId(1);
         return made<PosAddEditDiscountController>(std::move(form), [](PosAddEditDiscountController &f) { return f.onSubmit(); });
     }},
    {"switching a discount rule",
     [](RefusedChangeScreensTest &t) {
         t.answer("GET", "/discounts", {{"data", {test::ruleJson(5, QStringLiteral("Eid"), 1, QStringLiteral("fixed"), 5)}}});
         auto rules = std::make_unique<PosDiscountController>(kit::Container::instance());
         test::run(rules->getDiscounts());
         EXPECT_EQ(rules->discounts().size(), 1);
         return made<PosDiscountController>(std::move(rules), [](PosDiscountController &r) { return r.toggleStatus(r.discounts().first()); });
     }},
    {"deleting a discount rule",
     [](RefusedChangeScreensTest &t) {
         t.answer("GET", "/discounts", {{"data", {test::ruleJson(5, QStringLiteral("Eid"), 1, QStringLiteral("fixed"), 5)}}});
         auto rules = std::make_unique<PosDiscountController>(kit::Container::instance());
         test::run(rules->getDiscounts());
         return made<PosDiscountController>(std::move(rules), [](PosDiscountController &r) { return pressed(r.deleteDiscount(5)); });
     }},
    {"a printer",
     [](RefusedChangeScreensTest &t) {
         t.answer("GET", QStringLiteral("/printers/settings"), RefusedChangeScreensTest::envelope(kit::Json::object()));
         t.answer("GET", QStringLiteral("/brands"), RefusedChangeScreensTest::envelope(kit::Json::array()));
         t.answer("GET", QStringLiteral("/printers"), RefusedChangeScreensTest::envelope(kit::Json::array()));
         KotPrintingService::registerLazily();
         return made<PosPrinterSettingsController>(std::make_unique<PosPrinterSettingsController>(), [](PosPrinterSettingsController &p) {
             return p.addPrinter(SavedPrinter{QStringLiteral("local"), QStringLiteral("Bar"), PrinterConnectionType::network, QStringLiteral("127.0.0.1")});
         });
     }},
    {"an attachment",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/user/attachments", 200, R"({"success": true, "data": []})");
         const QString file = t.pdf();
         return made<AttachmentsController>(std::make_unique<AttachmentsController>(t.filePicker()),
                                            [file](AttachmentsController &a) { return a.uploadAndClose(file, QStringLiteral("report")); });
     }},
    {"a transfer",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", kTransfers, 200, R"({"success": true, "data": []})");
         t.loopback().on("GET", kAccounts, 200, R"({"success": true, "data": [{"id": 1, "name": "Cash"}, {"id": 2, "name": "Bank"}]})");
         t.open(QStringLiteral("/transfers"));
         auto *transfers = kit::Container::instance().find<TransfersController>();
         EXPECT_TRUE(test::waitUntil([transfers] { return transfers && !transfers->accounts().isEmpty(); }));
         transfers->goToAddTransfer();
         transfers->selectFromAccount(1);
         transfers->selectToAccount(2);
         transfers->setAmount(QStringLiteral("88"));
         return routed<TransfersController>(transfers, [](TransfersController &c) { return c.saveTransferAsync(); });
     }},
    {"an account",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", kAccounts, 200, R"({"success": true, "data": [{"id": 1, "name": "Cash"}]})");
         t.loopback().on("GET", "/api/v1/accounting/settings/account-subtypes", 200, R"({"success": true, "data": [{"id": 4, "name": "Cash and equivalents"}]})");
         t.loopback().on("GET", "/api/v1/accounting/settings/detail-types", 200, R"({"success": true, "data": [{"id": 9, "name": "Petty cash"}]})");
         t.open(QStringLiteral("/chart-of-accounts"));
         auto *chart = kit::Container::instance().find<ChartOfAccountsControllerImp>();
         EXPECT_TRUE(test::waitUntil([chart] { return chart && chart->statusRequest() != StatusRequest::loading; }));
         chart->goToCreateAccount();
         EXPECT_TRUE(test::waitUntil([chart] { return chart->formStatus() != StatusRequest::loading; }));
         chart->setAccountName(QStringLiteral("Bank"));
         chart->setAccountNumber(QStringLiteral("1002"));
         chart->setAccountSubTypeId(QStringLiteral("4"));
         return routed<ChartOfAccountsControllerImp>(chart, [](ChartOfAccountsControllerImp &c) { return c.submitAsync(); });
     }},
    {"a budget",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/v1/accounting/budget", 200,
                         R"({"success": true, "data": {"year": "2026", "rows": [{"account_id": 12, "name": "Rent", "monthly": [1500], "yearly": 1500}]}})");
         t.open(QStringLiteral("/budget"));
         auto *budget = kit::Container::instance().find<BudgetControllerImp>();
         EXPECT_TRUE(test::waitUntil([budget] { return budget && budget->status() != StatusRequest::loading; }));
         budget->grid()->setCell(0, 1, QStringLiteral("2000"));
         return routed<BudgetControllerImp>(budget, [](BudgetControllerImp &c) { return c.saveBudgetAsync(); });
     }},
    {"a journal entry",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/v1/accounting/journal-entries", 200, R"({"data": []})");
         t.loopback().on("GET", kAccounts, 200, R"({"success": true, "data": [{"id": 3, "name": "Cash"}, {"id": 4, "name": "Sales"}]})");
         t.open(QStringLiteral("/journal-entries"));
         auto *entries = kit::Container::instance().find<JournalEntriesControllerImpl>();
         EXPECT_TRUE(test::waitUntil([entries] { return entries && entries->listStatus() != StatusRequest::loading; }));
         entries->goToCreateEntry();
         EXPECT_TRUE(test::waitUntil([entries] { return !entries->accounts().isEmpty(); }));
         entries->setDate(QStringLiteral("2025-02-01"));
         entries->addLine();
         entries->addLine();
         entries->setLineAccount(0, 3);
         entries->setLineAccount(1, 4);
         entries->setLineDebit(0, QStringLiteral("100"));
         entries->setLineCredit(1, QStringLiteral("100"));
         return routed<JournalEntriesControllerImpl>(entries, [](JournalEntriesControllerImpl &c) { return c.createOrUpdateAsync(); });
     }},
    {"an income",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", kTransactions, 200, R"({"data": [], "meta": {"pagination": {"page": 1, "last_page": 1}}})");
         t.loopback().on("GET", kAccounts, 200,
                         R"({"success": true, "data": [{"id": 1, "name": "Cash", "type": "asset"}, {"id": 3, "name": "Sales", "type": "income"}]})");
         t.open(QStringLiteral("/show_transactions_view"));
         t.router->toNamed(QStringLiteral("/add_transaction_view"));
         auto *transactions = kit::Container::instance().find<TransactionsController>();
         transactions->fetchDataForAddScreen();
         EXPECT_TRUE(test::waitUntil([transactions] { return !transactions->allAccounts().isEmpty(); }));
         transactions->setAmount(QStringLiteral("12.5"));
         transactions->setTransactionType(QStringLiteral("income"));
         transactions->selectAccount(1);
         transactions->selectCategory(3);
         return routed<TransactionsController>(transactions, [](TransactionsController &c) { return c.saveTransactionAsync(); });
     }},
    {"mapping a transaction",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", kTransactions, 200,
                         R"({"data": [{"id": 100, "type": "sell", "invoice_no": "INV", "final_total": 10, "transaction_date": "2025-01-02"}],)"
                         R"( "meta": {"pagination": {"page": 1, "last_page": 1}}})");
         t.loopback().on("GET", kAccounts, 200,
                         R"({"success": true, "data": [{"id": 1, "name": "Cash", "type": "asset"}, {"id": 4, "name": "Capital", "type": "equity"}]})");
         t.open(QStringLiteral("/show_transactions_view"));
         auto *transactions = kit::Container::instance().find<TransactionsController>();
         EXPECT_TRUE(test::waitUntil([transactions] { return transactions && transactions->statusRequest() != StatusRequest::loading; }));
         transactions->openMapDialog(0);
         EXPECT_TRUE(test::waitUntil([transactions] { return transactions->allAccounts().size() == 2; }));
         transactions->selectDepositTo(1);
         transactions->selectPaymentAccount(4);
         return routed<TransactionsController>(transactions, [](TransactionsController &c) { return c.performMapAsync(); });
     }},
    {"the profile",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/v1/profile", 200, R"({"success": true, "data": {"id": 15, "first_name": "Sara", "email": "s@x.zz"}})");
         auto profile = std::make_unique<ProfileControllerImp>();
         test::run(profile->fetchProfile());
         profile->toggleEditMode();
         profile->setNameText(QStringLiteral("Sara Ali Omar"));
         return made<ProfileControllerImp>(std::move(profile), [](ProfileControllerImp &p) { return p.updateProfile(); });
     }},
    {"deleting the account",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/v1/profile", 200, R"({"success": true, "data": {"id": 15, "first_name": "Sara", "email": "s@x.zz"}})");
         auto profile = std::make_unique<ProfileControllerImp>();
         test::run(profile->fetchProfile());
         return made<ProfileControllerImp>(std::move(profile), [](ProfileControllerImp &p) { return p.deleteAccount(); });
     }},
    {"a savings goal",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/goals", 200, "[]");
         return made<FinancialGoalsController>(std::make_unique<FinancialGoalsController>(), [](FinancialGoalsController &g) {
             return pressed(g.addGoal(QStringLiteral("بيت"), QStringLiteral("2026-01-01"), QStringLiteral("2027-01-01"), 5000, 0, 0, 0));
         });
     }},
    {"a deposit to a savings goal",
     [](RefusedChangeScreensTest &t) {
         t.loopback().on("GET", "/api/goals", 200, R"([{"id": 7, "goal_name": "car", "target_amount": 5000, "status": "active"}])");
         return made<FinancialGoalsController>(std::make_unique<FinancialGoalsController>(),
                                               [](FinancialGoalsController &g) -> QCoro::Task<void> { co_await g.addAmountToGoal(7, 300); });
     }},
    {"opening the register",
     [](RefusedChangeScreensTest &t) {
         t.answer("GET", "/cash-register/status", RefusedChangeScreensTest::envelope({{"register", nullptr}, {"is_open", false}, {"status", "closed"}}));
         return made<PosCashRegisterController>(std::make_unique<PosCashRegisterController>(kit::Container::instance()),
                                                [](PosCashRegisterController &c) { return pressed(c.openCashRegister(150)); });
     }},
    {"closing the register",
     [](RefusedChangeScreensTest &t) {
         t.answer("GET", "/cash-register/status", RefusedChangeScreensTest::envelope({{"register", {{"id", 3}, {"status", "open"}}}, {"is_open", true}}));
         auto reg = std::make_unique<PosCashRegisterController>(kit::Container::instance());
         test::run(reg->checkCashRegisterStatus(false));
         EXPECT_TRUE(reg->isRegisterOpen());
         return made<PosCashRegisterController>(std::move(reg), [](PosCashRegisterController &c) { return pressed(c.closeCashRegister(QString(), 100, 0)); });
     }},
};

} // namespace

// Save pressed on each screen while the record's file cannot be written (its folder's path is a
// file's: so for root too): the record's one lasting notice, nothing else told, nothing sent.
TEST_F(RefusedChangeScreensTest, ASaveTheRecordCannotTakeIsToldOnceAndNotSent)
{
    QTemporaryDir dir;
    ASSERT_FALSE(test::fileWith(QDir(dir.path()).filePath(QStringLiteral("held")), "a file in the folder's place").isEmpty());
    ChangeRecord unwritable(QDir(dir.path()).filePath(QStringLiteral("held/changes_in_doubt.json")));
    ChangeRecord::setInstance(&unwritable);
    const auto backToTheDefault = qScopeGuard([] { ChangeRecord::setInstance(nullptr); });
    for (const SaveCase &save : kSaves) {
        SCOPED_TRACE(save.name);
        std::unique_ptr<Screen> screen = save.open(*this);
        ASSERT_FALSE(HasFatalFailure());
        test::processEvents(20);
        server.clearRequests();
        notices.clear();

        test::run(screen->press());
        test::processEvents(20);
        QStringList told;
        for (const feedback::Notice &notice : notices.notices())
            told << (notice.kind == Kind::lastingNotice ? QStringLiteral("lasting, ") : QStringLiteral("passing, ")) + notice.title
                        + QStringLiteral(": ") + notice.message;
        EXPECT_EQ(told.join(QLatin1Char('\n')).toStdString(), "lasting, warning: change_not_sent_unrecorded");
        for (const test::RecordedRequest &request : server.requests())
            EXPECT_EQ(request.method, QStringLiteral("GET")) << "sent: " << request.method.toStdString() << ' ' << request.path.toStdString();
        screen.reset();
        test::processEvents(20);
    }
}
