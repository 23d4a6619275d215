// The journal screens on the real window: the list and the details of an entry, and the
// new-entry form with its lines editor (what the amount fields keep of what is typed, one
// side emptied by the other, the delete buttons, the totals, and the balance rule before
// anything is sent).
#include "app/core/functions/user_feedback.h"
#include "app/modules/journal_entries/controllers/journal_entries_controller.h"
#include "kit/container.h"
#include "kit/router.h"
#include "support/auth_fixture.h"
#include "support/language_screen_test.h"
#include "support/notice_in_sight.h"
#include "support/quick_items.h"

#include <QDate>
#include <QQuickWindow>

namespace {

using feedback::Kind;

const QString kEntries = QStringLiteral("/api/v1/accounting/journal-entries");

class JournalViewsTest : public test::LanguageScreenTest
{
protected:
    JournalViewsTest()
    {
        server.on("GET", kEntries, 200,
                  R"({"data": [
                      {"id": 5, "ref_no": "JV-2026-005", "date": "2026-03-05 10:20:00", "lines": []},
                      {"id": 6, "date": "2026-03-06", "lines": []}]})");
        server.on("GET", kEntries + QStringLiteral("/6"), 200,
                  R"({"success": true, "data": {"id": 6, "date": "2026-03-06", "note": "إيجار مارس", "lines": [
                      {"account_id": 3, "account_name": "مصروف الإيجار", "type": "debit", "amount": 1500, "description": "March"},
                      {"account_id": 1, "type": "credit", "amount": 1499.99},
                      {"account_id": 7, "account_name": "Zero line", "debit": 0, "credit": 0}]}})");
        server.on("GET", "/api/v1/accounting/chart-of-accounts", 200,
                  R"({"success": true, "data": [
                      {"id": 1, "name": "الصندوق", "type": "asset", "status": "active"},
                      {"id": 3, "name": "مصروف الإيجار", "type": "expense", "status": "active"}]})");
        server.on("POST", kEntries, 201, R"({"success": true})");
    }

    JournalEntriesControllerImpl *controller() const { return kit::Container::instance().find<JournalEntriesControllerImpl>(); }
    QQuickItem *field(int line, const char *name) const
    {
        return item(QString::fromLatin1(name), item(QStringLiteral("lineRow%1").arg(line)));
    }
    QString text(int line, const char *name) const { return field(line, name)->property("text").toString(); }
    // The entries opened (at `size` when given) and a new entry's form with two lines.
    void openFormWithTwoLines(QSize size = {})
    {
        start(QStringLiteral("/journal-entries"));
        if (size.isValid())
            app->window()->resize(size);
        ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->listStatus() == StatusRequest::success; }));
        click(item(QStringLiteral("addEntryButton")));
        ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/journal-entry-form")
                                                     && controller()->accounts().size() == 2; }));
        click(item(QStringLiteral("addLine")));
        click(item(QStringLiteral("addLine")));
        ASSERT_NE(item(QStringLiteral("lineRow1")), nullptr);
    }
};

