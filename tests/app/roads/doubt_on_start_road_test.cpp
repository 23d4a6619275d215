// A change left in doubt by an earlier run, through the real window: the application started
// again on the same folders shows its owner, on the first screen, what is in doubt; the entry
// opens the screen where it is settled, whose own notice shows it. Another user signed in on
// the same machine is never told of it.
#include "app/core/class/change_record.h"
#include "app/core/class/saves.h"
#include "app/core/services/session_service.h"
#include "kit/container.h"
#include "support/doubt_roads.h"
#include "support/goal_store.h"
#include "support/office_road.h"
#include "support/quick_items.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>
#include <QWheelEvent>
#include <algorithm>
#include <string>

namespace {

// Where the user looks for a change of a kind: the list of its kind (or the screen of a record of
// one of a kind), the screen its start-notice entry leads to; and an area of that save's change.
// A save whose doubt shows on a screen reached by another road (the till behind its gate, a
// product's form opened on its product) names that screen, the reason it is not opened here,
// and the test that shows it there.
struct WhereItShows {
    const char *save; // as saves::kAll names it
    const char *area;
    const char *route;  // empty: shown elsewhere, for `reason`
    const char *screen;
    const char *reason = "";
};

class DoubtOnStartRoadTest : public test::OfficeRoad
{
protected:
    // Every save of `side` (saves::kAll): its change in doubt shows on the screen of its row as
    // soon as that opens, and no longer once settled; a screen of another row shows nothing of it.
    template <std::size_t N>
    void everyChangeShowsWhereItIsLookedFor(saves::Side side, const WhereItShows (&table)[N])
    {
        const auto doubtShown = [this] { return test::visibleTexts(window()->contentItem(), QStringLiteral("changeDoubtText")); };
        const auto open = [this](const WhereItShows &row) {
            app->router().offAllNamed(QString::fromLatin1(row.route));
            return waitForScreen(QString::fromLatin1(row.screen));
        };
        for (const saves::Save &save : saves::kAll) {
            if (save.side != side)
                continue;
            SCOPED_TRACE(std::string(save.name) + " (" + save.road + ")");
            const auto row = std::find_if(std::begin(table), std::end(table), [&save](const WhereItShows &r) { return qstrcmp(r.save, save.name) == 0; });
            if (row == std::end(table)) {
                ADD_FAILURE() << "no screen here where the doubt of the save " << save.name << " shows";
                continue;
            }
            if (*row->route == '\0') {
                EXPECT_STRNE(row->reason, "") << "shown on " << row->screen << " with no reason";
                continue;
            }
            const QString label = QStringLiteral("%1 in doubt 12.34").arg(QString::fromLatin1(save.name));
            const RecordedChange change = test::changeInDoubt(save.guard, QString::fromLatin1(row->area), label);
            ChangeRecord::instance().keep(change);

            ASSERT_TRUE(open(*row));
            EXPECT_TRUE(waitFor([&] { return doubtShown().contains(label); })) << row->screen << " shows \"" << doubtShown().toStdString() << '"';
            const auto other = std::find_if(std::begin(table), std::end(table),
                                            [&row](const WhereItShows &r) { return *r.route != '\0' && qstrcmp(r.route, row->route) != 0; });
            ASSERT_TRUE(open(*other));
            EXPECT_FALSE(doubtShown().contains(label)) << other->screen << " shows a doubt of another kind";

            ASSERT_TRUE(open(*row));
            ASSERT_TRUE(waitFor([&] { return doubtShown().contains(label); }));
            ChangeRecord::instance().drop(change.owner, change.guard, change.area);
            EXPECT_TRUE(waitFor([&] { return !doubtShown().contains(label); })) << "settled, it still shows";
        }
        expectNoQmlProblems();
    }
    // The transfer of 88 the earlier run sent and heard nothing back about.
    static void leaveATransferInDoubt()
    {
        test::leaveInDoubt(QStringLiteral("transfers"), QStringLiteral("transfer/new"), QStringLiteral("88.00 · 2026-03-05"),
                           kit::Json{{"judge", "added"}, {"reader", "transfers"}, {"params", kit::Json::object()}, {"print", "0"},
                                     {"before", kit::Json::array({7, 8})}});
    }
    // The start notice lies above the screen shown, never over it.
    bool coversNoScreen() const
    {
        const QQuickItem *notice = item(QStringLiteral("changesInDoubtNotice"));
        const QQuickItem *screens = item(QStringLiteral("routeStack"));
        return notice && screens && notice->mapToScene(QPointF(0, notice->height())).y() <= screens->mapToScene(QPointF(0, 0)).y();
    }
    QString noticeText(const char *name) const
    {
        QQuickItem *found = item(QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    }
};

TEST_F(DoubtOnStartRoadTest, AChangeInDoubtIsToldOnTheFirstScreenAfterAStartAndOpensItsScreen)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    signInStaff(false);
    setLanguage("en");
    ASSERT_NO_FATAL_FAILURE(leaveATransferInDoubt());
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    QQuickItem *entry = waitForItem(QStringLiteral("changeInDoubtEntry"));
    ASSERT_NE(entry, nullptr) << "the owner is told at once";
    EXPECT_TRUE(liesInTheWindow(item(QStringLiteral("changesInDoubtNotice"))));
    EXPECT_TRUE(coversNoScreen());
    EXPECT_NE(itemWithText(QStringLiteral("Transfer 88.00 · 2026-03-05")), nullptr) << "the entry does not say what it was";
    shoot(QStringLiteral("road-doubt-on-start"));

