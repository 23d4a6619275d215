// Variation groups and values of the product form: their prices in the model, their fields
// by position.
#include "pos_product_form_fixture.h"

#include <QPointer>

namespace {

using test::ProductFormTest;

// Each test starts on a form that is already open and switched to the "variable" type, because the
// constructor does both. The helpers address a value by group index and value index, as the form's
// own lookups do, so after a removal the same pair of indexes can mean a different value.
class ProductFormVariationsTest : public ProductFormTest
{
protected:
    ProductFormVariationsTest()
    {
        open();
        form->setProductType(QStringLiteral("variable"));
    }

    // The six fields of a value, in the view's order.
    QList<kit::FormTextField *> fieldsOf(int g, int v)
    {
        // The order here is the order of every textsOf() list in the tests: name, sub-SKU,
        // purchase price with tax, profit, selling price, selling price with tax. Changing it
        // means changing all those expected lists.
        return {form->variationValueController(g, v),          form->variationSubSkuController(g, v),
                form->variationPurchaseIncTaxController(g, v), form->variationProfitController(g, v),
                form->variationSellController(g, v),           form->variationSellIncTaxController(g, v)};
    }

    QStringList textsOf(int g, int v)
    {
        QStringList out;
        for (kit::FormTextField *f : fieldsOf(g, v))
            out << f->text();
        return out;
    }

    QList<QPointer<kit::FormTextField>> watch(int g, int v)
    {
        // QPointer turns null when its object is destroyed, so a field can be asked about after a
        // removal without reading freed memory.
        QList<QPointer<kit::FormTextField>> out;
        for (kit::FormTextField *f : fieldsOf(g, v))
            out << f;
        return out;
    }

    static bool allGone(const QList<QPointer<kit::FormTextField>> &fields)
    {
        // Events run first, so that a field whose deletion waits in the event loop also counts as
        // gone.
        test::processEvents();
        for (const auto &f : fields)
            if (f)
                return false;
        return true;
    }

