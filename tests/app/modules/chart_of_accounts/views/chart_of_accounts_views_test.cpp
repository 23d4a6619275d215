// The account list and the account form on the real window: the cards as the chart gives
// them, an account added from the form, and the edit form filled from its card.
#include "app/core/class/change_record.h"
#include "app/core/localization/my_translation.h"
#include "app/modules/chart_of_accounts/controllers/chart_of_accounts_controller.h"
#include "kit/container.h"
#include "kit/router.h"
#include "support/language_screen_test.h"
#include "support/notice_in_sight.h"
#include "support/quick_items.h"

#include <QDir>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Drives the account list and the account form through the real window against a scripted server,
// once in Arabic and once in English. The fixture scripts the replies before a test calls start(),
// so the first load already finds them. From there a test clicks and types like a user, waits on
// the router and the controller's status, and then reads item properties and the recorded
// requests. The waits matter: list items are indexed only after three cards are up, and the form
// is used only once its route is current and its own status is success. A test ends by requiring
// that no warnings were collected.
const QString kAccounts = QStringLiteral("/api/v1/accounting/chart-of-accounts");

class ChartOfAccountsViewsTest : public test::LanguageScreenTest
{
protected:
    ChartOfAccountsViewsTest()
    {
        // The second account is the odd one: it has no code and its status is "Active" with a
        // capital, which feeds the "N/A" and inactive checks. Its ids 4 and 9 match the one
        // sub-type and the one detail type scripted below, which the edit test relies on.
        server.on("GET", kAccounts, 200,
                  R"({"success": true, "data": [
                      {"id": 1, "name": "الصندوق", "code": "1010", "type": "asset", "status": "active"},
                      {"id": 2, "name": "Sales revenue", "type": "income", "status": "Active", "account_sub_type_id": 4, "detail_type_id": 9},
                      {"id": 3, "name": "مصروف الإيجار", "code": "5100", "type": "expense", "status": "active"}]})");
        server.on("GET", "/api/v1/accounting/settings/account-subtypes", 200,
                  R"({"success": true, "data": [{"id": 4, "name": "Current assets"}]})");
        server.on("GET", "/api/v1/accounting/settings/detail-types", 200,
                  R"({"success": true, "data": [{"id": 9, "name": "Cash on hand"}]})");
        server.on("POST", kAccounts, 200, R"({"success": true})");
    }

    // Looks the controller up at each call instead of keeping a pointer. The tests dereference the
    // result at once, so call it only after the page that uses it has been opened.
    ChartOfAccountsControllerImp *controller() const { return kit::Container::instance().find<ChartOfAccountsControllerImp>(); }
};

