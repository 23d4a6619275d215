// The forms that close when their change is saved, on their user's road through the real window:
// the books' forms on the manager's, a savings goal and a ledger transaction on the customer's.
// Closing a form closes its route, and the route takes with it what it registered when no screen
// below shares it (the form's controller and its repository): each save finishes
// its work first, so the screen it comes back to shows the new record and nothing freed is
// touched (the sanitizer build names any such touch). A Back pressed while the answer is on its
// way leaves the user where they went: the save closes nothing else. A form covered by another
// screen while its answer comes is gone when the user comes back: its change is never offered
// again.
#include "app/modules/transaction/controllers/transactions_controller.h"
#include "kit/container.h"
#include "kit/form_text_field.h"
#include "kit/router.h"
#include "support/goal_store.h"
#include "support/office_road.h"
#include "support/quick_items.h"

#include <QDate>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <atomic>
#include <memory>
#include <ostream>
#include <tuple>

namespace {

class FormRoad;

// A form, the list it adds to and how the manager reaches both.
struct LeavingForm {
    const char *name;
    const char *drawerEntry; // none: the list is the home
    const char *list;       // the list's screen
    const char *listRoute;  // the list's route, which its drawer entry opens
    const char *listView;   // its list, whose count is the rows shown; ending in "_", the name
                            // its rows' names start with
    const char *addButton;  // the list's button that opens the form
    const char *form;       // the form's screen
    const char *save;       // the form's save button
    const char *path;       // the form's POST, and the list's GET unless listPath names it
    kit::Json before;       // the list before the POST (its rows under rowsAt)
    kit::Json made;         // the row the POST makes
    kit::Json answer;       // the POST's answer
    void (*fill)(FormRoad &road, QObject *controller);
    bool customer = false;            // the customer's road, else the manager's
    const char *rowsAt = "/data";     // where the list's rows are in it
    int madeStatus = 200;             // the POST's status
    const char *listPath = nullptr;

    // The screens open with the list on top: the home alone, or the home and the list.
    int listDepth() const { return drawerEntry ? 2 : 1; }
};

// Named by its name in the test's messages.
void PrintTo(const LeavingForm &form, std::ostream *out) { *out << form.name; }

class FormRoad : public test::OfficeRoad
{
public:
    using test::RoadFixture::click;
    using test::RoadFixture::item;
    using test::RoadFixture::type;
    using test::RoadFixture::waitFor;
    using test::RoadFixture::waitForItem;

    QObject *controller() const { return screen() ? screen()->property("controller").value<QObject *>() : nullptr; }
    int rows(const char *list) const
    {
        const QString name = QString::fromLatin1(list);
        if (name.endsWith(QLatin1Char('_')))
            return rowsNamed(window()->contentItem(), name);
        QQuickItem *view = item(name);
        return view ? view->property("count").toInt() : -1;
    }
    static int rowsNamed(QQuickItem *under, const QString &start)
    {
        int count = 0;
        for (QQuickItem *child : under->childItems()) {
            if (!child->isVisible())
                continue;
            count += child->objectName().startsWith(start) ? 1 : rowsNamed(child, start);
        }
        return count;
    }

    // Picks `text` from the drop-down `box` as the mouse does: the box opened, the entry clicked.
    void choose(const char *box, const QString &text)
    {
        QQuickItem *shown = waitForItem(QString::fromLatin1(box));
        ASSERT_NE(shown, nullptr) << box;
        click(shown);
        QQuickItem *entry = nullptr;
        ASSERT_TRUE(waitFor([&] {
            entry = itemWithText(text);
            return entry && entry != shown && !entry->objectName().startsWith(QLatin1String("dropdown"));
        })) << box << " does not offer " << text.toStdString();
        click(entry);
        ASSERT_TRUE(waitFor([&] { return shown->property("displayText").toString() == text; })) << box;
    }

