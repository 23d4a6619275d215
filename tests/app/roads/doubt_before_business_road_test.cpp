// Changes in doubt sent while the stores did not know the business (as an earlier version's
// sign-in left them), through the real window: a manager's transfer of 77 and a sale at the till,
// both recorded by the server and their answers lost. After a sign-out and a password sign-in
// whose reply names the business, the start notice lists both, the transfer is settled from its
// screen and the till has its cart in doubt back; the server holds each once.
#include "app/core/class/change_record.h"
#include "app/core/services/session_service.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/transfers/controllers/transfers_controller.h"
#include "kit/container.h"
#include "support/office_road.h"
#include "support/quick_items.h"

#include <QFile>
#include <mutex>

namespace {

using test::RecordedRequest;

class DoubtBeforeBusinessRoadTest : public test::OfficeRoad
{
protected:
    // The server records what it is sent and lists it; the answers of the first sale and the
    // first transfer are lost, and from the sale on its history cannot be read until the test says.
    struct Books {
        std::mutex guard;
        kit::Json sales = kit::Json::array();
        kit::Json transfers = kit::Json::array();
        bool historyDown = false;
    };

    void serveTheBooks()
    {
        test::serveStaffOffice(business);
        test::serveOutsideServices(business);
        business.servePos(true, printer.port());
        business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [books = books](const RecordedRequest &request) {
            const kit::Json body = test::jsonBody(request);
            const std::lock_guard lock(books->guard);
            books->sales.push_back({{"id", 90}, {"invoice_no", "INV-90"}, {"final_total", body["final_total"]},
                                    {"transaction_date", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString()},
                                    {"location", {{"id", 1}, {"name", "Main"}}},
                                    {"created_by", {{"id", test::kManagerUserId}, {"name", "ali"}}},
                                    {"sell_lines", test::listedSaleLines(body)}});
            books->historyDown = true;
            return test::ScriptedReply{.closeUnanswered = true};
        });
        business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [books = books](const RecordedRequest &) {
            const std::lock_guard lock(books->guard);
            if (books->historyDown)
                return test::ScriptedReply{500, R"({"message":"down"})"};
            return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", books->sales}})};
        });
        const QString transfers = QStringLiteral("/api/v1/accounting/transfers");
        business.server.on(QStringLiteral("POST"), transfers, [books = books](const RecordedRequest &request) {
            const kit::Json body = test::jsonBody(request);
            const auto accountName = [](const kit::Json &id) { return id == 1 ? "الصندوق" : "البنك الأهلي"; };
            const std::lock_guard lock(books->guard);
            books->transfers.push_back({{"id", 9}, {"ref_no", "TR-9"}, {"date", body["operation_date"]}, {"amount", body["amount"]},
                                        {"from_account", accountName(body["from_account"])}, {"to_account", accountName(body["to_account"])},
                                        {"note", body["note"]}, {"added_by", "ali"}});
            return test::ScriptedReply{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")};
        });
        business.server.on(QStringLiteral("GET"), transfers, [books = books](const RecordedRequest &) {
            kit::Json listed = kit::Json::array({{{"id", 7}, {"ref_no", "TR-7"}, {"date", "2026-03-02"}, {"amount", 5000}, {"from_account", "الصندوق"},
                                                  {"to_account", "البنك الأهلي"}, {"added_by", "سارة"}, {"note", "إيداع"}}});
            const std::lock_guard lock(books->guard);
            for (const kit::Json &transfer : books->transfers)
                listed.push_back(transfer);
            return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", listed}})};
        });
        // The password sign-in names the user and the business.
        business.server.on(QStringLiteral("POST"), QStringLiteral("/api/v1/employee/login"), 200,
                           kit::dumpJson(kit::Json{{"success", true}, {"token", "road-token-2"},
                                                   {"user", {{"id", test::kManagerUserId}, {"business_id", 5}}},
                                                   {"role", {{"id", 1}, {"name", "Admin"}}}, {"is_cashier", false}}));
    }
    void historyBack()
    {
        const std::lock_guard lock(books->guard);
        books->historyDown = false;
    }
    int posts(const QString &path) const
    {
        int n = 0;
        for (const RecordedRequest &request : business.server.requests())
            n += request.method == QLatin1String("POST") && request.path == path;
        return n;
    }
    static PosSaleController *sale() { return kit::Container::instance().find<PosSaleController>(); }
    static TransfersController *transfers() { return kit::Container::instance().find<TransfersController>(); }
    // The entry of the start notice for the guard `guard`.
    QQuickItem *entryOf(const QString &guard) const
    {
        for (QQuickItem *entry : test::visibleItems(window()->contentItem(), QStringLiteral("changeInDoubtEntry")))
            if (entry->property("modelData").toMap().value(QStringLiteral("guard")).toString() == guard)
                return entry;
        return nullptr;
    }
    // The owners of the entries of the record of changes in doubt, in its file.
    static QStringList ownersInTheRecord()
    {
        QFile file(ChangeRecord::defaultFile());
        QStringList owners;
        if (!file.open(QIODevice::ReadOnly))
            return owners;
        for (const kit::Json &entry : kit::parseJson(file.readAll()).value_or(kit::Json::object()).value("changes", kit::Json::array()))
            owners << kit::fromStd(entry.value("owner", ""));
        return owners;
    }

    std::shared_ptr<Books> books = std::make_shared<Books>();
};

