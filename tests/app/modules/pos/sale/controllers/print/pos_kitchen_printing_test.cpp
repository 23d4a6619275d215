// Kitchen tickets: which printer gets which lines, the kitchen step after a sale, sending
// the open cart to the kitchen and the brand routing test.
#include "app/modules/pos/sale/controllers/print/pos_print_fixture.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// Checks which kitchen printer gets which cart lines, and what the user is told when a ticket
// can't be printed. The routing table calls the grouping directly, while the other tests go
// through a sale, the open cart or the brand routing test and watch local printers, notices and
// the log. In all of them the printer registry is filled before the engine starts, and the
// printing settings are read from there. Notices are counted by exact kind and message where a
// warning must appear once and not once per line.
int countOf(const test::NoticeCapture &notices, Kind kind, const QString &message)
{
    int count = 0;
    for (const feedback::Notice &notice : notices.notices())
        count += notice.kind == kind && notice.message == message ? 1 : 0;
    return count;
}

// One row of the routing table. The fields from printers to mode are written to the registry,
// brands becomes the cart, and expected is the grouping that must come out. Rows are filled by
// position, so a field added or moved here must be matched in every row.
struct RoutingCase {
    const char *name;
    QStringList printers;
    const char *kitchenId;
    const char *cashierId;
    // Brand id to printer id: {7, "9"} sends brand 7 to printer 9, whether or not such a printer
    // is registered.
    BrandPrinterMap::Links links;
    const char *mode;
    // Per line: a brand id (with its record), minus a brand id for the record alone, 0 for none.
    QList<qint64> brands;
    // Printer id and the indexes of its lines, in group order.
    QList<QPair<QString, QList<int>>> expected;
};

// Cases show by their names in the test list.
void PrintTo(const RoutingCase &c, std::ostream *out) { *out << c.name; }

class PosKitchenRoutingTest : public test::PosPrintFixture, public ::testing::WithParamInterface<RoutingCase>
{
};

TEST_P(PosKitchenRoutingTest, LinesGoToTheirBrandsPrinterElseToTheFallback)
{
    const RoutingCase &c = GetParam();
    serveOpenRegister();
    QList<SavedPrinter> printers;
    for (const QString &id : c.printers)
        printers << test::printerAt(id, 9100);
    // Everything is stored before loadPrintSettings() below, which reads it into the printing
    // part.
    PosPrinterStorage storage = registry();
    storage.savePrinters(printers);
    storage.setKitchenDefaultPrinterId(c.kitchenId);
    storage.setCashierPrinterId(c.cashierId);
    storage.saveBrandPrinterMap(BrandPrinterMap(c.links));
    storage.setKitchenMode(c.mode);
    startEngine();
    // The printing part on its own: the routing needs only the registry and the settings.
    PosPrintLogic printing(kit::Container::instance());
    test::run(printing.loadPrintSettings());
    test::LogCapture log;

    QList<PosCartLine> lines;
    for (qint64 brand : c.brands) {
        // Each line gets its own product id and name, counted from the lines already made, so no
        // two lines of a case are alike even when they share a brand.
        PosProductModel product = test::brandProduct(lines.size() + 1, brand < 0 ? -brand : brand, QStringLiteral("Item %1").arg(lines.size()));
        // For -5 the product is built for brand 5 and then loses its brandId, leaving the brand
        // record as the only thing to route by.
        if (brand < 0)
            product.brandId.reset();
        lines << PosCartLinesModel::makeLine(product, 10, 1);
    }
    const KotGroups groups = printing.buildKotGroupsByBrandWithFallback(lines);

    QList<QPair<QString, QList<int>>> got;
    for (const KotGroup &group : groups) {
        // Lines are turned back into their cart positions, so that a group can be compared with
        // plain numbers from the table.
        QList<int> indexes;
        for (const PosCartLine &line : group.lines)
            indexes << int(lines.indexOf(line));
        got.append({group.printer.id, indexes});
    }
    EXPECT_EQ(got, c.expected);
    // Sums the lines that do reach a printer; taken from the cart size it gives the lines left
    // out, each of which must be logged once. The last row has 2 lines and no groups, so 2 log
    // entries; the row with brands 5, 6, 5 gives 3 - 3 = 0.
    int missing = 0;
    for (const QPair<QString, QList<int>> &group : c.expected)
        missing += int(group.second.size());
    EXPECT_EQ(log.count("NO KOT PRINTER (no default): item=\""), int(c.brands.size()) - missing);
    EXPECT_EQ(printing.kitchenDefaultPrinterId(), c.kitchenId) << "the role ids are read again";
    EXPECT_EQ(printing.cashierPrinterId(), c.cashierId);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PosKitchenRoutingTest,
    ::testing::Values(
        RoutingCase{"ALinkToADeletedPrinterGoesToTheDefaultKitchenPrinter", {"1", "2"}, "2", "1", {{7, "9"}}, "by_brand", {7}, {{"2", {0}}}},
        RoutingCase{"WithoutADefaultKitchenPrinterToTheCashierPrinter", {"1"}, "", "1", {{7, "9"}}, "by_brand", {7}, {{"1", {0}}}},
        RoutingCase{"NoLinksAndNoDefaultPutEverythingOnTheCashierPrinter", {"1"}, "", "1", {}, "by_brand", {3, 4, 0}, {{"1", {0, 1, 2}}}},
        RoutingCase{"TwoBrandsGiveTwoGroupsInTheOrderFirstReached", {"1", "2", "3"}, "", "1", {{5, "3"}, {6, "2"}}, "by_brand", {5, 6, 5},
                    {{"3", {0, 2}}, {"2", {1}}}},
        RoutingCase{"ABrandRecordAloneRoutesToo", {"1", "3"}, "", "1", {{5, "3"}}, "by_brand", {-5}, {{"3", {0}}}},
        RoutingCase{"NoBrandGoesToTheFallback", {"1", "2", "3"}, "2", "1", {{5, "3"}}, "by_brand", {0, 5}, {{"2", {0}}, {"3", {1}}}},
        RoutingCase{"AnEmptyDefaultIdMatchesAPrinterWithAnEmptyId", {"", "1"}, "", "1", {}, "by_brand", {0}, {{"", {0}}}},
        RoutingCase{"OtherModesSendEveryLineToTheFallback", {"1", "2", "3"}, "2", "1", {{5, "3"}}, "single_default", {5}, {{"2", {0}}}},
        RoutingCase{"NoPrinterAtAllLeavesEveryLineOut", {}, "", "", {{5, "3"}}, "by_brand", {5, 0}, {}}),
    [](const ::testing::TestParamInfo<RoutingCase> &info) { return std::string(info.param.name); });

