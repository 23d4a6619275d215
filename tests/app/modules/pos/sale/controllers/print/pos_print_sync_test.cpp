// The cashier screen's start-up brings the machine's printer registry in line with the
// server; the discovery list sets the cashier and kitchen printers on the server.
#include "app/modules/pos/sale/controllers/print/pos_print_fixture.h"
#include "kit/preferences_store.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// The synchronisation cases fill the registry in the constructor, register replies for the printer
// list and for the roles, and let startEngine do the work; registry and observables must then
// agree. The role tests start the engine first and save one printer at a time, where the server's
// answer decides whether anything changes locally. Both halves compare ids as text, although the
// server may send them as numbers.
struct SyncCase {
    const char *name;
    const char *printers; // body of GET /printers, nullptr for a failure
    const char *settings; // body of GET /printers/settings, nullptr for a failure
    QStringList expectedIds;
    const char *cashier;
    const char *kitchen;
    const char *links; // the stored brand links as JSON
};

// Cases show by their names in the test list.
void PrintTo(const SyncCase &c, std::ostream *out) { *out << c.name; }

class PosPrintSyncTest : public test::PosPrintFixture, public ::testing::WithParamInterface<SyncCase>
{
protected:
    PosPrintSyncTest()
    {
        serveOpenRegister();
        // What this machine knew before: printers 5, 7 and one added offline, cashier 5,
        // kitchen 7, brand 3 linked to 7.
        PosPrinterStorage storage = registry();
        // Written before the test body calls startEngine, so the start finds old data to replace
        // or keep. The printer with the empty id stands for one the server has never numbered: it
        // goes when a list arrives and stays when the request fails.
        storage.savePrinters({test::printerAt("5", 9100), test::printerAt("7", 9100), test::printerAt("", 9100)});
        storage.setCashierPrinterId("5");
        storage.setKitchenDefaultPrinterId("7");
        storage.saveBrandPrinterMap(BrandPrinterMap({{3, "7"}}));
    }
};

TEST_P(PosPrintSyncTest, TheServersPrintersAndRolesReplaceTheLocalOnes)
{
    const SyncCase &c = GetParam();
    // A missing body becomes a 500, so each of the two requests can be made to fail separately.
    if (c.printers)
        server.on("GET", "/api/pos/v1/printers", 200, c.printers);
    else
        server.on("GET", "/api/pos/v1/printers", 500, R"({"message":"down"})");
    if (c.settings)
        server.on("GET", "/api/pos/v1/printers/settings", 200, c.settings);
    else
        server.on("GET", "/api/pos/v1/printers/settings", 500, R"({"message":"down"})");
    startEngine();

    QStringList ids;
    for (const SavedPrinter &printer : registry().loadPrinters())
        ids << printer.id;
    // Compares the order too, so the registry has to keep the server's order.
    EXPECT_EQ(ids, c.expectedIds);
    EXPECT_EQ(registry().loadCashierPrinterId(), c.cashier);
    EXPECT_EQ(registry().loadKitchenDefaultPrinterId(), c.kitchen);
    // The same roles are checked again on the controller, which must not go on showing the ids it
    // would have read before the synchronisation.
    EXPECT_EQ(sale->printing()->cashierPrinterId(), c.cashier);
    EXPECT_EQ(sale->printing()->kitchenDefaultPrinterId(), c.kitchen);
    EXPECT_EQ(registry().loadBrandPrinterMap().toJson(), kit::Json::parse(c.links));
    // Whatever the replies, the start-up goes on to the sale history (startEngine waits for it).
    EXPECT_EQ(sale->history()->salesStatus(), StatusRequest::success);
}

