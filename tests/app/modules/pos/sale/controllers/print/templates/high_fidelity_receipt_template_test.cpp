// The full receipt in both layouts: what each layout flag turns on or off, the payment
// blocks, the QR payload and its fallback, and the labels under each interface language.
#include "app/core/localization/my_translation.h"
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"

#include "app/core/printing/print_lines_support.h"

#include "kit/decimal.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using printtest::find;
using printtest::texts;

// Builds receipts from small JSON sales and compares the text of their lines, without drawing or
// printing in most tests. This function supplies a complete paid sale of 80.00, and a test passes
// only the top-level keys it wants changed, giving their full new values, such as a whole
// payment_lines list. The fixture's build() turns the sale, an optional layout, the language mode
// and the paper width into template lines. Text comparisons are mostly on whole lines, so spaces
// after a colon and missing trims count. Labels are looked up while building, so a language change
// must come before build().
PosSaleModel sale(const char *overrides = "{}")
{
    kit::Json json = kit::Json::parse(R"({"id": 9, "invoice_no": "INV-9", "transaction_date": "2024-03-05 10:07:00",
        "final_total": 80, "total_before_tax": 69.57, "tax_amount": 10.43, "discount_amount": 0,
        "status": "final", "payment_status": "paid",
        "location": {"id": 1, "name": "فرع العليا", "tax_number": "300"},
        "contact": {"id": 1, "name": "خالد", "mobile": " 0501 "},
        "sell_lines": [{"product": {"id": 1, "name": "قهوة", "name_en": "Coffee", "sku": "C1", "brand": "Bean", "unit": "كوب"},
                        "variation": {"name": "كبير"}, "quantity": 2, "unit_price_inc_tax": 20, "line_total": 40},
                       {"product": {"id": 2, "name": "Tea", "name_en": "Tea", "sku": "T1"}, "variation": {"name": "DUMMY"},
                        "quantity": 2.0000000001, "unit_price_inc_tax": 20, "line_total": 40}],
        "payment_lines": [{"amount": 80, "method": "cash"}]})");
    json.update(kit::Json::parse(overrides));
    QString error;
    // A sale that cannot be read is recorded as a failure and replaced by an empty one, so the
    // calling test does not read from an empty optional.
    std::optional<PosSaleModel> read = PosSaleModel::fromJson(json, &error);
    EXPECT_TRUE(read.has_value()) << error.toStdString();
    return read.value_or(PosSaleModel{});
}

PosInvoiceLayoutModel layout(const char *json) { return PosInvoiceLayoutModel::fromJson(kit::Json::parse(json)); }

// Installs the Arabic translations around each test and removes them before the object that holds
// them is destroyed. Tests may switch the language on the translations member, as each test gets a
// fixture of its own.
class HighFidelityReceiptTemplateTest : public ::testing::Test
{
protected:
    HighFidelityReceiptTemplateTest()
    {
        MyTranslation::install(translations);
        translations.setLocale(QStringLiteral("ar"));
    }
    ~HighFidelityReceiptTemplateTest() override { MyTranslation::uninstall(translations); }

    // Leaving out the layout is not the same as giving an empty one. With std::nullopt the
    // location name prints once, as the title; with layout("{}") the Arabic-only receipt prints it
    // twice. Callers that write {} for the second argument get the empty optional.
    QList<PrintLine> build(PosSaleModel s, std::optional<PosInvoiceLayoutModel> l = std::nullopt, bool bilingual = false, int paper = 80)
    {
        HighFidelityReceiptParams params;
        params.sale = std::move(s);
        params.layout = std::move(l);
        params.templateMode = bilingual ? QStringLiteral("arabic_english") : QStringLiteral("arabic");
        return HighFidelityReceiptTemplate::build(params, paper);
    }

    kit::Translations translations;
};

