// The single and combo price fields of the product form follow each other as they change.
#include "pos_product_form_fixture.h"

namespace {

using test::ProductFormTest;

// Drives the form through short text steps and compares the exact text left in its price fields. A
// step goes through apply(), which finds its field with field() and types into it, moves its caret
// or changes the type or tax, so that the form's own rules rewrite the linked fields. The steps of
// a test share one open form and build on each other, so their order is part of what is tested.
// Exact text matters: a field just typed into keeps what was entered, while one written by a rule
// shows two decimals.
class ProductFormPricesTest : public ProductFormTest
{
protected:
    // The table is built anew on each call, because the controllers belong to the form open at
    // that moment and the table test opens a new form for every case. An unknown name gives a null
    // pointer, which the callers dereference at once, so a new short name has to be added here
    // first.
    kit::FormTextField *field(const QString &name)
    {
        const QHash<QString, kit::FormTextField *> fields{
            {"P", form->singleDppController()},        {"Pi", form->singleDppIncTaxController()},
            {"m", form->singleProfitController()},     {"S", form->singleDspController()},
            {"Si", form->singleDspIncTaxController()}, {"cP", form->comboPurchaseTotalController()},
            {"cPi", form->comboPurchaseIncTaxController()}, {"cm", form->comboProfitController()},
            {"cS", form->comboSellController()},       {"cSi", form->comboSellIncTaxController()},
        };
        return fields.value(name);
    }

