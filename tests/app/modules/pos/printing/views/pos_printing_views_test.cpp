// The printing screens on the real window against the loopback server, in Arabic and English,
// without a QML warning: the printer settings with the add-printer dialog, and the printing and
// kitchen cards of the POS settings. With
// QALVORIN_SCREENSHOTS set to a folder, each is also saved there as a picture.
#include "app/modules/pos/printing/controllers/add_printer_dialog_state.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/printing/controllers/pos_settings_view_state.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "support/screen_fixture.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

kit::Json envelope(const kit::Json &data) { return {{"success", true}, {"data", data}}; }

// The parameter is the language code: start() gets it as it is, and each picture's name ends with
// it, so the Arabic and English runs write different files.
class PosPrintingViewsTest : public ::testing::TestWithParam<const char *>, protected test::ScreenFixture
{
protected:
    PosPrintingViewsTest()
    {
        // Branch and routes are set in the constructor because start() is called in the test body,
        // and the screen asks for its data from then on.
        env.prefs().setInt(QStringLiteral("location_id"), 1);
        // One printer of each of two shapes: a network printer with an address and a port, and a
        // windows one whose address is a name and which has no port. Their ids, 5 and 9, are what
        // the settings below refer to.
        pos("GET", "/printers",
            envelope({{{"id", 5}, {"name", "طابعة الكاشير"}, {"type", "network"}, {"address", "192.168.1.50"}, {"port", 9100}, {"paperSize", 80}},
                      {{"id", 9}, {"name", "Kitchen"}, {"type", "windows"}, {"address", "WINDOWS:POS-58"}, {"paperSize", 58}}}));
        // The brand map has text on both sides: brand "4" prints on printer "9". Brand 2, in the
        // brand list below, has no entry, so the brands card has to show a linked and an unlinked
        // brand.
        pos("GET", "/printers/settings", envelope({{"cashier_printer_id", 5}, {"kitchen_printer_id", 9}, {"brand_map", {{"map", {{"4", "9"}}}}}}));
        pos("GET", "/discounts", envelope(kit::Json::array()));
        pos("GET", "/brands", envelope({{{"id", 4}, {"name", "برجر هاوس"}}, {{"id", 2}, {"name", "Coffee Corner"}}}));
    }

    void pos(const char *method, const char *path, const kit::Json &body)
    {
        server.on(QString::fromLatin1(method), QStringLiteral("/api/pos/v1") + QString::fromLatin1(path), 200, kit::dumpJson(body));
    }
};

} // namespace

