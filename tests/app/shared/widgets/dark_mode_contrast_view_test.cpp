// Text in dark mode stays readable (WCAG AA, 4.5:1) where colour carries meaning: the ageing
// report's coloured cells, the staff home's new-invoice tile and its percentages, and the
// debt and payment tabs of the ledger's transaction form. Each text is measured against what
// the window draws under it.
#include "app/modules/auth/views/theme/app_theme.h"
#include "app/modules/report/controllers/reports_controller.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/router.h"
#include "support/contrast.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

constexpr double kAA = 4.5;

class DarkModeContrastTest : public ::testing::TestWithParam<const char *>, protected test::ScreenFixture
{
protected:
    DarkModeContrastTest()
    {
        env.keyValue().write(QStringLiteral("isDarkMode"), kit::Json(true));
        server.on("GET", "/api/v1/accounting/chart-of-accounts", 200, R"({"success": true, "data": [{"id": 4, "name": "Cash"}]})");
        server.on("GET", "/api/v1/accounting/reports/ageing", 200,
                  R"({"data": {"rows": {"12": {"name": "مؤسسة النور", "<1": 100, "1_30": 50, "31_60": 40, "61_90": 25, ">90": 10, "total_due": 225}}}})");
        server.on("GET", "/api/v1/accounting/dashboard", 200,
                  R"({"success": true, "data": {
                      "header_stats": {"total_balance": 48250.75, "total_income": 125000, "total_expenses": 76749.25, "total_profit": 48250.75},
                      "quick_stats": {"total_invoices_count": 36, "outstanding_debts": 4200, "active_customers_count": 18, "due_zakat": 1206},
                      "recent_transactions": [{"title": "إيجار المحل", "category": "expense", "amount": 3000, "date": "2026-03-01", "is_income": false}],
                      "recent_invoices": [{"type": "sale", "title": "INV-0041", "subtitle": "مؤسسة النور", "amount": 1250.5, "is_income": true}],
                      "performance_chart": [{"month_key": "2026-03", "revenue": 43000, "expenses": 25249.25}],
                      "performance_metrics": {"performance_this_month_text": "12%", "performance_this_month_progress": 0.12,
                                              "new_customers_this_month_text": "3", "new_customers_this_month_progress": 0.3,
                                              "paid_invoices_percentage_text": "80%", "paid_invoices_percentage_progress": 0.8}}})");
    }

    // Every visible text item under `root` (the texts of its controls included).
    static void texts(QQuickItem *root, QList<QQuickItem *> &out)
    {
        for (QQuickItem *child : root->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->inherits("QQuickText") && !child->property("text").toString().isEmpty())
                out << child;
            texts(child, out);
        }
    }
    QList<QQuickItem *> textsUnder(QQuickItem *root) const
    {
        QList<QQuickItem *> out;
        if (root)
            texts(root, out);
        return out;
    }

    void expectReadable(const QList<QQuickItem *> &shown, const char *where)
    {
        SCOPED_TRACE(where);
        ASSERT_FALSE(shown.isEmpty());
        const QColor window = AppTheme::instance().current()->pageBackground();
        for (const QQuickItem *text : shown) {
            const double ratio = test::textContrast(text, window);
            EXPECT_GE(ratio, kAA) << '"' << text->property("text").toString().toStdString() << "\" "
                                  << text->property("color").value<QColor>().name(QColor::HexArgb).toStdString() << " at " << ratio;
        }
    }

    void go(const QString &route, const QString &screen)
    {
        kit::Container::instance().find<kit::Router>()->toNamed(route);
        ASSERT_TRUE(test::waitUntil([&] { return item(screen) != nullptr; }));
        test::processEvents(100);
    }
};

TEST_P(DarkModeContrastTest, ColouredTextIsReadable)
{
    start(QStringLiteral("/reports"), GetParam(), [] { return kit::Container::instance().isRegistered<ReportsController>(); });
    ASSERT_TRUE(AppTheme::instance().isDark());

    // The ageing buckets' grounds.
    auto *reports = kit::Container::instance().find<ReportsController>();
    ASSERT_TRUE(reports);
    reports->setReportType(QStringLiteral("aging_ar"));
    reports->showReport();
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("AgingReportView")) && item(QStringLiteral("reportCell"), item(QStringLiteral("agingRows"))); }));
    test::processEvents(300);
    QList<QQuickItem *> cells;
    for (QQuickItem *text : textsUnder(item(QStringLiteral("agingRows"))))
        cells << text;
    EXPECT_EQ(cells.size(), 7);
    expectReadable(cells, "ageing cells");
    shoot(QStringLiteral("dark-ageing-") + QLatin1String(GetParam()));

    // The staff home: the new-invoice tile and the percentages.
    go(QStringLiteral("/home_view"), QStringLiteral("newInvoiceButton"));
    expectReadable(textsUnder(item(QStringLiteral("newInvoiceButton"))), "new-invoice tile");
    QList<QQuickItem *> percentages;
    for (QQuickItem *value : textsUnder(app->window()->contentItem()))
        if (value->objectName() == QLatin1String("metricValue"))
            percentages << value;
    EXPECT_EQ(percentages.size(), 3);
    expectReadable(percentages, "percentages");
    shoot(QStringLiteral("dark-home-") + QLatin1String(GetParam()));

    // The transaction form's tabs, the payment ("owed to him") chosen and not.
    go(QStringLiteral("/add-personal-transaction"), QStringLiteral("creditTypeButton"));
    for (const bool payment : {true, false}) {
        SCOPED_TRACE(payment ? "payment chosen" : "debt chosen");
        QQuickItem *tab = item(QString::fromLatin1(payment ? "creditTypeButton" : "debtTypeButton"));
        ASSERT_TRUE(tab);
        QMetaObject::invokeMethod(tab, "clicked");
        test::processEvents(300);
        expectReadable(textsUnder(item(QStringLiteral("creditTypeButton"))), "payment tab");
        expectReadable(textsUnder(item(QStringLiteral("debtTypeButton"))), "debt tab");
    }
    shoot(QStringLiteral("dark-transaction-form-") + QLatin1String(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Languages, DarkModeContrastTest, ::testing::Values("ar", "en"));

} // namespace