TEST_P(ChartOfAccountsViewsTest, ListsTheChartAndAddsAnAccountFromTheForm)
{
    start(QStringLiteral("/chart-of-accounts"));
    // A fatal check, because the lists of codes and chips are indexed by position right after it.
    ASSERT_TRUE(test::waitUntil([this] { return items(QStringLiteral("accountName")).size() == 3; }));
    const QList<QQuickItem *> codes = items(QStringLiteral("accountCode"));
    const QString label = language() == QLatin1String("ar") ? QStringLiteral("رقم الحساب") : QStringLiteral("Account Number");
    EXPECT_EQ(codes.at(0)->property("text").toString(), label + QStringLiteral(": 1010"));
    // The second account came without a code, so its card shows the label with "N/A" instead of an
    // empty value.
    EXPECT_EQ(codes.at(1)->property("text").toString(), label + QStringLiteral(": N/A"));
    // Only the exact text "active" counts as active.
    const QList<QQuickItem *> chips = items(QStringLiteral("statusChip"));
    const QString inactive = language() == QLatin1String("ar") ? QStringLiteral("غير نشط") : QStringLiteral("Inactive");
    EXPECT_NE(chips.at(0)->property("text").toString(), inactive);
    EXPECT_EQ(chips.at(1)->property("text").toString(), inactive);
    // No row ever lies under the add button: the list ends above it, at rest and scrolled.
    EXPECT_GE(test::roomAboveButton(item(QStringLiteral("accountList")), item(QStringLiteral("addAccountButton"))), 0);
    shoot(QStringLiteral("chart-of-accounts"));

    click(item(QStringLiteral("addAccountButton")));
    // The route alone is not enough: the form's status must also be success before the sub-type
    // list is read on the next line.
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/account-form")
                                                 && controller()->formStatus() == StatusRequest::success; }));
    // Exactly the one scripted sub-type; a placeholder entry kept inside the items would make this
    // 2.
    EXPECT_EQ(item(QStringLiteral("subTypeBox"))->property("items").toList().size(), 1);
    // Saving without a name shows the rule's message and sends nothing.
    server.clearRequests();
    click(item(QStringLiteral("saveAccountButton")));
    EXPECT_FALSE(controller()->nameError().isEmpty());
    shoot(QStringLiteral("account-form-required"));
    // This counts requests of every method, which is why the log was cleared after the form had
    // made its own GETs.
    EXPECT_EQ(server.requestCount(), 0);

    // Both fields contain an item named singleLine, so it is looked up inside the named field; a
    // search by that name alone could not tell them apart.
    typeInto(item(QStringLiteral("singleLine"), item(QStringLiteral("accountNameField"))), QStringLiteral("Petty cash"));
    typeInto(item(QStringLiteral("singleLine"), item(QStringLiteral("accountNumberField"))), QStringLiteral("1020"));
    // The type and the sub-type are chosen through the controller and not through their boxes. The
    // id is set as text, "4", and has to leave as the number 4 in the body checked below.
    controller()->setAccountPrimaryType(QStringLiteral("asset"));
    controller()->setAccountSubTypeId(QStringLiteral("4"));
    shoot(QStringLiteral("account-form"));
    click(item(QStringLiteral("saveAccountButton")));
    // The scripted list stays at the same three accounts, so the new one can't be looked for among
    // the cards. The recorded POST is the proof of the save.
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/chart-of-accounts")
                                                 && controller()->statusRequest() == StatusRequest::success; }));
    // The log may also hold GETs made around the save, so only the POSTs are kept. Calling the
    // lambda on the spot lets the list be const.
    const QList<test::RecordedRequest> posts = [this] {
        QList<test::RecordedRequest> out;
        for (const test::RecordedRequest &r : server.requests())
            if (r.method == QLatin1String("POST"))
                out << r;
        return out;
    }();
    // Fatal, so that at(0) below is never reached with an empty list; it also catches an account
    // sent twice.
    ASSERT_EQ(posts.size(), 1);
    // Compared byte for byte, so the order of the keys counts too. What the user left alone is
    // still sent: the description as an empty string and the detail type as 0.
    EXPECT_EQ(posts.at(0).body, QByteArray(R"({"name":"Petty cash","gl_code":"1020","description":"","account_primary_type":"asset",)"
                                           R"("account_sub_type_id":4,"detail_type_id":0})"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

TEST_P(ChartOfAccountsViewsTest, EditOpensTheFormFilledFromTheCard)
{
    start(QStringLiteral("/chart-of-accounts"));
    ASSERT_TRUE(test::waitUntil([this] { return items(QStringLiteral("accountName")).size() == 3; }));
    // The argument is the card's position counted from zero, not the account's id: 1 opens "Sales
    // revenue", whose id is 2, while id 1 belongs to the first card.
    controller()->goToEditAccount(1);
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/account-form")
                                                 && controller()->formStatus() == StatusRequest::success; }));
    test::processEvents(100);
    EXPECT_EQ(item(QStringLiteral("singleLine"), item(QStringLiteral("accountNameField")))->property("text").toString(),
              QStringLiteral("Sales revenue"));
    // The "N/A" of the card is display text only. The form gets an empty number, otherwise saving
    // the edit could send "N/A" as the code.
    EXPECT_EQ(item(QStringLiteral("singleLine"), item(QStringLiteral("accountNumberField")))->property("text").toString(), QString());
    EXPECT_EQ(item(QStringLiteral("primaryTypeBox"))->property("current").toString(), QStringLiteral("income"));
    // The sub-type and detail type the card's row names show chosen, not "Choose Sub Type".
    EXPECT_EQ(item(QStringLiteral("subTypeBox"))->property("currentIndex").toInt(), 0);
    // The card carries detail type id 9, the first and only entry of its list, hence index 0.
    // Sub-type id 4 gives index 0 in the same way.
    EXPECT_EQ(item(QStringLiteral("detailTypeBox"))->property("currentIndex").toInt(), 0);
    shoot(QStringLiteral("account-form-edit"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// An account whose answer is lost (a 504, nothing recorded), at 1366 x 768: the notice is whole
// inside the window and over none of the form, and the save button whole in sight beside it. A
// click at the middle of the save button sends the account again; refused by the server (422 with
// its reason), the form stays as typed, in place of no placeholder, and shows the reason. Lost
// again, the notice at its largest (a like record named, a message below it) still leaves the
// form and its save button in sight.
TEST_P(ChartOfAccountsViewsTest, TheNoticeIsInSightAndARefusedAccountKeepsTheFormWithTheReason)
{
    start(QStringLiteral("/chart-of-accounts"));
    // The size is fixed before anything is measured, since whether the notice and the button fit
    // depends on the height of the window.
    app->window()->resize(1366, 768);
    ASSERT_TRUE(test::waitUntil([this] { return items(QStringLiteral("accountName")).size() == 3; }));
    click(item(QStringLiteral("addAccountButton")));
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/account-form")
                                                 && controller()->formStatus() == StatusRequest::success; }));
    typeInto(item(QStringLiteral("singleLine"), item(QStringLiteral("accountNameField"))), QStringLiteral("Petty cash"));
    typeInto(item(QStringLiteral("singleLine"), item(QStringLiteral("accountNumberField"))), QStringLiteral("1020"));
    // An HTML page instead of JSON, as a gateway would send it: the answer says nothing about
    // whether the account was recorded.
    const test::ScriptedReply lost{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")};
    // Takes the place of the 200 the constructor scripted for the same method and path; the later
    // calls to on() switch the answer again between clicks.
    server.on("POST", kAccounts, lost);
    clickAsDrawn(item(QStringLiteral("saveAccountButton")));
    // Three things must hold together: the request has ended, the controller holds the change as
    // in doubt, and the notice's button exists on the page. Measuring the notice any earlier could
    // find no item.
    const auto inDoubt = [this] {
        return controller()->formStatus() != StatusRequest::loading && controller()->changeNotice()->inDoubt() && item(QStringLiteral("lookAgainButton"));
    };
    ASSERT_TRUE(test::waitUntil(inDoubt));
    test::processEvents(100);
    // The items are looked up anew at each call, because expectInSight runs twice and the form
    // goes through a refusal in between.
    const auto form = [this] {
        return QList<QQuickItem *>{item(QStringLiteral("formScroller")), item(QStringLiteral("saveAccountButton"))};
    };
    // The faults of the notice and of the save button are joined into one list, so a single
    // failure names everything that is out of place.
    const auto expectInSight = [&] {
        const QStringList faults = test::noticeOutOfSight(item(QStringLiteral("changeDoubtNotice")), app->window()->size(), form())
                                 + test::outOfSight(item(QStringLiteral("saveAccountButton")), app->window()->size());
        EXPECT_TRUE(faults.isEmpty()) << test::faultLines(faults);
    };
    expectInSight();
    shoot(QStringLiteral("account-form-in-doubt"));

    const QString why = QStringLiteral("The account number 1020 is already in use.");
    server.on("POST", kAccounts, 422, QStringLiteral(R"({"success": false, "message": "%1"})").arg(why).toUtf8());
    // The server's reason is shown word for word in both languages, so the Arabic run has this
    // English sentence on the screen as well; it is listed here as text shown as it was sent.
    shownAsSent << why;
    clickAsDrawn(item(QStringLiteral("saveAccountButton")));
    // The status was already past loading before the click, so it can't show by itself that a new
    // answer came. The filled saveError does; if the click never reached the button, the wait runs
    // out.
    ASSERT_TRUE(test::waitUntil([this] { return controller()->formStatus() != StatusRequest::loading && !controller()->saveError().isEmpty(); }))
        << "the click at the middle of the save button sent nothing";
    test::processEvents(100);
    EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/account-form"));
    ASSERT_TRUE(item(QStringLiteral("accountNameField")));
    EXPECT_EQ(item(QStringLiteral("singleLine"), item(QStringLiteral("accountNameField")))->property("text").toString(), QStringLiteral("Petty cash"));
    EXPECT_EQ(item(QStringLiteral("singleLine"), item(QStringLiteral("accountNumberField")))->property("text").toString(), QStringLiteral("1020"));
    ASSERT_TRUE(item(QStringLiteral("saveError")));
    EXPECT_EQ(item(QStringLiteral("saveError"))->property("text").toString(), why);
    shoot(QStringLiteral("account-form-refused"));

    // The third click goes out from a form that has just been refused, so the notice has to come
    // up again from that state.
    server.on("POST", kAccounts, lost);
    clickAsDrawn(item(QStringLiteral("saveAccountButton")));
    ASSERT_TRUE(test::waitUntil(inDoubt));
    test::growNoticeToItsLargest(item(QStringLiteral("changeDoubtNotice")));
    expectInSight();
    shoot(QStringLiteral("account-form-notice-at-its-largest"));
    int posts = 0;
    for (const test::RecordedRequest &r : server.requests())
        posts += r.method == QLatin1String("POST");
    // The log is not cleared in this test, so this covers all three clicks: lost, refused, lost
    // again. A fourth POST would mean the account was sent without a click.
    EXPECT_EQ(posts, 3);
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// The record of changes in doubt cannot be written (its folder's path is a file): the account is
// not sent, the notice says why, and the form adds no failure of its own under its button.
TEST_P(ChartOfAccountsViewsTest, AnAccountTheRecordCannotTakeIsToldOnce)
{
    QTemporaryDir dir;
    // A plain file named "held" stands where the record's folder should be, so no path below it
    // can be created. Unlike removed permissions, this also holds for a user with full rights.
    ASSERT_FALSE(test::fileWith(QDir(dir.path()).filePath(QStringLiteral("held")), "a file in the folder's place").isEmpty());
    ChangeRecord unwritable(QDir(dir.path()).filePath(QStringLiteral("held/changes_in_doubt.json")));
    ChangeRecord::setInstance(&unwritable);
    // Puts the default record back even when an ASSERT leaves the test early. The guard is
    // declared after the record, so it runs before the record is destroyed and no pointer to a
    // dead object stays set.
    const auto restore = qScopeGuard([] { ChangeRecord::setInstance(nullptr); });
    start(QStringLiteral("/chart-of-accounts"));
    app->window()->resize(1366, 768);
    ASSERT_TRUE(test::waitUntil([this] { return items(QStringLiteral("accountName")).size() == 3; }));
    click(item(QStringLiteral("addAccountButton")));
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/account-form")
                                                 && controller()->formStatus() == StatusRequest::success; }));
    typeInto(item(QStringLiteral("singleLine"), item(QStringLiteral("accountNameField"))), QStringLiteral("Petty cash"));
    server.clearRequests();
    clickAsDrawn(item(QStringLiteral("saveAccountButton")));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("changesInDoubtTitle")) != nullptr && controller()->formStatus() != StatusRequest::loading; }))
        << "the user is not told why nothing was sent";
    test::processEvents(100);
    EXPECT_EQ(item(QStringLiteral("changesInDoubtTitle"))->property("text").toString(), MyTranslation::tr(QStringLiteral("change_not_sent_unrecorded")));
    // The streamed text is evaluated only when the check fails, which is when the item exists, so
    // the null pointer of the passing case is not dereferenced.
    EXPECT_EQ(item(QStringLiteral("saveError")), nullptr) << item(QStringLiteral("saveError"))->property("text").toString().toStdString();
    EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/account-form"));
    // Other requests are allowed here; only a POST would mean that the account left without being
    // recorded first.
    for (const test::RecordedRequest &r : server.requests())
        EXPECT_NE(r.method, QStringLiteral("POST")) << "the account was sent";
    shoot(QStringLiteral("account-form-not-sent"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

TEST_P(ChartOfAccountsViewsTest, TheStaffDrawerOpensTheChart)
{
    start(QStringLiteral("/home_view"));
    click(item(QStringLiteral("menuButton")));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("drawerEntry_chart_of_accounts")) != nullptr; }));
    // Gives the drawer time to come to rest, so that the click lands where the entry finally lies.
    test::processEvents(400);
    click(item(QStringLiteral("drawerEntry_chart_of_accounts")));
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/chart-of-accounts")
                                                 && items(QStringLiteral("accountName")).size() == 3; }));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// Each TEST_P above runs once per value, ten runs for the five tests. The Arabic texts are chosen
// by comparing language() with "ar", so the spelling here matters.
INSTANTIATE_TEST_SUITE_P(Languages, ChartOfAccountsViewsTest, ::testing::Values("ar", "en"));

} // namespace
