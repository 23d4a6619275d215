// The report chooser and the six report screens on the real window against the loopback
// server, in Arabic and English, without a QML warning; the ledger's running balances stay
// with their rows while the list scrolls. With QALVORIN_SCREENSHOTS set to a folder, each
// screen is saved there as a picture.
#include "app/modules/report/controllers/reports_controller.h"
#include "kit/container.h"
#include "kit/router.h"
#include "support/quick_items.h"
#include "support/screen_fixture.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>

#include <gtest/gtest.h>

namespace {

// The texts of the visible labels below `root` that hold a minus before a figure.
QStringList signedTexts(QQuickItem *root)
{
    // The class between minus and digit lets the directional isolates U+2066 to U+2069 stand
    // there, so a minus written outside the isolated figure is found as well. Without the Unicode
    // option, \d matches the ASCII digits alone.
    static const QRegularExpression minusFigure(QStringLiteral("-[\\x{2066}-\\x{2069}]*\\d"));
    QStringList texts;
    for (QQuickItem *child : root->childItems()) {
        // Visibility in Qt Quick is inherited from the parent, so a hidden item can be skipped
        // with everything below it.
        if (!child->isVisible())
            continue;
        // The class is matched by name through the meta-object, which also covers types derived
        // from QQuickText and needs no private Qt header. The text is read as a property for the
        // same reason.
        if (child->inherits("QQuickText")) {
            const QString text = child->property("text").toString();
            if (minusFigure.match(text).hasMatch())
                texts << text;
        }
        // The walk goes down below text items too, depth first. `root` itself is not tested, so a
        // caller passes the screen item and gets the labels inside it.
        texts << signedTexts(child);
    }
    return texts;
}

// Whether every minus before a figure stands at the left of the figure's first digit when the
// text is laid out in a paragraph running `direction` (as a reader sees "-1,500.00", never
// "1,500.00-").
bool minusesStandLeft(const QString &text, Qt::LayoutDirection direction)
{
    QTextLayout layout(text);
    QTextOption option;
    // The paragraph direction is forced here and not derived from the text, so one string can be
    // tried both ways. A bare "-5" may change its order between the two, which is what the check
    // is looking for.
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    // The line gets no width, so nothing wraps and the x positions found below can be compared
    // with each other.
    layout.createLine();
    layout.endLayout();
    // The same pattern as in signedTexts(), with the digit captured: its start is the position of
    // the figure's first digit, past any isolate after the minus.
    static const QRegularExpression minusFigure(QStringLiteral("-[\\x{2066}-\\x{2069}]*(\\d)"));
    // Where a character is drawn, as the glyphs laid out for it.
    const auto drawnAt = [&layout](qsizetype position) {
        // The box starts null and grows by each run's rectangle. A character without glyphs leaves
        // it empty, which the loop below counts as a failure.
        QRectF box;
        for (const QGlyphRun &run : layout.glyphRuns(int(position), 1))
            box |= run.boundingRect();
        return box;
    };
    for (auto it = minusFigure.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QRectF minus = drawnAt(match.capturedStart());
        const QRectF digit = drawnAt(match.capturedStart(1));
        // Centres are compared because neighbouring glyph boxes may touch or overlap. For
        // "1,500.00-" the minus has the larger x, so the answer is false.
        if (minus.isEmpty() || digit.isEmpty() || !(minus.center().x() < digit.center().x()))
            return false;
    }
    // A text with no signed figure also ends here with true, so a caller has to make sure by other
    // means that there was something to check.
    return true;
}

const char *kReports = "/api/v1/accounting/reports";

// Each test runs once per interface language, with the language code as its parameter. The
// constructor registers the replies before a test calls start(), and show() then moves from the
// chooser to one report. Replies a test wants changed are registered before its own start().
class ReportViewsTest : public ::testing::TestWithParam<const char *>, protected test::ScreenFixture
{
protected:
    ReportViewsTest()
    {
        server.on("GET", "/api/v1/accounting/chart-of-accounts", 200,
                  kit::dumpJson({{"success", true}, {"data", {{{"id", 4}, {"name", "الصندوق"}}, {{"id", 9}, {"name", "Bank"}}}}}));
        // The books balance: credits of 10000 and 2500.5 make the 12500.5 of the debit side. Some
        // rows leave out the code, the sub-type, the debit or the credit, so the screens must also
        // cope with absent fields without a warning.
        server.on("GET", QString::fromLatin1(kReports) + "/trial-balance", 200,
                  kit::dumpJson({{"data",
                                  {{"rows",
                                    {{{"code", "1101"}, {"name", "الصندوق"}, {"account_type", "asset"}, {"account_sub_type_id", 3}, {"debit", 12500.5}, {"balance", 12500.5}},
                                     {{"name", "Owner Capital"}, {"account_type", "equity"}, {"credit", 10000}, {"balance", -10000}},
                                     {{"code", "4100"}, {"name", "المبيعات"}, {"account_type", "income"}, {"credit", 2500.5}},
                                     {{"code", "1200"}, {"name", "Receivables"}, {"account_type", "asset"}, {"account_sub_type_id", 1}, {"balance", 800}}}},
                                   {"totals", {{"debit", 12500.5}, {"credit", 12500.5}}}}}}));
        // Both sides come to 12800.5: assets of 12500.5 and 300 against a liability of 2000 and
        // equity of 10800.5.
        server.on("GET", QString::fromLatin1(kReports) + "/balance-sheet", 200,
                  kit::dumpJson({{"data",
                                  {{"assets", {{{"name", "الصندوق"}, {"sub_type", "current_assets"}, {"balance", 12500.5}},
                                               {{"name", "Stock"}, {"sub_type", "inventory"}, {"balance", 300}}}},
                                   {"liabilities", {{{"name", "Supplier loan"}, {"sub_type", "long_term_liabilities"}, {"balance", 2000}}}},
                                   {"equities", {{{"name", "Owner Capital"}, {"sub_type", "equity"}, {"balance", 10800.5}}}}}}}));
        // Sixty entries, sent newest first: row 0 is dated 2025-04-29 and row 59 2025-03-01. Every
        // third one, from row 0 on, is a credit, and the amounts run from 10 to 69. The reversed
        // order matters to the check that the ledger view begins with the oldest entry.
        kit::Json rows = kit::Json::array();
        for (int i = 0; i < 60; ++i)
            rows.push_back({{"id", i}, {"date", QDate(2025, 3, 1).addDays(59 - i).toString(Qt::ISODate).toStdString()}, {"type", i % 3 ? "debit" : "credit"},
                            {"amount", 10 + i}, {"reference", "REF-" + std::to_string(i)}});
        server.on("GET", QString::fromLatin1(kReports) + "/ledger", 200, kit::dumpJson({{"data", {{"rows", rows}}}}));
        // Here "rows" is an object keyed by "12", not a list as in the other reports. The buckets
        // 100, 50, 0, 25 and 10 add up to the total of 185.
        server.on("GET", QString::fromLatin1(kReports) + "/ageing", 200,
                  kit::dumpJson({{"data", {{"rows", {{"12", {{"name", "مؤسسة النور"}, {"<1", 100}, {"1_30", 50}, {"31_60", 0}, {"61_90", 25}, {">90", 10}, {"total_due", 185}}}}}}}}));
    }

