// Text in dark mode stays readable (WCAG AA, 4.5:1) where colour carries meaning: the ageing
// report's coloured cells, the staff home's new-invoice tile and its percentages, the debt and
// payment tabs of the ledger's transaction form, the transfers' edit pencils, a notice's two
// lines, the cash-flow and equity statements' amounts, the ledger's avatars and the debt
// comparison's chips. Each text is measured against what the window draws under it. A dialog,
// a popup and a drawer darken the dark page they open over.
#include "app/modules/auth/views/theme/app_theme.h"
#include "app/core/functions/pickers.h"
#include "app/core/services/dialog_host.h"
#include "app/core/services/snackbar_service.h"
#include "app/modules/report/controllers/reports_controller.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/contrast.h"
#include "support/screen_fixture.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr double kAA = 4.5;
// Icons and large figures: marks that need less than running text.
constexpr double kMarks = 3;

class DarkModeContrastTest : public ::testing::TestWithParam<const char *>, protected test::ScreenFixture
{
protected:
    DarkModeContrastTest()
    {
        env.keyValue().write(QStringLiteral("isDarkMode"), kit::Json(true));
        server.on("GET", "/api/v1/accounting/chart-of-accounts", 200, R"({"success": true, "data": [{"id": 4, "name": "Cash"}]})");
        server.on("GET", "/api/v1/accounting/reports/ageing", 200,
                  R"({"data": {"rows": {"12": {"name": "مؤسسة النور", "<1": 100, "1_30": 50, "31_60": 40, "61_90": 25, ">90": 10, "total_due": 225}}}})");
        server.on("GET", "/api/v1/accounting/transfers", 200,
                  R"({"success": true, "data": [{"id": 7, "ref_no": "TR-0007", "date": "2026-03-05", "amount": 1500, "from_account": "الصندوق",
                                                 "to_account": "Bank", "added_by": "سارة"}]})");
        server.on("GET", "/api/v1/accounting/reports/trial-balance", 200,
                  R"({"data": {"rows": [{"code": "1101", "name": "الصندوق", "account_type": "asset", "account_sub_type_id": 3, "debit": 12500.5, "balance": 12500.5},
                                        {"name": "Owner Capital", "account_type": "equity", "credit": 10000, "balance": -10000},
                                        {"code": "4100", "name": "المبيعات", "account_type": "income", "credit": 2500.5},
                                        {"code": "1200", "name": "Receivables", "account_type": "asset", "account_sub_type_id": 1, "balance": 800}],
                               "totals": {"debit": 12500.5, "credit": 12500.5}}})");
        server.on("GET", "/api/v1/accounting/reports/balance-sheet", 200,
                  R"({"data": {"assets": [{"name": "الصندوق", "sub_type": "current_assets", "balance": 12500.5}],
                               "liabilities": [], "equities": [{"name": "Owner Capital", "sub_type": "equity", "balance": 10800.5}]}})");
        server.on("GET", "/api/v1/personal-ledger", 200, R"({"success":true,"data":{
            "currency_balances":[{"currency":"SAR","total_debt":1250.5,"total_credit":300}],
            "contacts":[{"id":1,"name":"علي أحمد","phone":"0501","balances":{"SAR":-12.5}},{"id":2,"name":"Salem","phone":"0552","balances":{"SAR":250}}]}})");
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

    QList<QQuickItem *> textsUnder(QQuickItem *root) const { return test::visibleTexts(root); }

    // Text at 4.5:1; with `iconsAsMarks`, icons at 3:1.
    void expectReadable(const QList<QQuickItem *> &shown, const char *where, bool iconsAsMarks = false)
    {
        SCOPED_TRACE(where);
        ASSERT_FALSE(shown.isEmpty());
        const QColor window = AppTheme::instance().current()->pageBackground();
        for (const QQuickItem *text : shown) {
            const double ratio = test::textContrast(text, window);
            EXPECT_GE(ratio, iconsAsMarks && test::isIcon(text) ? kMarks : kAA) << '"' << text->property("text").toString().toStdString() << "\" "
                                  << text->property("color").value<QColor>().name(QColor::HexArgb).toStdString() << " at " << ratio;
        }
    }

    // Every visible item of that name.
    QList<QQuickItem *> named(const QString &name) const
    {
        QList<QQuickItem *> out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *root) {
            for (QQuickItem *child : root->childItems()) {
                if (!child->isVisible())
                    continue;
                if (child->objectName() == name)
                    out << child;
                walk(child);
            }
        };
        walk(app->window()->contentItem());
        return out;
    }

    void showReport(const char *type, const char *screen)
    {
        auto *reports = kit::Container::instance().find<ReportsController>();
        ASSERT_TRUE(reports);
        reports->setReportType(QString::fromLatin1(type));
        reports->showReport();
        ASSERT_TRUE(test::waitUntil([&] { return item(QString::fromLatin1(screen)) && item(QStringLiteral("statementAmount")); })) << screen;
        test::processEvents(300);
    }

    // The layer the window's overlay lays under the popup that holds `inside`: the overlay
    // stacks a popup's dimming layer right below the popup.
    static QQuickItem *scrimUnder(QQuickItem *inside)
    {
        QQuickItem *popup = inside;
        while (popup && popup->parentItem() && !popup->parentItem()->inherits("QQuickOverlay"))
            popup = popup->parentItem();
        if (!popup || !popup->parentItem())
            return nullptr;
        const QList<QQuickItem *> layers = popup->parentItem()->childItems();
        const qsizetype at = layers.indexOf(popup);
        return at > 0 && !layers[at - 1]->inherits("QQuickPopupItem") ? layers[at - 1] : nullptr;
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

TEST_P(DarkModeContrastTest, TheOfficesFiguresAndNoticesAreReadable)
{
    start(QStringLiteral("/transfers"), GetParam(), [this] { return item(QStringLiteral("editTransfer")) != nullptr; });
    ASSERT_TRUE(AppTheme::instance().isDark());
    QList<QQuickItem *> pencils;
    for (QQuickItem *button : named(QStringLiteral("editTransfer")))
        pencils << textsUnder(button);
    expectReadable(pencils, "transfers' edit pencils");

    // A notice's title and its second line, on the notice's card.
    SnackbarService::error(QStringLiteral("error_title"), QStringLiteral("load_failed"));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("snackbarMessage")) != nullptr; }));
    test::processEvents(400);
    expectReadable({item(QStringLiteral("snackbarTitle")), item(QStringLiteral("snackbarMessage"))}, "notice");
    shoot(QStringLiteral("dark-transfers-") + QLatin1String(GetParam()));

    // The statements' amounts, gains and losses.
    go(QStringLiteral("/reports"), QStringLiteral("ReportsView"));
    for (const auto &[type, screen] : {std::pair{"cash_flow", "CashFlowView"}, std::pair{"owner_equity", "OwnerEquityView"}}) {
        SCOPED_TRACE(screen);
        ASSERT_NO_FATAL_FAILURE(showReport(type, screen));
        QList<QQuickItem *> amounts;
        for (QQuickItem *amount : named(QStringLiteral("statementAmount")))
            amounts << amount;
        expectReadable(amounts, screen);
        shoot(QStringLiteral("dark-%1-%2").arg(QLatin1String(screen), QLatin1String(GetParam())));
        kit::Container::instance().find<kit::Router>()->back();
        test::processEvents(100);
    }
}

