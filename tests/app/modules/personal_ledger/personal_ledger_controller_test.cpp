// The ledger dashboard's controller against the loopback server: loading, filter and search,
// archiving one or all contacts, the filter sheet and the upload of the form's result.
#include "app/core/services/dialog_host.h"
#include "app/core/functions/loading_dialog.h"
#include "app/modules/debt_comparison/controllers/debt_comparison_controller.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/ledger_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;

const QString kDashboard = QStringLiteral("/api/v1/personal-ledger");

class PersonalLedgerControllerTest : public test::LedgerFixture
{
protected:
    PersonalLedgerControllerTest()
    {
        env.prefs().setString("token", "tok-9");
        server.on("GET", kDashboard, 200, dashboardReply());
    }

    // A customer lands on the dashboard, whose controller loads once when it is built.
    PersonalLedgerController &land()
    {
        open(QStringLiteral("/customer-home"));
        auto *controller = kit::Container::instance().find<PersonalLedgerController>();
        EXPECT_TRUE(controller);
        EXPECT_EQ(controller->statusRequest(), StatusRequest::loading);
        settle(*controller);
        EXPECT_EQ(requestsTo("GET", kDashboard).size(), 1);
        return *controller;
    }
    void settle(PersonalLedgerController &c)
    {
        EXPECT_TRUE(test::waitUntil([&c] { return c.statusRequest() != StatusRequest::loading; }));
    }
    static QStringList names(const QList<PersonalContactModel> &contacts)
    {
        QStringList out;
        for (const PersonalContactModel &c : contacts)
            out << c.name;
        return out;
    }
    static QStringList modelNames(PersonalLedgerController &c)
    {
        QStringList out;
        for (int row = 0; row < c.contactsModel()->count(); ++row)
            out << c.contactsModel()->get(row).value("name").toString();
        return out;
    }
};

TEST_F(PersonalLedgerControllerTest, LoadsTotalsAndContactsAndKeepsThemWhenAReloadFails)
{
    PersonalLedgerController &c = land();
    EXPECT_EQ(c.statusRequest(), StatusRequest::success);
    EXPECT_EQ(names(c.allContacts()), (QStringList{"Ali", "Salem", "Omar", "Huda", "Zaid"}));
    ASSERT_EQ(c.currencyBalances().size(), 2);
    // Per currency its debt card, then its credit card, each only above 0.
    const QList<CurrencyCardModel> cards = c.currencyCards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0].caption(), "total_debts_you_owe");
    EXPECT_EQ(cards[1].caption(), "total_debts_owed_to_you");
    EXPECT_EQ(cards[2].currency, "USD");
    EXPECT_EQ(c.firstCardsModel()->count(), 3);
    EXPECT_EQ(c.moreCardsModel()->count(), 0);
    EXPECT_EQ(c.firstCardsModel()->get(0).value("amountText"), "10.00 SAR");
    const QVariantList aliBalances = c.contactsModel()->get(0).value("balances").toList();
    ASSERT_EQ(aliBalances.size(), 2);
    EXPECT_EQ(aliBalances[1].toMap().value("text"), "5.00 USD");
    EXPECT_EQ(aliBalances[0].toMap().value("owed"), true);

    // Whatever goes wrong, the load fails as serverfailure and the lists stay.
    const struct {
        const char *name;
        int status;
        QByteArray body;
    } failures[] = {
        {"server error", 500, R"({"success":true})"},
        {"not a success", 200, R"({"success":false,"data":{}})"},
        {"success as text", 200, R"({"success":"true","data":{}})"},
        {"a balance as text", 200, R"({"success":true,"data":{"contacts":[{"id":1,"name":"A","phone":"1","balances":{"SAR":"5"}}]}})"},
        {"a total as text", 200, R"({"success":true,"data":{"currency_balances":[{"currency":"SAR","total_debt":"5"}]}})"},
        {"not JSON", 200, "<html>"},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.name);
        server.on("GET", kDashboard, f.status, f.body);
        c.getLedgerData();
        EXPECT_EQ(c.statusRequest(), StatusRequest::loading);
        settle(c);
        EXPECT_EQ(c.statusRequest(), StatusRequest::serverfailure);
        EXPECT_EQ(c.allContacts().size(), 5);
        EXPECT_EQ(c.currencyBalances().size(), 2);
        EXPECT_EQ(c.contactsModel()->count(), 5);
    }
    env.goOffline();
    c.getLedgerData();
    settle(c);
    EXPECT_EQ(c.statusRequest(), StatusRequest::serverfailure);
}

