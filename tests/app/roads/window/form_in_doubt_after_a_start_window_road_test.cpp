// A form's change whose answer was lost, and the application closed and started again on the same
// folders: the start notice's own entry, clicked with the mouse of the X server, opens the form
// holding what was sent as its user entered it; save (through the X server too) then sends it
// only when the server does not hold it, so the server holds it once. One road for each form the
// application refills (ChangesInDoubt::refilledForms: a form added there without a road here
// fails), the change recorded before its answer was lost or not.
#include "app/core/class/change_record.h"
#include "app/core/services/session_service.h"
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "app/routes/changes_in_doubt.h"
#include "kit/router.h"
#include "support/doubt_roads.h"
#include "support/form_fills.h"
#include "support/form_in_doubt_road.h"
#include "support/goal_store.h"
#include "support/listed_pages.h"
#include "support/office_road.h"
#include "support/quick_items.h"
#include "support/record_book.h"
#include "support/record_book_shapes.h"
#include "support/x_road.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

class FormAfterAStartRoadTest;
using StartRoad = FormAfterAStartRoadTest;

// A form the application refills after a start, and how its user reaches and fills it.
struct GuardedForm {
    std::string name;
    // The refilled form it drives: its guard and area pattern, as ChangesInDoubt::refilledForms
    // names it.
    QString guard;
    QString area;
    // The server's records the form adds to or changes, and its user signed in.
    std::function<void(StartRoad &)> serve;
    const char *home; // the first screen
    // Opens the form from the first screen and fills it as its user does.
    std::function<void(StartRoad &)> openAndFill;
    const char *save; // the form's save button, shown while the form is
    // The next change is made (`recorded`) or not, and its answer lost.
    std::function<void(StartRoad &, bool recorded)> loseNext;
    // The list the form reads again after the lost answer.
    const char *listPath;
    // The requests of the change sent, and how many records the server holds that carry it.
    std::function<int(StartRoad &)> sent;
    std::function<int(StartRoad &)> held;
    // The object that holds the form's fields, and the fields that show what was entered.
    std::function<QObject *(StartRoad &)> form;
    QStringList fields;
    // Saved (or found saved), the form is done with; by default its save is gone.
    std::function<bool(StartRoad &)> done = {};
};

void PrintTo(const GuardedForm &form, std::ostream *out) { *out << form.name; }

// A form, and whether the server recorded the change before its answer was lost.
class FormAfterAStartRoadTest : public test::ThroughX<test::FormInDoubtRoad>, public ::testing::WithParamInterface<std::tuple<GuardedForm, bool>>
{
public:
    using test::OfficeRoad::reach;
    using test::OfficeRoad::useDrawerEntry;
    using test::RoadFixture::app;
    using test::RoadFixture::business;
    using test::RoadFixture::click;
    using test::RoadFixture::item;
    using test::RoadFixture::liesInTheWindow;
    using test::RoadFixture::type;
    using test::RoadFixture::waitFor;
    using test::RoadFixture::waitForItem;

    // Brought into sight first, as its user scrolls a long form to its save.
    void clickThroughX(QQuickItem *item)
    {
        test::bringIntoSight(item);
        ThroughX::clickThroughX(item);
    }
    void clickThroughX(const char *name) { clickThroughX(waitForItem(QString::fromLatin1(name))); }

    // The staff's office, the till's answers and a record book of `path`.
    void serveTheOffice(const char *path, test::RecordBook::Shape shape)
    {
        test::serveStaffOffice(business);
        test::serveOutsideServices(business);
        business.servePos();
        signInStaff(false);
        setLanguage("en");
        book = std::make_unique<test::RecordBook>(business.server, QString::fromLatin1(path), QString::fromLatin1(path), std::move(shape));
    }
    // The customer's savings goals: "سيارة" (id 7, 12,500 of 50,000 saved).
    void serveTheGoals()
    {
        test::servePersonal(business);
        goals = std::make_unique<test::GoalStore>(business.server);
        goals->add(test::carGoal());
        signInCustomer();
        setLanguage("en");
    }

