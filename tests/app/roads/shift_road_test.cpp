// The cashier's day through the real window up to the shift report: sales in cash and by card,
// a return against one of them and an expense typed with the keyboard, from the till and its
// side menu; then the shift report from the side menu, printed, left and opened again, each
// time with what the register took per payment method.
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/json.h"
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

    // An expense from the side menu, the form filled with the keyboard alone: Tab down to the
    // amount (below the window's bottom edge until the form scrolls to it), type it, save.
    void spend(const QString &amount, double expected, int expenses)
    {
        useSideMenu("expenses");
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosExpenseListView"))) << route().toStdString();
        ASSERT_TRUE(settled());
        ASSERT_TRUE(click(QStringLiteral("addExpenseButton")));
        // The payment methods have arrived: the form is whole.
        ASSERT_NE(waitForItem(QStringLiteral("paymentMethodDropdown")), nullptr);
        QQuickItem *field = item(QStringLiteral("amountField"));
        ASSERT_NE(field, nullptr);
        // The part of the form the dialog shows.
        QQuickItem *form = field->parentItem();
        while (form && !form->inherits("QQuickFlickable"))
            form = form->parentItem();
        ASSERT_NE(form, nullptr);
        for (int presses = 0; presses < 30 && !field->hasActiveFocus(); ++presses)
            key(Qt::Key_Tab);
        ASSERT_TRUE(field->hasActiveFocus()) << "Tab did not bring the keyboard to the amount";
        const QRectF shown = QRectF(form->mapToScene(QPointF(0, 0)), form->size()).intersected(QRectF(QPointF(0, 0), window()->size()));
        const QRectF at(field->mapToScene(QPointF(0, 0)), field->size());
        EXPECT_TRUE(at.top() >= shown.top() && at.bottom() <= shown.bottom()) << "the amount has the keyboard out of sight: at y " << at.top() << ".." << at.bottom() << ", the form shows "
                                        << shown.top() << ".." << shown.bottom() << " scrolled by " << form->property("contentY").toReal();
        type(amount);
        QQuickItem *save = item(QStringLiteral("saveButton"));
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(QRectF(QPointF(0, 0), window()->size()).contains(QRectF(save->mapToScene(QPointF(0, 0)), save->size())))
            << "the save button is outside the window";
        click(save);
        ASSERT_TRUE(waitFor([&] { return expensesSent().size() == expenses; })) << "no expense sent";
        const kit::Json body = test::BusinessServer::bodyOf(expensesSent().last());
        EXPECT_DOUBLE_EQ(body.value("final_total", 0.0), expected) << kit::dumpJson(body).toStdString();
        ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("amountField")); })) << "the form stayed open";
        backToTheTill();
    }

    QList<test::RecordedRequest> expensesSent() const
    {
        QList<test::RecordedRequest> sent;
        for (const test::RecordedRequest &request : business.server.requests())
            if (request.method == QLatin1String("POST") && request.path == QLatin1String("/connector/api/expense"))
                sent << request;
        return sent;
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

    // The day's sales: coffee (12) and water (2.50), in cash and by card.
    const QString coffee = QStringLiteral("6281000000011");
    const QString water = QStringLiteral("6281000000028");
    double cash = 0;
    double card = 0;
    int sales = 0;
    const auto sellFor = [&](const QString &code, bool byCard) {
        sell(code, byCard ? "cardButton" : "cashButton", ++sales);
        (byCard ? card : cash) += code == coffee ? 12 : 2.5;
    };
    sellFor(coffee, false);
    sellFor(water, true);
    sellFor(water, false);
    ASSERT_FALSE(HasFatalFailure());
    // A longer day: more sales, cash and card mixed.
    for (int i = 0; i < 15 && !HasFatalFailure(); ++i)
        sellFor(i % 3 == 0 ? coffee : water, i % 2 == 1);
    ASSERT_FALSE(HasFatalFailure());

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
    cash -= 12;

    // An expense paid from the drawer (cash, the form's first method).
    const bool arabic = QLatin1String(GetParam()) == QLatin1String("ar");
    spend(arabic ? QStringLiteral("٧٫٥") : QStringLiteral("7.5"), 7.5, 1);
    ASSERT_FALSE(HasFatalFailure());
    cash -= 7.5;

    const auto netOf = [](const PosShiftDetailsModel &report, const QString &method) {
        for (const auto &[key, totals] : report.paymentMethodsBreakdown)
            if (key == method)
                return totals.net;
        return -1.0e9;
    };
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
        if (visit == 1) {
            // Two methods in a grid of three columns: each cell keeps a column's width, 1.05
            // times its height, rather than stretching over the row.
            QQuickItem *grid = test::visibleItem(screen(), QStringLiteral("methodsGrid"));
            ASSERT_NE(grid, nullptr);
            const int columns = grid->property("columns").toInt();
            const double column = (grid->width() - (columns - 1) * grid->property("columnSpacing").toDouble()) / columns;
            EXPECT_EQ(columns, 3);
            EXPECT_NEAR(grid->width(), test::visibleItem(screen(), QStringLiteral("shiftSections"))->width(), 40) << "the grid spans the page";
            for (QQuickItem *cell : grid->childItems()) {
                if (!cell->isVisible() || cell->inherits("QQuickRepeater"))
                    continue;
                EXPECT_NEAR(cell->width(), column, 1);
                EXPECT_NEAR(cell->width() / cell->height(), 1.05, 0.01);
            }
        }
        EXPECT_DOUBLE_EQ(netOf(*shift->shiftDetails(), QStringLiteral("cash")), cash);
        EXPECT_DOUBLE_EQ(netOf(*shift->shiftDetails(), QStringLiteral("card")), card);
        shoot(QStringLiteral("road-shift-details-%1-%2").arg(QLatin1String(GetParam())).arg(visit));
        if (visit == 1) {
            QQuickItem *print = test::visibleItem(screen(), QStringLiteral("printButton"));
            ASSERT_NE(print, nullptr);
            click(print);
            ASSERT_TRUE(printed(sales + 1)) << "the shift report did not reach the printer";
        }
        backToTheTill();
    }
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ShiftRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