    // "P=40" types into a field, "^m" puts the caret at the start of one, "type=combo" picks
    // the product type and "tax=3" the tax.
    void apply(const QString &step)
    {
        // Caret steps hold no "=", so they are taken out before the split below.
        if (step.startsWith(QLatin1Char('^'))) {
            field(step.mid(1))->moveCursor(0, 0, 0);
            return;
        }
        const QString name = step.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first "=", so "Pi=13" gives the name "Pi" and the value "13".
        const QString value = step.section(QLatin1Char('='), 1);
        if (name == QLatin1String("type"))
            form->setProductType(value);
        else if (name == QLatin1String("tax"))
            form->setTaxId(value.toInt());
        else
            type(field(name), value);
    }
};

TEST_F(ProductFormPricesTest, CreateModeStartsFromZeroPrices)
{
    open();
    // Purchase price and profit still show the plain "0" they start with, while the three derived
    // fields already read "0.00" because the single rule has run.
    EXPECT_EQ(form->singleDppController()->text(), "0");
    EXPECT_EQ(form->singleProfitController()->text(), "0");
    EXPECT_EQ(form->singleDppIncTaxController()->text(), "0.00");
    EXPECT_EQ(form->singleDspController()->text(), "0.00");
    EXPECT_EQ(form->singleDspIncTaxController()->text(), "0.00");
    // The combo rule runs only for a combo.
    EXPECT_EQ(form->comboSellController()->text(), "0");
}

TEST_F(ProductFormPricesTest, EachEditDerivesTheLinkedPrices)
{
    struct Case {
        const char *name;
        QStringList steps;
        // Short field name and the exact text it must show after the last step. A rule rounds only
        // what it writes: 12.38 at 30 % profit is 16.094, shown as "16.09", and the price with tax
        // comes from 16.094 × 1.05 = 16.8987, hence "16.90" and not the "16.89" that 16.09 would
        // give.
        QList<QPair<QString, QString>> expected;
    };
    // Tax 3 is 5 %, tax 5 is -5 %.
    const Case cases[] = {
        {"profit over the purchase price", {"tax=3", "P=40", "m=25"}, {{"Pi", "42.00"}, {"S", "50.00"}, {"Si", "52.50"}, {"P", "40"}, {"m", "25"}}},
        {"selling price with tax", {"tax=3", "P=40", "m=25", "Si=63"},
         {{"S", "60.00"}, {"m", "50.00"}, {"Pi", "42.00"}, {"Si", "63"}}},
        {"selling price without tax", {"tax=3", "P=40", "S=60"}, {{"m", "50.00"}, {"Si", "63.00"}, {"Pi", "42.00"}, {"S", "60"}}},
        {"purchase price with tax", {"tax=3", "m=0", "Pi=13"}, {{"P", "12.38"}, {"S", "12.38"}, {"Si", "13.00"}, {"Pi", "13"}}},
        // The profit rule reads the rounded 12.38, not 13 / 1.05 (which would give 16.10).
        {"later rules read the rounded text", {"tax=3", "m=0", "Pi=13", "m=30"}, {{"S", "16.09"}, {"Si", "16.90"}, {"P", "12.38"}}},
        {"no purchase price gives no profit", {"S=50"}, {{"m", "0.00"}, {"Si", "50.00"}}},
        {"a negative rate lowers with-tax values only", {"tax=5", "P=100"}, {{"Pi", "95.00"}, {"Si", "95.00"}}},
        {"a negative rate takes a with-tax value unchanged", {"tax=5", "Pi=95"}, {{"P", "95.00"}, {"S", "95.00"}}},
        {"a number too large is refused: the linked prices stay", {"P=10", "m=20", "m=1e400"}, {{"S", "12.00"}, {"Si", "12.00"}, {"m", "1e400"}}},
        {"letters are refused: the linked prices stay", {"P=10", "m=20", "m=abc"}, {{"S", "12.00"}, {"m", "abc"}}},
        {"no rule runs over a field that cannot be read", {"P=10", "m=abc", "S=50"}, {{"Si", "10.00"}, {"S", "50"}}},
        {"mended, the rules run again", {"P=10", "m=abc", "m=30"}, {{"S", "13.00"}, {"Si", "13.00"}}},
        {"a negative price is refused", {"P=10", "P=-5"}, {{"Pi", "10.00"}, {"S", "10.00"}, {"P", "-5"}}},
        {"a profit margin may be negative", {"P=10", "m=-20"}, {{"S", "8.00"}, {"Si", "8.00"}}},
        {"Arabic-Indic digits are digits", {"P=١٠", "m=٢٥٫٥"}, {{"S", "12.55"}}},
        {"a combo without components", {"type=combo", "cS=50"}, {{"cP", "0.00"}, {"cPi", "0.00"}, {"cm", "0.00"}, {"cSi", "50.00"}}},
        {"a combo's selling price with tax", {"type=combo", "tax=3", "cSi=21"}, {{"cS", "20.00"}, {"cm", "0.00"}}},
        {"single fields are inert while the type is combo", {"type=combo", "P=100"}, {{"Pi", "0.00"}, {"S", "0.00"}}},
        {"switching back keeps purchase and profit",
         {"P=10", "m=50", "type=combo", "S=99", "type=single"}, {{"P", "10"}, {"m", "50"}, {"S", "15.00"}, {"Si", "15.00"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form for each case, so that no text, tax or product type carries over from the
        // one before.
        closeForm();
        open();
        for (const QString &step : c.steps)
            apply(step);
        for (const auto &[name, text] : c.expected)
            EXPECT_EQ(field(name)->text(), text) << name.toStdString();
    }
}

TEST_F(ProductFormPricesTest, PlacingTheCaretRerunsTheFieldsRule)
{
    open();
    for (const QString step : {"tax=3", "m=0", "Pi=13"})
        apply(step);
    // The typed "13" stands although its rule has already derived 12.38 from it: the field being
    // edited is not rewritten.
    EXPECT_EQ(field("Pi")->text(), "13");
    // The profit rule rewrites the purchase price with tax from the rounded 12.38.
    apply("^m");
    // 12.38 × 1.05 = 12.999, written as "13.00"; the changed text is what shows that the caret
    // alone ran the rule.
    EXPECT_EQ(field("Pi")->text(), "13.00");
    EXPECT_EQ(field("Si")->text(), "13.00");
}

TEST_F(ProductFormPricesTest, ATaxChangeRunsEveryRuleOnce)
{
    open();
    for (const QString step : {"P=100", "m=20"})
        apply(step);
    // The variation is priced while the type is variable, then the type goes back to single, so
    // the tax change below has to reach both sets of prices, whichever type is chosen.
    form->setProductType(QStringLiteral("variable"));
    form->addVariableGroup();
    form->addVariationValue(0);
    form->updateVariationPurchaseInclusive(0, 0, 100);
    form->updateVariationProfitPercent(0, 0, 20);
    form->setProductType(QStringLiteral("single"));

    int singleWrites = 0;
    int variationWrites = 0;
    // Connected only after the set-up, so the counters see nothing but the writes the tax change
    // causes.
    QObject::connect(field("Si"), &kit::FormTextField::textChanged, [&] { ++singleWrites; });
    QObject::connect(form->variationSellIncTaxController(0, 0), &kit::FormTextField::textChanged, [&] { ++variationWrites; });
    form->setTaxId(4);
    EXPECT_EQ(singleWrites, 1);
    EXPECT_EQ(variationWrites, 1);
    // At 10 % tax, 100 with 20 % profit sells at 120, or 132 with tax.
    EXPECT_EQ(field("Si")->text(), "132.00");
    EXPECT_EQ(form->variationSellIncTaxController(0, 0)->text(), "132.00");
    EXPECT_EQ(field("Pi")->text(), "110.00");
    // An equal value is no change.
    form->setTaxId(4);
    // The counter is not reset, so still reading 1 means that the second call wrote nothing.
    EXPECT_EQ(singleWrites, 1);
}

} // namespace
