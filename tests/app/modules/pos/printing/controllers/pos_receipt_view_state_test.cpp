// What the on-screen receipt shows of a sale: its sections' rules, the QR payload and logo.
#include "app/modules/pos/printing/controllers/pos_receipt_view_state.h"
#include "app/shared/widgets/qr_image_provider.h"
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"
#include "app/core/printing/print_lines_support.h"

#include "kit/decimal.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Builds sales from JSON and checks the map of display values that PosReceiptViewState makes of
// them: labelled rows, item lines, totals, payments, QR payload and logo. The helper supplies a
// base sale of 60.50, of which 55 is before tax, and a test passes the fields it wants changed.
// The results are compared as finished text, so rounding, signs and direction marks count. Two
// tests go beyond single values: one holds the total quantity against the paper template, the
// other checks that the totals block adds up.
PosSaleModel sale(kit::Json extra = kit::Json::object())
{
    kit::Json json = {{"id", 11},
                      {"invoice_no", "INV-11"},
                      {"transaction_date", "2026-03-05 18:40:00"},
                      {"final_total", 60.5},
                      {"total_before_tax", 55},
                      {"sell_lines",
                       {{{"product", {{"name", "Tea"}, {"sku", ""}, {"unit", "cup"}}}, {"quantity", 2}, {"unit_price_inc_tax", 5}, {"line_total", 10}},
                        {{"product", {{"name", "Cake"}}}, {"variation", {{"name", "DUMMY"}}}, {"quantity", 2.5}, {"line_total", 50.5}}}}};
    // Keys given in extra replace the base ones whole: passing sell_lines drops both Tea and Cake
    // instead of adding to them.
    json.update(extra);
    // The parse result is dereferenced unchecked, so extra has to leave a sale that can still be
    // read.
    return *PosSaleModel::fromJson(json);
}

// Takes the labels in row order, so a comparison checks order as well as presence. A section that
// is missing from the map gives an empty list, the same as one with no rows.
QStringList labels(const QVariant &rows)
{
    QStringList out;
    for (const QVariant &row : rows.toList())
        out << row.toMap().value(QStringLiteral("label")).toString();
    return out;
}

TEST(PosReceiptViewState, ParticularsCustomerAndNotes)
{
    const struct {
        kit::Json extra;
        QStringList particulars;
        QStringList customer;
        QStringList notes;
    } cases[] = {
        {kit::Json::object(), {"invoice_no", "date", "status", "payment_status"}, {}, {}},
        // A creator with an empty name hides the cashier row, even with a waiter named.
        {{{"created_by", {{"id", 1}, {"name", ""}}}, {"service_staff", {{"id", 9}, {"full_name", "Omar"}}}},
         {"invoice_no", "date", "status", "payment_status"}, {}, {}},
        {{{"service_staff", {{"id", 9}, {"full_name", "Omar"}}}, {"contact", {{"id", 1}, {"name", "WALK-IN Customer"}}}},
         {"invoice_no", "date", "status", "payment_status", "cashier"}, {}, {}},
        {{{"contact", {{"id", 2}, {"name", "Sara"}, {"tax_number", "3001"}}}, {"invoice_note", "a"}, {"additional_notes", "b"}},
         {"invoice_no", "date", "status", "payment_status"}, {"name", "tax_number"}, {"a", "b"}},
    };
    // The rows show when a section fills: a waiter gives the cashier row when no creator is sent,
    // a walk-in contact gives no customer rows whatever the case of its letters, and the invoice
    // note comes before the additional notes.
    for (const auto &c : cases) {
        const QVariantMap content = PosReceiptViewState::build(sale(c.extra), {});
        EXPECT_EQ(labels(content.value(QStringLiteral("particulars"))), c.particulars) << c.extra.dump();
        EXPECT_EQ(labels(content.value(QStringLiteral("customer"))), c.customer) << c.extra.dump();
        EXPECT_EQ(content.value(QStringLiteral("notes")).toStringList(), c.notes) << c.extra.dump();
    }
    const QVariantMap noInvoice = PosReceiptViewState::build(sale({{"invoice_no", ""}}), {});
    EXPECT_EQ(noInvoice.value(QStringLiteral("particulars")).toList().first().toMap().value(QStringLiteral("value")), QStringLiteral("#"));
    EXPECT_EQ(noInvoice.value(QStringLiteral("businessName")), QStringLiteral("متجر"));
    // One clock form: the 24-hour time, without a 12-hour mark after it; one left-to-right run,
    // so that beside Arabic it still reads year first, the date before the time.
    EXPECT_EQ(noInvoice.value(QStringLiteral("particulars")).toList().at(1).toMap().value(QStringLiteral("value")),
              QStringLiteral("\u20662026-03-05 18:40\u2069"));
}