TEST_P(JournalViewsTest, ListsTheEntriesAndShowsOne)
{
    start(QStringLiteral("/journal-entries"));
    ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->listStatus() == StatusRequest::success; }));
    test::processEvents(50);
    EXPECT_EQ(item(QStringLiteral("noEntries")), nullptr);
    // No row ever lies under the add button: the list ends above it, at rest and scrolled.
    QQuickItem *list = item(QStringLiteral("entryList"));
    QQuickItem *add = item(QStringLiteral("addEntryButton"));
    ASSERT_TRUE(list && add);
    EXPECT_GE(test::roomAboveButton(list, add), 0);
    shoot(QStringLiteral("journal-entries"));

    controller()->goToDetails(6);
    ASSERT_TRUE(test::waitUntil([this] { return controller()->detailsStatus() == StatusRequest::success; }));
    test::processEvents(50);
    EXPECT_EQ(item(QStringLiteral("entryTitle"))->property("text").toString(), QStringLiteral("JE-6"));
    EXPECT_EQ(item(QStringLiteral("balanceStatus"))->property("text").toString(),
              language() == QLatin1String("ar") ? QStringLiteral("غير متوازن") : QStringLiteral("Unbalanced"));
    shoot(QStringLiteral("journal-entry-details"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

TEST_P(JournalViewsTest, TheLinesEditorFiltersAmountsAndTheBalanceRuleGuardsTheSave)
{
    ASSERT_NO_FATAL_FAILURE(openFormWithTwoLines());

    // What the amount fields keep of what is typed: digits, one point, two decimals.
    const struct {
        const char *typed;
        const char *kept;
    } cases[] = {{"12.345", "12.34"}, {"abc", ""}, {"7a.5", "7.5"}, {"0.", "0."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QMetaObject::invokeMethod(field(0, "debitField"), "clear");
        controller()->setLineDebit(0, QString());
        typeInto(field(0, "debitField"), QString::fromLatin1(c.typed));
        EXPECT_EQ(text(0, "debitField"), QString::fromLatin1(c.kept));
    }

    // An amount on one side empties the other side's field; 0 leaves it as it is.
    typeInto(field(1, "creditField"), QStringLiteral("20"));
    typeInto(field(1, "debitField"), QStringLiteral("0"));
    EXPECT_EQ(text(1, "creditField"), QStringLiteral("20"));
    typeInto(field(1, "debitField"), QStringLiteral("5"));
    EXPECT_EQ(text(1, "creditField"), QString());
    EXPECT_EQ(controller()->lines().at(1).credit.toFixed(2), QStringLiteral("0.00"));

    // Two lines cannot lose one; three can.
    EXPECT_FALSE(field(0, "removeLine")->isEnabled());
    click(item(QStringLiteral("addLine")));
    EXPECT_TRUE(field(0, "removeLine")->isEnabled());
    click(field(2, "removeLine"));
    EXPECT_EQ(item(QStringLiteral("lineRow2")), nullptr);

    // Debits 50.00 against credits 80.00: a difference of -30.00 in red.
    QMetaObject::invokeMethod(field(0, "debitField"), "clear");
    typeInto(field(0, "creditField"), QStringLiteral("80"));
    QMetaObject::invokeMethod(field(1, "debitField"), "clear");
    typeInto(field(1, "debitField"), QStringLiteral("50"));
    EXPECT_EQ(item(QStringLiteral("difference"))->property("text").toString(), QStringLiteral("-30.00"));
    EXPECT_FALSE(controller()->isBalanced());

    // A cent off is refused with the fixed message, and nothing is sent.
    controller()->setDate(QStringLiteral("2026-03-07"));
    controller()->setLineAccount(0, 1);
    controller()->setLineAccount(1, 3);
    QMetaObject::invokeMethod(field(0, "creditField"), "clear");
    typeInto(field(0, "creditField"), QStringLiteral("100.01"));
    QMetaObject::invokeMethod(field(1, "debitField"), "clear");
    typeInto(field(1, "debitField"), QStringLiteral("100"));
    shoot(QStringLiteral("journal-entry-form-unbalanced"));
    test::NoticeCapture notices;
    server.clearRequests();
    click(item(QStringLiteral("createEntryButton")));
    test::processEvents(100);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, QStringLiteral("Error"), QStringLiteral("القيد غير متوازن")));
    EXPECT_EQ(server.requestCount(), 0);

    // Balanced: the entry goes out and the form closes onto the list.
    QMetaObject::invokeMethod(field(0, "creditField"), "clear");
    typeInto(field(0, "creditField"), QStringLiteral("100"));
    EXPECT_TRUE(controller()->isBalanced());
    shoot(QStringLiteral("journal-entry-form-balanced"));
    click(item(QStringLiteral("createEntryButton")));
    ASSERT_TRUE(test::waitUntil([this] { return app->router().currentRoute() == QLatin1String("/journal-entries"); }));
    bool posted = false;
    for (const test::RecordedRequest &r : server.requests())
        if (r.method == QLatin1String("POST"))
            posted = r.body == QByteArray(R"({"date":"2026-03-07","lines":[{"account_id":1,"credit":100.0},{"account_id":3,"debit":100.0}]})");
    EXPECT_TRUE(posted);
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// An entry whose answer is lost, at 1366 x 768: the notice, its text and its buttons are whole
// inside the window (no line cut at its edge) and over none of the form, also at its largest,
// and the save button is reached.
TEST_P(JournalViewsTest, TheNoticeOfAnEntryInDoubtIsWholeInSight)
{
    ASSERT_NO_FATAL_FAILURE(openFormWithTwoLines(QSize(1366, 768)));
    controller()->setDate(QStringLiteral("2026-03-07"));
    controller()->setLineAccount(0, 1);
    controller()->setLineAccount(1, 3);
    typeInto(field(0, "creditField"), QStringLiteral("100"));
    typeInto(field(1, "debitField"), QStringLiteral("100"));
    server.on("POST", kEntries, test::ScriptedReply{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")});
    click(item(QStringLiteral("createEntryButton")));
    ASSERT_TRUE(test::waitUntil([this] { return controller()->saveNotice()->inDoubt() && item(QStringLiteral("lookAgainButton"))
                                                 && controller()->formStatus() != StatusRequest::loading; }));
    test::processEvents(100);
    EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/journal-entry-form"));
    EXPECT_EQ(test::noticeOutOfSight(item(QStringLiteral("changeDoubtNotice")), app->window()->size(),
                                     {item(QStringLiteral("formScroller")), item(QStringLiteral("createEntryButton"))}),
              QStringList());
    shoot(QStringLiteral("journal-entry-form-in-doubt"));
    {
        const QStringList faults = test::largestNoticeFaults(item(QStringLiteral("changeDoubtNotice")), app->window()->size(), {item(QStringLiteral("formScroller"))},
                                                             item(QStringLiteral("createEntryButton")));
        EXPECT_TRUE(faults.isEmpty()) << "at its largest:\n" << test::faultLines(faults);
    }
    shoot(QStringLiteral("journal-entry-form-notice-at-its-largest"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

TEST_P(JournalViewsTest, TheFormShowsItsRulesMessages)
{
    start(QStringLiteral("/journal-entries"));
    ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->listStatus() == StatusRequest::success; }));
    controller()->goToCreateEntry();
    ASSERT_TRUE(test::waitUntil([this] { return controller()->accounts().size() == 2; }));
    controller()->addLine();
    controller()->addLine();
    click(item(QStringLiteral("createEntryButton")));
    EXPECT_EQ(controller()->dateError(), QStringLiteral("Date is required"));
    EXPECT_EQ(controller()->lineControllers().at(0)->accountError(), QStringLiteral("مطلوب"));
    shoot(QStringLiteral("journal-entry-form-rules"));

    // The calendar opens on today; a day tapped and confirmed becomes the entry's date.
    click(item(QStringLiteral("dateField")));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("day15")) != nullptr; }));
    test::processEvents(300);
    click(item(QStringLiteral("day15")));
    shoot(QStringLiteral("journal-date-picker"));
    // Its month arrows, as drawn, point out toward their own sides.
    const QString arrows = test::monthArrowsFault(item(QStringLiteral("previousMonth")), item(QStringLiteral("nextMonth")), language() == QLatin1String("ar"));
    EXPECT_TRUE(arrows.isEmpty()) << arrows.toStdString();
    // The calendar reads in the user's language: its buttons, and weekday names that stay
    // within their columns.
    const bool arabic = language() == QLatin1String("ar");
    QQuickItem *ok = item(QStringLiteral("okButton"));
    QQuickItem *cancel = item(QStringLiteral("cancelButton"));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->property("text").toString(), arabic ? QStringLiteral("حسناً") : QStringLiteral("OK"));
    EXPECT_EQ(cancel->property("text").toString(), arabic ? QStringLiteral("إلغاء") : QStringLiteral("Cancel"));
    for (int day = 0; day < 7; ++day) {
        QQuickItem *name = item(QStringLiteral("weekday%1").arg(day));
        ASSERT_TRUE(name) << day;
        EXPECT_LE(name->property("contentWidth").toReal(), name->width()) << name->property("text").toString().toStdString();
    }
    click(ok);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(controller()->date(), QDate(today.year(), today.month(), 15).toString(Qt::ISODate));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, JournalViewsTest, ::testing::Values("ar", "en"));

} // namespace