    // An expense of 291 for the rent, from the cash box, entered as a person does.
    void enterAnExpense()
    {
        ASSERT_TRUE(waitFor([this] { return item(QStringLiteral("type_expense")) && item(QStringLiteral("amountField")); }));
        ASSERT_TRUE(click(QStringLiteral("type_expense")));
        ASSERT_TRUE(click(QStringLiteral("amountField")));
        type(QStringLiteral("291"));
        ASSERT_TRUE(waitFor([this] { return item(QStringLiteral("amountField"))->property("text").toString() == QLatin1String("291"); }));
        ASSERT_NO_FATAL_FAILURE(choose("categoryBox", QStringLiteral("مصروف الإيجار")));
        ASSERT_NO_FATAL_FAILURE(choose("accountBox", QStringLiteral("الصندوق")));
    }

    // The list of `form` as the server holds it: its rows before the POST, and the row the POST
    // made after it. Held, the POST's answer waits (its last byte) until heldAnswerGoes().
    void serveTheList(const LeavingForm &form, bool holdTheAnswer)
    {
        const auto made = std::make_shared<std::atomic<bool>>(false);
        business.server.on(QStringLiteral("GET"), QString::fromLatin1(form.listPath ? form.listPath : form.path), [made, form](const test::RecordedRequest &) {
            kit::Json list = form.before;
            if (*made)
                list[kit::Json::json_pointer(form.rowsAt)].push_back(form.made);
            return test::ScriptedReply{200, kit::dumpJson(list)};
        });
        const QByteArray answer = kit::dumpJson(form.answer);
        const int status = form.madeStatus;
        business.server.on(QStringLiteral("POST"), QString::fromLatin1(form.path), [made, answer, status, holdTheAnswer](const test::RecordedRequest &) {
            *made = true;
            test::ScriptedReply reply{status, answer};
            if (holdTheAnswer)
                reply.pieces = {answer.left(answer.size() - 1), answer.right(1)};
            return reply;
        });
    }
    void heldAnswerGoes() { business.server.releasePiece(); }

    int posts(const char *path) const
    {
        int count = 0;
        for (const test::RecordedRequest &request : business.server.requests())
            count += request.method == QLatin1String("POST") && request.path == QLatin1String(path);
        return count;
    }

    // Signed in as the one who uses `form`: the manager with the back office served, or the
    // customer with their ledger.
    void signInFor(const LeavingForm &form, const char *language)
    {
        if (form.customer)
            test::servePersonal(business);
        else
            test::serveStaffOffice(business);
        test::serveOutsideServices(business);
        if (form.customer)
            signInCustomer();
        else
            signInStaff(false);
        setLanguage(language);
    }