// In the first case the entry 7 is no object and is skipped, while printer 9 is kept without an
// address; the old printers 7 and "" disappear, and the link from brand 3 gives way to 12 with
// "9". A role holds only if its printer is in the list: cashier 9 against a list of just 5 ends as
// "". Wrong shapes differ in effect: brand_map as [1] keeps the link from 3 to 7, but an object
// without its map member leaves no links.
INSTANTIATE_TEST_SUITE_P(
    Replies, PosPrintSyncTest,
    ::testing::Values(
        SyncCase{"TheServersListReplacesTheLocalOne", R"({"data":[{"id":5,"name":"A","address":"10.0.0.5"},7,{"id":9,"name":"B"}]})",
                 R"({"data":{"cashier_printer_id":5,"kitchen_printer_id":"9","brand_map":{"map":{"12":"9"}}}})", {"5", "9"}, "5", "9",
                 R"({"map":{"12":"9"}})"},
        SyncCase{"ANullListEmptiesTheRegistry", R"({"data":null})", R"({"data":{"cashier_printer_id":5}})", {}, "", "", R"({"map":{}})"},
        SyncCase{"ARolePrinterThisMachineDoesNotHaveIsCleared", R"({"data":[{"id":5}]})",
                 R"({"data":{"cashier_printer_id":9,"kitchen_printer_id":null}})", {"5"}, "", "", R"({"map":{}})"},
        SyncCase{"LinksWithoutTheirMapMemberEmptyTheLinks", R"({"data":[{"id":5}]})",
                 R"({"data":{"cashier_printer_id":"5","brand_map":{"12":5}}})", {"5"}, "5", "", R"({"map":{}})"},
        SyncCase{"FailuresChangeNothing", nullptr, nullptr, {"5", "7", ""}, "5", "7", R"({"map":{"3":"7"}})"},
        SyncCase{"SettingsDataThatIsNoObjectIsLeftOut", R"({"data":[{"id":5},{"id":7}]})", R"({"data":[1]})", {"5", "7"}, "5", "7",
                 R"({"map":{"3":"7"}})"},
        SyncCase{"BrandLinksThatAreNoObjectAreLeftOut", R"({"data":[{"id":5},{"id":7}]})",
                 R"({"data":{"cashier_printer_id":7,"kitchen_printer_id":5,"brand_map":[1]}})", {"5", "7"}, "7", "5",
                 R"({"map":{"3":"7"}})"}),
    [](const ::testing::TestParamInfo<SyncCase> &info) { return std::string(info.param.name); });

class PosRolePrinterSaveTest : public test::PosPrintFixture
{
protected:
    // The engine is already running when a test body begins, so the location and the replies set
    // there apply to the save and not to the start.
    PosRolePrinterSaveTest()
    {
        serveOpenRegister();
        startEngine();
    }
};

TEST_F(PosRolePrinterSaveTest, AMissingLocationSendsNothing)
{
    // Makes sure that neither the fixture nor the start has stored a location, without which the
    // test would prove nothing.
    ASSERT_FALSE(env.prefs().getInt("location_id"));
    EXPECT_FALSE(test::run(sale->printing()->saveCashierPrinterServer("5")));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "location_id غير موجود"));
    EXPECT_TRUE(requestsTo("POST", "/printers/settings").isEmpty());
}

TEST_F(PosRolePrinterSaveTest, TheServerTakesTheRoleFirstThenThisMachineKeepsIt)
{
    // Set after the start, so the save has to read the location when it is called.
    env.prefs().setInt("location_id", 3);
    answer("POST", "/printers/settings", {{"success", true}});

    EXPECT_TRUE(test::run(sale->printing()->saveCashierPrinterServer("5")));
    ASSERT_EQ(requestsTo("POST", "/printers/settings").size(), 1);
    // The id is passed as the text "5" but goes out as the number 5.
    EXPECT_EQ(bodyOf(requestsTo("POST", "/printers/settings").last()), kit::Json::parse(R"({"location_id":3,"cashier_printer_id":5})"));
    EXPECT_EQ(sale->printing()->cashierPrinterId(), "5");
    EXPECT_EQ(registry().loadCashierPrinterId(), "5");

    // An id that is no whole number is left out of the body, and still kept here.
    EXPECT_TRUE(test::run(sale->printing()->saveKitchenPrinterServer("abc")));
    // The text "abc" gives no number, so the body holds the location alone; the save still
    // succeeds and the text is kept locally.
    EXPECT_EQ(bodyOf(requestsTo("POST", "/printers/settings").last()), kit::Json::parse(R"({"location_id":3})"));
    EXPECT_EQ(sale->printing()->kitchenDefaultPrinterId(), "abc");
    EXPECT_EQ(registry().loadKitchenDefaultPrinterId(), "abc");

    // From here the same route refuses. The "abc" of the previous save is the value that must
    // survive, both in the observable and in the registry.
    answer("POST", "/printers/settings", {{"message", "no"}}, 500);
    EXPECT_FALSE(test::run(sale->printing()->saveKitchenPrinterServer("9")));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", statusText(StatusRequest::serverfailure)));
    EXPECT_EQ(sale->printing()->kitchenDefaultPrinterId(), "abc") << "a refused save changes nothing here";
    EXPECT_EQ(registry().loadKitchenDefaultPrinterId(), "abc");
}

} // namespace