TEST_F(HighFidelityReceiptTemplateTest, WithoutALayoutEverySectionIsOn)
{
    const QList<PrintLine> lines = build(sale());
    const QStringList t = texts(lines);
    EXPECT_EQ(t.count(QStringLiteral("فرع العليا")), 1);  // the title, no location line under it
    // Size 44 marks the title. The location line below a title has size 21, which is how the tests
    // tell the two apart when their text is the same.
    EXPECT_EQ(find(lines, QStringLiteral("فرع العليا"))->style.fontSize, 44);
    EXPECT_TRUE(t.contains(QStringLiteral("بيانات العميل")));
    // The sale holds the mobile as " 0501 ", so this also shows that it is trimmed. The two spaces
    // after the colon belong to the Arabic-only layout.
    EXPECT_TRUE(t.contains(QStringLiteral("رقم الهاتف:  0501")));
    EXPECT_TRUE(t.contains(QStringLiteral("VAT(15%):  10.43")));
    EXPECT_TRUE(t.contains(QStringLiteral("المدفوعات")));
    EXPECT_TRUE(t.contains(QStringLiteral("الرقم الضريبي:  300")));
    EXPECT_TRUE(t.contains(QStringLiteral("قهوة - كبير")));  // no SKU, no brand
    // The second item's variation is named DUMMY, and that name must not be added to the
    // product's.
    EXPECT_TRUE(t.contains(QStringLiteral("Tea")));
    EXPECT_TRUE(t.contains(QStringLiteral("التاريخ:  2024/03/05  10:07")));
    // The thank-you line is the default footer, which a layout with a footer text of its own
    // replaces. It is followed by the closing rule of 48 characters.
    EXPECT_EQ(t.mid(t.size() - 2), (QStringList{QStringLiteral("شكراً لتسوقكم معنا"), QString(48, QChar(0x2550))}));
    EXPECT_EQ(t.first(), QString(48, QChar(0x2550)));
    // No logo and no header: the title comes straight after the first rule.
    EXPECT_EQ(t.mid(1, 2), (QStringList{QStringLiteral("فرع العليا"), QString(48, QLatin1Char('-'))}));
}