    click(entry);
    ASSERT_TRUE(reach(QStringLiteral("TransfersView")));
    ASSERT_TRUE(waitFor([this] { return noticeText("changeDoubtText").contains(QStringLiteral("88.00 · 2026-03-05")); }))
        << "the screen's own notice shows the change in doubt";
    EXPECT_EQ(item(QStringLiteral("changeInDoubtEntry")), nullptr) << "the start notice closed";
    EXPECT_TRUE(business.server.requests().isEmpty() || std::none_of(business.server.requests().cbegin(), business.server.requests().cend(),
                                                                        [](const test::RecordedRequest &r) { return r.method == "POST"; }))
        << "nothing was sent again";
    expectNoQmlProblems();
}

// The cashier's first screen is the till, which the start reaches through its gate (the gate
// opens the cashier's screen by itself): the notice goes on with it and stays there.
TEST_F(DoubtOnStartRoadTest, TheCashierIsToldOnTheTillTheGateLeadsTo)
{
    business.servePos();
    signInStaff(true);
    setLanguage("ar");
    // A return against INV-77 the earlier run sent from the till and heard nothing back about.
    test::leaveInDoubt(QStringLiteral("posReturns"), QStringLiteral("returns/sale/77"), QStringLiteral("قهوة عربية × 1: 12.00"));
    launch();
    ASSERT_NO_FATAL_FAILURE(reachTheTill());
    ASSERT_NE(waitForItem(QStringLiteral("changeInDoubtEntry")), nullptr) << "the cashier is not told on the till";
    EXPECT_TRUE(liesInTheWindow(item(QStringLiteral("changesInDoubtNotice"))));
    EXPECT_TRUE(coversNoScreen()) << "the notice lies over the till's search and buttons";
    EXPECT_NE(itemWithText(QStringLiteral("مرتجع قهوة عربية × 1: 12.00")), nullptr);
    shoot(QStringLiteral("road-doubt-on-start-till"));

    // Its entry opens the returns, whose own notice shows the return in doubt.
    click(waitForItem(QStringLiteral("changeInDoubtEntry")));
    ASSERT_TRUE(reach(QStringLiteral("PosReturnListView")));
    ASSERT_TRUE(waitFor([this] { return noticeText("changeDoubtText").contains(QStringLiteral("قهوة عربية × 1: 12.00")); }))
        << "the returns do not show the return in doubt";
    EXPECT_TRUE(liesInTheWindow(item(QStringLiteral("lookAgainButton"))));
    EXPECT_TRUE(business.posRequests("POST", "/sell-returns").isEmpty()) << "the return was sent again";
    expectNoQmlProblems();
}

// A product's edit in doubt: its entry opens the product form on that product, whose own notice
// shows the change.
TEST_F(DoubtOnStartRoadTest, AProductEditInDoubtOpensTheFormOnThatProduct)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    business.servePos();
    signInStaff(false);
    setLanguage("en");
    test::leaveInDoubt(QStringLiteral("productSaves"), QStringLiteral("product/update/1101"), QStringLiteral("Arabic coffee"));
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    QQuickItem *entry = waitForItem(QStringLiteral("changeInDoubtEntry"));
    ASSERT_NE(entry, nullptr);
    click(entry);
    ASSERT_TRUE(reach(QStringLiteral("PosProductFormView")));
    QObject *form = item(QStringLiteral("PosProductFormView"))->property("controller").value<QObject *>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->property("productId").toLongLong(), 1101) << "the form opened on another product";
    ASSERT_TRUE(waitFor([this] { return noticeText("changeDoubtText").contains(QStringLiteral("Arabic coffee")); }))
        << "the form does not show the edit in doubt";
    expectNoQmlProblems();
}