TEST_F(PersonalLedgerControllerTest, FiltersThenSearchesNamesAndPhonesIgnoringCase)
{
    PersonalLedgerController &c = land();
    const struct {
        const char *filter;
        const char *query;
        QStringList expected;
    } cases[] = {
        {"all", "", {"Ali", "Salem", "Omar", "Huda", "Zaid"}},
        // A contact owed in one currency and owing in another is under both.
        {"debtors", "", {"Ali"}},
        {"creditors", "", {"Ali", "Salem"}},
        {"all", "al", {"Ali", "Salem"}},
        {"all", "AL", {"Ali", "Salem"}},
        {"all", "057", {"Huda"}},
        {"creditors", "sal", {"Salem"}},
        {"debtors", "sal", {}},
        {"all", " ali", {}}, // kept as typed, untrimmed
        {"all", "nobody", {}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(k.filter, k.query).toStdString());
        c.setFilterType(k.filter);
        c.setSearchQuery(k.query);
        EXPECT_EQ(names(c.contacts()), k.expected);
        EXPECT_EQ(modelNames(c), k.expected);
    }
    // Closing the search clears the text: the filtered list returns.
    c.setFilterType("creditors");
    c.toggleSearch();
    c.setSearchQuery("sal");
    EXPECT_TRUE(c.isSearching());
    c.toggleSearch();
    EXPECT_FALSE(c.isSearching());
    EXPECT_EQ(c.searchQuery(), "");
    EXPECT_EQ(modelNames(c), (QStringList{"Ali", "Salem"}));
    // Filters and search survive a reload.
    c.setSearchQuery("ali");
    c.getLedgerData();
    settle(c);
    EXPECT_EQ(modelNames(c), QStringList{"Ali"});
}

TEST_F(PersonalLedgerControllerTest, TheFilterSheetSetsTheChosenFilter)
{
    PersonalLedgerController &c = land();
    answer = [](const QString &kind) { return kind == PersonalLedgerController::filterSheetKind() ? QVariant("debtors") : QVariant(); };
    test::run(c.showFilterOptionsAsync());
    EXPECT_EQ(openedKinds.last(), PersonalLedgerController::filterSheetKind());
    EXPECT_EQ(c.filterType(), "debtors");
    EXPECT_EQ(modelNames(c), QStringList{"Ali"});
    // Closed without a choice: nothing changes.
    answer = [](const QString &) { return QVariant(); };
    auto pending = c.showFilterOptionsAsync();
    dialogs().close(dialogs().openDialogs().last());
    test::run(std::move(pending));
    EXPECT_EQ(c.filterType(), "debtors");
}