    std::unique_ptr<test::RecordBook> book;
    std::unique_ptr<test::GoalStore> goals;
};

// The rows of a form whose change goes to the record book at `path` (a POST, or a PUT of
// `changed` for an edit).
void loseInTheBook(StartRoad &road, bool recorded) { road.book->loseNext(recorded, test::Loss::dropped); }
std::function<int(StartRoad &)> sentTo(const char *method, std::string path)
{
    return [method, path](StartRoad &road) { return road.requestsOf(method, path.c_str()); };
}
int recordsInTheBook(StartRoad &road) { return road.book->size(); }
// The records of the book whose `field` is `value`.
std::function<int(StartRoad &)> recordsWith(const char *field, kit::Json value)
{
    return [field, value](StartRoad &road) {
        const kit::Json records = road.book->records();
        return int(std::count_if(records.begin(), records.end(), [&](const kit::Json &r) { return r.value(field, kit::Json()) == value; }));
    };
}
QObject *formScreensController(StartRoad &road) { return road.controller(); }
// The goals' server loses the next answer, having made the change or not.
void loseAtTheGoals(StartRoad &road, bool recorded) { road.goals->loseNextAnswer(test::lostAnswer(test::Loss::dropped), recorded); }
void reachTheGoals(StartRoad &road)
{
    ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("financial_goals")));
    ASSERT_TRUE(road.reach(QStringLiteral("FinancialGoalsView"), [&road] {
        QQuickItem *list = road.item(QStringLiteral("goalList"));
        return list && list->property("count").toInt() >= 1;
    }));
}