// The customer's ledger: each contact's avatar, its initial on the primary colour's tint.
TEST_P(DarkModeContrastTest, TheLedgersAvatarsAreReadable)
{
    env.prefs().setString("token", "tok");
    env.prefs().setString("user_type", "customer");
    start(QStringLiteral("/customer-home"), GetParam(), [this] { return item(QStringLiteral("contactRow_2")) != nullptr; });
    test::processEvents(1200); // the rows' entrance
    const QList<QQuickItem *> avatars = named(QStringLiteral("avatar"));
    EXPECT_EQ(avatars.size(), 2);
    expectReadable(avatars, "avatars");
    shoot(QStringLiteral("dark-ledger-") + QLatin1String(GetParam()));
}

// The debt comparison's chosen chips stand in the primary colour, the others lie flat on the
// page; each label reads on what it stands on.
TEST_P(DarkModeContrastTest, TheDebtComparisonsChipsAreReadable)
{
    env.prefs().setString("token", "tok");
    env.prefs().setString("user_type", "customer");
    start(QStringLiteral("/customer-home"), GetParam(), [this] { return item(QStringLiteral("contactRow_2")) != nullptr; });
    ASSERT_TRUE(AppTheme::instance().isDark());
    go(QStringLiteral("/debt-comparison"), QStringLiteral("filterChip_2"));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("currencyChip_SAR")) != nullptr; }));
    test::processEvents(300);
    const struct {
        const char *chip;
        bool chosen;
    } chips[] = {{"currencyChip_SAR", true}, {"filterChip_0", true}, {"filterChip_1", false}};
    for (const auto &chip : chips) {
        QQuickItem *shown = item(QString::fromLatin1(chip.chip));
        ASSERT_TRUE(shown) << chip.chip;
        EXPECT_EQ(shown->property("checked").toBool(), chip.chosen) << chip.chip;
        expectReadable(textsUnder(shown), chip.chip);
    }
    shoot(QStringLiteral("dark-debt-comparison-") + QLatin1String(GetParam()));
}