TEST_F(PersonalLedgerControllerTest, ASwipeArchivesOnlyASettledContactAndOnlyOnSuccess)
{
    PersonalLedgerController &c = land();
    const QString archive3 = QStringLiteral("/api/v1/personal-ledger/contacts/3/archive");
    QSignalSpy settled(&c, &PersonalLedgerController::archiveSettled);

    // A balance other than 0: refused with the info snackbar, no dialog, no request.
    test::run(c.requestArchiveAsync(1));
    EXPECT_TRUE(notices.has(Kind::infoSnackbar, "info", "cannot_archive_contact_with_balance"));
    EXPECT_EQ(confirmationsAsked, 0);
    EXPECT_EQ(settled.count(), 1);

    // Only zero balances: past the swipe's question, then refused without a request.
    notices.clear();
    test::run(c.requestArchiveAsync(4));
    EXPECT_EQ(confirmationsAsked, 1);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "cannot_archive_contact_with_balance"));
    EXPECT_TRUE(requestsTo("PUT", "/api/v1/personal-ledger/contacts/4/archive").isEmpty());
    EXPECT_EQ(modelNames(c).count("Huda"), 1);
    EXPECT_EQ(settled.count(), 2);

    // Cancelled: nothing sent.
    confirmAnswer = false;
    test::run(c.requestArchiveAsync(3));
    EXPECT_TRUE(requestsTo("PUT", archive3).isEmpty());

    // The server refuses (422) or fails: the row stays.
    confirmAnswer = true;
    for (int status : {422, 500}) {
        SCOPED_TRACE(status);
        notices.clear();
        server.on("PUT", archive3, status, R"({"success":false})");
        test::run(c.requestArchiveAsync(3));
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "failed_to_archive_contact"));
        EXPECT_TRUE(modelNames(c).contains("Omar"));
    }

    // Accepted: gone, with the server's message; the totals stay until the next load.
    notices.clear();
    server.on("PUT", archive3, 200, R"({"success":true,"message":"تمت الأرشفة"})");
    test::run(c.requestArchiveAsync(3));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "archived", QStringLiteral("تمت الأرشفة")));
    EXPECT_EQ(names(c.allContacts()), (QStringList{"Ali", "Salem", "Huda", "Zaid"}));
    EXPECT_FALSE(modelNames(c).contains("Omar"));
    EXPECT_EQ(c.currencyBalances().size(), 2);
    EXPECT_EQ(requestsTo("PUT", archive3).constLast().header("Authorization"), "Bearer tok-9");
}

TEST_F(PersonalLedgerControllerTest, ArchiveAllDropsExactlyTheEmptyMapsUnderTheLoadingDialog)
{
    PersonalLedgerController &c = land();
    const QString path = QStringLiteral("/api/v1/personal-ledger/archive-all");

    server.on("POST", path, 500, "");
    test::run(c.requestArchiveAllAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "failed_to_archive_contacts"));
    EXPECT_EQ(c.allContacts().size(), 5);

    // The loading dialog stays open until the reply, then closes.
    server.on("POST", path, test::ScriptedReply{.status = 200, .body = R"({"success":true})", .delayMs = 150});
    auto pending = c.requestArchiveAllAsync();
    ASSERT_TRUE(test::waitUntil([&] { return requestsTo("POST", path).size() == 2; }));
    const auto loadingShown = [this] {
        for (int id : dialogs().openDialogs())
            if (dialogs().kindOf(id) == LoadingDialog::kind())
                return true;
        return false;
    };
    EXPECT_TRUE(loadingShown());
    test::run(std::move(pending));
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(names(c.allContacts()), (QStringList{"Ali", "Salem", "Huda"}));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "archived", "Zero balance contacts archived."));
    EXPECT_EQ(c.currencyBalances().size(), 2);
    EXPECT_EQ(confirmationsAsked, 2);

    // Declined: no request.
    confirmAnswer = false;
    test::run(c.requestArchiveAllAsync());
    EXPECT_EQ(requestsTo("POST", path).size(), 2);
}