TEST_P(PosPrintingViewsTest, ThePrinterSettingsScreenAndItsDialog)
{
    const QString language = QString::fromLatin1(GetParam());
    // The controller may not be registered yet when the condition is first asked, hence the null
    // check. It asks for the brands as well as both printers because the brands card is looked up
    // right after.
    start(QStringLiteral("/pos/printers"), GetParam(), [] {
        auto *c = kit::Container::instance().find<PosPrinterSettingsController>();
        return c && c->brandsStatus() == StatusRequest::success && c->printers().size() == 2;
    });
    ASSERT_TRUE(item(QStringLiteral("PosPrinterSettingsView")));
    EXPECT_TRUE(item(QStringLiteral("printerCard_5")));
    EXPECT_TRUE(item(QStringLiteral("brandsCard")));
    EXPECT_FALSE(item(QStringLiteral("noPrintersCard")));
    shoot(QStringLiteral("printer_settings_") + language);
    // The brand links below the roles.
    if (auto *brands = item(QStringLiteral("brandsCard"))) {
        // Two parents up has to be the item that scrolls. On any other item setProperty would only
        // add a dynamic property named contentY and the picture would show the unscrolled page, so
        // the number of steps must follow the nesting in the QML.
        auto *flick = brands->parentItem()->parentItem();
        flick->setProperty("contentY", 400);
        shoot(QStringLiteral("printer_settings_brands_") + language);
        flick->setProperty("contentY", 0);
    }

    auto *add = item(QStringLiteral("addPrinterButton"));
    ASSERT_TRUE(add);
    // Emits the button's signal directly, with no mouse event, so the button need not lie inside
    // the visible part of the page.
    QMetaObject::invokeMethod(add, "clicked");
    test::processEvents(300);
    ASSERT_TRUE(item(QStringLiteral("addPrinterDialog")) || item(QStringLiteral("printerName")));
    // The form is filled through the state object behind the dialog, not by typing. Setting kind
    // to usb must swap the fields: the vendor id appears and the network address goes.
    auto *dialogState = kit::Container::instance().find<PosPrinterSettingsController>()->addPrinterDialog();
    dialogState->setProperty("name", QStringLiteral("Bar printer"));
    dialogState->setProperty("kind", QStringLiteral("usb"));
    test::processEvents(100);
    EXPECT_TRUE(item(QStringLiteral("vendorId")));
    EXPECT_FALSE(item(QStringLiteral("printerAddress")));
    shoot(QStringLiteral("add_printer_dialog_") + language);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

TEST_P(PosPrintingViewsTest, ThePrintingAndKitchenCardsOfThePosSettings)
{
    const QString language = QString::fromLatin1(GetParam());
    // The sale controller's own needs on this screen: the sales list, and the invoice layout that
    // answers the footer update further down.
    pos("GET", "/sales", envelope(kit::Json::array()));
    pos("POST", "/invoice-layout", envelope({{"id", 1}, {"footer_text", "شكراً لزيارتكم"}, {"logo", nullptr}}));
    start(QStringLiteral("/pos-settings"), GetParam(), [] { return kit::Container::instance().find<PosSettingsViewState>() != nullptr; });
    ASSERT_TRUE(item(QStringLiteral("PosSettingsView")));
    PosSaleController *sale = kit::Container::instance().find<PosSaleController>();
    ASSERT_TRUE(sale);
    EXPECT_TRUE(item(QStringLiteral("printingCard")));
    EXPECT_TRUE(item(QStringLiteral("kitchenCard")));
    EXPECT_TRUE(item(QStringLiteral("discoverySection")));
    EXPECT_TRUE(item(QStringLiteral("selectLogo")));
    // The starting state, with direct print not yet turned on. The same lookup must succeed after
    // the setting changes below.
    EXPECT_FALSE(item(QStringLiteral("managePrintersTile")));
    shoot(QStringLiteral("pos_settings_printing_") + language);
    QQuickItem *flick = item(QStringLiteral("printingCard"));
    // Climbs to the nearest flickable by class name, whatever the nesting in between. Without one
    // the loop ends at null, which the assertion below catches.
    while (flick && !flick->inherits("QQuickFlickable"))
        flick = flick->parentItem();
    ASSERT_TRUE(flick);
    // Stops 200 pixels above the kitchen card so that the end of the card before it is in the
    // picture too. This has to come before kitchen tickets are turned off, since the lookup finds
    // no card afterwards.
    flick->setProperty("contentY", item(QStringLiteral("kitchenCard"))->y() - 200);
    shoot(QStringLiteral("pos_settings_kitchen_") + language);
    flick->setProperty("contentY", 0);

    // Direct print on shows the printers entry; kitchen tickets off hide the kitchen card.
    test::run(sale->printing()->updatePrintSetting(QStringLiteral("pos_direct_print"), true));
    // Each update is run to its end before the next one starts, so all three are finished when the
    // cards are checked.
    test::run(sale->printing()->updatePrintSetting(QStringLiteral("pos_enable_kot"), false));
    test::run(sale->printing()->updateInvoiceFooterOnServer(QStringLiteral("شكراً لزيارتكم")));
    PosPrinterDiscovery *discovery = kit::Container::instance().find<PosSettingsViewState>()->discovery();
    ASSERT_TRUE(discovery);
    // Two found devices are put in by hand, one network and one bluetooth, so the list is filled
    // without a search on real hardware. With entries in it the "none found" notice must be gone.
    discovery->addDiscoveredDevice({QStringLiteral("Network Printer (192.168.1.50)"), QStringLiteral("192.168.1.50")},
                                   PrinterConnectionType::network);
    discovery->addDiscoveredDevice({QStringLiteral("BT-58"), QStringLiteral("66:22:B3:4F:10:9A")}, PrinterConnectionType::bluetooth);
    test::processEvents(100);
    EXPECT_TRUE(item(QStringLiteral("managePrintersTile")));
    EXPECT_FALSE(item(QStringLiteral("kitchenCard")));
    EXPECT_FALSE(item(QStringLiteral("noPrintersFound")));
    flick->setProperty("contentY", 620);
    shoot(QStringLiteral("pos_settings_printing_lower_") + language);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

// Each test runs twice, and its name ends in /0 for Arabic and /1 for English.
INSTANTIATE_TEST_SUITE_P(Languages, PosPrintingViewsTest, ::testing::Values("ar", "en"));