// Many changes in doubt: the notice takes at most a third of the window and its entries scroll,
// so the screen stays in sight and the last entry is reached and opens its screen.
TEST_F(DoubtOnStartRoadTest, ManyChangesInDoubtLeaveTheScreenInSight)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    signInStaff(false);
    setLanguage("ar");
    for (int n = 1; n <= 12; ++n)
        test::leaveInDoubt(QStringLiteral("transfers"), QStringLiteral("transfer/edit/%1").arg(n), QStringLiteral("%1.00 · 2026-03-05").arg(n * 10));
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    ASSERT_TRUE(waitFor([this] { return test::visibleItems(window()->contentItem(), QStringLiteral("changeInDoubtEntry")).size() >= 2; }));
    const QQuickItem *notice = item(QStringLiteral("changesInDoubtNotice"));
    EXPECT_LE(notice->height(), window()->height() / 3.0);
    EXPECT_TRUE(coversNoScreen());

    // The wheel over the entries brings the last one into the notice's sight.
    QQuickItem *entries = item(QStringLiteral("changesInDoubtEntries"));
    ASSERT_NE(entries, nullptr);
    const auto lastInSight = [&]() -> QQuickItem * {
        QQuickItem *label = itemWithText(QStringLiteral("تحويل 120.00 · 2026-03-05"));
        QQuickItem *entry = label;
        while (entry && entry->objectName() != QLatin1String("changeInDoubtEntry"))
            entry = entry->parentItem();
        const QRectF sight = entries->mapRectToScene(entries->boundingRect());
        return entry && sight.contains(entry->mapRectToScene(entry->boundingRect())) ? entry : nullptr;
    };
    const QPointF over = entries->mapToScene(QPointF(entries->width() / 2, entries->height() / 2));
    for (int turn = 0; turn < 20 && !lastInSight(); ++turn) {
        const qreal before = entries->property("contentY").toReal();
        QWheelEvent wheel(over, window()->mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Each notch a second after the one before, as a hand turns the wheel.
        wheel.setTimestamp(ulong(1000 * (turn + 1)));
        QCoreApplication::sendEvent(window(), &wheel);
        ASSERT_TRUE(waitFor([&] { return entries->property("contentY").toReal() != before && !entries->property("moving").toBool(); }))
            << "the entries do not scroll";
    }
    QQuickItem *last = lastInSight();
    ASSERT_NE(last, nullptr) << "the last entry cannot be brought into sight";
    click(last);
    ASSERT_TRUE(reach(QStringLiteral("TransfersView")));
    EXPECT_EQ(item(QStringLiteral("changeInDoubtEntry")), nullptr) << "the start notice closed";
    expectNoQmlProblems();
}

