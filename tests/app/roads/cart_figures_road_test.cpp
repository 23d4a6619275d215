// The cart's figures through the real window: a price typed with tax in a line's price field
// is the unit price charged, the totals block under the lines adds up as it reads, and the
// cash button sends the very figures shown.
#include "app/core/functions/number_format.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "support/business_server.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QQuickWindow>
#include <QTest>

namespace {

class CartFiguresRoadTest : public test::RoadFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }

    // The shop's coffee sold at 12.00 with 15 % tax (10.4348 without it).
    void serveTaxedCoffee()
    {
        kit::Json coffee = test::BusinessServer::productJson(test::shopProducts().first());
        coffee["selling_price"] = 10.4348;
        coffee["selling_price_inc_tax"] = 12.0;
        coffee["tax_rate"] = 15.0;
        coffee["tax_id"] = 1;
        const auto answer = [this](const QString &path, const kit::Json &data) {
            business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1") + path, 200,
                               kit::dumpJson({{"success", true}, {"data", data}}));
        };
        kit::Json catalogue = kit::Json::array({coffee});
        for (qsizetype i = 1; i < test::shopProducts().size(); ++i)
            catalogue.push_back(test::BusinessServer::productJson(test::shopProducts().at(i)));
        answer(QStringLiteral("/products/row/%1/1").arg(coffee["variation_id"].get<qint64>()), coffee);
        answer(QStringLiteral("/products/suggestion"), {{"data", catalogue}, {"settings", coffee["settings"]}});
        answer(QStringLiteral("/products"), {{"data", catalogue}});
        answer(QStringLiteral("/products/featured/1"), catalogue);
    }

    // Clicks into the field and selects its whole text, as a cashier about to type over it.
    void typeOver(const QString &name, const QString &text)
    {
        QQuickItem *field = waitForItem(name);
        ASSERT_NE(field, nullptr) << name.toStdString();
        click(field);
        ASSERT_TRUE(waitFor([&] { return field->hasActiveFocus(); })) << name.toStdString();
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
    }
    QStringList totalsBlock() const
    {
        QStringList out;
        for (const char *name : {"cartSubtotal", "cartDiscount", "cartTax", "finalTotal"}) {
            QQuickItem *row = item(QString::fromLatin1(name));
            out << (row ? row->property("value").toString() : QStringLiteral("<none>"));
        }
        return out;
    }
};

TEST_P(CartFiguresRoadTest, APriceTypedWithTaxIsChargedAndTheTotalsBlockAddsUpAsItReads)
{
    business.servePos(true);
    serveTaxedCoffee();
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    ASSERT_TRUE(waitFor([this] { return sale() && sale()->selectedCustomer(); })) << "no customer chosen";
    ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
    // The keyboard rests on the scanner.
    ASSERT_TRUE(waitFor([this] {
        QQuickItem *focused = window()->activeFocusItem();
        return focused
               && (focused->objectName() == QLatin1String("barcodeKeyListener") || focused->objectName() == QLatin1String("productSearchField"));
    }));
    // The coffee scanned into the search.
    typeOver(QStringLiteral("productSearchField"), QStringLiteral("6281000000011"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([this] { return sale()->cart()->cartLines().size() == 1; }));
    ASSERT_TRUE(waitFor([this] { return totalsBlock().last() == QStringLiteral("12.00"); })) << totalsBlock().join('|').toStdString();

    // 10.00 typed with tax: 8.70 and 1.30 of tax, a total of 10.00 (not 10.0001).
    typeOver(QStringLiteral("priceField"), QStringLiteral("10.00"));
    ASSERT_TRUE(waitFor([this] { return totalsBlock() == QStringList{"8.70", "0.00", "1.30", "10.00"}; }))
        << totalsBlock().join('|').toStdString();
    EXPECT_EQ(sale()->cart()->finalTotal(), 10.0);
    // A cent short of it is a cent still due.
    typeOver(QStringLiteral("paidField"), QStringLiteral("9.99"));
    ASSERT_TRUE(waitFor([this] {
        QQuickItem *balance = item(QStringLiteral("balanceCard"));
        return balance && balance->property("value").toString() == QStringLiteral("0.01");
    })) << (item(QStringLiteral("balanceCard")) ? item(QStringLiteral("balanceCard"))->property("value").toString().toStdString() : "no balance");
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);

    // Three of them less 5.00 (with tax) on the invoice: 0.65 of it is tax, 4.35 is not.
    typeOver(QStringLiteral("quantityField"), QStringLiteral("3"));
    ASSERT_TRUE(waitFor([this] { return totalsBlock().last() == QStringLiteral("30.00"); })) << totalsBlock().join('|').toStdString();
    QQuickItem *rowTotal = item(QStringLiteral("rowTotal"));
    ASSERT_NE(rowTotal, nullptr);
    EXPECT_EQ(rowTotal->property("text").toString(), QStringLiteral("30.00"));
    ASSERT_TRUE(click(QStringLiteral("discountStrip")));
    typeOver(QStringLiteral("discountAmountField"), QStringLiteral("5"));
    ASSERT_TRUE(click(QStringLiteral("applyDiscountButton")));
    const QStringList discounted{"26.10", numbers::withSign(QStringLiteral("-"), QStringLiteral("4.35")), "3.25", "25.00"};
    ASSERT_TRUE(waitFor([&] { return totalsBlock() == discounted; }))
        << totalsBlock().join('|').toStdString();
    ASSERT_TRUE(waitFor([this] { return !item(QStringLiteral("discountAmountField")); }));

    // The cash button sends what the screen shows, in whole cents.
    ASSERT_TRUE(click(QStringLiteral("cashButton")));
    ASSERT_TRUE(waitFor([this] { return business.posRequests("POST", "/sales").size() == 1; })) << "the cash button sent no sale";
    const kit::Json body = business.bodyOf(business.posRequests("POST", "/sales").first());
    const kit::Json &line = body["products"][0];
    EXPECT_EQ(line["unit_price_inc_tax"], 10.0);
    EXPECT_EQ(line["unit_price"], 8.7);
    EXPECT_EQ(line["item_tax"], 1.3);
    EXPECT_EQ(line["line_total"], 26.1);
    EXPECT_EQ(body["discount_amount"], 5.0);
    EXPECT_EQ(body["total_before_tax"], 26.1) << "the subtotal, before the invoice discount";
    EXPECT_EQ(body["tax_amount"], 3.25);
    EXPECT_EQ(body["final_total"], 25.0);
    EXPECT_EQ(body["payment"][0]["amount"], 25.0);
    EXPECT_EQ(body["is_credit_sale"], 0);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, CartFiguresRoadTest, ::testing::Values("ar"));

} // namespace