// Material's dark theme dims with a light grey, which washes a dark page out; the scrim under
// each kind of popup, composed over the page, has to leave it darker than it was.
TEST_P(DarkModeContrastTest, ADialogsScrimDarkensThePage)
{
    start(QStringLiteral("/home_view"), GetParam(), [this] { return item(QStringLiteral("menuButton")) != nullptr; });
    ASSERT_TRUE(AppTheme::instance().isDark());
    DialogHost *host = rootDialogHost();
    ASSERT_TRUE(host);
    const QVariantMap choice{{QStringLiteral("value"), QStringLiteral("cash")}, {QStringLiteral("label"), QStringLiteral("Cash")}};
    const QVariantMap timePicker{{QStringLiteral("initial"), QStringLiteral("10:30")}};
    const QVariantMap choiceSheet{{QStringLiteral("title"), QStringLiteral("Payment")}, {QStringLiteral("choices"), QVariantList{choice}}};
    struct Case {
        const char *kind;
        std::function<int()> open; // the host's dialog id, 0 for the drawer
        const char *inside;        // an item the popup holds
    };
    const Case cases[] = {
        {"Dialog", [&] { return host->open(pickers::TimeKind, timePicker); }, "hoursTumbler"},
        {"Popup", [&] { return host->open(pickers::ChoiceKind, choiceSheet); }, "choiceList"},
        {"Drawer",
         [&] {
             QMetaObject::invokeMethod(item(QStringLiteral("menuButton")), "clicked");
             return 0;
         },
         "drawerHeader"},
    };
    const QColor page = AppTheme::instance().current()->pageBackground();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const QString inside = QString::fromLatin1(c.inside);
        const int id = c.open();
        QQuickItem *scrim = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            scrim = scrimUnder(item(inside));
            return scrim && scrim->isVisible() && scrim->opacity() == 1;
        })) << "no scrim under " << c.inside;
        const QColor colour = scrim->property("color").value<QColor>();
        const QColor dimmed = test::over(colour, page);
        EXPECT_LT(test::luminance(dimmed), test::luminance(page))
            << colour.name(QColor::HexArgb).toStdString() << " over " << page.name().toStdString() << " gives " << dimmed.name().toStdString();
        shoot(QStringLiteral("dark-scrim-%1-%2").arg(QLatin1String(c.kind), QLatin1String(GetParam())));
        if (id) {
            host->close(id);
            ASSERT_TRUE(test::waitUntil([&] { return item(inside) == nullptr; }));
        }
    }
}