// A customer's deposit in doubt: told on the ledger, the first screen. The customer goes on to the
// goals, opens the goal's page and comes back: the goals show the deposit in their own notice,
// and the start notice never comes back over it.
TEST_F(DoubtOnStartRoadTest, TheStartNoticeIsNotToldAgainOnTheWayBackFromAGoal)
{
    test::servePersonal(business);
    test::GoalStore goals(business.server);
    goals.add(test::carGoal());
    signInCustomer();
    setLanguage("ar");
    test::leaveInDoubt(QStringLiteral("financialGoals"), QStringLiteral("goal/7/deposit"), QStringLiteral("2500.00"));
    launch();
    ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView")));
    ASSERT_NE(waitForItem(QStringLiteral("changeInDoubtEntry")), nullptr);
    EXPECT_NE(itemWithText(QStringLiteral("إيداع في هدف 2500.00")), nullptr) << "the entry does not say what it was";

    ASSERT_TRUE(useDrawerEntry(QStringLiteral("financial_goals")));
    ASSERT_TRUE(reach(QStringLiteral("FinancialGoalsView"), [this] { return item(QStringLiteral("lookAgainButton")) != nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("goalName")));
    ASSERT_TRUE(reach(QStringLiteral("FinancialGoalDetailView")));
    EXPECT_EQ(item(QStringLiteral("changesInDoubtNotice")), nullptr) << "told again over the goal's page";
    ASSERT_TRUE(goBack(QStringLiteral("FinancialGoalsView")));
    ASSERT_TRUE(waitFor([this] { return item(QStringLiteral("lookAgainButton")) != nullptr; }));
    test::processEvents(200);
    EXPECT_EQ(item(QStringLiteral("changesInDoubtNotice")), nullptr) << "told again back on the goals";
    EXPECT_EQ(test::visibleItems(window()->contentItem(), QStringLiteral("changeDoubtNotice")).size(), 1) << "two notices for one deposit";
    shoot(QStringLiteral("road-doubt-back-from-a-goal"));
    expectNoQmlProblems();
}

// An expense an earlier run left in doubt: its entry opens the expenses, whose own notice shows it
// below the list; the add dialog opened there has its branches, the till's branch chosen, and
// shows the doubt beside its buttons, once.
TEST_F(DoubtOnStartRoadTest, AnExpenseInDoubtShowsOnTheExpensesAndItsDialogHasItsBranches)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    business.servePos();
    signInStaff(false);
    setLanguage("en");
    test::leaveInDoubt(QStringLiteral("posExpenses"), QStringLiteral("expense/new/1"), QStringLiteral("330.00"));
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    ASSERT_NE(waitForItem(QStringLiteral("changeInDoubtEntry")), nullptr);
    EXPECT_NE(itemWithText(QStringLiteral("Expense 330.00")), nullptr) << "the entry does not say what it was";
    ASSERT_TRUE(click(QStringLiteral("changeInDoubtEntry")));
    ASSERT_TRUE(reach(QStringLiteral("PosExpenseListView")));
    ASSERT_TRUE(waitFor([this] { return noticeText("changeDoubtText").contains(QStringLiteral("330.00")); }))
        << "the expenses do not show the expense in doubt";
    EXPECT_TRUE(liesInTheWindow(item(QStringLiteral("lookAgainButton"))));
    shoot(QStringLiteral("road-doubt-expenses"));

    ASSERT_TRUE(click(QStringLiteral("addExpenseButton")));
    ASSERT_TRUE(waitFor([this] {
        const QObject *dialog = window()->findChild<QObject *>(QStringLiteral("expenseDialog"));
        return dialog && dialog->property("opened").toBool();
    }));
    QQuickItem *branch = waitForItem(QStringLiteral("branchDropdown"));
    ASSERT_NE(branch, nullptr);
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *box = test::visibleItemWhere(branch, [](QQuickItem *i) { return i->inherits("QQuickComboBox"); });
        return box && box->property("displayText").toString() == QStringLiteral("الفرع الرئيسي");
    })) << "the branch is not chosen";
    EXPECT_EQ(test::visibleItems(window()->contentItem(), QStringLiteral("changeDoubtNotice")).size(), 1) << "the doubt told twice";
    shoot(QStringLiteral("road-doubt-expense-dialog"));
    const QList<test::RecordedRequest> requests = business.server.requests();
    EXPECT_TRUE(std::none_of(requests.cbegin(), requests.cend(), [](const test::RecordedRequest &r) { return r.method == "POST"; }))
        << "something was sent";
    expectNoQmlProblems();
}

