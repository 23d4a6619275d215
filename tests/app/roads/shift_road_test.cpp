// The cashier's day through the real window up to the shift report: sales in cash and by card
// and a return against one of them, from the till and its side menu; then the
// shift report from the side menu, printed, left and opened again, each time with what the
// register took per payment method.
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "support/business_server.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QQuickWindow>
#include <QTest>
#include <algorithm>

namespace {

// Rendering a receipt is slow in sanitizer builds.
constexpr int kShiftPrintWaitMs = 30000;

class ShiftRoadTest : public test::RoadFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }
    PosDrawerController *sideMenu() const { return kit::Container::instance().find<PosDrawerController>(); }

    void reachTheTill()
    {
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
        ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
        ASSERT_TRUE(waitFor([this] { return sale() && sale()->selectedCustomer(); })) << "no customer chosen";
    }

    // A scanned product, then the payment button: a sale sent, its receipt printed.
    void sell(const QString &code, const char *payButton, int sales)
    {
        click(item(QStringLiteral("productSearchField")));
        type(code);
        key(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().size() == 1; })) << code.toStdString();
        ASSERT_TRUE(click(QLatin1String(payButton)));
        ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == sales; })) << payButton << " sent no sale";
        ASSERT_TRUE(printed(sales));
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); }));
    }

    // The job reaches the printer, the print preview confirmed when the machine asks for one.
    bool printed(int jobs)
    {
        return test::waitUntil(
            [&] {
                if (QQuickItem *confirm = item(QStringLiteral("confirmButton")))
                    click(confirm);
                return printer.jobs().size() >= jobs;
            },
            kShiftPrintWaitMs);
    }

    // The side menu from the till's menu button (unless still open), then its entry.
    void useSideMenu(const char *entry)
    {
        if (!sideMenu()->isOpen()) {
            ASSERT_TRUE(click(QStringLiteral("menuButton")));
        }
        ASSERT_TRUE(waitFor([&] {
            QQuickItem *panel = item(QStringLiteral("drawerPanel"));
            return sideMenu()->isOpen() && panel && panel->x() >= 0 && panel->x() + panel->width() <= window()->width();
        })) << "the side menu did not open";
        ASSERT_TRUE(click(QStringLiteral("drawerEntry_") + QLatin1String(entry)));
    }

    // The screen shown has come to rest (no push or pop under way).
    bool settled()
    {
        QQuickItem *stack = window()->findChild<QQuickItem *>(QStringLiteral("routeStack"));
        return stack && waitFor([&] { return !stack->property("busy").toBool(); });
    }

    // The back arrow of the screen shown, to the till.
    void backToTheTill()
    {
        QQuickItem *arrow = nullptr;
        ASSERT_TRUE(waitFor([&] {
            arrow = test::visibleItemWhere(screen(), [](QQuickItem *candidate) { return candidate->property("iconName").toString() == QLatin1String("arrow_back"); });
            return arrow != nullptr;
        })) << screen()->objectName().toStdString() << " has no back arrow";
        click(arrow);
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    }

    // The payment methods' cells the shift report draws inside its list, each with its name.
    QStringList methodsShown() const
    {
        QQuickItem *list = test::visibleItem(screen(), QStringLiteral("shiftSections"));
        QQuickItem *grid = list ? test::visibleItem(list, QStringLiteral("methodsGrid")) : nullptr;
        if (!grid || grid->height() <= 0)
            return {};
        const QRectF shown(list->mapToScene(QPointF(0, 0)), list->size());
        QStringList names;
        for (QQuickItem *cell : grid->childItems()) {
            if (!cell->isVisible() || cell->height() <= 0 || !shown.intersects(QRectF(cell->mapToScene(QPointF(0, 0)), cell->size())))
                continue;
            QQuickItem *name = test::visibleItemWhere(cell, [](QQuickItem *candidate) { return !candidate->property("text").toString().isEmpty(); });
            names << (name ? name->property("text").toString() : QString());
        }
        return names;
    }
};

TEST_P(ShiftRoadTest, TheShiftReportShowsThePaymentMethodsOnEveryVisitAfterADaysSalesAReturnAndItsPrint)
{
    business.servePos(true, printer.port());
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    reachTheTill();

    // The day's sales: two in cash, one by card.
    sell(QStringLiteral("6281000000011"), "cashButton", 1);
    sell(QStringLiteral("6281000000028"), "cardButton", 2);
    sell(QStringLiteral("6281000000028"), "cashButton", 3);

    // A return of the first sale's coffee, from the side menu.
    useSideMenu("process_return");
    QQuickItem *invoice = waitForItem(QStringLiteral("invoiceNoField"));
    ASSERT_NE(invoice, nullptr);
    ASSERT_TRUE(waitFor([&] { return invoice->hasActiveFocus(); }));
    type(QStringLiteral("INV-77"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosReturnView"))) << route().toStdString();
    ASSERT_TRUE(settled());
    // The search dialog has faded out; until then its shade takes the clicks.
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("invoiceNoField")); }));
    QQuickItem *quantity = nullptr;
    ASSERT_TRUE(waitFor([&] { return (quantity = test::visibleItem(screen(), QStringLiteral("quantityField"))) != nullptr; })) << "no line to return";
    click(quantity);
    ASSERT_TRUE(waitFor([&] { return quantity->hasActiveFocus(); }));
    type(QStringLiteral("1"));
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *total = test::visibleItem(screen(), QStringLiteral("returnTotal"));
        return total && total->property("text").toString() == QLatin1String("12.00");
    })) << "the return total reads "
        << (test::visibleItem(screen(), QStringLiteral("returnTotal")) ? qPrintable(test::visibleItem(screen(), QStringLiteral("returnTotal"))->property("text").toString()) : "nothing");
    click(test::visibleItem(screen(), QStringLiteral("submitButton")));
    ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sell-returns").size() == 1; }));
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();

    // cash: 12 + 2.50 sold, 12 refunded; card: 2.50 sold.
    auto *shift = kit::Container::instance().find<PosCashRegisterController>();
    ASSERT_NE(shift, nullptr);
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(QStringLiteral("visit %1").arg(visit).toStdString());
        const int reads = int(business.posRequests("GET", "/cash-register/details").size());
        useSideMenu("shift_details");
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosShiftDetailsView"))) << route().toStdString();
        ASSERT_TRUE(settled());
        ASSERT_TRUE(waitFor([&] {
            return business.posRequests("GET", "/cash-register/details").size() > reads && shift->shiftDetailsStatus() == StatusRequest::success;
        })) << "the report was not read again";
        ASSERT_TRUE(waitFor([&] { return methodsShown().size() == 2; }))
            << "the payment methods shown: " << methodsShown().join(QLatin1String(", ")).toStdString();
        for (const QString &name : methodsShown())
            EXPECT_FALSE(name.isEmpty());
        EXPECT_DOUBLE_EQ(shift->shiftDetails()->paymentMethodsBreakdown.at(0).second.net, 12 + 2.5 - 12);
        shoot(QStringLiteral("road-shift-details-%1-%2").arg(QLatin1String(GetParam())).arg(visit));
        if (visit == 1) {
            QQuickItem *print = test::visibleItem(screen(), QStringLiteral("printButton"));
            ASSERT_NE(print, nullptr);
            click(print);
            ASSERT_TRUE(printed(4)) << "the shift report did not reach the printer";
        }
        backToTheTill();
    }
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ShiftRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