class PosKitchenPrintingTest : public test::PosPrintFixture
{
protected:
    // Served in the constructor, before any test body starts the engine or begins selling.
    PosKitchenPrintingTest() { serveOpenRegister(); }
};

TEST_F(PosKitchenPrintingTest, TheSingleModeWithoutADefaultKitchenPrinterPrintsNoTicket)
{
    PosPrinterStorage storage = registry();
    storage.savePrinters({test::printerAt("1", cashierPrinter.port())});
    storage.setCashierPrinterId("1");
    // The mode asks for one kitchen printer but no default is stored. The cashier printer is set,
    // so a ticket falling back to it would show up as a second connection.
    storage.setKitchenMode("single_default");
    startSelling();
    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));

    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    ASSERT_TRUE(waitUntil([this] { return notices.has(Kind::warningSnackbar, "warning", "حدد طابعة المطبخ الافتراضية أولاً"); }));
    // The receipt and the warning may arrive before a stray ticket would. This extra time lets one
    // show up before the connections are counted.
    test::processEvents(200);
    EXPECT_EQ(cashierPrinter.connections().size(), 1) << "the receipt only, no kitchen ticket on the cashier printer";
}

TEST_F(PosKitchenPrintingTest, WithNoPrinterAtAllTheKitchenWarnsOnce)
{
    startSelling();
    // One product with a brand and one without, so both ways of looking for a printer come up
    // empty.
    test::run(sale->cart()->addProductToCart(test::brandProduct(1, 5, "Tea")));
    test::run(sale->cart()->addProductToCart(test::brandProduct(2, 0, "Cake")));
    sale->cart()->setPayments({sale->payments()->paymentRowFor("cash", 11, sale->cart()->finalTotal())});
    test::LogCapture log;
    ASSERT_TRUE(test::run(sale->createSale()));

    const QString warning = "لا توجد طابعات مطبخ مهيأة: اربط الماركات بطابعة أو عيّن طابعة مطبخ افتراضية";
    ASSERT_TRUE(waitUntil([&] { return countOf(notices, Kind::warningSnackbar, warning) == 1; }));
    // The wait above ends at the first warning; events run on a little longer so that a second one
    // would be caught by the count below.
    test::processEvents(100);
    EXPECT_EQ(countOf(notices, Kind::warningSnackbar, warning), 1);
    // The log names each of the two unprinted lines, while the user sees a single warning.
    EXPECT_EQ(log.count("NO KOT PRINTER"), 2);
}