// The office's saves: the list of its kind, or the screen of a record of one of a kind (the
// budget, the profile, the invoice being issued).
const WhereItShows kOfficeLists[] = {
    {"transaction_new", "transaction/new", "/show_transactions_view", "TransactionsView"},
    {"transaction_map", "transaction/5/map", "/show_transactions_view", "TransactionsView"},
    {"transfer_new", "transfer/new", "/transfers", "TransfersView"},
    {"transfer_edit", "transfer/100/edit", "/transfers", "TransfersView"},
    {"transfer_delete", "transfer/100/delete", "/transfers", "TransfersView"},
    {"account_new", "account/new", "/chart-of-accounts", "ChartOfAccountsView"},
    {"account_edit", "account/100/edit", "/chart-of-accounts", "ChartOfAccountsView"},
    {"account_delete", "account/100/delete", "/chart-of-accounts", "ChartOfAccountsView"},
    {"journal_entry", "journal-entry/new", "/journal-entries", "JournalEntriesView"},
    {"invoice", "invoice/new", "/AddInvoiceView", "AddInvoiceView"},
    {"budget", "budget/2026", "/budget", "BudgetView"},
    {"profile", "profile/edit", "/profile_view", "ProfileView"},
    {"profile_delete", "profile/delete", "/profile_view", "ProfileView"},
};

// Every save of the office (saves::kAll): its change in doubt shows on the list of its kind as
// soon as that opens, and no longer once it is settled; the list of another kind shows nothing
// of it.
TEST_F(DoubtOnStartRoadTest, EveryOfficeChangeInDoubtShowsOnTheListOfItsKindAsItOpens)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    signInStaff(false);
    setLanguage("en");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    everyChangeShowsWhereItIsLookedFor(saves::Side::office, kOfficeLists);
}