TEST_F(HighFidelityReceiptTemplateTest, LayoutFlagsInBothLayouts)
{
    // Each case builds the sale in both layouts and lists whole lines that must or must not
    // appear. The flags do not act alike: show_tax_1 and show_payments remove their rows from the
    // Arabic-only receipt, while the bilingual one keeps them; show_customer removes the section
    // from both. With no location the business name becomes the title. The case with empty lists
    // is checked by the counts after the loop.
    struct Case {
        const char *name;
        const char *layout;
        const char *sale;
        QStringList arabicHas, arabicLacks, bilingualHas, bilingualLacks;
    } cases[] = {
        {"business name off", R"({"show_business_name": 0})", "{}",
         {}, {QStringLiteral("QALVORIN")}, {QStringLiteral("فرع العليا")}, {}},
        {"business and location names on", R"({})", "{}",
         {}, {}, {}, {}},
        {"no location", R"({})", R"({"location": null})",
         {QStringLiteral("QALVORIN")}, {QStringLiteral("فرع العليا")}, {QStringLiteral("QALVORIN")}, {}},
        {"customer off", R"({"show_customer": "0"})", "{}",
         {}, {QStringLiteral("بيانات العميل")}, {}, {QStringLiteral("بيانات العميل | Customer Info")}},
        {"tax off", R"({"show_tax_1": false})", "{}",
         {}, {QStringLiteral("VAT(15%):  10.43")}, {QStringLiteral("الضريبة"), QStringLiteral("VAT")}, {}},
        {"payments off", R"({"show_payments": 0})", "{}",
         {}, {QStringLiteral("المدفوعات")}, {QStringLiteral("المدفوعات | Payments")}, {}},
        {"SKU and brand", R"({"invoice_layout_settings": {"show_sku": "1", "show_brand": 1}})", "{}",
         {QStringLiteral("[C1] قهوة - كبير (Bean)"), QStringLiteral("[T1] Tea")}, {},
         {QStringLiteral("[C1] قهوة - كبير (Bean)"), QStringLiteral("Coffee")}, {}},
        {"header and footer", R"({"header_text": " سطر أول \n  \nسطر ثان", "footer_text": "مع السلامة"})", "{}",
         {QStringLiteral("سطر أول"), QStringLiteral("سطر ثان"), QStringLiteral("مع السلامة")}, {QStringLiteral("شكراً لتسوقكم معنا")},
         {QStringLiteral("سطر أول"), QStringLiteral("مع السلامة")}, {QStringLiteral("شكراً لكم"), QStringLiteral("Thank you")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList arabic = texts(build(sale(c.sale), layout(c.layout)));
        const QStringList bilingual = texts(build(sale(c.sale), layout(c.layout), true));
        // The search is for an entire line, so a text that is merely part of a longer line does
        // not count as present, nor does it break a "lacks" entry.
        for (const QString &text : c.arabicHas)
            EXPECT_TRUE(arabic.contains(text)) << text.toStdString();
        for (const QString &text : c.arabicLacks)
            EXPECT_FALSE(arabic.contains(text)) << text.toStdString();
        for (const QString &text : c.bilingualHas)
            EXPECT_TRUE(bilingual.contains(text)) << text.toStdString();
        for (const QString &text : c.bilingualLacks)
            EXPECT_FALSE(bilingual.contains(text)) << text.toStdString();
    }

    // The location name twice with both switches on (Arabic-only), the title alone when only
    // the location line is on; the bilingual layout never prints the line under the title.
    EXPECT_EQ(texts(build(sale(), layout("{}"))).count(QStringLiteral("فرع العليا")), 2);
    const QList<PrintLine> onlyLocation = build(sale(), layout(R"({"show_business_name": 0})"));
    // find() may return null, and the next line reads through the pointer, so the test stops here
    // if the line is missing.
    ASSERT_NE(find(onlyLocation, QStringLiteral("فرع العليا")), nullptr);
    // Size 21 shows that this is the ordinary location line and not the title at 44.
    EXPECT_EQ(find(onlyLocation, QStringLiteral("فرع العليا"))->style.fontSize, 21);
    EXPECT_EQ(texts(build(sale(), layout("{}"), true)).count(QStringLiteral("فرع العليا")), 1);
}

TEST_F(HighFidelityReceiptTemplateTest, ArabicOnlyPayments)
{
    // The sale's total is 80.00 unless a case changes it. Paying 100 gives 20.00 change, and
    // paying 50 leaves 30.00 open. Paying 79.995 is short by 0.005, which counts as settled and
    // prints as 80.00. Once a return row is present no change is printed, though 100 was paid
    // against 80. A method the template does not know, such as wallet, is printed under the label
    // for "other".
    struct Case {
        const char *name;
        const char *sale;
        QStringList has, lacks;
    } cases[] = {
        {"overpaid: change", R"({"payment_lines": [{"amount": 100, "method": "Cash", "note": " دفعة "}]})",
         {QStringLiteral("مدفوع (نقدي (كاش)):  100.00"), QStringLiteral("إجمالي المدفوع:  100.00"), QStringLiteral("الباقي:  20.00"),
          QStringLiteral("ملاحظات الدفع"), QStringLiteral("نقدي (كاش): دفعة")},
         {QStringLiteral("الباقي / الأجل:  0.00")}},
        {"within half a cent: neither remaining nor change",
         R"({"payment_lines": [{"amount": 79.995, "method": "card", "note": "   "}]})",
         {QStringLiteral("مدفوع (بطاقة - شبكة):  80.00"), QStringLiteral("إجمالي المدفوع:  80.00")},
         {QStringLiteral("ملاحظات الدفع"), QStringLiteral("الباقي:  0.00")}},
        {"part paid: remaining", R"({"payment_lines": [{"amount": 50, "method": "wallet"}]})",
         {QStringLiteral("مدفوع (أخرى):  50.00"), QStringLiteral("الباقي / الأجل:  30.00")}, {}},
        {"a return: its row, no change, its note unused",
         R"({"payment_lines": [{"amount": 100, "method": "cash"}, {"amount": 0, "method": "cash", "is_return": 1, "note": "x"}]})",
         {QStringLiteral("مسترد:  0.00"), QStringLiteral("إجمالي المدفوع:  100.00")},
         {QStringLiteral("الباقي:  20.00"), QStringLiteral("ملاحظات الدفع"), QStringLiteral("مدفوع (نقدي (كاش)):  0.00")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No layout is passed, so the payment block is on and its rows depend on the payments
        // alone.
        const QStringList t = texts(build(sale(c.sale)));
        for (const QString &text : c.has)
            EXPECT_TRUE(t.contains(text)) << text.toStdString();
        for (const QString &text : c.lacks)
            EXPECT_FALSE(t.contains(text)) << text.toStdString();
    }
}

TEST_F(HighFidelityReceiptTemplateTest, BilingualPayments)
{
    // Unlike the Arabic-only layout, this one prints notes untrimmed, so " n " keeps its spaces.
    // CASH in capitals is still recognised as cash, while Wallet has no translation and stands
    // unchanged on both sides of the bar.
    const QStringList t = texts(build(sale(R"({"final_total": 50, "payment_lines": [{"amount": 50, "method": "CASH", "note": " n "},
        {"amount": 10, "method": "cash", "is_return": true, "note": "back"}, {"amount": 0, "method": "Wallet"}]})"), {}, true));
    const qsizetype block = t.indexOf(QStringLiteral("المدفوعات | Payments"));
    // Without this stop a missing heading would give -1, and the comparison below would start at
    // the top of the receipt.
    ASSERT_GE(block, 0);
    // A bilingual row is stored as three texts in a fixed order: the Arabic label with its value,
    // the bare value, and the English label with its value. The heading is followed by the amount
    // row, the note row and the dashed rule.
    EXPECT_EQ(t.mid(block + 1, 8), (QStringList{QStringLiteral("نقدي | Cash"), QStringLiteral("المبلغ: 50.00"), QStringLiteral("50.00"),
                                               QStringLiteral("Amount: 50.00"), QStringLiteral("ملاحظة:  n "), QStringLiteral(" n "),
                                               QStringLiteral("Note:  n "), QString(48, QLatin1Char('-'))}));
    EXPECT_TRUE(t.contains(QStringLiteral("Note: back")));  // return notes print too
    EXPECT_TRUE(t.contains(QStringLiteral("Wallet | Wallet")));
    const qsizetype totals = t.indexOf(QStringLiteral("إجمالي المدفوع"));
    // The return of 10.00 is shown in its own row and is not taken from the paid total, which
    // stays at 50.00. As that equals the sale's total, neither a remaining row nor a change row
    // may follow.
    EXPECT_EQ(t.mid(totals, 6), (QStringList{QStringLiteral("إجمالي المدفوع"), QStringLiteral("50.00"), QStringLiteral("Total Paid"),
                                            QStringLiteral("المرتجع"), QStringLiteral("10.00"), QStringLiteral("Return")}));
    EXPECT_FALSE(t.contains(QStringLiteral("Remaining / Credit")));
    EXPECT_FALSE(t.contains(QStringLiteral("Change")));

    // The payment has no method, yet its 100 still counts against the total of 80 and gives
    // change.
    EXPECT_TRUE(texts(build(sale(R"({"payment_lines": [{"amount": 100}]})"), {}, true)).contains(QStringLiteral("Change")));
    // With no payments there is no paid total at all, not one of 0.00.
    EXPECT_FALSE(texts(build(sale(R"({"payment_lines": []})"), {}, true)).contains(QStringLiteral("إجمالي المدفوع")));
}

TEST_F(HighFidelityReceiptTemplateTest, TheDiscountPrintedIsTheAmountTakenOffInBothLayouts)
{
    // The lines come to 80.00 with tax.
    struct Case {
        // A percentage is turned into money before it prints: 12.5 % of 80.00 is 10.00. A fixed
        // amount prints as it is.
        const char *sale;
        QString taken;  // empty: no discount row
    } cases[] = {
        {R"({"discount_type": "fixed", "discount_amount": 3, "final_total": 77})", QStringLiteral("3.00")},
        {R"({"discount_amount": 3, "final_total": 77})", QStringLiteral("3.00")},  // no type: an amount
        {R"({"discount_type": "percentage", "discount_amount": 12.5, "final_total": 70})", QStringLiteral("10.00")},
        {R"({"discount_type": "percentage", "discount_amount": 0})", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sale);
        const QStringList arabic = texts(build(sale(c.sale)));
        const QStringList discountRows = arabic.filter(QStringLiteral("إجمالي الخصم"));
        // Comparing the filtered list with a list of one also catches a second discount row. Where
        // nothing is taken off, the list must be empty and not hold a row of 0.00.
        EXPECT_EQ(discountRows, c.taken.isEmpty() ? QStringList() : QStringList{QStringLiteral("إجمالي الخصم:  - ") + c.taken});

        const QStringList bilingual = texts(build(sale(c.sale), {}, true));
        const qsizetype row = bilingual.indexOf(QStringLiteral("الخصم"));
        if (c.taken.isEmpty()) {
            EXPECT_EQ(row, -1);
        } else {
            ASSERT_GE(row, 0);
            // The bilingual row carries the amount without the minus that the Arabic-only row puts
            // before it.
            EXPECT_EQ(bilingual.mid(row, 3), (QStringList{QStringLiteral("الخصم"), c.taken, QStringLiteral("Discount")}));
        }
    }
}

// Over generated discounted sales stored as this till sends them (the total before tax is the
// subtotal, before the invoice discount; the tax is after it), the block reads top down in both
// layouts: before tax - the discount's part without tax + tax = total, each figure as printed,
// the first row the subtotal and the total the sale's. A sale whose total before tax was stored
// after the discount (with the tax it makes the total) still reads so.
TEST_F(HighFidelityReceiptTemplateTest, TheTotalsBlockOfASaleThisTillSentAddsUpAsPrinted)
{
    // The seed is fixed, so the engine yields the same numbers on each run and a failing sale can
    // be met again with the same standard library.
    std::mt19937 random(7);
    // Gives 0 to n - 1, which is why the uses below add 1 where zero would make an empty sale,
    // price or discount.
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const auto cents = [](double v) { return kit::Decimal::cents(v); };
    // Drops the "- " before a discount, so both layouts yield a positive figure that the sums
    // subtract. Text that is not a number becomes zero.
    const auto figure = [](QString text) { return kit::Decimal::fromText(text.remove(QStringLiteral("- ")).trimmed()).value_or(kit::Decimal()); };
    for (int i = 0; i < 60; ++i) {
        kit::Json lines = kit::Json::array();
        kit::Decimal subtotal, lineTax;
        for (int l = 0, n = 1 + below(3); l < n; ++l) {
            const kit::Decimal base = kit::Decimal::fromUnits(qint64(1 + below(9999)) * 10'000);
            // The price with tax is rounded to cents before it is multiplied, as on a price tag. A
            // base of 3.33 gives 3.8295, held as 3.83, so the tax on one piece is 0.50.
            const kit::Decimal price = cents(base.toDouble() * 1.15);
            const int quantity = 1 + below(4);
            subtotal += base.times(kit::Decimal::fromInt(quantity));
            // Tax is taken from the rounded price and not as 15 % of the subtotal, so subtotal
            // plus tax is exactly the sum of the line totals.
            lineTax += (price - base).times(kit::Decimal::fromInt(quantity));
            lines.push_back({{"product", {{"name", "P"}}}, {"quantity", quantity}, {"unit_price_inc_tax", price.toDouble()}});
        }
        const kit::Decimal gross = subtotal + lineTax;
        const bool percentage = below(2) == 0;
        // A percentage is a whole number from 1 to 50. A fixed discount is the same range applied
        // to the gross amount, so it stays at about half of the sale at most and the total cannot
        // fall below zero.
        const kit::Decimal off = percentage ? kit::Decimal::fromInt(1 + below(50)) : cents(gross.toDouble() * (1 + below(50)) / 100);
        const kit::Decimal taken = percentage ? cents(gross.toDouble() * off.toDouble() / 100) : off;
        // The discount is split in the proportion the tax has in the gross amount. For two pieces
        // at 10.00 plus 1.50 tax, the gross is 23.00; 10 % takes off 2.30, of which 3.00 x 2.30 /
        // 23.00 = 0.30 is tax.
        const kit::Decimal taxShare = cents(lineTax.toDouble() * taken.toDouble() / gross.toDouble());
        // Only the tax share is rounded, and the rest follows by subtraction, so no cent is lost.
        // In the same example 2.00 comes off without tax, the tax is 2.70 and the total 20.70, and
        // 20.00 - 2.00 + 2.70 gives 20.70 again.
        const kit::Decimal withoutTax = taken - taxShare, tax = lineTax - taxShare, total = gross - taken;
        for (const bool afterTheDiscount : {false, true}) {
            // The second form stores 18.00 instead of 20.00 in that example, so that 18.00 + 2.70
            // is already the total of 20.70.
            const kit::Decimal beforeTax = afterTheDiscount ? subtotal - withoutTax : subtotal;
            kit::Json json = {{"sell_lines", lines},
                              {"discount_type", percentage ? "percentage" : "fixed"},
                              {"discount_amount", off.toDouble()},
                              {"final_total", total.toDouble()},
                              {"total_before_tax", beforeTax.toDouble()},
                              {"tax_amount", tax.toDouble()},
                              {"payment_lines", kit::Json::array()}};
            // The bytes are kept in a variable because sale() reads them through a plain pointer.
            // The trace prints them as well, so a failure shows the sale that caused it.
            const QByteArray text = kit::dumpJson(json);
            SCOPED_TRACE(text.toStdString());
            const PosSaleModel stored = sale(text.constData());

            const QStringList arabic = texts(build(stored));
            // Reads one figure from the Arabic-only receipt by its label, and demands that exactly
            // one row carries it. EXPECT is used because ASSERT can only stand in a function that
            // returns nothing; a missing row therefore goes on as zero.
            const auto row = [&](const char *key) {
                const QString label = MyTranslation::tr(QString::fromLatin1(key)) + QStringLiteral(":  ");
                const QStringList found = arabic.filter(label);
                EXPECT_EQ(found.size(), 1) << key;
                return found.isEmpty() ? kit::Decimal() : figure(found.first().mid(label.size()));
            };
            const kit::Decimal first = row("total_before_tax"), discount = row("total_discount"), taxed = row("vat_tax"),
                               printed = row("grand_total_inc_tax");
            EXPECT_EQ(printed, total);
            EXPECT_EQ(first - discount + taxed, printed) << "the Arabic layout adds up as printed";
            // For the other form the test asks just for the sale's total and a block that adds up,
            // not for particular figures in the first three rows.
            if (!afterTheDiscount) {
                EXPECT_EQ(first, subtotal) << "the subtotal";
                EXPECT_EQ(discount, withoutTax) << "the discount's part without tax";
                EXPECT_EQ(taxed, tax);
            }

            const QStringList bilingual = texts(build(stored, {}, true));
            // In the bilingual list the value follows its Arabic label, so it is read from the
            // next entry. A missing label is reported and read as zero, as index -1 would
            // otherwise lead to the first line of the receipt.
            const auto triRow = [&](const char *arabicLabel) {
                const qsizetype at = bilingual.indexOf(QString::fromUtf8(arabicLabel));
                EXPECT_GE(at, 0) << arabicLabel;
                return at < 0 ? kit::Decimal() : figure(bilingual.at(at + 1));
            };
            EXPECT_EQ(triRow("المجموع بدون الضريبة") - triRow("الخصم") + triRow("الضريبة"), triRow("الإجمالي شامل الضريبة"))
                << "the bilingual layout adds up as printed";
        }
        // Stops after the first sale that fails, which keeps the report to one example instead of
        // up to sixty.
        if (HasFailure())
            break;
    }
}

TEST_F(HighFidelityReceiptTemplateTest, QrPayloadAndItsFallback)
{
    // The order is: the text given by the caller, the sale's own code, the one in its ZATCA
    // document, and last a text made of invoice number, date, total and tax joined by bars. An
    // empty QString in qrText still counts as given, unlike std::nullopt, so it passes over the
    // sale's code and leads straight to the made-up text.
    struct Case {
        const char *name;
        const char *sale;
        std::optional<QString> qrText;
        QString payload;
    } cases[] = {
        {"nothing given", "{}", std::nullopt, QStringLiteral("INV-9|2024-03-05|80.00|10.43")},
        {"the sale's own", R"({"qr_code": "ABC"})", std::nullopt, QStringLiteral("ABC")},
        {"from the ZATCA document", R"({"zatca_document": {"qr_code": "Z"}})", std::nullopt, QStringLiteral("Z")},
        {"given wins", R"({"qr_code": "ABC"})", QStringLiteral("GIVEN"), QStringLiteral("GIVEN")},
        {"an empty given text skips the sale's", R"({"qr_code": "ABC"})", QString(), QStringLiteral("INV-9|2024-03-05|80.00|10.43")},
        {"an empty sale text", R"({"qr_code": ""})", std::nullopt, QStringLiteral("INV-9|2024-03-05|80.00|10.43")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The payload must not depend on the layout, so both modes run against the same
        // expectation.
        for (const QString &mode : {QStringLiteral("arabic"), QStringLiteral("arabic_english")}) {
            HighFidelityReceiptParams params;
            params.sale = sale(c.sale);
            params.qrText = c.qrText;
            params.templateMode = mode;
            int qrLines = 0;
            for (const PrintLine &line : HighFidelityReceiptTemplate::build(params, 80)) {
                // Lines without QR data are passed over, and the count after the loop makes sure
                // that exactly one line had it.
                if (!line.qrData)
                    continue;
                ++qrLines;
                EXPECT_EQ(*line.qrData, c.payload);
                EXPECT_EQ(line.text, QString());
                EXPECT_EQ(line.align, PrintAlign::center);
                EXPECT_EQ(line.gapAfter, 8);
            }
            EXPECT_EQ(qrLines, 1);
        }
    }
}

TEST_F(HighFidelityReceiptTemplateTest, LabelsFollowTheInterfaceLanguageOnlyInTheArabicOnlyLayout)
{
    // Has to come before build(), since the labels become plain text there.
    translations.setLocale(QStringLiteral("en"));
    const QStringList english = texts(build(sale(R"({"payment_lines": [{"amount": 80, "method": "cash"}]})")));
    // The Arabic-only layout puts two spaces after the colon and the bilingual one puts one, which
    // tells apart the two "Invoice No" lines checked here.
    EXPECT_TRUE(english.contains(QStringLiteral("Invoice No:  INV-9")));
    EXPECT_TRUE(english.contains(QStringLiteral("Simplified Tax Invoice")));
    EXPECT_TRUE(english.contains(QStringLiteral("Settled:  80.00")));         // "paid" has no placeholder in English
    // Built while the interface is still English: the Arabic labels of this layout must stay
    // Arabic all the same.
    const QStringList bilingual = texts(build(sale(), {}, true));
    EXPECT_TRUE(bilingual.contains(QStringLiteral("رقم الفاتورة: INV-9")));
    EXPECT_TRUE(bilingual.contains(QStringLiteral("Invoice No: INV-9")));
    EXPECT_TRUE(bilingual.contains(QStringLiteral("فاتورة ضريبية مبسطة")));
}

TEST_F(HighFidelityReceiptTemplateTest, PaperItemsNotesAndNames)
{
    for (int paper : {58, 76, 80}) {
        const QList<PrintLine> lines = build(sale(), {}, false, paper);
        // 80 is the one wide size of the three. 76 is drawn like 58, with rules of 30 characters
        // at size 17 instead of 48 at size 21.
        const bool wide = paper == 80;
        EXPECT_EQ(lines[0].text, QString(wide ? 48 : 30, QChar(0x2550))) << paper;
        EXPECT_EQ(lines[0].style.fontSize, wide ? 21 : 17) << paper;
        EXPECT_NE(find(lines, wide ? QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - -")
                                   : QStringLiteral("- - - - - - - - - - - - - -")),
                  nullptr)
            << paper;
    }

    // Numbers rows: total, unit price and quantity padded to 12, 12 and 10 (Arabic-only, wide).
    const auto row = [](const QString &total, const QString &price, const QString &qty, int a, int b, int c) {
        // U+200E is the invisible left-to-right mark. Standing after each column, it keeps the
        // numbers from being reordered around Arabic text such as the unit, and an expected row
        // without it would not match.
        const QChar mark(0x200E);
        // rightJustified() fills on the left and does not cut, so a text longer than its column
        // makes the row wider.
        return total.rightJustified(a) + mark + price.rightJustified(b) + mark + qty.rightJustified(c) + mark;
    };
    // Modifiers are spread over the quantity. C costs 4 plus 3 / 2, which prints as 5.50 and comes
    // to 11.00 for two. B has quantity 0, so there is nothing to divide by: its modifiers are
    // added whole, 4 + 1 + 2 = 7.00, and the line total is 0.00.
    const QStringList t = texts(build(sale(R"({"sell_lines": [
        {"product": {"name": "A", "unit": "كوب"}, "quantity": 2.0001, "unit_price_inc_tax": 5, "line_total": 10},
        {"product": {"name": "B"}, "quantity": 0, "unit_price_inc_tax": 4, "line_total": 0,
         "modifiers": [{"line_total": 1}, {"line_total": 2}]},
        {"product": {"name": "C"}, "quantity": 2, "unit_price_inc_tax": 4, "line_total": 8, "modifiers": [{"line_total": 3}]},
        {"product": {"name": "D"}, "quantity": 1, "unit_price_inc_tax": 11.5, "line_total": 10},
        {"product": {"name": "E"}, "quantity": 3, "unit_price_inc_tax": 3.333, "line_total": 8.7}]})")));
    // Each total is the quantity times the price printed beside it: 11.50 with tax is 11.50 a
    // line, whatever the line's total without tax (10.00); 3 x 3.33 is 9.99.
    // A quantity with its unit that fills its column keeps two spaces from the price.
    EXPECT_TRUE(t.contains(row(QStringLiteral("10.00"), QStringLiteral("5.00"), QStringLiteral("  2.0001 كوب"), 12, 12, 10)));
    // The quantity of zero keeps its row, price included, instead of being dropped.
    EXPECT_TRUE(t.contains(row(QStringLiteral("0.00"), QStringLiteral("7.00"), QStringLiteral("0"), 12, 12, 10)));
    EXPECT_TRUE(t.contains(row(QStringLiteral("11.50"), QStringLiteral("11.50"), QStringLiteral("1"), 12, 12, 10)));
    EXPECT_TRUE(t.contains(row(QStringLiteral("9.99"), QStringLiteral("3.33"), QStringLiteral("3"), 12, 12, 10)));
    EXPECT_TRUE(t.contains(row(QStringLiteral("11.00"), QStringLiteral("5.50"), QStringLiteral("2"), 12, 12, 10)));
    EXPECT_TRUE(t.contains(row(QStringLiteral("الإجمالي"), QStringLiteral("السعر"), QStringLiteral("الكمية"), 12, 12, 10)));
    // Counts lines, so B is included even with quantity 0. The next check adds the quantities:
    // 2.0001 + 0 + 2 + 1 + 3 = 8.0001.
    EXPECT_TRUE(t.contains(QStringLiteral("عدد الأصناف:  5")));
    EXPECT_TRUE(t.contains(QStringLiteral("إجمالي القطع:  8.0001")));

    // The bilingual layout: prices without modifiers, the numbers twice, the bare quantity.
    const QStringList b = texts(build(sale(R"({"sell_lines": [
        {"product": {"name": "C", "unit": "كوب"}, "quantity": 2, "unit_price_inc_tax": 4, "line_total": 8, "modifiers": [{"line_total": 3}]},
        {"product": {"name": "D"}, "quantity": 1, "unit_price_inc_tax": 11.5, "line_total": 10}]})"),
                                      {}, true));
    // The same item comes to 11.00 in the Arabic-only layout; here its modifier of 3 is left out
    // and it is 2 x 4.00. The first of the two rows carries the unit after the quantity and the
    // second does not.
    EXPECT_TRUE(b.contains(row(QStringLiteral("8.00"), QStringLiteral("4.00"), QStringLiteral("2 كوب"), 18, 18, 16)));
    EXPECT_TRUE(b.contains(row(QStringLiteral("8.00"), QStringLiteral("4.00"), QStringLiteral("2"), 18, 18, 16)));
    EXPECT_TRUE(b.contains(row(QStringLiteral("11.50"), QStringLiteral("11.50"), QStringLiteral("1"), 18, 18, 16)));

    // Notes: a note of spaces opens the Arabic-only section, not the bilingual one; a mobile of
    // spaces gives no phone row.
    const char *spaces = R"({"staff_note": "   ", "contact": {"name": "خالد", "mobile": "  "}})";
    const QStringList arabicNotes = texts(build(sale(spaces)));
    EXPECT_TRUE(arabicNotes.contains(QStringLiteral("الملاحظات")));
    // The note is printed untrimmed: two spaces after the colon and the three of the note make
    // five.
    EXPECT_TRUE(arabicNotes.contains(QStringLiteral("ملاحظات الموظف:     ")));
    EXPECT_FALSE(arabicNotes.contains(QStringLiteral("رقم الهاتف:  ")));
    const QStringList bilingualNotes = texts(build(sale(spaces), {}, true));
    EXPECT_FALSE(bilingualNotes.contains(QStringLiteral("الملاحظات | Notes")));
    EXPECT_EQ(bilingualNotes.indexOf(QStringLiteral("الجوال: ")), -1);

    // English names (bilingual): none when equal to the name with its variation, SKU or not;
    // a variation makes them differ, and the English line stays bare.
    const QStringList names = texts(build(sale(R"({"sell_lines": [
        {"product": {"name": "Tea", "name_en": "Tea", "sku": "T1"}, "quantity": 1},
        {"product": {"name": "Tea", "name_en": "Tea"}, "variation": {"name": "Big"}, "quantity": 1},
        {"product": {"name": "شاي", "name_en": "  "}, "quantity": 1}]})"),
                                          layout(R"({"invoice_layout_settings": {"show_sku": 1}})"), true));
    // Name and English name are the same here. The SKU in front must not make them count as
    // different, or a bare "Tea" line would be added and the count below would be 2.
    EXPECT_TRUE(names.contains(QStringLiteral("[T1] Tea")));
    EXPECT_TRUE(names.contains(QStringLiteral("Tea - Big")));
    EXPECT_EQ(names.count(QStringLiteral("Tea")), 1);  // the English line of the second item only
}

// The sale's date reads as written, year first and before its time, in both layouts and both
// interface languages; English lines and values keep their full stop at their end; an Arabic
// label stays at the right of its value.
TEST_F(HighFidelityReceiptTemplateTest, DatesAndLinesReadAsWritten)
{
    // Several texts end in a full stop on purpose. In a line laid out from right to left, a final
    // stop can jump to the left end of an English sentence.
    const char *english = R"({"invoice_note": "Deliver fast.", "contact": {"id": 1, "name": "Sara K.", "mobile": "0501"},
        "sell_lines": [{"product": {"id": 1, "name": "Iced tea.", "name_en": "Cold tea."}, "quantity": 1,
                        "unit_price_inc_tax": 20, "line_total": 20}]})";
    // The first two documents are built in Arabic, one in each layout. The third is added after
    // the switch to English, as the language is applied at building time.
    QList<QList<PrintLine>> documents{build(sale(english)), build(sale(english), {}, true)};
    translations.setLocale(QStringLiteral("en"));
    documents << build(sale(english));
    // Each entry names a text that picks the line, then the piece that must be drawn further left,
    // then the one further right. For the Arabic date line the time is on the left and the label
    // on the right; for the English one the label comes first.
    const printtest::DrawnOrder orders[] = {
        {"2024/03/05", "2024", "10:07"}, {"التاريخ: ", "10:07", "التاريخ"}, {"Date: ", "Date", "2024"},
        {"Deliver fast.", "Deliver", "."}, {"Iced tea.", "Iced", "."},      {"Cold tea.", "Cold", "."},
        {"Sara K.", "Sara", "."},
    };
    printtest::expectDrawnInOrder(documents, orders);
}

} // namespace