// What a chart (QtCharts) shows for a colour on an opaque ground: it hands its picture on with
// the colours multiplied by their alpha, and the window lays that on the ground with the alpha
// once more, so a translucent colour comes out fainter than the same colour anywhere else.
QColor drawnByChart(const QColor &colour, const QColor &ground)
{
    const float alpha = colour.alphaF();
    return test::over(QColor::fromRgbF(colour.redF() * alpha, colour.greenF() * alpha, colour.blueF() * alpha, alpha), ground);
}

// The staff home's figures, links and icons on their cards, and the texts the performance
// card's chart draws itself (its axes' labels and its legend), as it shows them.
TEST_P(DarkModeContrastTest, TheStaffHomesFiguresAndChartAreReadable)
{
    start(QStringLiteral("/home_view"), GetParam(), [this] { return item(QStringLiteral("revenueChart")) != nullptr; });
    ASSERT_TRUE(AppTheme::instance().isDark());
    test::processEvents(1200); // the cards' entrance

    QList<QQuickItem *> stats;
    for (QQuickItem *stat : named(QStringLiteral("quickStat")))
        stats << textsUnder(stat);
    expectReadable(stats, "quick statistics", true);
    QList<QQuickItem *> links;
    for (QQuickItem *link : named(QStringLiteral("showAll")))
        links << textsUnder(link);
    expectReadable(links, "show all");
    for (const char *name : {"scanInvoiceTile", "audioInvoiceTile", "addTransactionFab", "performanceDashboard"})
        expectReadable(textsUnder(item(QString::fromLatin1(name))), name, true);

    QQuickItem *chart = item(QStringLiteral("revenueChart"));
    const QList<QColor> grounds = test::groundsOf(chart, AppTheme::instance().current()->pageBackground());
    QList<std::pair<std::string, QColor>> drawn;
    // The axes of every series, as the chart hands them out.
    QQmlContext scope(qmlEngine(chart)->rootContext());
    scope.setContextProperty(QStringLiteral("view"), chart);
    QQmlExpression axes(&scope, nullptr,
                        QStringLiteral("(function() { const out = []; for (let i = 0; i < view.count; ++i)"
                                       " out.push(view.axisX(view.series(i)), view.axisY(view.series(i))); return out.filter(a => a) })()"));
    for (const QVariant &value : axes.evaluate().toList())
        if (QObject *axis = value.value<QObject *>(); axis && axis->property("visible").toBool() && axis->property("labelsVisible").toBool())
            drawn.emplace_back(axis->metaObject()->className(), axis->property("labelsColor").value<QColor>());
    ASSERT_FALSE(drawn.empty()) << "the chart has no axis with labels";
    if (QObject *legend = chart->property("legend").value<QObject *>(); legend && legend->property("visible").toBool())
        drawn.emplace_back("legend", legend->property("labelColor").value<QColor>());
    for (const auto &[what, colour] : drawn)
        for (const QColor &ground : grounds) {
            SCOPED_TRACE(what + ' ' + colour.name(QColor::HexArgb).toStdString() + " on " + ground.name().toStdString());
            const QColor shown = drawnByChart(colour, ground);
            EXPECT_EQ(shown.name().toStdString(), test::over(colour, ground).name().toStdString()) << "the chart shows its text fainter than its colour";
            EXPECT_GE(test::contrastRatio(shown, ground), kAA);
        }
    shoot(QStringLiteral("dark-staff-home-") + QLatin1String(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Languages, DarkModeContrastTest, ::testing::Values("ar", "en"));

} // namespace
