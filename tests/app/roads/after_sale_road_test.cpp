// The till right after a sale, through the real window: where the keyboard goes once the sale
// is paid (by the payment bar's buttons or by F9), and the dialogs that follow a sale when the
// machine asks before printing.
#include "app/core/services/my_services.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "support/business_server.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QTest>

namespace {

class AfterSaleRoadTest : public test::RoadFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }

    void reachTheTill()
    {
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
        ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
        ASSERT_TRUE(waitFor([this] { return sale() && sale()->selectedCustomer(); })) << "no customer chosen";
    }

    std::string focusedName() const
    {
        QQuickItem *focused = window()->activeFocusItem();
        return focused ? QString::fromLatin1(focused->metaObject()->className()).append(QLatin1Char(' ')).append(focused->objectName()).toStdString()
                       : std::string("nothing");
    }

    // A scanner's keys as it sends them, the window doing what is due between them, then
    // Enter, with no click before: the product lands in the cart as its only line and the
    // search is empty again, holding the keyboard for the next code.
    void scanWithoutClick(const QString &code)
    {
        const std::string before = focusedName();
        for (const QChar c : code) {
            QTest::keyClick(window(), c.toLatin1());
            QCoreApplication::processEvents();
        }
        key(Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] {
            const QList<PosCartLine> lines = sale()->cart()->cartLines();
            return lines.size() == 1 && lines.first()->product().barcode == code && lines.first()->quantity() == 1;
        })) << code.toStdString() << " is not the new cart's line (" << sale()->cart()->cartLines().size() << " lines); the keyboard was at "
            << before << ", now at " << focusedName();
        ASSERT_TRUE(waitFor([&] {
            QQuickItem *search = item(QStringLiteral("productSearchField"));
            return search && search->property("text").toString().isEmpty() && searchHasTheKeyboard();
        })) << code.toStdString() << ": the search did not take the keyboard back; it is at " << focusedName();
    }

    bool searchHasTheKeyboard() const
    {
        QQuickItem *search = item(QStringLiteral("productSearchField"));
        return search && search->hasActiveFocus();
    }

    // The sale of the cart is sent (the `sales`-th), the cart emptied for the next one and the
    // keyboard back at the product search.
    void sold(int sales)
    {
        ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == sales; })) << "no sale sent";
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the cart was not emptied";
        ASSERT_TRUE(waitFor([&] { return searchHasTheKeyboard(); })) << "the keyboard stayed at " << focusedName();
    }
};

// The cashier pays with the mouse (cash, cash with the amount handed over typed first, card)
// or with F9, and at once scans the next customer's product with no click: it lands in the new
// cart, wherever the click on the payment bar had left the keyboard.
TEST_P(AfterSaleRoadTest, AfterPayingByMouseOrByF9TheScannersNextKeysReachTheNewCart)
{
    business.servePos(true);
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    reachTheTill();

    struct Payment {
        const char *button; // on the payment bar; none for F9
        const char *handedOver; // typed into the paid input first, if any
    };
    const Payment payments[] = {{"cashButton", nullptr}, {"cashButton", "20"}, {"cardButton", nullptr}, {nullptr, nullptr}};
    const QString codes[] = {QStringLiteral("6281000000011"), QStringLiteral("6281000000028")};
    // The first customer's product, as any scan at the start of the day.
    ASSERT_NO_FATAL_FAILURE(scanWithoutClick(codes[1]));
    int sales = 0;
    for (const Payment &payment : payments) {
        SCOPED_TRACE(std::string(payment.button ? payment.button : "F9") + (payment.handedOver ? " after typing the amount" : ""));
        if (payment.handedOver) {
            QQuickItem *paid = item(QStringLiteral("paidField"));
            ASSERT_NE(paid, nullptr);
            click(paid);
            ASSERT_TRUE(waitFor([&] { return paid->hasActiveFocus(); })) << "the keyboard is at " << focusedName();
            type(QLatin1String(payment.handedOver));
        }
        if (payment.button)
            ASSERT_TRUE(click(QLatin1String(payment.button)));
        else
            key(Qt::Key_F9);
        ASSERT_NO_FATAL_FAILURE(sold(++sales));
        ASSERT_NO_FATAL_FAILURE(scanWithoutClick(codes[sales % 2]));
    }
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, AfterSaleRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