TEST_F(PosKitchenPrintingTest, TheOpenCartGoesToTheKitchenByTheBrandItsProductRowNowHas)
{
    PosPrinterStorage storage = registry();
    storage.savePrinters({test::printerAt("1", cashierPrinter.port()), test::printerAt("2", kitchenPrinter.port())});
    storage.setCashierPrinterId("1");
    storage.saveBrandPrinterMap(BrandPrinterMap({{12, "2"}}));
    startSelling();

    // Sent before anything is in the cart, so this covers the empty cart. It must not fetch a
    // product row either, as the single request counted below shows.
    test::run(sale->printing()->dispatchKot());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "cart_is_empty"));

    PosProductModel plain = test::brandProduct(5, 0, "Soup");
    test::run(sale->cart()->addProductToCart(plain));
    // The cart holds the soup without a brand, but its row on the server now says brand 12, which
    // is linked to printer 2. With the old data the line would fall back to cashier printer 1, so
    // the job on the kitchen printer proves that the fresh brand was used.
    answer("GET", "/products/row/5/1", envelope({{"id", 5}, {"variation_id", 5}, {"name", "Soup"}, {"brand_id", 12}}));
    test::run(sale->printing()->dispatchKot());

    EXPECT_EQ(requestsTo("GET", "/products/row/5/1").size(), 1);
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
    EXPECT_TRUE(test::isWholeJob(kitchenPrinter.jobs().first()));
    EXPECT_TRUE(cashierPrinter.connections().isEmpty());
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "kot_dispatched_successfully"));
    EXPECT_FALSE(sale->printing()->isKotPrinting());
    EXPECT_EQ(sale->cart()->cartLines().size(), 1) << "no sale is made, the cart stays";

    // The cart still holds the soup, so the warning that follows comes from the setting and not
    // from an empty cart.
    test::run(sale->printing()->updatePrintSetting("pos_enable_kot", false));
    test::run(sale->printing()->dispatchKot());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "kot_is_disabled"));
}

TEST_F(PosKitchenPrintingTest, AFailingKitchenPrinterIsReportedOnDemand)
{
    PosPrinterStorage storage = registry();
    // Nothing listens on this port, so the connection fails.
    storage.savePrinters({test::printerAt("2", test::closedPort())});
    storage.setKitchenDefaultPrinterId("2");
    startEngine();
    // The printing part on its own, given the cart it sends to the kitchen.
    const QList<PosCartLine> cart{PosCartLinesModel::makeLine(test::brandProduct(5, 3, "Soup"), 10, 1)};
    // The first callback supplies the cart and captures it by reference, so cart is declared
    // before printing and outlives it. The other callbacks are left empty.
    PosPrintLogic printing(kit::Container::instance(), {[&cart] { return cart; }, {}, {}});
    test::run(printing.loadPrintSettings());
    test::run(printing.dispatchKot());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "printing_error", "some_kot_printers_failed"));
    // The busy flag must be cleared after a failure as well as after a success.
    EXPECT_FALSE(printing.isKotPrinting());
}

TEST_F(PosKitchenPrintingTest, TheRoutingTestPrintsOneGroupPerLinkedPrinter)
{
    PosPrinterStorage storage = registry();
    storage.savePrinters({test::printerAt("2", kitchenPrinter.port())});
    // Brands 1 and 2 share printer 2. No default kitchen or cashier printer is set, so the other
    // brands have nowhere to go.
    storage.saveBrandPrinterMap(BrandPrinterMap({{1, "2"}, {2, "2"}}));
    startSelling();

    // Run before any brands are loaded, which gives a notice instead of a print.
    test::run(sale->printing()->testBrandRouting());
    EXPECT_TRUE(notices.has(Kind::infoSnackbar, "تنبيه", "لا توجد ماركات محملة للاختبار"));

    answer("GET", "/brands",
           envelope({{{"id", 1}, {"name", "A"}}, {{"id", 2}, {"name", "B"}}, {{"id", 3}, {"name", "C"}}, {{"id", 4}, {"name", "D"}},
                     {{"id", 5}, {"name", "E"}}}));
    test::run(catalogue->loadBrands());
    ASSERT_EQ(catalogue->brands().size(), 5);
    test::run(sale->printing()->testBrandRouting());

    EXPECT_TRUE(notices.has(Kind::infoSnackbar, "جاري الاختبار", "جاري تجهيز 5 ماركة..."));
    // Five brands are prepared but one group is sent: 1 and 2 end up together on printer 2, while
    // 3, 4 and 5 have neither a link nor a fallback.
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "تم بنجاح", "تم إرسال 1 مجموعات للاختبار"));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
    EXPECT_FALSE(sale->printing()->isTestingKot());
}

} // namespace
