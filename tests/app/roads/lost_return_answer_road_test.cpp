// A return whose answer a gateway lost, through the real window: the cashier sells a coffee,
// returns it from the side menu, the server records the return and a 504 comes back. The
// cashier is told it may have been made (never that it failed), the return screen shows the
// coffee as returned, and the second press refunds nothing more.
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/translations.h"
#include "support/business_server.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QQuickWindow>

namespace {

class LostReturnAnswerRoadTest : public test::RoadFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }
    PosDrawerController *sideMenu() const { return kit::Container::instance().find<PosDrawerController>(); }
    QString snackbarText() const
    {
        QQuickItem *message = item(QStringLiteral("snackbarMessage"));
        return message ? message->property("text").toString() : QString();
    }
    static QString tr(const char *key) { return kit::Container::instance().find<kit::Translations>()->tr(QLatin1String(key)); }
    int returnsSent() const { return int(business.posRequests("POST", "/sell-returns").size()); }
};

TEST_P(LostReturnAnswerRoadTest, TheCashierIsToldTheReturnMayHaveBeenMadeAndTheSecondPressRefundsNothingMore)
{
    business.servePos(true, printer.port());
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
    ASSERT_TRUE(waitFor([this] { return sale() && sale()->selectedCustomer(); })) << "no customer chosen";

    // A coffee sold in cash: sale 77, "INV-77".
    click(item(QStringLiteral("productSearchField")));
    type(QStringLiteral("6281000000011"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().size() == 1; }));
    ASSERT_TRUE(click(QStringLiteral("cashButton")));
    ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == 1; }));
    ASSERT_TRUE(waitFor([&] {
        if (QQuickItem *confirm = item(QStringLiteral("confirmButton")))
            click(confirm);
        return printer.jobs().size() >= 1 && sale()->cart()->cartLines().isEmpty();
    }));

    // Its return, from the side menu.
    ASSERT_TRUE(click(QStringLiteral("menuButton")));
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *panel = item(QStringLiteral("drawerPanel"));
        return sideMenu()->isOpen() && panel && panel->x() >= 0 && panel->x() + panel->width() <= window()->width();
    })) << "the side menu did not open";
    ASSERT_TRUE(click(QStringLiteral("drawerEntry_process_return")));
    QQuickItem *invoice = waitForItem(QStringLiteral("invoiceNoField"));
    ASSERT_NE(invoice, nullptr);
    ASSERT_TRUE(waitFor([&] { return invoice->hasActiveFocus(); }));
    type(QStringLiteral("INV-77"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosReturnView"))) << route().toStdString();
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("invoiceNoField")); }));
    QQuickItem *quantity = nullptr;
    ASSERT_TRUE(waitFor([&] { return (quantity = test::visibleItem(screen(), QStringLiteral("quantityField"))) != nullptr; }));
    click(quantity);
    ASSERT_TRUE(waitFor([&] { return quantity->hasActiveFocus(); }));
    type(QStringLiteral("1"));

    // The server records the return; the gateway's 504 is all that comes back.
    business.loseReturnAnswers(1);
    click(test::visibleItem(screen(), QStringLiteral("submitButton")));
    ASSERT_TRUE(waitFor([&] { return snackbarText() == tr("change_may_have_been_saved"); })) << snackbarText().toStdString();
    EXPECT_EQ(returnsSent(), 1);
    EXPECT_EQ(screen()->objectName(), QStringLiteral("PosReturnView")) << "the return screen stays";
    shoot(QStringLiteral("road-lost-return-answer-%1").arg(QLatin1String(GetParam())));

    // The cashier presses again: the sale shows the coffee returned, so nothing is sent.
    QQuickItem *submit = test::visibleItem(screen(), QStringLiteral("submitButton"));
    ASSERT_NE(submit, nullptr);
    ASSERT_TRUE(waitFor([&] { return submit->isEnabled(); }));
    click(submit);
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    EXPECT_EQ(returnsSent(), 1) << "the customer was refunded twice";
    EXPECT_NE(snackbarText(), tr("failed_to_process_return"));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, LostReturnAnswerRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