    // The form opened from its list, reached through the drawer.
    void openTheForm(const LeavingForm &form, int rowsBefore)
    {
        launch();
        ASSERT_TRUE(reach(QString::fromLatin1(form.customer ? "PersonalLedgerView" : "EmployeeDashboard")));
        if (form.drawerEntry) {
            ASSERT_TRUE(useDrawerEntry(QString::fromLatin1(form.drawerEntry)));
        }
        ASSERT_TRUE(reach(QString::fromLatin1(form.list), [&] { return rows(form.listView) == rowsBefore; }));
        ASSERT_TRUE(click(QString::fromLatin1(form.addButton)));
        ASSERT_TRUE(reach(QString::fromLatin1(form.form)));
        ASSERT_NE(controller(), nullptr);
        ASSERT_NO_FATAL_FAILURE(form.fill(*this, controller()));
    }
};

class LeavingFormRoadTest : public FormRoad, public ::testing::WithParamInterface<LeavingForm>
{
};

kit::Json rowsOf(kit::Json envelope, kit::Json row)
{
    envelope["data"] = kit::Json::array({std::move(row)});
    return envelope;
}

const QString kToday = QDate::currentDate().toString(Qt::ISODate);

// The text field `name` a form's controller holds.
kit::FormTextField *fieldOf(QObject *form, const char *name) { return qobject_cast<kit::FormTextField *>(form->property(name).value<QObject *>()); }

const LeavingForm kForms[] = {
    {"transaction", "transactions", "TransactionsView", "/show_transactions_view", "transactionList", "addTransactionButton", "AddTransactionView",
     "saveTransactionButton", "/api/v1/accounting/transactions",
     rowsOf({{"meta", {{"pagination", {{"page", 1}, {"last_page", 1}}}}}},
            {{"id", 41}, {"type", "sales"}, {"invoice_no", "INV-0041"}, {"final_total", 1250.5}, {"transaction_date", "2026-03-05"}}),
     {{"id", 43}, {"type", "expense"}, {"invoice_no", "EXP-0008"}, {"final_total", 291}, {"transaction_date", kit::toStd(kToday)}},
     {{"success", true}, {"data", {{"created", true}}}},
     [](FormRoad &road, QObject *) { road.enterAnExpense(); }},
    {"transfer", "drawer_transfers", "TransfersView", "/transfers", "transferList", "addTransferButton", "TransferFormView", "saveTransferButton",
     "/api/v1/accounting/transfers",
     rowsOf({{"success", true}}, {{"id", 7}, {"ref_no", "TR-7"}, {"date", "2026-03-02"}, {"amount", 5000}, {"from_account", "الصندوق"},
                                  {"to_account", "البنك الأهلي"}}),
     {{"id", 9}, {"ref_no", "TR-9"}, {"date", kit::toStd(kToday)}, {"amount", 88}, {"from_account", "الصندوق"}, {"to_account", "البنك الأهلي"}},
     {{"success", true}},
     [](FormRoad &road, QObject *form) {
         ASSERT_TRUE(road.waitForItem(QStringLiteral("fromAccountBox")));
         QMetaObject::invokeMethod(form, "selectFromAccount", Q_ARG(QVariant, 1));
         QMetaObject::invokeMethod(form, "selectToAccount", Q_ARG(QVariant, 2));
         form->setProperty("amount", QStringLiteral("88"));
     }},
    {"account", "chart_of_accounts", "ChartOfAccountsView", "/chart-of-accounts", "accountList", "addAccountButton", "AccountFormView", "saveAccountButton",
     "/api/v1/accounting/chart-of-accounts",
     rowsOf({{"success", true}}, {{"id", 1}, {"name", "الصندوق"}, {"code", "1010"}, {"type", "asset"}, {"status", "active"}}),
     {{"id", 6}, {"name", "صندوق فرعي"}, {"code", "1030"}, {"type", "asset"}, {"status", "active"}},
     {{"success", true}},
     [](FormRoad &, QObject *form) {
         form->setProperty("accountName", QStringLiteral("صندوق فرعي"));
         form->setProperty("accountNumber", QStringLiteral("1030"));
     }},
    {"journal_entry", "journal_entries", "JournalEntriesView", "/journal-entries", "entryList", "addEntryButton", "JournalEntryFormView", "createEntryButton",
     "/api/v1/accounting/journal-entries",
     rowsOf(kit::Json::object(), {{"id", 5}, {"ref_no", "JV-2026-005"}, {"date", "2026-03-05"}, {"lines", kit::Json::array()}}),
     {{"id", 7}, {"ref_no", "JV-2026-007"}, {"date", "2026-03-07"}, {"lines", kit::Json::array()}},
     {{"success", true}},
     [](FormRoad &road, QObject *form) {
         ASSERT_TRUE(road.click(QStringLiteral("addLine")));
         ASSERT_TRUE(road.click(QStringLiteral("addLine")));
         form->setProperty("date", QStringLiteral("2026-03-07"));
         QMetaObject::invokeMethod(form, "setLineAccount", Q_ARG(int, 0), Q_ARG(qint64, 1));
         QMetaObject::invokeMethod(form, "setLineAccount", Q_ARG(int, 1), Q_ARG(qint64, 5));
         QMetaObject::invokeMethod(form, "setLineCredit", Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("100")));
         QMetaObject::invokeMethod(form, "setLineDebit", Q_ARG(int, 1), Q_ARG(QString, QStringLiteral("100")));
     }},
    {"goal", "financial_goals", "FinancialGoalsView", "/financial-goals", "goalList", "newGoalButton", "AddFinancialGoalView", "saveGoalButton", "/api/goals",
     kit::Json::array({test::carGoal()}),
     {{"id", 8}, {"goal_name", "بيت"}, {"end_date", "2030-01-31"}, {"target_amount", 400000.0}, {"status", "active"}, {"transactions", kit::Json::array()}},
     {{"id", 8}, {"goal_name", "بيت"}, {"end_date", "2030-01-31"}, {"target_amount", 400000.0}, {"status", "active"}, {"transactions", kit::Json::array()}},
     [](FormRoad &road, QObject *form) {
         ASSERT_TRUE(road.click(QStringLiteral("goalNameField")));
         road.type(QStringLiteral("بيت"));
         ASSERT_TRUE(road.click(QStringLiteral("targetAmountField")));
         road.type(QStringLiteral("400000"));
         ASSERT_TRUE(road.waitFor([form] { return fieldOf(form, "targetAmount")->text() == QLatin1String("400000"); }));
         // The dates come from a wheel of their own; here they are written as it writes them.
         fieldOf(form, "startDate")->setText(kToday);
         fieldOf(form, "endDate")->setText(QStringLiteral("2030-01-31"));
     },
     true, "", 201},
    {"ledger_transaction", nullptr, "PersonalLedgerView", "/personal-ledger", "contactRow_", "addTransactionFab", "AddPersonalTransactionView", "saveButton",
     "/api/v1/personal-ledger/transactions",
     {{"success", true},
      {"data",
       {{"currency_balances", kit::Json::array({{{"currency", "SAR"}, {"total_debt", 1250}, {"total_credit", 0}}})},
        {"contacts", kit::Json::array({{{"id", 1}, {"name", "علي أحمد"}, {"phone", "0501234567"}, {"balances", {{"SAR", 1250}}}}})}}}},
     {{"id", 4}, {"name", "سامي"}, {"phone", "0577777777"}, {"balances", {{"SAR", 75}}}},
     {{"success", true}, {"message", "Transaction saved successfully"}},
     [](FormRoad &road, QObject *form) {
         ASSERT_TRUE(road.waitForItem(QStringLiteral("amountField")));
         form->setProperty("name", QStringLiteral("سامي"));
         form->setProperty("phone", QStringLiteral("0577777777"));
         form->setProperty("amount", QStringLiteral("75"));
         QMetaObject::invokeMethod(form, "onUserTypeChanged", Q_ARG(QString, QStringLiteral("customer")));
         QMetaObject::invokeMethod(form, "onCurrencyChanged", Q_ARG(QString, QStringLiteral("SAR")));
         // The form scrolled down to its Save.
         QQuickItem *scroller = road.item(QStringLiteral("formScroller"));
         ASSERT_NE(scroller, nullptr);
         scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toReal() - scroller->height()));
     },
     true, "/data/contacts", 200, "/api/v1/personal-ledger"},
};

