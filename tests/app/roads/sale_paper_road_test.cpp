// A stored sale through the real window, from the till's sales history: weighed and whole
// quantities, an invoice discount of 10 % and shipping, as the server keeps them. Its details
// read subtotal - discount + shipping = total and its on-screen receipt counts the pieces as
// the paper does (0.125 + 2.5 + 1 = 3.625).
#include "support/business_server.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

// 0.125 kg at 40.00, 2.5 at 10.00 and one at 85.00 come to 115.00; 10 % off them is 11.50,
// and 5.00 of shipping makes 108.50. The figures as texts of four decimals, as the server sends them.
const kit::Json kSale = {
    {"id", 201},
    {"invoice_no", "INV-201"},
    {"status", "final"},
    {"payment_status", "paid"},
    {"transaction_date", "2026-01-01 10:30:00"},
    {"total_before_tax", "115.0000"},
    {"tax_amount", "0.0000"},
    {"discount_type", "percentage"},
    {"discount_amount", "10.0000"},
    {"shipping_charges", "5.0000"},
    {"final_total", "108.5000"},
    {"sell_lines",
     {{{"product", {{"name", "Saffron"}, {"unit", "kg"}}}, {"quantity", "0.1250"}, {"unit_price_inc_tax", "40.0000"}},
      {{"product", {{"name", "Dates"}}}, {"quantity", "2.5000"}, {"unit_price_inc_tax", "10.0000"}},
      {{"product", {{"name", "Coffee pot"}}}, {"quantity", "1.0000"}, {"unit_price_inc_tax", "85.0000"}}}},
    {"payment_lines", {{{"amount", "108.5000"}, {"method", "cash"}}}},
};

class SalePaperRoadTest : public test::RoadFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    void serveTheSale()
    {
        const auto answer = [this](const QString &path, const kit::Json &data) {
            business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1") + path, 200,
                               kit::dumpJson({{"success", true}, {"data", data}}));
        };
        answer(QStringLiteral("/sales"), kit::Json::array({kSale}));
        answer(QStringLiteral("/sales/201"), kSale);
        answer(QStringLiteral("/sales/201/receipt"), {{"id", 201}});
    }

    // A label of the screen that reads `text` (the marks that keep a sign beside its digits
    // aside).
    QQuickItem *shown(const QString &text) const
    {
        return test::visibleItemWhere(window()->contentItem(), [&](QQuickItem *at) {
            QString read = at->property("text").toString();
            read.remove(QChar(0x2066)).remove(QChar(0x2069));
            return at->inherits("QQuickText") && read == text;
        });
    }
};

TEST_P(SalePaperRoadTest, AStoredSaleWithShippingAddsUpAndItsReceiptCountsThePiecesAsKept)
{
    business.servePos(true);
    serveTheSale();
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();

    ASSERT_TRUE(click(QStringLiteral("salesHistoryButton")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosSaleListView"))) << route().toStdString();
    ASSERT_TRUE(click(QStringLiteral("saleCard")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosSaleDetailsView"))) << route().toStdString();
    // Top down: 115.00 - 11.50 (the 10 % of the goods, not of the shipping) + 5.00 = 108.50.
    for (const char *figure : {"115.00", "-11.50", "5.00", "108.50"})
        EXPECT_TRUE(waitFor([&] { return shown(QString::fromLatin1(figure)) != nullptr; })) << figure << " is not in the sale's totals";
    EXPECT_NE(item(QStringLiteral("shippingRow")), nullptr);
    shoot(QStringLiteral("road-sale-details-shipping-%1").arg(GetParam()));

    ASSERT_TRUE(click(QStringLiteral("receiptButton")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosReceiptView"))) << route().toStdString();
    QQuickItem *counts = waitForItem(QStringLiteral("countsLine"));
    ASSERT_NE(counts, nullptr);
    EXPECT_TRUE(waitFor([&] { return counts->property("text").toString().endsWith(QStringLiteral(": 3.625")); }))
        << counts->property("text").toString().toStdString();
    EXPECT_NE(item(QStringLiteral("shippingLine")), nullptr);
    for (const char *figure : {"115.00", "-11.50", "5.00", "108.50"})
        EXPECT_NE(shown(QString::fromLatin1(figure)), nullptr) << figure << " is not in the receipt's totals";
    shoot(QStringLiteral("road-sale-receipt-shipping-%1").arg(GetParam()));

    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, SalePaperRoadTest, ::testing::Values("en", "ar"));

} // namespace