TEST_F(DoubtBeforeBusinessRoadTest, DoubtsSentBeforeTheBusinessWasKnownAreTheUsersAfterAPasswordSignIn)
{
    serveTheBooks();
    signInStaff(false);
    setLanguage("en");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));

    // The transfer of 77: recorded, its answer lost behind a gateway.
    ASSERT_TRUE(useDrawerEntry(QStringLiteral("drawer_transfers")));
    ASSERT_TRUE(reach(QStringLiteral("TransfersView"), [this] { return transfers() && !transfers()->accounts().isEmpty(); }));
    ASSERT_TRUE(click(QStringLiteral("addTransferButton")));
    ASSERT_TRUE(reach(QStringLiteral("TransferFormView")));
    transfers()->selectFromAccount(1);
    transfers()->selectToAccount(2);
    ASSERT_TRUE(click(QStringLiteral("amountField")));
    type(QStringLiteral("77"));
    ASSERT_TRUE(click(QStringLiteral("saveTransferButton")));
    ASSERT_TRUE(waitFor([this] { return transfers()->changeNotice()->inDoubt() && transfers()->saveStatus() != StatusRequest::loading; }))
        << "the transfer is not in doubt";
    ASSERT_TRUE(goBack(QStringLiteral("TransfersView")));
    ASSERT_TRUE(goBack(QStringLiteral("EmployeeDashboard")));

    // A sale at the till: recorded, its connection cut, the history down.
    ASSERT_TRUE(useDrawerEntry(QStringLiteral("point_of_sale")));
    ASSERT_NO_FATAL_FAILURE(reachTheTill());
    scan(QStringLiteral("6281000000028"), 1);
    key(Qt::Key_F9);
    ASSERT_TRUE(waitFor([this] { return sale()->outcome()->inDoubt(sale()->currentSessionId()) && !sale()->submitting(); }))
        << "the sale is not in doubt";
    const QStringList before = ownersInTheRecord();
    ASSERT_EQ(before.size(), 2);
    for (const QString &owner : before)
        ASSERT_TRUE(owner.contains(QStringLiteral("||employee|user 8"))) << "sent with a business known: " << owner.toStdString();

    // Signed out, and in again with the password: the reply names the business.
    ASSERT_TRUE(click(QStringLiteral("dashboardButton")));
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    ASSERT_TRUE(useDrawerEntry(QStringLiteral("logout")));
    ASSERT_TRUE(reach(QStringLiteral("CustomerLoginView")));
    ASSERT_TRUE(click(QStringLiteral("employeeLoginButton")));
    ASSERT_TRUE(reach(QStringLiteral("EmployeeLoginView")));
    ASSERT_TRUE(click(QStringLiteral("usernameField")));
    type(QStringLiteral("ali"));
    ASSERT_TRUE(click(QStringLiteral("passwordField")));
    type(QStringLiteral("pass123"));
    ASSERT_TRUE(click(QStringLiteral("loginButton")));
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    EXPECT_EQ(SessionService::signedInOwner().section(QLatin1Char('|'), 1, 1), QStringLiteral("5"));

    // The notice lists both; the record holds them under the business now.
    ASSERT_TRUE(waitFor([this] { return entryOf(QStringLiteral("transfers")) && entryOf(QStringLiteral("posSales")); }))
        << "the start notice does not list both changes in doubt";
    EXPECT_EQ(test::visibleItems(window()->contentItem(), QStringLiteral("changeInDoubtEntry")).size(), 2);
    EXPECT_EQ(ownersInTheRecord(), QStringList(2, SessionService::signedInOwner()));
    shoot(QStringLiteral("road-doubts-before-business"));

    // The transfer's entry opens its form holding it, where the transfer found is taken as the
    // one sent.
    click(entryOf(QStringLiteral("transfers")));
    ASSERT_TRUE(reach(QStringLiteral("TransferFormView")));
    QQuickItem *mine = pressUntilShown(QStringLiteral("lookAgainButton"), QStringLiteral("thatIsMineButton"));
    ASSERT_NE(mine, nullptr) << "the transfer recorded is not named";
    click(mine);
    ASSERT_TRUE(waitFor([this] { return !transfers()->changeNotice()->inDoubt(); })) << "the transfer stays in doubt";
    // Found saved, the form goes back to the transfers.
    ASSERT_TRUE(reach(QStringLiteral("TransfersView")));
    ASSERT_TRUE(goBack(QStringLiteral("EmployeeDashboard")));

    // The till has the cart in doubt back; F9 finds the sale in the history, now readable.
    ASSERT_TRUE(useDrawerEntry(QStringLiteral("point_of_sale")));
    ASSERT_TRUE(reach(QStringLiteral("PosHomeView"), [this] { return sale() && item(QStringLiteral("productCard2")); }));
    ASSERT_TRUE(waitFor([this] { return sale()->outcome()->inDoubt(sale()->currentSessionId()) && sale()->cart()->cartLines().size() == 1; }))
        << "the cart in doubt is not back";
    historyBack();
    ASSERT_TRUE(waitFor([this] { return searchHasTheKeyboard(); }));
    // The till's payment accounts read (a busy machine reads them after the cart is back).
    ASSERT_TRUE(waitFor([this] { return sale()->payments()->getDefaultAccountIdForMethod(QStringLiteral("cash")).has_value(); }))
        << "the till's cash account was not read";
    key(Qt::Key_F9);
    ASSERT_TRUE(waitFor([this] {
        if (QQuickItem *confirm = item(QStringLiteral("confirmButton")))
            click(confirm);
        return sale()->cart()->cartLines().isEmpty() && !sale()->outcome()->inDoubt(sale()->currentSessionId());
    })) << "the sale recorded was not found";

    EXPECT_EQ(posts(QStringLiteral("/api/pos/v1/sales")), 1) << "the sale was sent again";
    EXPECT_EQ(posts(QStringLiteral("/api/v1/accounting/transfers")), 1) << "the transfer was sent again";
    EXPECT_TRUE(ownersInTheRecord().isEmpty()) << "a settled change stays in the record";
    expectNoQmlProblems();
}

} // namespace