const GuardedForm kGuardedForms[] = {
    {"income", QStringLiteral("bookkeepingTransactions"), QStringLiteral("transaction/new"),
     [](StartRoad &road) { road.serveTheOffice("/api/v1/accounting/transactions", test::transactionsBook()); }, "EmployeeDashboard",
     [](StartRoad &road) { ASSERT_NO_FATAL_FAILURE(test::fillAnIncome(road, QStringLiteral("till"))); },
     "saveTransactionButton", loseInTheBook, "/api/v1/accounting/transactions", sentTo("POST", "/api/v1/accounting/transactions"), recordsInTheBook,
     formScreensController, {"transactionType", "amount", "selectedCategoryId", "selectedAccountId", "notes", "selectedDateText"}},
    {"journal_entry", QStringLiteral("journalEntries"), QStringLiteral("journal-entry/new"),
     [](StartRoad &road) { road.serveTheOffice("/api/v1/accounting/journal-entries", test::journalBook()); }, "EmployeeDashboard",
     [](StartRoad &road) { ASSERT_NO_FATAL_FAILURE(test::fillAJournalEntry(road, QStringLiteral("rent"))); },
     "createEntryButton", loseInTheBook, "/api/v1/accounting/journal-entries", sentTo("POST", "/api/v1/accounting/journal-entries"), recordsInTheBook,
     formScreensController, {"date", "note", "debitTotal", "creditTotal", "isBalanced"}},
    {"transfer", QStringLiteral("transfers"), QStringLiteral("transfer/new"),
     [](StartRoad &road) { road.serveTheOffice("/api/v1/accounting/transfers", test::transfersBook()); }, "EmployeeDashboard",
     [](StartRoad &road) {
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("drawer_transfers")));
         ASSERT_TRUE(road.reach(QStringLiteral("TransfersView")));
         ASSERT_NO_FATAL_FAILURE(test::fillANewTransfer(road, QStringLiteral("321"), QStringLiteral("float")));
     },
     "saveTransferButton", loseInTheBook, "/api/v1/accounting/transfers", sentTo("POST", "/api/v1/accounting/transfers"), recordsInTheBook,
     formScreensController, {"fromAccountId", "toAccountId", "amount", "note", "operationDateText"}},
    {"transfer_edit", QStringLiteral("transfers"), QStringLiteral("transfer/\\d+/edit"),
     [](StartRoad &road) {
         road.serveTheOffice("/api/v1/accounting/transfers", test::transfersBook());
         road.book->serveEdits(road.business.server, QStringLiteral("/api/v1/accounting/transfers"));
         road.book->hold({{"from_account", 1}, {"to_account", 2}, {"amount", 5000.0}, {"operation_date", "2026-03-01"}, {"note", "rent"}});
     },
     "EmployeeDashboard",
     [](StartRoad &road) {
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("drawer_transfers")));
         // The accounts read, the form names the transfer's by the list's names.
         ASSERT_TRUE(road.reach(QStringLiteral("TransfersView"), [&road] { return !road.controller()->property("accounts").toList().isEmpty(); }));
         ASSERT_TRUE(road.click(QStringLiteral("editTransfer")));
         ASSERT_TRUE(road.reach(QStringLiteral("TransferFormView")));
         ASSERT_TRUE(road.waitFor([&] { return road.controller()->property("fromAccountId").isValid() && road.controller()->property("fromAccountId") == 1; }));
         road.controller()->setProperty("amount", QStringLiteral("5100"));
         road.controller()->setProperty("note", QStringLiteral("rent and water"));
     },
     "saveTransferButton", loseInTheBook, "/api/v1/accounting/transfers", sentTo("PUT", "/api/v1/accounting/transfers/100"),
     recordsWith("amount", 5100.0), formScreensController, {"fromAccountId", "toAccountId", "amount", "note", "operationDateText"}},
    {"account", QStringLiteral("chartOfAccounts"), QStringLiteral("account/new"),
     [](StartRoad &road) { road.serveTheOffice("/api/v1/accounting/chart-of-accounts", test::accountsBook()); }, "EmployeeDashboard",
     [](StartRoad &road) { ASSERT_NO_FATAL_FAILURE(test::fillANewAccount(road, QStringLiteral("صندوق فرعي"), QStringLiteral("the second till"))); },
     "saveAccountButton", loseInTheBook, "/api/v1/accounting/chart-of-accounts", sentTo("POST", "/api/v1/accounting/chart-of-accounts"),
     recordsInTheBook, formScreensController, {"accountName", "accountNumber", "description", "accountPrimaryType"}},
    {"account_edit", QStringLiteral("chartOfAccounts"), QStringLiteral("account/\\d+/edit"),
     [](StartRoad &road) {
         road.serveTheOffice("/api/v1/accounting/chart-of-accounts", test::accountsBook());
         road.book->serveEdits(road.business.server, QStringLiteral("/api/v1/accounting/chart-of-accounts"));
         road.book->hold({{"name", "Petty cash"}, {"gl_code", "1010"}});
     },
     "EmployeeDashboard",
     [](StartRoad &road) {
         ASSERT_TRUE(road.useDrawerEntry(QStringLiteral("chart_of_accounts")));
         ASSERT_TRUE(road.reach(QStringLiteral("ChartOfAccountsView"), [&road] { return road.item(QStringLiteral("accountMenuButton")) != nullptr; }));
         QMetaObject::invokeMethod(road.controller(), "goToEditAccount", Q_ARG(int, 0));
         ASSERT_TRUE(road.reach(QStringLiteral("AccountFormView")));
         QObject *form = road.controller();
         form->setProperty("accountName", QStringLiteral("Petty cash, front"));
         form->setProperty("description", QStringLiteral("the front till"));
     },
     "saveAccountButton", loseInTheBook, "/api/v1/accounting/chart-of-accounts", sentTo("PUT", "/api/v1/accounting/chart-of-accounts/100"),
     recordsWith("name", "Petty cash, front"), formScreensController, {"accountName", "accountNumber", "description", "accountPrimaryType"}},
    {"till_expense", QStringLiteral("posExpenses"), QStringLiteral("expense/new/\\d+"),
     [](StartRoad &road) { road.serveTheOffice("/connector/api/expense", test::expensesBook()); }, "EmployeeDashboard",
     [](StartRoad &road) { ASSERT_NO_FATAL_FAILURE(test::fillATillExpense(road)); },
     "saveButton", loseInTheBook, "/connector/api/expense", sentTo("POST", "/connector/api/expense"), recordsInTheBook,
     [](StartRoad &road) -> QObject * { return road.expenseForm(); }, {"amountText", "category", "noteText", "paymentMethod", "dateText", "branch"}},
    {"till_customer", QStringLiteral("posCustomers"), QStringLiteral("customer/new"),
     [](StartRoad &road) { road.serveTheOffice("/api/pos/v1/customers", test::customersBook()); }, "EmployeeDashboard",
     [](StartRoad &road) {
         road.app->router().toNamed(QStringLiteral("/pos/customers"));
         ASSERT_TRUE(road.reach(QStringLiteral("PosCustomerListPage")));
         ASSERT_NO_FATAL_FAILURE(test::fillANewCustomer(road, QStringLiteral("Nour Again"), QStringLiteral("0551239999"), QStringLiteral("500")));
     },
     "addCustomerConfirm", loseInTheBook, "/api/pos/v1/customers", sentTo("POST", "/api/pos/v1/customers"), recordsInTheBook,
     [](StartRoad &) -> QObject * { return nullptr; }, {"customerNameField.text", "customerMobileField.text", "customerEmailField.text", "customerLimitField.text"}},
    {"goal", QStringLiteral("financialGoals"), QStringLiteral("goals/add"), [](StartRoad &road) { road.serveTheGoals(); }, "PersonalLedgerView",
     [](StartRoad &road) {
         ASSERT_NO_FATAL_FAILURE(reachTheGoals(road));
         ASSERT_NO_FATAL_FAILURE(test::fillANewGoal(road));
     },
     "saveGoalButton", loseAtTheGoals, nullptr, sentTo("POST", "/api/goals"),
     [](StartRoad &road) {
         const kit::Json goals = road.goals->list();
         return int(std::count_if(goals.begin(), goals.end(), [](const kit::Json &g) { return g.value("goal_name", "") == "Laptop"; }));
     },
     formScreensController, {"goalName", "targetAmount", "startDate", "endDate"}},
    {"goal_deposit", QStringLiteral("financialGoals"), QStringLiteral("goal/\\d+/deposit"), [](StartRoad &road) { road.serveTheGoals(); }, "PersonalLedgerView",
     [](StartRoad &road) {
         ASSERT_NO_FATAL_FAILURE(reachTheGoals(road));
         ASSERT_TRUE(road.click(QStringLiteral("goalName")));
         ASSERT_TRUE(road.reach(QStringLiteral("FinancialGoalDetailView"), [&road] { return road.item(QStringLiteral("depositButton")) != nullptr; }));
         ASSERT_NO_FATAL_FAILURE(test::setFormField(road, "depositAmount", QStringLiteral("10")));
     },
     "depositButton", loseAtTheGoals, nullptr, sentTo("POST", "/api/goals/7/add-amount"),
     [](StartRoad &road) {
         int deposits = 0;
         for (const kit::Json &goal : road.goals->list())
             for (const kit::Json &deposit : goal.value("transactions", kit::Json::array()))
                 deposits += deposit.value("amount", 0.0) == 10.0;
         return deposits;
     },
     formScreensController, {"depositAmount"},
     // The goal's page stays, its deposit field emptied.
     [](StartRoad &road) { return road.fieldsOf(road.controller(), {QStringLiteral("depositAmount")}).value(QStringLiteral("depositAmount")) == QString(); }},
};