TEST_F(PersonalLedgerControllerTest, TheFormsResultIsUploadedAndASaveReloadsTheDashboard)
{
    PersonalLedgerController &c = land();
    const QString path = QStringLiteral("/api/v1/personal-ledger/transactions");
    const QVariantMap formResult{{"isEdit", false},
                                 {"data", QVariantMap{{"amount", "40"}, {"contact_name", "Ali"}, {"contact_phone", "0501"},
                                                      {"type", "credit"}, {"currency", "SAR"}, {"transaction_date", "2026-12-14"},
                                                      {"notes", ""}, {"user_type", "customer"}, {"attachment_type", "file"}}},
                                 {"file", QVariant()},
                                 {"transactionId", 0}};
    const struct {
        int status;
        const char *body;
        Kind kind;
        const char *message;
        bool reloads;
    } cases[] = {
        {201, R"({"success":true,"message":"saved!"})", Kind::successSnackbar, "saved!", true},
        {200, R"({"success":true,"message":"saved!"})", Kind::successSnackbar, "saved!", true},
        // A refusal in the server's words; a failure without words in the user's language.
        {422, R"({"message":"المبلغ غير صالح"})", Kind::errorSnackbar, "المبلغ غير صالح", false},
        {500, "<html>", Kind::errorSnackbar, "operation_failed", false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.status);
        notices.clear();
        server.on("POST", path, k.status, k.body);
        const int loads = int(requestsTo("GET", kDashboard).size());
        auto pending = c.goToAddOrEditTransactionAsync();
        ASSERT_EQ(currentRoute(), "/add-personal-transaction");
        // The form is told who uploads it.
        EXPECT_EQ(router().current()->arguments.toMap().value("sender").value<QObject *>(), &c);
        router().back(formResult);
        test::run(std::move(pending));
        EXPECT_TRUE(notices.has(k.kind, k.kind == Kind::successSnackbar ? "success" : "error", k.message));
        ASSERT_TRUE(test::waitUntil([&] { return c.statusRequest() != StatusRequest::loading; }));
        // Read once just before the upload (what the server held then), and again after a save.
        EXPECT_EQ(requestsTo("GET", kDashboard).size(), loads + 1 + (k.reloads ? 1 : 0));
        EXPECT_EQ(requestsTo("POST", path).constLast().part("amount")->content, "40");
    }

    // Leaving the form without saving sends nothing.
    const int sent = int(requestsTo("POST", path).size());
    auto pending = c.goToAddOrEditTransactionAsync();
    router().back();
    test::run(std::move(pending));
    EXPECT_EQ(requestsTo("POST", path).size(), sent);

    // Without a stored token the header is "Bearer " alone.
    env.prefs().remove("token");
    server.on("POST", path, 201, R"({"success":true})");
    test::run(c.handleAddTransactionResult(*TransactionFormResult::fromVariant(formResult)));
    // The loopback server trims header values: "Bearer " arrives as "Bearer".
    EXPECT_EQ(requestsTo("POST", path).constLast().header("Authorization"), "Bearer");
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "Transaction saved successfully"));
}

TEST_F(PersonalLedgerControllerTest, OpensTheStatementWithTheContactsIdAndTheDrawerOnRequest)
{
    PersonalLedgerController &c = land();
    c.openContactAccount(2);
    EXPECT_EQ(currentRoute(), "/personal-contact-details");
    EXPECT_EQ(router().current()->arguments, QVariant(qint64(2)));
    QSignalSpy drawer(&c, &PersonalLedgerController::drawerRequested);
    c.openDrawer();
    EXPECT_EQ(drawer.count(), 1);
}

TEST_F(PersonalLedgerControllerTest, TheDebtComparisonTakesTheDashboardsFilteredContactsOnce)
{
    PersonalLedgerController &c = land();
    c.setFilterType("creditors");
    router().toNamed(QStringLiteral("/debt-comparison"));
    auto *comparison = kit::Container::instance().find<DebtComparisonController>();
    ASSERT_TRUE(comparison);
    ASSERT_EQ(comparison->debts().size(), 2);
    // In the dashboard's first currency: Ali owes the user 10 SAR; the user owes Salem 3 SAR.
    EXPECT_EQ(comparison->currencies(), (QStringList{"SAR", "USD"}));
    EXPECT_EQ(comparison->currency(), "SAR");
    EXPECT_EQ(comparison->debts()[0], (DebtSummaryModel{"Ali", 10, 0, 10, 1}));
    EXPECT_EQ(comparison->debts()[1], (DebtSummaryModel{"Salem", 0, 3, -3, 0}));
    EXPECT_EQ(comparison->topDebtor()->name, "Ali");
    EXPECT_EQ(comparison->topCreditor()->name, "Salem");
    // Later changes on the dashboard do not reach it.
    c.setFilterType("all");
    EXPECT_EQ(comparison->debts().size(), 2);
}

