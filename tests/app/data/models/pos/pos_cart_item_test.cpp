/*
 * Checks how a PosCartItem turns a base price, quantity, discount, tax rate and options into money
 * amounts, and how those amounts follow later edits. The tests build lines from small product and
 * option helpers, then compare the results with a table of worked figures, with 400 generated
 * lines, or with a freshly built line. Later tests record the order in which change signals arrive
 * and compare the written JSON. Each test builds its own items, so the tests can run in any order,
 * but inside a test the updates build on one another and must keep their sequence.
 */
#include "app/data/models/pos/pos_cart_item.h"
#include "kit/decimal.h"
#include "pos_test_support.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

using postest::sameJson;

namespace {

// The product id differs from the variation id, so the JSON check at the end would show the two
// being swapped. A tax rate of none and a rate of 0 are separate inputs, and the table below uses
// both.
PosProductModel product(std::optional<double> taxRate, std::optional<qint64> taxId = std::nullopt)
{
    PosProductModel p;
    p.id = 11;
    p.productId = 3;
    p.variationId = 11;
    p.name = QStringLiteral("Burger");
    p.taxRate = taxRate;
    p.taxId = taxId;
    return p;
}

// The result is filled by position, so the values must stay in the field order of
// PosModifierVariation. Without a name, id 1 becomes "Option 1".
PosModifierVariation option(qint64 id, double price, const QString &setName = QString(),
                            std::optional<qint64> setId = std::nullopt, const QString &name = QString())
{
    return PosModifierVariation{id, name.isEmpty() ? QStringLiteral("Option %1").arg(id) : name, price, setId, setName};
}

// The first three amounts are for one unit, options included. The line total leaves tax out: two
// units at 100 with 15 % tax give 200, not 230.
struct Amounts {
    double unitPrice, itemTax, unitPriceIncTax, lineTotal;
};

void expectAmounts(const PosCartItem &line, const Amounts &a)
{
    // Exact comparisons: the amounts are whole cents, so no floating noise.
    EXPECT_EQ(line.unitPrice(), a.unitPrice);
    EXPECT_EQ(line.itemTax(), a.itemTax);
    EXPECT_EQ(line.unitPriceIncTax(), a.unitPriceIncTax);
    EXPECT_EQ(line.lineTotal(), a.lineTotal);
}

TEST(PosCartItemTest, DerivesTaxAndTotalsWithDiscountSpreadOverProductAndOptions)
{
    struct Case {
        const char *name;
        std::optional<double> taxRate;
        // The discount is taken from each unit, not once per line, and from the price with tax:
        // 115 - 11.5 = 103.5, which is 90 plus 13.5 tax at any quantity.
        double base, quantity, discount;
        QList<double> options;
        Amounts expected;
    };
    // With an option, the discount is shared in proportion to price. A base of 100 is 115 with
    // tax, and an untaxed option of 10 makes 125, so 12.5 is a tenth: 11.5 off the product and 1
    // off the option. That leaves 103.5 (90 + 13.5 tax) and 9, hence 99, 13.5 and 112.5. Tax is a
    // remainder, not a rounded percentage: 8.6957 with 15 % is 10.00, the unit price rounds to
    // 8.70, and 1.30 is left.
    const Case cases[] = {
        {"tax 15, quantity 2 (100.00000000000001 rounds to 100)", 15, 100, 2, 0, {}, {100, 15, 115, 200}},
        {"discount 11.5 on the taxed price", 15, 100, 2, 11.5, {}, {90, 13.5, 103.5, 180}},
        {"discount split 11.5 product / 1 option", 15, 100, 1, 12.5, {10}, {99, 13.5, 112.5, 99}},
        {"same line, quantity 2", 15, 100, 2, 12.5, {10}, {99, 13.5, 112.5, 198}},
        {"no tax rate, options untaxed", std::nullopt, 10, 1, 0, {2, 0}, {12, 0, 12, 12}},
        {"discount above the price floors at 0", 0, 10, 3, 15, {}, {0, 0, 0, 0}},
        {"tax 15 on 10 gives exactly 1.5", 15, 10, 1, 0, {}, {10, 1.5, 11.5, 10}},
        {"options alone are not taxed", 15, 0, 1, 0, {10}, {10, 0, 10, 10}},
        {"a free line costs nothing", 15, 0, 4, 5, {}, {0, 0, 0, 0}},
        {"a price beyond the cent is the cent price", 0, 1.23456, 3, 0, {}, {1.23, 0, 1.23, 3.69}},
        {"the tax is what is left of the price with tax", 15, 8.6957, 1, 0, {}, {8.7, 1.3, 10, 8.7}},
        {"18.67 with 5 % tax, five of them", 5, 18.67 / 1.05, 5, 0, {}, {17.78, 0.89, 18.67, 88.9}},
        {"a weighed quantity rounds the line to the cent", 15, 10, 0.333, 0, {}, {10, 1.5, 11.5, 3.33}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<PosModifierVariation> options;
        for (double price : c.options)
            options << option(options.size() + 1, price);
        PosCartItem line(product(c.taxRate), c.base, c.quantity, c.discount, options);
        expectAmounts(line, c.expected);
    }
}

// Prices typed with tax over a fixed seed, at 15 and 5 %, on lines with a discount, options
// and whole or weighed quantities: the typed price is the unit price with tax to the cent,
// and the line's figures are cut from it without a cent lost or gained.
TEST(PosCartItemTest, APriceTypedWithTaxIsTheUnitPriceWithTax)
{
    // The seed fixes the generator's raw numbers, but the distribution and the order in which
    // constructor arguments draw from it depend on the toolchain. The trace text below therefore
    // prints the actual values, so a failing line can be rebuilt by hand.
    std::mt19937 random(55);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Sums are compared as decimals because binary doubles miss some cent sums, as in 0.1 + 0.2
    // against 0.3.
    const auto cents = [](double amount) { return kit::Decimal::fromDouble(amount); };
    for (int n = 0; n < 400; ++n) {
        const double rate = pick(0, 1) ? 15 : 5;
        QList<PosModifierVariation> options;
        if (pick(0, 3) == 0)
            options << option(1, pick(0, 300) / 100.0);
        PosCartItem line(product(rate), pick(1, 9999) / 100.0, pick(0, 1) ? pick(1, 9) : pick(1, 5000) / 1000.0, 0, options);
        line.updateLineDiscount(pick(0, 2) ? 0 : pick(0, 200) / 100.0);
        const double typed = pick(1, 20000) / 100.0;
        const double optionsPrice = options.isEmpty() ? 0 : options[0].sellPrice;
        SCOPED_TRACE(QStringLiteral("%1 typed at %2 %, quantity %3, discount %4, option %5")
                         .arg(typed)
                         .arg(rate)
                         .arg(line.quantity())
                         .arg(line.lineDiscountAmount())
                         .arg(optionsPrice)
                         .toStdString());
        line.updateFromInclusivePrice(typed);
        // The product's own share would be negative here. With an option at 3.00 and a discount of
        // 0.50, a typed 2.00 is below the 2.50 that the option still costs, so the price with tax
        // can't match it.
        if (typed < optionsPrice - line.lineDiscountAmount())
            continue; // below what the options cost: the product goes free (checked below)
        EXPECT_EQ(cents(line.unitPriceIncTax()), cents(typed));
        EXPECT_EQ(cents(line.unitPrice()) + cents(line.itemTax()), cents(typed));
        EXPECT_EQ(cents(line.unitPrice()), cents(line.unitPrice()).rounded(2)) << "whole cents";
        EXPECT_EQ(cents(line.itemTax()), cents(line.itemTax()).rounded(2));
        const kit::Decimal whole = kit::Decimal::fromDouble(line.quantity()).times(cents(typed)).rounded(2);
        EXPECT_EQ(cents(line.lineTotalIncTax()), whole);
        // Line tax has to be the remainder, since rounding both parts separately can gain a cent.
        // Typed 9.81 at 15 % is 8.53 + 1.28; for 0.2 units the whole is 1.96 and the net 1.71, so
        // the tax must be 0.25, although 0.2 times 1.28 rounds to 0.26.
        EXPECT_EQ(cents(line.lineTotal()) + cents(line.lineTax()), whole);
        EXPECT_EQ(cents(line.lineTotal()), kit::Decimal::fromDouble(line.quantity()).times(cents(line.unitPrice())).rounded(2));
    }
}

TEST(PosCartItemTest, UpdatesChangeOnlyWhatTheyMayAndRecalculate)
{
    PosCartItem line(product(15), 100, 1, 12.5, {option(1, 10)});

    // Zero, negative and NaN quantities are ignored, so the previous quantity and amounts stay.
    line.updateQuantity(0);
    line.updateQuantity(-1);
    line.updateQuantity(qQNaN());
    EXPECT_EQ(line.quantity(), 1);
    expectAmounts(line, {99, 13.5, 112.5, 99});

    line.updateQuantity(3);
    EXPECT_EQ(line.lineTotal(), 297);

    // The typed price is worked back to the base: 112.5 + 12.5 discount - 10 option = 115, and 115
    // / 1.15 = 100.
    line.updateFromInclusivePrice(112.5);
    EXPECT_EQ(line.unitPriceBeforeDiscount(), 100);
    EXPECT_EQ(line.unitPriceIncTax(), 112.5);

    line.updateFromInclusivePrice(0);
    const double baseForZero = line.unitPriceBeforeDiscount();
    // Moving the price to 100 first makes the next check meaningful: -3 must act as a typed 0, and
    // not merely be ignored.
    line.updateFromInclusivePrice(100);
    line.updateFromInclusivePrice(-3);
    EXPECT_EQ(line.unitPriceBeforeDiscount(), baseForZero);

    // Unlike a bad quantity, a negative discount is not ignored: it replaces the 12.5 with 0.
    line.updateLineDiscount(-5);
    EXPECT_EQ(line.lineDiscountAmount(), 0);

    // A price below the options' total: the product costs nothing, the line its options.
    PosCartItem cheap(product(15), 50, 1, 0, {option(1, 10)});
    cheap.updateFromInclusivePrice(5);
    EXPECT_EQ(cheap.unitPriceBeforeDiscount(), 0);
    EXPECT_EQ(cheap.unitPriceIncTax(), 10);

    // Without tax the typed price is the base price plus the discount, less the options.
    PosCartItem untaxed(product(std::nullopt), 50, 1, 2, {option(1, 3)});
    untaxed.updateFromInclusivePrice(20);
    EXPECT_EQ(untaxed.unitPriceBeforeDiscount(), 19);
    EXPECT_EQ(untaxed.unitPriceIncTax(), 20);

    line.updateModifiers({option(2, 5), option(3, 1)});
    EXPECT_EQ(line.modifiersTotal(), 6);
    // An edited line must end up equal to one built directly from the same inputs. The discount is
    // 0 here because of the -5 above.
    PosCartItem fresh(product(15), line.unitPriceBeforeDiscount(), line.quantity(), 0, {option(2, 5), option(3, 1)});
    expectAmounts(line, {fresh.unitPrice(), fresh.itemTax(), fresh.unitPriceIncTax(), fresh.lineTotal()});
}

TEST(PosCartItemTest, ObserversSeeEachRealChangeOnceInRecalculationOrder)
{
    PosCartItem line(product(15), 100, 1);
    QStringList seen;
    QObject::connect(&line, &PosCartItem::quantityChanged, [&] { seen << "quantity"; });
    QObject::connect(&line, &PosCartItem::unitPriceBeforeDiscountChanged, [&] { seen << "base"; });
    QObject::connect(&line, &PosCartItem::lineDiscountAmountChanged, [&] { seen << "discount"; });
    QObject::connect(&line, &PosCartItem::modifiersChanged, [&] { seen << "modifiers"; });
    QObject::connect(&line, &PosCartItem::unitPriceChanged, [&] { seen << "unitPrice"; });
    QObject::connect(&line, &PosCartItem::itemTaxChanged, [&] { seen << "itemTax"; });
    QObject::connect(&line, &PosCartItem::unitPriceIncTaxChanged, [&] { seen << "unitPriceIncTax"; });
    QObject::connect(&line, &PosCartItem::lineTotalChanged, [&] { seen << "lineTotal"; });

    line.updateLineDiscount(11.5);
    EXPECT_EQ(seen, QStringList({"discount", "unitPrice", "itemTax", "unitPriceIncTax", "lineTotal"}));

    seen.clear();
    line.updateQuantity(2); // only the line total moves
    EXPECT_EQ(seen, QStringList({"quantity", "lineTotal"}));

    seen.clear();
    line.updateQuantity(2);
    line.updateLineDiscount(11.5);
    // Typing back the current price must be silent: (103.5 + 11.5) / 1.15 gives the base of 100
    // again.
    line.updateFromInclusivePrice(line.unitPriceIncTax());
    EXPECT_TRUE(seen.isEmpty()) << seen.join(',').toStdString();

    seen.clear();
    line.updateModifiers({option(1, 0)}); // emptied (already empty), then filled
    EXPECT_EQ(seen.count("modifiers"), 1);
    seen.clear();
    line.updateModifiers({option(2, 4)});
    EXPECT_EQ(seen.count("modifiers"), 2); // emptied, then filled: two steps
    EXPECT_EQ(line.modifiers().size(), 1);
    // Reading through the property system checks the names under which the values are exposed; an
    // unknown name would yield 0 and an empty list.
    EXPECT_EQ(line.property("modifiersTotal").toDouble(), 4);
    EXPECT_EQ(line.property("modifiers").toList().size(), 1);
}

TEST(PosCartItemTest, DisplayTextAndWriter)
{
    PosCartItem line(product(15), 100, 2, 0,
                     {option(1, 3, "Size", 4, "Large"), option(2, 2, "  ", std::nullopt, "Extra cheese")});
    // A set name made of blanks adds no prefix to the text, yet the JSON below keeps it as it was
    // sent.
    EXPECT_EQ(line.modifiersDisplayText(), QStringLiteral("Size: Large، Extra cheese"));
    EXPECT_EQ(PosCartItem(product(15), 1, 1).modifiersDisplayText(), QString());

    EXPECT_TRUE(sameJson(line.toJson(), R"({"product_id": 3, "variation_id": 11, "quantity": 2.0,
        "unit_price_before_discount": 100.0, "unit_price": 105.0, "unit_price_inc_tax": 120.0, "item_tax": 15.0,
        "tax_id": null, "line_discount_type": "fixed", "line_discount_amount": 0.0, "enable_stock": false,
        "line_total": 210.0, "modifiers": [
          {"id": 1, "name": "Large", "sell_price": 3.0, "parent_set_id": 4, "parent_set_name": "Size"},
          {"id": 2, "name": "Extra cheese", "sell_price": 2.0, "parent_set_id": null, "parent_set_name": "  "}]})"));
    EXPECT_EQ(PosCartItem(product(15, 6), 1, 1).toJson()["tax_id"], 6);
}

} // namespace