const WhereItShows kTillLists[] = {
    {"pos_expense", "expense/new/1", "/pos/expenses", "PosExpenseListView"},
    {"pos_customer", "customer/new", "/pos/customers", "PosCustomerListPage"},
    {"register_open", "register/open/1", "", "the till's closed register (PosMainView)",
     "the opening is asked again where the register is opened; BackOfficeViewTest.AnOpeningInDoubtLeavesItsDialogForTheNoticeOnTheGate shows it there"},
    {"register_close", "register/close/1", "", "the till's cash box",
     "the closing is settled on the cash box, behind the till's gate; RegisterCloseInDoubtWindowRoadTest shows it there"},
    {"sale", "sale/new", "", "the till's cart",
     "a sale is settled in its cart's payment bar, behind the till's gate; SaleInDoubtRoadTest.ThePaymentBarShowsTheSaleInDoubtUntilTheCashierActs shows it there"},
    {"sale_delete", "sale/delete/77", "/pos/sales", "PosSaleListView"},
    {"return_of_sale", "returns/sale/77", "/pos/returns-list", "PosReturnListView"},
    {"return_direct", "returns/direct/", "/pos/returns-list", "PosReturnListView"},
    {"sale_payment", "payment/77", "/pos/sales", "PosSaleListView"},
    {"product_new", "product/new", "/pos-product-form", "PosProductFormView"},
    {"product_edit", "product/update/1101", "", "the product's form",
     "its entry opens the form on that product; AProductEditInDoubtOpensTheFormOnThatProduct shows it there"},
    {"discount_new", "discount/new", "/pos/discounts", "PosDiscountListView"},
    {"discount_edit", "discount/update/3", "/pos/discounts", "PosDiscountListView"},
    {"discount_switch", "discount/toggle/3/on", "/pos/discounts", "PosDiscountListView"},
    {"discount_delete", "discount/delete/3", "/pos/discounts", "PosDiscountListView"},
    {"printer_new", "printer/new", "/pos/printers", "PosPrinterSettingsView"},
};
const WhereItShows kCustomerLists[] = {
    {"ledger_transaction_new", "transaction/add", "/personal-ledger", "PersonalLedgerView"},
    {"ledger_contact_archive", "contact/5/archive", "/personal-ledger", "PersonalLedgerView"},
    {"ledger_archive_all", "contacts/archive-all", "/personal-ledger", "PersonalLedgerView"},
    {"ledger_transaction", "transaction/edit/9", "/personal-ledger", "PersonalLedgerView"},
    {"ledger_transaction_delete", "transaction/delete/9", "/personal-ledger", "PersonalLedgerView"},
    {"attachment", "attachment/new", "/attachments", "AttachmentListView"},
    {"goal_new", "goals/add", "/financial-goals", "FinancialGoalsView"},
    {"goal_deposit", "goal/7/deposit", "/financial-goals", "FinancialGoalsView"},
    {"goal_edit", "goal/7/update", "/financial-goals", "FinancialGoalsView"},
    {"goal_pause", "goal/7/pause", "/financial-goals", "FinancialGoalsView"},
    {"goal_delete", "goal/7/delete", "/financial-goals", "FinancialGoalsView"},
};

TEST_F(DoubtOnStartRoadTest, EveryTillChangeInDoubtShowsWhereTheCashierLooksAsItOpens)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    business.servePos();
    signInStaff(false);
    setLanguage("en");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    everyChangeShowsWhereItIsLookedFor(saves::Side::till, kTillLists);
}

TEST_F(DoubtOnStartRoadTest, EveryCustomerChangeInDoubtShowsWhereTheCustomerLooksAsItOpens)
{
    test::servePersonal(business);
    test::GoalStore goals(business.server);
    goals.add(test::carGoal());
    signInCustomer();
    setLanguage("en");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView")));
    everyChangeShowsWhereItIsLookedFor(saves::Side::customer, kCustomerLists);
}

TEST_F(DoubtOnStartRoadTest, AnotherUserIsNeverToldOfIt)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    signInStaff(false);
    setLanguage("en");
    ASSERT_NO_FATAL_FAILURE(leaveATransferInDoubt());
    // Another staff user of the same business signs in on this machine.
    SessionService::rememberEmployeeId(4242);
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    EXPECT_EQ(item(QStringLiteral("changeInDoubtEntry")), nullptr);
    expectNoQmlProblems();
}

// A record of changes in doubt that cannot be opened (a folder in its place) is told on the first
// screen as it is, with its path; nothing is said of it being kept aside.
TEST_F(DoubtOnStartRoadTest, ARecordThatCannotBeOpenedIsToldWithItsPath)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    signInStaff(false);
    setLanguage("en");
    ASSERT_TRUE(QDir().mkpath(ChangeRecord::defaultFile()));
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    ASSERT_TRUE(waitFor([this] { return noticeText("changesInDoubtTitle").contains(ChangeRecord::defaultFile()); }))
        << "told: " << noticeText("changesInDoubtTitle").toStdString();
    EXPECT_TRUE(noticeText("changesInDoubtTitle").contains(QStringLiteral("a folder stands in its place")));
    EXPECT_FALSE(noticeText("changesInDoubtTitle").contains(QStringLiteral("kept aside")));
    EXPECT_TRUE(coversNoScreen());
    shoot(QStringLiteral("road-record-unreadable-on-start"));
    expectNoQmlProblems();
}

} // namespace