TEST(PosReceiptViewState, LinesTotalsAndPayments)
{
    const QVariantMap content = PosReceiptViewState::build(
        sale({{"payment_lines", {{{"amount", 60.5}, {"method", "cash"}}, {{"amount", 5}, {"method", "cash"}, {"is_return", true}}}}}), {});
    const QVariantList lines = content.value(QStringLiteral("lines")).toList();
    ASSERT_EQ(lines.size(), 2);
    // Whole quantities are written without decimals, others with at least two: 2 stays "2" while
    // 2.5 becomes "2.50".
    EXPECT_EQ(lines[0].toMap().value(QStringLiteral("qty")), QStringLiteral("2"));
    EXPECT_EQ(lines[0].toMap().value(QStringLiteral("sku")), QString());  // an empty SKU still shows
    EXPECT_EQ(lines[0].toMap().value(QStringLiteral("unit")), QStringLiteral("cup"));
    EXPECT_EQ(lines[1].toMap().value(QStringLiteral("qty")), QStringLiteral("2.50"));
    // The variation named DUMMY adds nothing to the product name.
    EXPECT_EQ(lines[1].toMap().value(QStringLiteral("name")), QStringLiteral("Cake"));
    // A product without a SKU field leaves the key out altogether, unlike the empty SKU of the
    // first line, so the check is on the key and not on its value.
    EXPECT_FALSE(lines[1].toMap().contains(QStringLiteral("sku")));
    EXPECT_EQ(content.value(QStringLiteral("totalQty")), QStringLiteral("4.50"));  // as the paper prints it
    EXPECT_EQ(content.value(QStringLiteral("itemsCount")).toInt(), 2);
    EXPECT_FALSE(content.contains(QStringLiteral("discount")));
    EXPECT_EQ(content.value(QStringLiteral("tax")), QStringLiteral("5.50"));  // total minus before tax
    const QVariantList payments = content.value(QStringLiteral("payments")).toList();
    ASSERT_EQ(payments.size(), 2);
    // A returned payment is labelled as a return, its method moves into the suffix, and its
    // positive 5 from the sale is shown as a negative amount.
    EXPECT_EQ(payments[1].toMap().value(QStringLiteral("label")), QStringLiteral("return"));
    EXPECT_EQ(payments[1].toMap().value(QStringLiteral("suffix")), QStringLiteral(" (cash)"));
    EXPECT_EQ(payments[1].toMap().value(QStringLiteral("amount")), QStringLiteral("\u2066-5.00\u2069"));  // the sign kept with it right to left

    // A line's total is its quantity times the price beside it: 11.50 with tax a unit is 11.50
    // a line, not its 10.00 without tax; 3 x 3.33 is 9.99; an add-on the same.
    const QVariantMap priced = PosReceiptViewState::build(
        sale({{"sell_lines",
               {{{"product", {{"name", "Tea"}}}, {"quantity", 1}, {"unit_price_inc_tax", 11.5}, {"line_total", 10}},
                {{"product", {{"name", "Cake"}}},
                 {"quantity", 3},
                 {"unit_price_inc_tax", 3.333},
                 {"line_total", 8.7},
                 {"modifiers", {{{"name", "Cream"}, {"quantity", 2}, {"unit_price_inc_tax", 1.25}, {"line_total", 2}}}}}}}}),
        {});
    const QVariantList pricedLines = priced.value(QStringLiteral("lines")).toList();
    ASSERT_EQ(pricedLines.size(), 2);
    EXPECT_EQ(pricedLines[0].toMap().value(QStringLiteral("price")), QStringLiteral("11.50"));
    EXPECT_EQ(pricedLines[0].toMap().value(QStringLiteral("total")), QStringLiteral("11.50"));
    // The price is rounded before it is multiplied: 3.333 shows as 3.33 and three of them make
    // 9.99. Multiplying first gives 9.999, which would round to 10.00 and disagree with the price
    // beside it.
    EXPECT_EQ(pricedLines[1].toMap().value(QStringLiteral("total")), QStringLiteral("9.99"));
    const QVariantMap addOn = pricedLines[1].toMap().value(QStringLiteral("addOns")).toList().value(0).toMap();
    EXPECT_EQ(addOn.value(QStringLiteral("price")), QStringLiteral("1.25"));
    // 2 x 1.25 is 2.50; the add-on's stored line_total of 2 is not what is shown.
    EXPECT_EQ(addOn.value(QStringLiteral("total")), QStringLiteral("2.50"));

    // The final total is set to 55 to equal the amount before tax, and the tax amount to 0, so
    // there is no tax to show and its row is left out.
    const QVariantMap discounted = PosReceiptViewState::build(sale({{"discount_amount", 3}, {"tax_amount", 0}, {"final_total", 55}}), {});
    EXPECT_EQ(discounted.value(QStringLiteral("discount")), QStringLiteral("\u2066-3.00\u2069"));
    EXPECT_FALSE(discounted.contains(QStringLiteral("tax")));
}