// Saved, the form comes back to its list, which shows the new record.
TEST_P(LeavingFormRoadTest, SavedTheFormComesBackToItsListWhichShowsTheNewRecord)
{
    const LeavingForm &form = GetParam();
    signInFor(form, "en");
    serveTheList(form, false);
    ASSERT_NO_FATAL_FAILURE(openTheForm(form, 1));
    ASSERT_TRUE(click(QString::fromLatin1(form.save)));
    ASSERT_TRUE(reach(QString::fromLatin1(form.list), [&] { return rows(form.listView) == 2; })) << "the list does not show the new record";
    EXPECT_EQ(posts(form.path), 1);
    EXPECT_EQ(app->router().depth(), form.listDepth()) << "the list and the home below it";
    expectNoQmlProblems();
}

// Back pressed while the answer is on its way: the list the user went back to stays, and shows
// the record once the answer comes.
TEST_P(LeavingFormRoadTest, BackPressedWhileSavingLeavesTheUserOnTheListTheyWentTo)
{
    const LeavingForm &form = GetParam();
    signInFor(form, "en");
    serveTheList(form, true);
    ASSERT_NO_FATAL_FAILURE(openTheForm(form, 1));
    ASSERT_TRUE(click(QString::fromLatin1(form.save)));
    ASSERT_TRUE(waitFor([&] { return posts(form.path) == 1; })) << "the form sent nothing";
    // From here the application's clock is the test's: a form that pauses on its message before
    // it closes (the transfer's) ends its pause when the test says.
    test::VirtualTime time;
    ASSERT_TRUE(goBack(QString::fromLatin1(form.list)));
    heldAnswerGoes();
    ASSERT_TRUE(reach(QString::fromLatin1(form.list), [&] { return rows(form.listView) == 2; })) << "the list does not show the new record";
    time.advance(5000);
    EXPECT_EQ(app->router().depth(), form.listDepth()) << "the save closed the list the user went back to";
    EXPECT_EQ(screen()->objectName().toStdString(), form.list);
    EXPECT_EQ(posts(form.path), 1);
    expectNoQmlProblems();
}