// A contact at SAR -1,500 and USD +100 is a creditor of 1,500 riyals and a debtor of 100 dollars,
// never a creditor of 1,400 of nothing: every figure, net and ranking is of the chosen currency.
TEST_F(PersonalLedgerControllerTest, TheDebtComparisonWorksInOneCurrencyAtATime)
{
    server.on("GET", kDashboard, 200, R"({"success":true,"data":{
        "currency_balances":[{"currency":"SAR","total_debt":1500,"total_credit":200},{"currency":"USD","total_debt":0,"total_credit":100}],
        "contacts":[
            {"id":1,"name":"Mixed","phone":"0501","balances":{"SAR":-1500,"USD":100}},
            {"id":2,"name":"Riyals","phone":"0552","balances":{"SAR":200}},
            {"id":3,"name":"Euros","phone":"0563","balances":{"EUR":-7000}}]}})");
    land();
    router().toNamed(QStringLiteral("/debt-comparison"));
    auto *comparison = kit::Container::instance().find<DebtComparisonController>();
    ASSERT_TRUE(comparison);
    // The dashboard's currencies, then one only a contact holds.
    EXPECT_EQ(comparison->currencies(), (QStringList{"SAR", "USD", "EUR"}));

    const auto net = [comparison](int row) { return comparison->filteredDebtsModel()->get(row).value("netText").toString(); };
    const auto run = [](const char *text) { return QChar(0x2066) + QString::fromUtf8(text) + QChar(0x2069); };
    struct Case {
        const char *currency;
        QList<DebtSummaryModel> rows; // sorted by the size of the net
        QVariantMap debtor, creditor;
        QStringList nets;
    };
    const QList<Case> cases{
        // Only the contacts with a balance in the currency: none is listed "even at 0" for a
        // currency it does not hold.
        {"SAR",
         {{"Mixed", 0, 1500, -1500, 0}, {"Riyals", 200, 0, 200, 1}},
         {{"name", "Riyals"}, {"amountText", "200"}},
         {{"name", "Mixed"}, {"amountText", "1500"}},
         {run("-1500"), run("+200")}},
        {"USD", {{"Mixed", 100, 0, 100, 1}}, {{"name", "Mixed"}, {"amountText", "100"}}, {}, {run("+100")}},
        {"EUR", {{"Euros", 0, 7000, -7000, 0}}, {}, {{"name", "Euros"}, {"amountText", "7000"}}, {run("-7000")}},
    };
    comparison->changeFilter(DebtComparisonController::DebtFilter::all);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.currency);
        comparison->chooseCurrency(QString::fromLatin1(c.currency));
        EXPECT_EQ(comparison->currency(), c.currency);
        EXPECT_EQ(comparison->debts(), c.rows);
        EXPECT_EQ(comparison->topDebtorCard(), c.debtor);
        EXPECT_EQ(comparison->topCreditorCard(), c.creditor);
        QStringList nets;
        for (int row = 0; row < comparison->filteredDebtsModel()->count(); ++row)
            nets << net(row);
        EXPECT_EQ(nets, c.nets);
    }
    // A currency the ledger does not hold changes nothing; the filter stays with the currency.
    comparison->changeFilter(DebtComparisonController::DebtFilter::iOwe);
    comparison->chooseCurrency(QStringLiteral("GBP"));
    EXPECT_EQ(comparison->currency(), "EUR");
    comparison->chooseCurrency(QStringLiteral("SAR"));
    EXPECT_EQ(comparison->filteredDebtsModel()->count(), 1);
    EXPECT_EQ(comparison->filteredDebtsModel()->get(0).value("name"), "Mixed");
}

} // namespace