// The count of pieces is the quantities as kept, summed exactly and written as the full receipt
// writes it: weighed 0.125 and 2.5 with 1 whole are 3.625, not 4.
TEST(PosReceiptViewState, TheTotalQuantityIsTheSumAsKept)
{
    // The rows cover the ways a sum is written: whole sums lose their decimals (0.5 + 0.5 is "1"),
    // fractions keep at least two (0.1 + 0.2 is "0.30") and longer ones keep their digits (1.3333
    // + 1 is "2.3333"). A sale without lines reads "0".
    const struct {
        std::vector<double> quantities;
        const char *shown;
    } cases[] = {
        {{0.125, 2.5, 1}, "3.625"}, {{2, 1}, "3"}, {{0.1, 0.2}, "0.30"}, {{1.3333, 1}, "2.3333"}, {{0.5, 0.5}, "1"}, {{}, "0"},
    };
    for (const auto &c : cases) {
        // Starts as an array so that the row without quantities sends an empty list of lines and
        // not a null.
        kit::Json lines = kit::Json::array();
        for (const double quantity : c.quantities)
            lines.push_back({{"product", {{"name", "Tea"}}}, {"quantity", quantity}, {"unit_price_inc_tax", 2}});
        const PosSaleModel stored = sale({{"sell_lines", lines}});
        EXPECT_EQ(PosReceiptViewState::build(stored, {}).value(QStringLiteral("totalQty")), QString::fromLatin1(c.shown)) << lines.dump();
        // The same sale goes through the paper template too, so a change to the quantity format on
        // one side alone fails here.
        HighFidelityReceiptParams params;
        params.sale = stored;
        params.templateMode = QStringLiteral("arabic_english");
        const QStringList paper = printtest::texts(HighFidelityReceiptTemplate::build(params, 80));
        const qsizetype row = paper.indexOf(QStringLiteral("إجمالي الكمية"));
        // indexOf gives -1 for a missing label, and row + 1 would then quietly read the first text
        // on the paper; the quantity is expected as the text right after its label.
        ASSERT_GE(row, 0);
        EXPECT_EQ(paper.at(row + 1), QString::fromLatin1(c.shown)) << "the paper reads the same";
    }
}

TEST(PosReceiptViewState, TheDiscountShownIsTheAmountTakenOff)
{
    // 34.50 and 2 × 0.90 with tax: 36.30.
    const kit::Json lines = {{{"product", {{"name", "Tea"}}}, {"quantity", 1}, {"unit_price_inc_tax", 34.5}, {"line_total", 30}},
                             {{"product", {{"name", "Cake"}}}, {"quantity", 2}, {"unit_price_inc_tax", 0.9}, {"line_total", 1.56}}};
    // The share before tax is 55 / 60.50, about 0.909. A fixed 3.00 becomes 2.727, shown as 2.73;
    // 10 % of 36.30 is 3.63, which becomes 3.30.
    struct Case {
        kit::Json discount;
        QString shown;  // empty: no discount row
    } cases[] = {
        // Shown before tax as the rows around it (55.00 before tax and 5.50 tax make the 60.50):
        // 3.00 taken with tax is 2.73 of the 55, the 10 % (3.63 with tax) 3.30.
        {{{"discount_type", "fixed"}, {"discount_amount", 3}}, QStringLiteral("\u2066-2.73\u2069")},
        {{{"discount_type", "percentage"}, {"discount_amount", 10}}, QStringLiteral("\u2066-3.30\u2069")},
        {{{"discount_type", "percentage"}, {"discount_amount", 0}}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.discount.dump());
        kit::Json extra = c.discount;
        extra["sell_lines"] = lines;
        const QVariantMap content = PosReceiptViewState::build(sale(extra), {});
        EXPECT_EQ(content.value(QStringLiteral("discount")).toString(), c.shown);
        // The key itself must be absent for a discount of zero, as an empty value would pass the
        // text comparison above.
        EXPECT_EQ(content.contains(QStringLiteral("discount")), !c.shown.isEmpty());
        if (!c.shown.isEmpty()) {
            // Turns a shown amount back into a number by removing the direction marks and the
            // minus sign. The discount therefore comes out positive and is subtracted below; text
            // that cannot be read counts as zero.
            const auto figure = [&](const char *key) {
                QString text = content.value(QString::fromLatin1(key)).toString();
                text.remove(QChar(0x2066)).remove(QChar(0x2069)).remove(QLatin1Char('-'));
                return kit::Decimal::fromText(text).value_or(kit::Decimal());
            };
            // For the fixed discount this is 57.73 - 2.73 + 5.50 = 60.50. The comparison is in
            // exact decimals, so rows that were rounded apart by a single cent would fail.
            EXPECT_EQ(figure("subTotal") - figure("discount") + figure("tax"), figure("total")) << "the block adds up as shown";
        }
    }
}