INSTANTIATE_TEST_SUITE_P(Forms, LeavingFormRoadTest, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<LeavingForm> &info) { return std::string(info.param.name); });

// A screen the user opens over the form while its answer is on its way (the form's own list, which
// shares the form's controller, or the settings, both from the drawer), and how they come back.
struct Cover {
    const char *name;
    const char *route;  // none: the form's own list
    const char *screen; // none: the form's own list
    bool escapeKey;     // back with Esc, else with the screen's back arrow
};

void PrintTo(const Cover &cover, std::ostream *out) { *out << cover.name; }

const Cover kCovers[] = {
    {"its_list", nullptr, nullptr, false},
    {"settings", "/settings", "SettingsView", true},
};

class CoveredFormRoadTest : public FormRoad, public ::testing::WithParamInterface<std::tuple<LeavingForm, Cover>>
{
protected:
    bool popupShown() const
    {
        bool shown = false;
        const bool asked = QMetaObject::invokeMethod(window(), "popupShown", Q_RETURN_ARG(bool, shown));
        EXPECT_TRUE(asked) << "the window does not say whether a popup shows";
        return shown;
    }
    bool spinnerShown() const
    {
        return test::visibleItemWhere(screen(), [](QQuickItem *shown) { return shown->property("kind").toString() == QLatin1String("loading"); }) != nullptr;
    }
};

