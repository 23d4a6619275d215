// The printer registry: its keys in the preferences store, the all-or-nothing list and the
// brand routing map.
#include "app/core/services/my_services.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "kit/preferences_store.h"
#include "pos_test_support.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using postest::json;
using postest::sameJson;

namespace {

class PrinterRegistryTest : public ::testing::Test
{
protected:
    test::AppEnvironment env;
    // Refers to the store inside env, so env has to stay declared above it: members are built from
    // top to bottom, and env must exist before env.prefs() is called.
    kit::PreferencesStore &prefs = env.prefs();
};

// With no key written, each load falls back to its own default. Lists, ids and texts come back
// empty, while kitchen mode, automatic printing and receipt type start with a usable value.
TEST_F(PrinterRegistryTest, EmptyStoreGivesTheDefaults)
{
    const PosPrinterStorage storage(prefs);
    EXPECT_TRUE(storage.loadPrinters().isEmpty());
    EXPECT_EQ(storage.loadCashierPrinterId(), QString());
    EXPECT_EQ(storage.loadWaiterPrinterId(), QString());
    EXPECT_EQ(storage.loadKitchenDefaultPrinterId(), QString());
    EXPECT_TRUE(storage.loadBrandPrinterMap().map().isEmpty());
    EXPECT_EQ(storage.loadKitchenMode(), "by_brand");
    EXPECT_TRUE(storage.loadAutoPrintAfterSale());
    EXPECT_EQ(storage.loadThermalReceiptType(), "native");
    EXPECT_EQ(storage.loadLocalLogoPath(), QString());
    EXPECT_EQ(storage.loadLocalFooterText(), QString());
}

TEST_F(PrinterRegistryTest, WritesThroughOneStorageAreSeenByAnother)
{
    PosPrinterStorage writer(prefs);
    // The reader is a second storage object, reached through the services and built before the
    // first write. It can see the new values only if each load goes to the shared store; a copy
    // taken at construction would fail the checks below.
    const PosPrinterStorage reader(env.services().sharedPreferences());
    ASSERT_TRUE(writer.savePrinters({SavedPrinter(QStringLiteral("5"), QStringLiteral("Kitchen"),
                                                  PrinterConnectionType::network, QStringLiteral("10.0.0.7"))}));
    ASSERT_TRUE(writer.setCashierPrinterId(QStringLiteral(" 5 ")));
    ASSERT_TRUE(writer.setWaiterPrinterId(QStringLiteral("6")));
    ASSERT_TRUE(writer.setKitchenDefaultPrinterId(QStringLiteral("7")));
    ASSERT_TRUE(writer.setKitchenMode(QStringLiteral("anything")));
    ASSERT_TRUE(writer.setAutoPrintAfterSale(false));
    ASSERT_TRUE(writer.setThermalReceiptType(QStringLiteral("html")));
    ASSERT_TRUE(writer.setLocalLogoPath(QStringLiteral("/tmp/logo.png")));
    ASSERT_TRUE(writer.setLocalFooterText(QStringLiteral("شكراً")));
    // The brand ids are integers here and become string keys in the stored JSON.
    BrandPrinterMap links;
    links.setPrinterForBrand(12, QStringLiteral("5"));
    links.setPrinterForBrand(40, QStringLiteral("7"));
    ASSERT_TRUE(writer.saveBrandPrinterMap(links));

    const QList<SavedPrinter> printers = reader.loadPrinters();
    ASSERT_EQ(printers.size(), 1);
    EXPECT_EQ(printers[0].name, "Kitchen");
    EXPECT_EQ(reader.loadCashierPrinterId(), " 5 "); // stored as given
    EXPECT_EQ(reader.loadWaiterPrinterId(), "6");
    EXPECT_EQ(reader.loadKitchenDefaultPrinterId(), "7");
    EXPECT_EQ(reader.loadKitchenMode(), "anything"); // not checked against the allowed values
    EXPECT_FALSE(reader.loadAutoPrintAfterSale());
    EXPECT_EQ(reader.loadThermalReceiptType(), "html");
    EXPECT_EQ(reader.loadLocalLogoPath(), "/tmp/logo.png");
    EXPECT_EQ(reader.loadLocalFooterText(), "شكراً");
    // Compares the stored text itself. A round trip alone would still pass if writing and reading
    // changed together, and then maps saved earlier could no longer be read.
    EXPECT_EQ(prefs.string(PosPrinterStorage::brandPrinterMapKey), R"({"map":{"12":"5","40":"7"}})");
    EXPECT_EQ(reader.loadBrandPrinterMap().map(), links.map());
}

TEST_F(PrinterRegistryTest, PrinterListLoadsWholeOrNotAtAll)
{
    // count is the size of the list after loading. One element that is not an object, the 7 in the
    // fifth case, empties the whole list, while {} counts as a printer with nothing filled in, so
    // the sixth case gives 3.
    struct Case {
        const char *stored;
        int count;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {"not json", 0},
        {R"({"id":"1"})", 0},
        {R"([{"id":"1"}, 7, {"id":"3"}])", 0},
        {R"([{"id":"1"}, {}, {"id":"3"}])", 3},
    };
    // One storage serves all the cases, so every load has to follow the text just put under the
    // key.
    PosPrinterStorage storage(prefs);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        prefs.setString(PosPrinterStorage::savedPrintersKey, QString::fromUtf8(c.stored));
        EXPECT_EQ(storage.loadPrinters().size(), c.count);
        // Unreadable data stays as it was until the next write.
        EXPECT_EQ(prefs.string(PosPrinterStorage::savedPrintersKey), QString::fromUtf8(c.stored));
    }
    // Relies on the last case of the loop still being stored: three readable entries, of which
    // index 1 is the {}. A case added after it would change what is read here.
    const QList<SavedPrinter> printers = storage.loadPrinters();
    EXPECT_EQ(printers[1].id, QString()); // a printer without an id stays in the list