TEST(PosReceiptViewState, QrPayloadLayoutFooterAndLogo)
{
    // Reports whether the payload had to be put together from invoice number, date, total and tax
    // because no ready code was found. The argument may be left out, as one call below does.
    bool fallback = false;
    EXPECT_EQ(PosReceiptViewState::qrPayload(sale(), std::nullopt, &fallback), QStringLiteral("INV-11|2026-03-05|60.50|5.50"));
    EXPECT_TRUE(fallback);
    const kit::Json receipt = {{"id", 11}, {"qr_code_text", "T"}, {"zatca_document", {{"qr_code", "Z"}}}};
    // Within the receipt reply the plain QR text wins over the code in the nested document.
    EXPECT_EQ(PosReceiptViewState::qrPayload(sale(), receipt, &fallback), QStringLiteral("T"));
    EXPECT_FALSE(fallback);
    // A code held by the sale itself comes before anything in the receipt reply.
    EXPECT_EQ(PosReceiptViewState::qrPayload(sale({{"zatca_qr", "S"}}), receipt), QStringLiteral("S"));
    // An empty code counts as none, so the composed payload is used again.
    EXPECT_EQ(PosReceiptViewState::qrPayload(sale(), kit::Json{{"zatca_qr", ""}}, &fallback), QStringLiteral("INV-11|2026-03-05|60.50|5.50"));

    PosReceiptSources sources;
    QVariantMap content = PosReceiptViewState::build(sale(), sources);
    EXPECT_TRUE(content.value(QStringLiteral("showQr")).toBool());  // no layout loaded
    EXPECT_EQ(content.value(QStringLiteral("qrCaption")), QStringLiteral("INV-11"));
    // Drops the first 11 characters of the image source and has the provider turn the rest back
    // into the payload, which shows that the text survives being put into a source address.
    EXPECT_EQ(QrImageProvider::payloadOf(content.value(QStringLiteral("qrSource")).toString().mid(11)),
              QStringLiteral("INV-11|2026-03-05|60.50|5.50"));
    // A numeric 0 switches the QR code off. This layout brings no footer text, so the locally
    // stored one is shown.
    sources.layout = PosInvoiceLayoutModel::fromJson({{"show_qr", 0}});
    sources.localFooterText = QStringLiteral("شكراً لزيارتكم");
    content = PosReceiptViewState::build(sale(), sources);
    EXPECT_FALSE(content.value(QStringLiteral("showQr")).toBool());
    EXPECT_EQ(content.value(QStringLiteral("footerText")), QStringLiteral("شكراً لزيارتكم"));

    // Relative logo paths are joined to the server base with a single slash, whether or not they
    // start with one, and a full http address is kept. Text that merely begins with "http" gives
    // no logo, and a local logo file wins over the one the sale names.
    const struct {
        const char *logo;
        QString local;
        const char *expected;
    } logos[] = {
        {"uploads/logo.png", {}, "https://shop.example.com/uploads/logo.png"},
        {"/uploads/logo.png", {}, "https://shop.example.com/uploads/logo.png"},
        {"http://cdn.example.com/l.png", {}, "http://cdn.example.com/l.png"},
        {"httpfile:///etc/passwd", {}, ""},
        {"uploads/logo.png", QStringLiteral("/tmp/mine.png"), "file:///tmp/mine.png"},
    };
    for (const auto &l : logos) {
        PosReceiptSources s;
        s.serverBase = QStringLiteral("https://shop.example.com/");
        s.localLogoPath = l.local;
        const QVariantMap c = PosReceiptViewState::build(sale({{"business", {{"name", "B"}, {"logo", l.logo}}}}), s);
        EXPECT_EQ(c.value(QStringLiteral("logoSource")).toString(), QString::fromLatin1(l.expected)) << l.logo;
    }
}

} // namespace