// A road for each form the application refills, as the application lists them; a form with no
// road here is a row that fails.
std::vector<GuardedForm> roadsOfTheRefilledForms()
{
    std::vector<GuardedForm> roads;
    for (const ChangesInDoubt::RefilledForm &refilled : ChangesInDoubt::refilledForms()) {
        const auto road = std::find_if(std::begin(kGuardedForms), std::end(kGuardedForms),
                                       [&](const GuardedForm &form) { return form.guard == refilled.guard && form.area == refilled.area; });
        if (road != std::end(kGuardedForms)) {
            roads.push_back(*road);
            continue;
        }
        GuardedForm missing;
        missing.name = "no_road_" + std::to_string(roads.size());
        missing.guard = refilled.guard;
        missing.area = refilled.area;
        roads.push_back(missing);
    }
    return roads;
}

TEST_P(FormAfterAStartRoadTest, TheEntryOpensTheFormHoldingWhatWasSentAndTheServerHoldsItOnce)
{
    const auto &[form, recorded] = GetParam();
    ASSERT_TRUE(form.serve) << "no road here drives the refilled form of " << form.guard.toStdString() << " " << form.area.toStdString();
    form.serve(*this);
    launch();
    ASSERT_TRUE(reach(QString::fromLatin1(form.home)));
    ASSERT_NO_FATAL_FAILURE(form.openAndFill(*this));
    const QVariantMap entered = fieldsOf(form.form(*this), form.fields);
    form.loseNext(*this, recorded);
    const int listedBefore = form.listPath ? requestsOf("GET", form.listPath) : 0;
    ASSERT_NO_FATAL_FAILURE(clickThroughX(form.save));
    ASSERT_TRUE(waitFor([&] { return inDoubt() == 1; })) << "the change is not in doubt";
    // The form reloads its list after the lost answer: the process ends once that has answered.
    if (form.listPath) {
        ASSERT_TRUE(waitFor([&] { return requestsOf("GET", form.listPath) > listedBefore; }));
    }
    ASSERT_EQ(form.sent(*this), 1);

    app.reset();
    test::restartChangeRecord();
    launch();
    ASSERT_TRUE(reach(QString::fromLatin1(form.home)));
    // The start notice's entry opens the form itself, holding what was sent.
    ASSERT_NO_FATAL_FAILURE(clickThroughX("changeInDoubtEntry"));
    QVariantMap held;
    EXPECT_TRUE(waitFor([&] { return item(QString::fromLatin1(form.save)) && (held = fieldsOf(form.form(*this), form.fields)) == entered; }))
        << "the entry opened " << (screen() ? screen()->objectName().toStdString() : "nothing") << "; the form holds " << describe(held)
        << "where " << describe(entered) << "was sent";

    ASSERT_NO_FATAL_FAILURE(clickThroughX(form.save));
    const auto done = [&] {
        return inDoubt() == 0 && form.held(*this) == 1 && (form.done ? form.done(*this) : !item(QString::fromLatin1(form.save)));
    };
    // A record the server holds like it, which another device may have made, waits for the
    // user's word on the notice of the form (a dialog's lies over its list's).
    const auto named = [this]() -> QQuickItem * {
        const QList<QQuickItem *> buttons = test::visibleItems(window()->contentItem(), QStringLiteral("thatIsMineButton"));
        return buttons.isEmpty() ? nullptr : buttons.constLast();
    };
    ASSERT_TRUE(waitFor([&] { return done() || named(); })) << "the change is still in doubt, and nothing waits for the user's word";
    // Clicked again while a notice sliding in over it kept it from the click.
    for (int attempt = 0; attempt < 10 && !done() && named(); ++attempt) {
        ASSERT_NO_FATAL_FAILURE(clickThroughX(named()));
        waitFor([&] { return done() || !named(); }, kWaitMs / 10);
    }
    // Saved (or found saved), the form is done with and the server holds the change.
    EXPECT_TRUE(waitFor(done)) << "the change is still in doubt, or its form is still there";
    EXPECT_EQ(form.held(*this), 1) << "the server does not hold the change once";
    EXPECT_EQ(form.sent(*this), recorded ? 1 : 2);
    expectNoQmlProblems();
}

INSTANTIATE_TEST_SUITE_P(Forms, FormAfterAStartRoadTest, ::testing::Combine(::testing::ValuesIn(roadsOfTheRefilledForms()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<GuardedForm, bool>> &info) {
                             return std::get<0>(info.param).name + (std::get<1>(info.param) ? "_recorded" : "_not_recorded");
                         });

} // namespace