    // Group `g` gets a value named `name` with sub-SKU `sku`, as typed.
    void addValue(int g, const QString &name, const QString &sku)
    {
        form->addVariationValue(g);
        // The form appends, so the new value is the last one. Its index can be worked out only
        // after addVariationValue() has run.
        const int v = int(form->variationGroups().at(g).variations.size()) - 1;
        type(form->variationValueController(g, v), name);
        type(form->variationSubSkuController(g, v), sku);
    }
};

TEST_F(ProductFormVariationsTest, NewGroupsAndValuesStartEmpty)
{
    EXPECT_EQ(PosProductFormController::variationFieldKey(1, 2, QStringLiteral("sell")), "1-2-sell");
    form->addVariableGroup();
    ASSERT_EQ(form->variationGroups().size(), 1);
    EXPECT_EQ(form->variationGroups().at(0).name, "تباين جديد");
    EXPECT_TRUE(form->variationGroups().at(0).variations.isEmpty());
    // A group without values has no fields, and a lookup for a place that does not exist gives
    // null.
    EXPECT_EQ(form->variationValueController(0, 0), nullptr);

    form->addVariationValue(0);
    EXPECT_EQ(textsOf(0, 0), (QStringList{"", "", "0.00", "0.00", "0.00", "0.00"}));
    // Names and sub-SKUs are kept as typed.
    type(form->variationValueController(0, 0), QStringLiteral(" Small "));
    EXPECT_EQ(form->variationGroups().at(0).variations.at(0).value, " Small ");
}

TEST_F(ProductFormVariationsTest, RemovalsHandTheFieldsOfVanishedPlacesOver)
{
    form->addVariableGroup();
    addValue(0, QStringLiteral("S"), QStringLiteral("s-1"));
    addValue(0, QStringLiteral("L"), QStringLiteral("l-1"));
    form->updateVariationSellExclusive(0, 1, 30);
    // Both sets are taken before the removal, since afterwards the indexes no longer lead to the
    // same values.
    const QList<QPointer<kit::FormTextField>> first = watch(0, 0);
    const QList<QPointer<kit::FormTextField>> second = watch(0, 1);

    form->removeVariationValue(0, 0);
    // Value 0 is removed, yet the fields of place 1 are the ones destroyed. "L" moves to index 0
    // and takes over the fields already there.
    EXPECT_TRUE(allGone(second));
    ASSERT_EQ(form->variationGroups().at(0).variations.size(), 1);
    // The value that moved up shows its own texts in the fields of its new place.
    EXPECT_EQ(fieldsOf(0, 0).at(0), first.at(0).data());
    EXPECT_EQ(textsOf(0, 0), (QStringList{"L", "l-1", "0.00", "0.00", "30.00", "30.00"}));

    form->addVariableGroup();
    addValue(1, QStringLiteral("Red"), QStringLiteral("r-1"));
    const QList<QPointer<kit::FormTextField>> secondGroup = watch(1, 0);
    form->removeVariableGroup(0);
    // Groups behave like values: "Red" moves from group 1 to group 0, so the fields of place (1,
    // 0) go and those of (0, 0) show its texts.
    EXPECT_TRUE(allGone(secondGroup));
    EXPECT_EQ(textsOf(0, 0), (QStringList{"Red", "r-1", "0.00", "0.00", "0.00", "0.00"}));

    // Renaming touches no field.
    const QList<QPointer<kit::FormTextField>> kept = watch(0, 0);
    form->updateVariableGroupName(0, QStringLiteral("Colour"));
    EXPECT_EQ(form->variationGroups().at(0).name, "Colour");
    EXPECT_EQ(form->variationGroups().at(0).variations.at(0).value, "Red");
    test::processEvents();
    for (const auto &f : kept)
        EXPECT_TRUE(f);
}

TEST_F(ProductFormVariationsTest, TypedPricesStayUnroundedInTheModel)
{
    form->setTaxId(3); // 5 %
    form->addVariableGroup();
    form->addVariationValue(0);
    type(form->variationPurchaseIncTaxController(0, 0), QStringLiteral("13"));
    const PosProductVariationValueInput &value = form->variationGroups().at(0).variations.at(0);
    // The comparison is exact on purpose. 13 / 1.05 is 12.38095..., and a model that stored the
    // shown 12.38 would fail here.
    EXPECT_EQ(value.defaultPurchasePrice, 13 / 1.05);
    EXPECT_EQ(value.dppIncTax, 13);
    // The typed field keeps its text; the others show two decimals.
    EXPECT_EQ(textsOf(0, 0), (QStringList{"", "", "13", "0.00", "12.38", "13.00"}));

    // Letters read as 0 while the field keeps them.
    type(form->variationProfitController(0, 0), QStringLiteral("x"));
    EXPECT_EQ(form->variationGroups().at(0).variations.at(0).profitPercent, 0);
    EXPECT_EQ(form->variationProfitController(0, 0)->text(), "x");

    // A selling price over no purchase price gives no profit.
    form->addVariationValue(0);
    type(form->variationSellController(0, 1), QStringLiteral("20"));
    // At 5 % tax 20 becomes 21.00. With a purchase price of 0 there is nothing to take a
    // percentage of, so the profit stays 0.00.
    EXPECT_EQ(textsOf(0, 1), (QStringList{"", "", "0.00", "0.00", "20", "21.00"}));
}

TEST_F(ProductFormVariationsTest, ATaxChangeRepricesEveryValueFromPurchaseAndProfit)
{
    form->addVariableGroup();
    form->addVariationValue(0);
    form->updateVariationPurchaseInclusive(0, 0, 100);
    form->updateVariationProfitPercent(0, 0, 20);
    form->setTaxId(3);
    // The purchase price without tax stays 100 and the rest is worked out again from it: 100 x
    // 1.05 = 105, 100 + 20 % = 120, 120 x 1.05 = 126.
    EXPECT_EQ(textsOf(0, 0), (QStringList{"", "", "105.00", "20.00", "120.00", "126.00"}));
    EXPECT_EQ(form->variationGroups().at(0).variations.at(0).defaultPurchasePrice, 100);
}

} // namespace
