/*
 * Reads short JSON texts into the report models through postest::read and compares the resulting
 * fields, then uses postest::refuses for texts that must be turned down. Amounts are lenient:
 * number text is parsed, and an unreadable value passes to the next key or ends as 0. Structure,
 * ids and names are strict, and a wrong type there refuses the whole model. Both tests run tables
 * of cases, with SCOPED_TRACE putting the JSON of a failing case in the output.
 */
#include "app/data/models/pos/pos_report_models.h"
#include "pos_test_support.h"

#include <gtest/gtest.h>

using postest::read;
using postest::refuses;

namespace {

TEST(PosReportModelsTest, DailySummaryLooksInsideDataAndSummary)
{
    struct Case {
        const char *json;
        double sales, tax, returns;
        int methods;
    };
    // Payment methods count beside the summary, not inside it, so the second row expects 0 of
    // them. A total that can't be parsed yields to its other key: sales "abc" gives way to
    // total_sales_value 900. Where both return keys are readable, total_return 3 wins over
    // total_returns 45.
    const Case cases[] = {
        {R"({"data": {"summary": {"total_sales": "1200.5", "total_tax": 20}, "payment_methods": [{"method": "cash", "total": 5}]}})",
         1200.5, 20, 0, 1},
        {R"({"data": {"summary": {"total_sales": 1, "payment_methods": [{"method": "cash"}]}}})", 1, 0, 0, 0},
        {R"({"total_sales": "abc", "total_sales_value": 900, "total_returns": 45, "total_tax": "x"})", 900, 0, 45, 0},
        {R"({"data": "x", "summary": "y", "total_return": "3", "total_returns": 45})", 0, 0, 3, 0},
        {R"({"data": {"register": {"id": 3, "status": "open", "cash_in_hand": 10}, "summary": {"return_count": 2}}})", 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto d = read<PosDailySummaryModel>(c.json);
        EXPECT_EQ(d.totalSales, c.sales);
        EXPECT_EQ(d.totalTax, c.tax);
        EXPECT_EQ(d.totalReturn, c.returns);
        EXPECT_EQ(d.paymentMethods.size(), c.methods);
    }
    const auto method = read<PosPaymentMethodSummaryModel>(R"({"method": null, "total": null, "amount": "30"})");
    EXPECT_EQ(method.method, QString());
    EXPECT_EQ(method.total, 30);

    for (const char *bad : {R"({"register": "open"})", R"({"data": {"register": {"id": "3"}}})",
                            R"({"register": {"status": 1}})", R"({"register": {"cash_in_hand": "10"}})",
                            R"({"payment_methods": [{"method": 1}]})", R"({"payment_methods": {}})",
                            R"({"summary": {"invoice_count": "4"}})", R"({"payment_methods": [3]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(refuses<PosDailySummaryModel>(bad));
    }
}

TEST(PosReportModelsTest, TrendPointsAndProductRows)
{
    const auto point = read<PosSalesTrendModel>(R"({"date": "2024-03-05", "total_sales": "x", "total": 250})");
    EXPECT_EQ(point.date, "2024-03-05");
    EXPECT_EQ(point.totalSales, 250);
    EXPECT_EQ(PosSalesTrendModel(QStringLiteral("Mon"), 3.5).totalSales, 3.5);
    EXPECT_TRUE(refuses<PosSalesTrendModel>(R"({"date": 20240305})"));

    struct Case {
        const char *json;
        qint64 id;
        QString name, sku;
        double quantity, value;
    };
    // A null id falls back to variation_id, and a fraction is cut off, so 4.9 becomes 4. A numeric
    // sku 55 turns into text, while the quantity text "x" is passed over for total_quantity 6.
    const Case cases[] = {
        {R"({"id": null, "variation_id": 17.0})", 17, "", "", 0, 0},
        {R"({"id": null, "variation_id": null, "product_name": null, "name": null})", 0, "", "", 0, 0},
        {R"({"id": 4.9, "name": "Tea", "sku": 55, "total_quantity": "3", "total_amount": 12})", 4, "Tea", "55", 3, 12},
        {R"({"id": 2, "product_name": "Cake", "total_quantity_sold": "x", "total_quantity": 6, "total_sales_value": 9})",
         2, "Cake", "", 6, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto row = read<PosProductPerformanceModel>(c.json);
        EXPECT_EQ(row.id, c.id);
        EXPECT_EQ(row.productName, c.name);
        EXPECT_EQ(row.sku, c.sku);
        EXPECT_EQ(row.totalQuantitySold, c.quantity);
        EXPECT_EQ(row.totalSalesValue, c.value);
    }
    EXPECT_TRUE(refuses<PosProductPerformanceModel>(R"({"id": "4"})"));
    EXPECT_TRUE(refuses<PosProductPerformanceModel>(R"({"product_name": 4})"));
}

} // namespace