    void start(const char *language)
    {
        // The controller is looked up anew at each poll and may not be registered yet, hence the
        // null check before asking whether the accounts are still loading.
        ScreenFixture::start(QStringLiteral("/reports"), language, [this] { return reports() && !reports()->accountsLoading(); });
    }

    ReportsController *reports() { return kit::Container::instance().find<ReportsController>(); }

    // Shows the report of `type` and waits for its screen.
    void show(const char *type, const char *screen)
    {
        // The type is set before showReport(), which takes no argument and so depends on it.
        reports()->setReportType(QString::fromLatin1(type));
        reports()->showReport();
        // Polls for at most 300 rounds and stops as soon as the screen's item exists. The ASSERT
        // below needs this function to return void, and when it fails it leaves show() alone, not
        // the calling test.
        for (int i = 0; i < 300 && !item(QString::fromLatin1(screen)); ++i)
            test::processEvents(10);
        ASSERT_TRUE(item(QString::fromLatin1(screen))) << screen;
    }

};

TEST_P(ReportViewsTest, EveryReportShowsWithoutWarnings)
{
    const QString language = QString::fromLatin1(GetParam());
    start(GetParam());
    ASSERT_TRUE(item(QStringLiteral("ReportsView")));
    // The account box is looked for once the ledger is the chosen type, so the type is set and
    // events are processed before the check and the picture.
    reports()->setReportType(QStringLiteral("ledger"));
    test::processEvents(50);
    EXPECT_TRUE(item(QStringLiteral("accountBox")));
    shoot(QStringLiteral("reports_chooser_") + language);

    // The ledger stands last on purpose: the loop does not go back from it, and the scrolling
    // check below works on its open list.
    const std::pair<const char *, const char *> screens[] = {
        {"trial_balance", "TrialBalanceView"}, {"balance_sheet", "BalanceSheetView"}, {"aging_ar", "AgingReportView"},
        {"owner_equity", "OwnerEquityView"},   {"cash_flow", "CashFlowView"},         {"ledger", "LedgerView"},
    };
    for (const auto &[type, screen] : screens) {
        SCOPED_TRACE(screen);
        show(type, screen);
        shoot(QString::fromLatin1(screen) + QLatin1Char('_') + language);
        if (QString::fromLatin1(type) != QLatin1String("ledger"))
            kit::Container::instance().find<kit::Router>()->back();
        test::processEvents(50);
    }

    // The running balances belong to the rows: scrolling down and back shows the same texts.
    QQuickItem *list = item(QStringLiteral("ledgerRows"));
    ASSERT_TRUE(list);
    const QVariantList before = reports()->ledgerView();
    // Far enough to move the first rows out of the view, so that coming back to 0 has to show them
    // again. The comparison covers the whole list of row maps, not just the rows on screen.
    list->setProperty("contentY", 1500);
    test::processEvents(50);
    list->setProperty("contentY", 0);
    test::processEvents(50);
    EXPECT_EQ(reports()->ledgerView(), before);
    // The view puts a row of its own ahead of the entries, dated the day before the period starts.
    // The entries follow from index 1, oldest first, although the server sent them newest first.
    EXPECT_EQ(before.first().toMap().value("date").toString(), reports()->startDate().addDays(-1).toString(Qt::ISODate));
    EXPECT_EQ(before.at(1).toMap().value("date").toString(), QStringLiteral("2025-03-01"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// The export button's tooltip is no dialog: the first Esc after it shows goes back.
TEST_P(ReportViewsTest, EscGoesBackAtOnceWhileTheExportTooltipShows)
{
    start(GetParam());
    show("trial_balance", "TrialBalanceView");
    QQuickItem *exportButton = item(QStringLiteral("exportButton"));
    ASSERT_TRUE(exportButton);
    QQuickItem *overlay = nullptr;
    // The overlay that holds open popups is a child of the window's content item. It is found by
    // class name, as its type is not public.
    for (QQuickItem *child : app->window()->contentItem()->childItems())
        if (child->inherits("QQuickOverlay"))
            overlay = child;
    ASSERT_TRUE(overlay);
    // Visibility is what counts, since a popup's item may lie in the overlay while hidden.
    const auto tooltipShown = [overlay] {
        const QList<QQuickItem *> popups = overlay->childItems();
        return std::any_of(popups.cbegin(), popups.cend(), [](QQuickItem *popup) { return popup->isVisible(); });
    };
    // The button's tooltip shows (as the pointer resting on it shows it).
    QQmlExpression showTip(qmlContext(exportButton), exportButton, QStringLiteral("ToolTip.show(ToolTip.text)"));
    showTip.evaluate();
    ASSERT_FALSE(showTip.hasError()) << showTip.error().toString().toStdString();
    ASSERT_TRUE(test::waitUntil(tooltipShown)) << "no tooltip over the export button";

    // Sent once, and not before the tooltip is known to be visible; otherwise the test would pass
    // without trying the case it is about.
    QTest::keyClick(app->window(), Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([this] { return item(QStringLiteral("TrialBalanceView")) == nullptr; })) << "the first Esc was swallowed";
    EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/reports"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// The period's picker shows the year, the month and the day as plain numbers in both
// languages: "2025", never "2,025" or "٢٬٠٢٥".
TEST_P(ReportViewsTest, ThePeriodPickerShowsTheYearUngrouped)
{
    start(GetParam());
    // A one-digit month and day also show that no leading zero is added: "3" and "7", not "03" and
    // "07".
    reports()->setStartDate(QDate(2025, 3, 7));
    test::processEvents(50);
    QQuickItem *button = item(QStringLiteral("dateButton"), item(QStringLiteral("fromDate")));
    ASSERT_TRUE(button);
    // mouseClick() takes window coordinates, so the button's centre is mapped from the item to the
    // scene first.
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("yearSpin")) != nullptr; }));
    test::processEvents(300);
    // displayText is the string after the spin box has formatted its value, where grouping or
    // other digits would appear; the value itself would be 2025 either way.
    const std::pair<const char *, const char *> parts[] = {{"yearSpin", "2025"}, {"monthSpin", "3"}, {"daySpin", "7"}};
    for (const auto &[name, shown] : parts)
        EXPECT_EQ(item(QString::fromLatin1(name))->property("displayText").toString(), QString::fromLatin1(shown)) << name;
    // Its buttons speak the interface language.
    const bool arabic = QString::fromLatin1(GetParam()) == QLatin1String("ar");
    for (const QString &label : {arabic ? QStringLiteral("حسناً") : QStringLiteral("OK"), arabic ? QStringLiteral("إلغاء") : QStringLiteral("Cancel")})
        EXPECT_TRUE(test::visibleItemWhere(app->window()->contentItem(), [&label](QQuickItem *shown) {
            return shown->inherits("QQuickAbstractButton") && shown->property("text").toString() == label;
        })) << label.toStdString();
    shoot(QStringLiteral("reports_period_picker_") + QString::fromLatin1(GetParam()));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// Negative figures on every report screen read "-1,500.00" in both languages: the owner's
// drawings on the balance sheet, a loss in the statements, a customer's credit in the ageing,
// an account in credit in the ledger.
TEST_P(ReportViewsTest, NegativeAmountsKeepTheirMinusAtTheLeft)
{
    const bool arabic = QString::fromLatin1(GetParam()) == QLatin1String("ar");
    // Income of 2500.5 against an expense of 5000 gives a loss of 2499.5. The totals still agree
    // with the rows: debits 1000 + 1500 + 5000 = 7500, credits 3000 + 2500.5 = 5500.5.
    server.on("GET", QString::fromLatin1(kReports) + "/trial-balance", 200,
              kit::dumpJson({{"data",
                              {{"rows",
                                {{{"code", "1101"}, {"name", "الصندوق"}, {"account_type", "asset"}, {"account_sub_type_id", 3}, {"debit", 1000}, {"balance", -2000}},
                                 {{"name", "Owner Capital"}, {"account_type", "equity"}, {"credit", 3000}, {"balance", -3000}},
                                 {{"name", "Owner Drawings"}, {"account_type", "equity"}, {"debit", 1500}, {"balance", 1500}},
                                 {{"code", "4100"}, {"name", "المبيعات"}, {"account_type", "income"}, {"credit", 2500.5}},
                                 {{"code", "5100"}, {"name", "Rent"}, {"account_type", "expense"}, {"debit", 5000}}}},
                               {"totals", {{"debit", 7500}, {"credit", 5500.5}}}}}}));
    // Equity is 2000 - 1500 = 500, equal to the assets, so the drawings are the one negative
    // balance in this reply.
    server.on("GET", QString::fromLatin1(kReports) + "/balance-sheet", 200,
              kit::dumpJson({{"data",
                              {{"assets", {{{"name", "الصندوق"}, {"sub_type", "current_assets"}, {"balance", 500}}}},
                               {"equities", {{{"name", "Owner Capital"}, {"sub_type", "equity"}, {"balance", 2000}},
                                             {{"name", "Owner Drawings"}, {"sub_type", "equity"}, {"balance", -1500}}}}}}}));
    server.on("GET", QString::fromLatin1(kReports) + "/ageing", 200,
              kit::dumpJson({{"data", {{"rows", {{"12", {{"name", "مؤسسة النور"}, {"<1", -250}, {"1_30", 0}, {"31_60", 0}, {"61_90", 0}, {">90", 0}, {"total_due", -250}}}}}}}}));
    server.on("GET", QString::fromLatin1(kReports) + "/ledger", 200,
              kit::dumpJson({{"data", {{"rows", {{{"id", 1}, {"date", "2025-03-02"}, {"type", "credit"}, {"amount", 1234.5}, {"reference", "REF-1"}}}}}}}));
    start(GetParam());
    const QString lri(QChar(0x2066)), pdi(QChar(0x2069));
    // The isolate pair encloses the minus together with the figure, which keeps the sign at the
    // left in a right-to-left paragraph. The currency stays outside it, after the figure in Arabic
    // and before it in English.
    const QString drawings = arabic ? lri + "-1,500.00" + pdi + " ر.س" : "SAR " + lri + "-1,500.00" + pdi;
    const std::pair<const char *, const char *> screens[] = {
        {"balance_sheet", "BalanceSheetView"}, {"aging_ar", "AgingReportView"}, {"owner_equity", "OwnerEquityView"},
        {"cash_flow", "CashFlowView"},         {"ledger", "LedgerView"},
    };
    for (const auto &[type, screen] : screens) {
        SCOPED_TRACE(screen);
        show(type, screen);
        test::processEvents(50);
        // The empty check comes first, because the loop over the texts would otherwise pass on a
        // screen that shows no negative figure.
        const QStringList texts = signedTexts(item(QString::fromLatin1(screen)));
        EXPECT_FALSE(texts.isEmpty()) << "no negative figure shown";
        for (const QString &text : texts) {
            // Both directions are tried in both languages, so a text may not rely on the direction
            // of the paragraph it happens to stand in.
            EXPECT_TRUE(minusesStandLeft(text, Qt::RightToLeft)) << text.toStdString();
            EXPECT_TRUE(minusesStandLeft(text, Qt::LeftToRight)) << text.toStdString();
        }
        if (QString::fromLatin1(type) == QLatin1String("balance_sheet")) {
            EXPECT_TRUE(texts.contains(drawings)) << texts.join(" | ").toStdString();
        }
        shoot(QString::fromLatin1(screen) + QStringLiteral("_negative_") + QString::fromLatin1(GetParam()));
        // Back to the chooser after each screen, the ledger included, since nothing after the loop
        // needs it open.
        kit::Container::instance().find<kit::Router>()->back();
        test::processEvents(50);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ReportViewsTest, ::testing::Values("ar", "en"));

} // namespace