// Saved while another screen covers it, the form is gone when the user comes back: they land on
// the list, which shows the one record the server made, and no Save or spinner of the form is left.
TEST_P(CoveredFormRoadTest, ASavedFormCoveredMeanwhileIsGoneWhenTheUserComesBack)
{
    const auto &[form, cover] = GetParam();
    if (!form.drawerEntry && !cover.route)
        GTEST_SKIP() << "the list is the home, which no screen opens over the form";
    signInFor(form, "en");
    serveTheList(form, true);
    ASSERT_NO_FATAL_FAILURE(openTheForm(form, 1));
    QObject *snackbars = item(QStringLiteral("rootSnackbar"))->property("host").value<QObject *>();
    ASSERT_NE(snackbars, nullptr);
    const int shownBefore = snackbars->property("serial").toInt();
    ASSERT_TRUE(click(QString::fromLatin1(form.save)));
    ASSERT_TRUE(waitFor([&] { return posts(form.path) == 1; })) << "the form sent nothing";
    test::VirtualTime time;

    const QString coverScreen = QString::fromLatin1(cover.screen ? cover.screen : form.list);
    ASSERT_TRUE(app->router().toNamed(QString::fromLatin1(cover.route ? cover.route : form.listRoute)));
    ASSERT_TRUE(reach(coverScreen));
    ASSERT_EQ(app->router().depth(), form.listDepth() + 2);
    heldAnswerGoes();
    // The form tells the change was made, and its pause after the message ends.
    ASSERT_TRUE(waitFor([&] { return snackbars->property("serial").toInt() > shownBefore; })) << "the form told nothing";
    time.advance(5000);
    EXPECT_EQ(app->router().depth(), form.listDepth() + 2) << "the screen the user opened stays";
    EXPECT_EQ(screen()->objectName(), coverScreen);

    if (cover.escapeKey) {
        // The back keys are a popup's while one shows (a drop-down list of the form on its way out).
        ASSERT_TRUE(waitFor([&] { return !popupShown(); }));
        key(Qt::Key_Escape);
    } else {
        QQuickItem *arrow = backArrow();
        ASSERT_NE(arrow, nullptr);
        click(arrow);
    }
    ASSERT_TRUE(waitFor([&] { return app->router().depth() < form.listDepth() + 2; })) << "the user could not come back";
    EXPECT_EQ(screen()->objectName().toStdString(), form.list) << "the saved form came back";
    EXPECT_EQ(item(QString::fromLatin1(form.save)), nullptr) << "a Save offers the change made again";
    EXPECT_TRUE(reach(QString::fromLatin1(form.list), [&] { return rows(form.listView) == 2; })) << "the list does not show the new record";
    EXPECT_FALSE(spinnerShown());
    EXPECT_EQ(app->router().depth(), form.listDepth()) << "the list and the home below it";
    EXPECT_EQ(posts(form.path), 1);
    expectNoQmlProblems();
}

INSTANTIATE_TEST_SUITE_P(Forms, CoveredFormRoadTest, ::testing::Combine(::testing::ValuesIn(kForms), ::testing::ValuesIn(kCovers)),
                         [](const ::testing::TestParamInfo<std::tuple<LeavingForm, Cover>> &info) {
                             return std::string(std::get<0>(info.param).name) + "_under_" + std::get<1>(info.param).name;
                         });

// The expense saved from the home's "+", the form the only screen of the transactions: it comes
// back to the home, the form's controller and repository released once, the application alive.
class ExpenseFromHomeRoadTest : public FormRoad, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(ExpenseFromHomeRoadTest, AnExpenseSavedFromTheHomeComesBackToTheHome)
{
    const LeavingForm &expense = kForms[0];
    signInFor(expense, GetParam());
    serveTheList(expense, false);
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    ASSERT_TRUE(click(QStringLiteral("addTransactionFab")));
    ASSERT_TRUE(reach(QStringLiteral("AddTransactionView")));
    const QPointer<QObject> form = controller();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(enterAnExpense());
    ASSERT_TRUE(click(QStringLiteral("saveTransactionButton")));
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    EXPECT_EQ(app->router().depth(), 1);
    EXPECT_EQ(posts(expense.path), 1);
    // The form's route took its controller with it, once the save was over.
    EXPECT_TRUE(waitFor([&] { return form.isNull(); })) << "the form's controller outlived its route";
    EXPECT_FALSE(kit::Container::instance().isLive<TransactionsController>());
    // The home goes on: the drawer opens the transactions afresh, with the new record.
    ASSERT_TRUE(useDrawerEntry(QStringLiteral("transactions")));
    ASSERT_TRUE(reach(QStringLiteral("TransactionsView"), [this] { return rows("transactionList") == 2; }));
    expectNoQmlProblems();
}

INSTANTIATE_TEST_SUITE_P(Languages, ExpenseFromHomeRoadTest, ::testing::Values("en", "ar"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