    // Five ways to end with no links: no text, a list at the top, text that is not JSON, a "map"
    // that is a list, and an object without "map".
    for (const char *stored : {"", "[]", "not json", R"({"map":[1]})", R"({"other":{"1":"2"}})"}) {
        SCOPED_TRACE(stored);
        prefs.setString(PosPrinterStorage::brandPrinterMapKey, QString::fromUtf8(stored));
        EXPECT_TRUE(storage.loadBrandPrinterMap().map().isEmpty());
    }
}

TEST(BrandPrinterMapTest, ReadsOnlyUsableLinksAndEditsThem)
{
    // Unlike the printer list, the map is read link by link: a bad one is dropped and the rest
    // stay. Brand 0, a key that is not a number, an empty printer id and null are dropped; a
    // negative brand is kept, and the number 4 becomes the text "4". Six links leave two.
    const BrandPrinterMap read = BrandPrinterMap::fromJson(
        json(R"({"map": {"0": "5", "x": "5", "7": "", "8": null, "-3": "9", "12": 4}, "other": 1})"));
    EXPECT_EQ(read.map(), (BrandPrinterMap::Links{{-3, QStringLiteral("9")}, {12, QStringLiteral("4")}}));
    EXPECT_TRUE(sameJson(read.toJson(), R"({"map":{"-3":"9","12":"4"}})"));
    EXPECT_TRUE(BrandPrinterMap::fromJson(json(R"({})")).map().isEmpty());
    EXPECT_TRUE(BrandPrinterMap::fromJson(json(R"({"map": [1, 2]})")).map().isEmpty());

    BrandPrinterMap links = read;
    // The map trims printer ids, whereas setCashierPrinterId keeps its spaces. An id that is blank
    // after trimming removes the link, and brand 0 is ignored on writing just as it is on reading.
    links.setPrinterForBrand(5, QStringLiteral(" 3 "));
    EXPECT_EQ(links.printerIdForBrand(5), QStringLiteral("3"));
    links.setPrinterForBrand(5, QStringLiteral("  "));
    EXPECT_EQ(links.printerIdForBrand(5), std::nullopt);
    links.setPrinterForBrand(0, QStringLiteral("3"));
    EXPECT_EQ(links.printerIdForBrand(0), std::nullopt);
    links.setPrinterForBrand(12, QStringLiteral("8")); // keeps its place
    // removeBrand hands back the printer id it removed, so the second call for the same brand has
    // nothing to return.
    EXPECT_EQ(links.removeBrand(-3), QStringLiteral("9"));
    EXPECT_EQ(links.removeBrand(-3), std::nullopt);
    EXPECT_EQ(links.map(), (BrandPrinterMap::Links{{12, QStringLiteral("8")}}));
}

} // namespace
