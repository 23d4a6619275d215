/*
 * Turns a stored sale into the ordered list of print lines that make up a customer receipt, then
 * hands the list to the print service. The entry coroutine at the end calls build, which picks the
 * Arabic-only or the bilingual layout from templateMode. Both builders walk the sale in the same
 * order (header, invoice data, items, totals, payments, QR code, footer) and append to one list,
 * so the order of the statements is the order on paper. They share the helpers at the top, which
 * keeps the VAT number, payment sums and QR text the same in both. A paper width of exactly 80
 * selects the large sizes; any other value gets the small ones.
 */
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"

#include "app/core/functions/number_format.h"
#include "app/core/localization/my_translation.h"
#include "app/core/printing/utils/print_format.h"
#include "app/core/services/kot_printing_service.h"
#include "kit/decimal.h"

namespace {

const auto C = PrintAlign::center;
const auto R = PrintAlign::right;
const auto L = PrintAlign::left;

// The separators for one paper width, made once per receipt and reused between sections.
struct Rules {
    QString doubleRule;
    QString dashRule;
    QString dottedRule;
};

Rules rulesFor(bool wide)
{
    // The dotted rule is made of hyphens with a space between each two: 24 hyphens give 24 + 23 =
    // 47 characters next to the 48 of the solid rules, and 14 give 27 next to 30.
    const int hyphens = wide ? 24 : 14;
    QStringList dots;
    for (int i = 0; i < hyphens; ++i)
        dots << QStringLiteral("-");
    return {QString(wide ? 48 : 30, QChar(0x2550)), QString(wide ? 48 : 30, QLatin1Char('-')), dots.join(QLatin1Char(' '))};
}

// The two tests differ on text made of spaces: notEmpty accepts it, notBlank rejects it. Both are
// false for an absent value, so a caller may dereference after either one.
bool notEmpty(const std::optional<QString> &text) { return text && !text->isEmpty(); }
bool notBlank(const std::optional<QString> &text) { return text && !text->trimmed().isEmpty(); }

// R3: the product's name with the variation, then the SKU and brand the layout asks for.
QString baseName(const PosSaleLineModel &line)
{
    QString name = line.product.name;
    // A variation named DUMMY is a placeholder and adds nothing. A product "Tea" with the
    // variation "Large" becomes "Tea - Large".
    if (line.variation && line.variation->name != QLatin1String("DUMMY"))
        name += QStringLiteral(" - ") + line.variation->name;
    return name;
}

QString itemName(const PosSaleLineModel &line, const std::optional<PosInvoiceLayoutModel> &layout)
{
    // With both flags on, SKU A12 and brand B, "Tea - Large" becomes "[A12] Tea - Large (B)".
    // Without a layout neither part is added.
    QString name = baseName(line);
    if (layout && layout->showSku && notEmpty(line.product.sku))
        name = QLatin1Char('[') + *line.product.sku + QStringLiteral("] ") + name;
    if (layout && layout->showBrand && notEmpty(line.product.brand))
        name += QStringLiteral(" (") + *line.product.brand + QLatin1Char(')');
    return name;
}

// R4
std::optional<QString> vatNumberOf(const HighFidelityReceiptParams &p)
{
    // The caller's number wins, then the business's, then the location's. An empty string is
    // passed over like an absent one, and when all three fail the receipt leaves out the whole
    // row.
    if (notEmpty(p.vatNumber))
        return p.vatNumber;
    if (p.sale.business && notEmpty(p.sale.business->taxNumber1))
        return p.sale.business->taxNumber1;
    if (p.sale.location && notEmpty(p.sale.location->taxNumber))
        return p.sale.location->taxNumber;
    return std::nullopt;
}

// R6
QStringList textLines(const std::optional<QString> &text)
{
    // Blank lines are dropped and the others trimmed, so "Welcome\n\n  Open daily " gives two
    // entries. Callers rely on the list being empty for blank text: it decides whether the rule
    // under the header and the default thanks are printed.
    QStringList out;
    if (!notBlank(text))
        return out;
    for (const QString &piece : text->split(QLatin1Char('\n'))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
    return out;
}

// R7
QString quantityText(const PosSaleLineModel &line)
{
    // A quantity formatted as 2 with the unit kg gives "2 kg"; a product without a unit shows the
    // bare number.
    QString text = PrintFormat::quantity(line.quantity);
    if (notEmpty(line.product.unit))
        text += QLatin1Char(' ') + *line.product.unit;
    return text;
}

// R8. A left-to-right mark closes each column: without it the Arabic headings run together
// into one right-to-left run and print in reverse order, each over the wrong column. A figure
// wider than its column (a quantity with its unit, a long total) keeps two spaces from the one
// before it.
QString columns(const QString &total, const QString &price, const QString &quantity, const int (&widths)[3])
{
    // The order of the arguments is the order on paper from left to right: total, price, quantity.
    // The quantity thus stands at the right, where an Arabic reader starts. Rows built here must
    // be printed left to right and aligned left, or the padding no longer lines up.
    return PrintFormat::columns({total, price, quantity}, {widths[0], widths[1], widths[2]}, 2, QChar(0x200E));
}

// R9
struct PaymentSums {
    // Money received, before any return is taken off.
    double paid = 0;
    double returned = 0;
    // What is still owed; zero, not negative, when the customer paid too much.
    double remaining = 0;
    // Becomes true for any return line, even one with amount 0.
    bool anyReturn = false;
};

// Returns are summed apart and do not lower paid. For a total of 100, a payment of 120 and a
// return of 20 give paid 120, returned 20, remaining 0; a single payment of 60 gives remaining 40.
PaymentSums paymentSums(const PosSaleModel &sale)
{
    PaymentSums sums;
    for (const PosPaymentModel &payment : sale.paymentLines) {
        if (payment.isReturn) {
            sums.returned += payment.amount;
            sums.anyReturn = true;
        } else {
            sums.paid += payment.amount;
        }
    }
    sums.remaining = std::max(0.0, sale.finalTotal - sums.paid);
    return sums;
}

// R10
QString totalQuantity(const PosSaleModel &sale)
{
    // Added as decimals because fractional quantities have no exact double: 0.1 + 0.2 in doubles
    // is 0.30000000000000004, and such errors grow with the number of lines.
    kit::Decimal total;
    for (const PosSaleLineModel &line : sale.sellLines)
        total += kit::Decimal::fromDouble(line.quantity);
    return PrintFormat::quantity(total.toDouble());
}

QString saleDate(const PosSaleModel &sale)
{
    return PrintFormat::dateTime(sale.transactionDate, QStringLiteral("yyyy/MM/dd  HH:mm"));
}

// The fixed name stands in only when the sale has no location at all; a location with an empty
// name gives an empty title.
QString storeTitle(const PosSaleModel &sale) { return sale.location ? sale.location->name : QStringLiteral("QALVORIN"); }

// A line with no text of its own that carries an image; the style is passed on because printLine
// takes one for every line.
PrintLine pictureLine(const QImage &image, const PrintTextStyle &style, double gap)
{
    PrintLine line = printLine(QString(), style, C, gap);
    line.image = image;
    return line;
}

PrintLine qrLine(const QString &payload, const PrintTextStyle &style)
{
    PrintLine line = printLine(QString(), style, C, 8);
    line.qrData = payload;
    return line;
}

} // namespace

QString HighFidelityReceiptTemplate::fmt2(double value) { return PrintFormat::money(value); }

QString HighFidelityReceiptTemplate::fmtQty(double value) { return PrintFormat::quantity(value); }

QString HighFidelityReceiptTemplate::qrPayload(const std::optional<QString> &qrText, const PosSaleModel &sale)
{
    // The choice depends on whether qrText is present, not on whether it has content. A present
    // but empty qrText therefore hides sale.qrCode and leads to the composed text below.
    const std::optional<QString> given = qrText ? qrText : sale.qrCode;
    if (notEmpty(given))
        return *given;
    // The composed text has four fields in a fixed order, split by a bar: invoice number, day of
    // the sale, total, tax. Anything that reads the code back depends on that order.
    return QStringList{sale.invoiceNo, PrintFormat::dateTime(sale.transactionDate, QStringLiteral("yyyy-MM-dd")),
                       fmt2(sale.finalTotal), fmt2(sale.taxAmount)}
        .join(QLatin1Char('|'));
}

QList<PrintLine> HighFidelityReceiptTemplate::build(const HighFidelityReceiptParams &params, int paperWidthMm)
{
    // The comparison is exact and case-sensitive; an empty or unknown mode gives the Arabic-only
    // receipt.
    return params.templateMode == QLatin1String("arabic_english") ? buildArabicEnglish(params, paperWidthMm)
                                                                  : buildArabicOnly(params, paperWidthMm);
}

QList<PrintLine> HighFidelityReceiptTemplate::buildArabicOnly(const HighFidelityReceiptParams &p, int paperWidthMm)
{
    const bool wide = paperWidthMm == 80;
    const PrintTextStyle titleStyle{wide ? 44 : 36, 900, 1.15};
    const PrintTextStyle headlineStyle{wide ? 30 : 25, 800, 1.1};
    const PrintTextStyle labelStyle{wide ? 24 : 20, 700, 1.1};
    const PrintTextStyle bodyStyle{wide ? 21 : 17, 600, 1.1};
    const PrintTextStyle smallStyle{wide ? 18 : 15, 500, 1.05};
    // The two bold styles repeat labelStyle and bodyStyle except for the middle number, so a
    // change of size has to be made in both members of a pair.
    const PrintTextStyle labelBoldStyle{wide ? 24 : 20, 900, 1.1};
    const PrintTextStyle bodyBoldStyle{wide ? 21 : 17, 900, 1.1};
    const Rules rules = rulesFor(wide);
    // The widths count characters and add up to 34 on wide paper and 28 on narrow. The heading row
    // and the item rows must use the same set, or the figures leave their headings.
    const int widths[3] = {wide ? 12 : 10, wide ? 12 : 10, wide ? 10 : 8};
    const PosSaleModel &sale = p.sale;
    const auto &layout = p.layout;
    const auto tr = [](const char *key) { return MyTranslation::tr(QString::fromLatin1(key)); };

    QList<PrintLine> lines;
    // Used for values that are text, such as names, addresses and states, which go through
    // PrintFormat::labelled. totalRow joins label and value directly, as it is given only
    // formatted figures.
    const auto infoRow = [&lines](const QString &label, const QString &value, const PrintTextStyle &style) {
        lines << printLine(PrintFormat::labelled(label + QStringLiteral(":  "), value), style, R, 4);
    };
    const auto totalRow = [&lines](const QString &label, const QString &value, const PrintTextStyle &style) {
        lines << printLine(label + QStringLiteral(":  ") + value, style, R, 5);
    };
    const auto dotted = [&](double gap = 3) { lines << printLine(rules.dottedRule, smallStyle, C, gap); };
    // The four listed methods double as their own translation keys; everything else shares one
    // label. "CARD" is lowered and translated as card, while "advance" prints as other.
    const auto methodLabel = [&tr](const QString &method) {
        const QString m = method.toLower();
        if (m == QLatin1String("cash") || m == QLatin1String("card") || m == QLatin1String("bank_transfer") || m == QLatin1String("cheque"))
            return MyTranslation::tr(m);
        return tr("other");
    };

    lines << printLine(rules.doubleRule, bodyStyle, C, 6);
    if (!p.logo.isNull())
        lines << pictureLine(p.logo, labelStyle, 6);
    // The rule under the header belongs to its text and is left out when no header line remains.
    const QStringList header = textLines(layout ? layout->headerText : std::nullopt);
    for (const QString &text : header)
        lines << printLine(text, bodyStyle, C, 4);
    if (!header.isEmpty())
        lines << printLine(rules.dashRule, smallStyle, C, 6);
    // Two kinds of layout test recur below. A section that belongs on a plain receipt is shown
    // when there is no layout at all, and an extra, like the location name after this, needs a
    // layout that asks for it.
    if (!layout || layout->showBusinessName)
        lines << printLine(storeTitle(sale), titleStyle, C, 6);
    if (layout && layout->showLocationName && sale.location)
        lines << printLine(sale.location->name, bodyStyle, C, 4);
    lines << printLine(rules.dashRule, smallStyle, C, 4) << printLine(tr("simplified_tax_invoice"), headlineStyle, C, 2);

    // Collected before anything is printed, so that the heading appears only if at least one note
    // exists. Notes on returns are left out.
    QStringList paymentNotes;
    for (const PosPaymentModel &payment : sale.paymentLines) {
        if (!payment.isReturn && notBlank(payment.note))
            paymentNotes << PrintFormat::labelled(methodLabel(payment.method) + QStringLiteral(": "), payment.note->trimmed());
    }
    if (!paymentNotes.isEmpty()) {
        dotted();
        lines << printLine(QStringLiteral("ملاحظات الدفع"), labelBoldStyle, C, 4);
        for (const QString &note : paymentNotes)
            lines << printLine(note, smallStyle, R, 3, Qt::LayoutDirectionAuto, 3);
    }

    lines << printLine(rules.doubleRule, bodyStyle, C, 8);
    infoRow(tr("invoice_no"), sale.invoiceNo, labelBoldStyle);
    dotted();
    infoRow(tr("date"), saleDate(sale), labelStyle);
    infoRow(tr("status"), sale.status, labelStyle);
    infoRow(tr("payment_status"), sale.paymentStatus, labelStyle);
    // The separator sits inside the condition, here and in the blocks that follow, so a missing
    // value leaves no two dotted rules in a row.
    if (const std::optional<QString> vat = vatNumberOf(p)) {
        dotted();
        infoRow(tr("tax_number"), *vat, labelStyle);
    }
    if (notEmpty(p.address)) {
        dotted();
        infoRow(tr("address"), *p.address, bodyStyle);
    }
    if (notEmpty(p.cashierName)) {
        dotted();
        infoRow(tr("cashier"), *p.cashierName, bodyStyle);
    }
    if (sale.contact && (!layout || layout->showCustomer)) {
        dotted();
        lines << printLine(tr("customer_info"), labelBoldStyle, C, 4);
        infoRow(tr("name"), sale.contact->name, bodyStyle);
        if (notBlank(sale.contact->mobile))
            infoRow(tr("phone"), sale.contact->mobile->trimmed(), smallStyle);
    }
    // One separator serves both rows; either value alone is enough to open the block.
    if (sale.table || sale.serviceStaff) {
        dotted();
        if (sale.table)
            infoRow(tr("table"), sale.table->name, labelStyle);
        if (sale.serviceStaff)
            infoRow(tr("waiter"), sale.serviceStaff->fullName, bodyStyle);
    }
    // This condition joins the three tests repeated inside. They must stay alike, or the heading
    // could print with no note below it.
    if (notEmpty(sale.invoiceNote) || notEmpty(sale.staffNote) || notEmpty(sale.additionalNotes)) {
        dotted();
        lines << printLine(tr("notes"), labelBoldStyle, C, 4);
        if (notEmpty(sale.invoiceNote))
            infoRow(tr("invoice_note"), *sale.invoiceNote, smallStyle);
        if (notEmpty(sale.staffNote))
            infoRow(tr("staff_note"), *sale.staffNote, smallStyle);
        if (notEmpty(sale.additionalNotes))
            infoRow(tr("additional_notes"), *sale.additionalNotes, smallStyle);
    }

    // The column headings pass through the same columns call as the item figures and use the same
    // style size, direction and alignment, which is what puts each one above its figures.
    lines << printLine(rules.doubleRule, bodyStyle, C, 8) << printLine(QStringLiteral("المنتج"), bodyBoldStyle, R, 2)
          << printLine(columns(QStringLiteral("الإجمالي"), QStringLiteral("السعر"), QStringLiteral("الكمية"), widths), bodyBoldStyle, L, 3,
                       Qt::LeftToRight)
          << printLine(rules.doubleRule, bodyStyle, C, 4);
    for (const PosSaleLineModel &line : sale.sellLines) {
        double modifiers = 0;
        for (const PosSaleLineModifierModel &modifier : line.modifiers)
            modifiers += modifier.lineTotal;
        // Modifiers get no row of their own; their cost is spread over the unit price. With
        // quantity 2, a price of 10 and modifiers worth 3 in total, the price shown is 10 + 3 / 2
        // = 11.5, and the line amount is worked out from that. A quantity of 0 divides by 1
        // instead, which avoids an infinite or undefined price.
        const double unitPrice = line.unitPriceIncTax + modifiers / (line.quantity == 0 ? 1 : line.quantity);
        lines << printLine(itemName(line, layout), labelStyle, R, 2, Qt::LayoutDirectionAuto, 2)
              << printLine(columns(fmt2(PrintFormat::lineAmount(line.quantity, unitPrice)), fmt2(unitPrice), quantityText(line), widths), bodyStyle, L, 3,
                           Qt::LeftToRight)
              << printLine(rules.dashRule, smallStyle, C, 2);
    }

    lines << printLine(rules.doubleRule, bodyStyle, C, 8);
    // Taken once, so every figure in this section comes from the same calculation. Tax, discount
    // and shipping print only when above zero, while the amount before tax and the grand total
    // always print.
    const PosSaleModel::TotalsBlock block = sale.totalsBlock();
    totalRow(tr("total_before_tax"), fmt2(block.beforeTax), labelStyle);
    if ((!layout || layout->showTax1) && block.tax > 0)
        totalRow(tr("vat_tax"), fmt2(block.tax), labelStyle);
    if (block.discount > 0)
        totalRow(tr("total_discount"), numbers::withSign(QStringLiteral("- "), fmt2(block.discount)), labelStyle);
    if (block.shipping > 0)
        totalRow(tr("shipping"), fmt2(block.shipping), labelStyle);
    lines << printLine(rules.doubleRule, bodyStyle, C, 4);
    totalRow(tr("grand_total_inc_tax"), fmt2(block.total), headlineStyle);
    lines << printLine(rules.doubleRule, bodyStyle, C, 8);

    if (!layout || layout->showPayments) {
        const PaymentSums sums = paymentSums(sale);
        lines << printLine(tr("payments"), bodyStyle, C, 4) << printLine(rules.dashRule, smallStyle, C, 4);
        for (const PosPaymentModel &payment : sale.paymentLines) {
            // A return is not listed among the payments; its amount shows up only in the return
            // row further down.
            if (payment.isReturn)
                continue;
            const QString paid = MyTranslation::tr(QStringLiteral("paid"), {{QStringLiteral("method"), methodLabel(payment.method)}});
            lines << printLine(paid + QStringLiteral(":  ") + fmt2(payment.amount), labelStyle, R, 5);
        }
        dotted();
        totalRow(QStringLiteral("إجمالي المدفوع"), fmt2(sums.paid), labelBoldStyle);
        // The limit lies just under one hundredth because the sums are doubles. Payments of 0.1
        // and 0.7 against 0.8 leave about 1e-16, which must not print as a debt, yet 10 - 9.99
        // comes out slightly below 0.01 and still has to show.
        if (sums.remaining > 0.009) {
            dotted();
            totalRow(QStringLiteral("الباقي / الأجل"), fmt2(sums.remaining), labelBoldStyle);
        }
        // A recorded return takes the place of the computed change, so the same money is not shown
        // twice. For a total of 100 and 120 paid, a return line of 20 prints as return; without
        // one the difference of 20 prints as change.
        if (sums.anyReturn) {
            dotted();
            totalRow(tr("return"), fmt2(sums.returned), labelBoldStyle);
        } else if (sums.paid > sale.finalTotal) {
            dotted();
            totalRow(tr("change"), fmt2(sums.paid - sale.finalTotal), labelBoldStyle);
        }
    }

    dotted(4);
    // Counts lines, not pieces: one line of 3 and one of 2 give 2 here and 5 in the next row.
    totalRow(tr("items_count"), QString::number(sale.sellLines.size()), labelStyle);
    totalRow(tr("total_qty"), totalQuantity(sale), labelStyle);
    lines << printLine(rules.dottedRule, labelStyle, C, 8) << printLine(tr("scan_to_verify_invoice"), smallStyle, C, 4)
          << qrLine(qrPayload(p.qrText, sale), labelStyle) << printLine(rules.dashRule, smallStyle, C, 6);
    // The default thanks depend on the cleaned list, so a footer of nothing but spaces or line
    // breaks still gets them.
    const QStringList footer = textLines(layout ? layout->footerText : std::nullopt);
    for (const QString &text : footer)
        lines << printLine(text, headlineStyle, C, 4);
    if (footer.isEmpty())
        lines << printLine(tr("thank_you_for_shopping"), headlineStyle, C, 4);
    lines << printLine(rules.doubleRule, bodyStyle, C, 12);
    return lines;
}

QList<PrintLine> HighFidelityReceiptTemplate::buildArabicEnglish(const HighFidelityReceiptParams &p, int paperWidthMm)
{
    const bool wide = paperWidthMm == 80;
    const PrintTextStyle titleStyle{wide ? 40 : 32, 900, 1.1};
    const PrintTextStyle headlineStyle{wide ? 28 : 22, 800, 1.1};
    const PrintTextStyle labelStyle{wide ? 22 : 18, 700, 1.1};
    const PrintTextStyle bodyStyle{wide ? 18 : 15, 600, 1.1};
    const PrintTextStyle smallStyle{wide ? 16 : 13, 500, 1.05};
    const PrintTextStyle labelBoldStyle{wide ? 22 : 18, 900, 1.1};
    const Rules rules = rulesFor(wide);
    // These add up to 52 characters on wide paper and 28 on narrow. Both the Arabic and the
    // English heading rows use them, as do the two rows of figures under each item.
    const int widths[3] = {wide ? 18 : 10, wide ? 18 : 10, wide ? 16 : 8};
    const PosSaleModel &sale = p.sale;
    // Here the layout controls only the header and footer texts, the customer block, and the SKU
    // and brand in item names. The title, tax and payments do not look at its flags.
    const auto &layout = p.layout;
    const auto LTR = Qt::LeftToRight;

    QList<PrintLine> lines;
    // Arabic, the value alone, then English; each line runs in the direction of its own text
    // (the English one left to right, aligned left).
    const auto triRow = [&](const QString &arabic, const QString &value, const QString &english, const PrintTextStyle &style,
                            bool allSmall = false) {
        // allSmall overrides the style passed in and puts a limit of 3 on all three lines; callers
        // use it for notes and payment details. The English line is small in either case.
        const PrintTextStyle &first = allSmall ? smallStyle : style;
        const std::optional<int> limit = allSmall ? std::optional<int>(3) : std::nullopt;
        lines << printLine(arabic, first, R, 1, Qt::LayoutDirectionAuto, limit) << printLine(value, first, C, 1, Qt::LayoutDirectionAuto, limit)
              << printLine(english, smallStyle, L, 2, Qt::LayoutDirectionAuto, limit);
    };
    const auto dataRow = [&](const QString &arabicLabel, const QString &englishLabel, const QString &value,
                             const PrintTextStyle &style, bool allSmall = false) {
        // The value goes out three times: behind the Arabic label, alone in the middle, and behind
        // the English label. An amount of 50 thus reads "المبلغ: 50", "50", "Amount: 50". totalRow
        // passes bare labels instead, so its figure appears once.
        triRow(PrintFormat::labelled(arabicLabel, value), value, PrintFormat::labelled(englishLabel, value), style, allSmall);
    };
    const auto totalRow = [&](const QString &arabic, const QString &english, const QString &value, const PrintTextStyle &style) {
        triRow(arabic, value, english, style);
    };
    const auto dotted = [&] { lines << printLine(rules.dottedRule, smallStyle, C, 2); };
    const auto methodLabel = [](const QString &method) {
        // Static, so the table is built on the first call and then shared by later receipts. The
        // keys must be lower case, because the method is lowered before the search.
        static const QList<QPair<QString, QString>> labels{
            {QStringLiteral("cash"), QStringLiteral("نقدي | Cash")},
            {QStringLiteral("card"), QStringLiteral("شبكة | Card")},
            {QStringLiteral("bank_transfer"), QStringLiteral("تحويل بنكي | Bank Transfer")},
            {QStringLiteral("cheque"), QStringLiteral("شيك | Cheque")},
            {QStringLiteral("other"), QStringLiteral("أخرى | Other")},
            {QStringLiteral("advance"), QStringLiteral("دفعة مقدمة | Advance")},
            {QStringLiteral("credit_sale"), QStringLiteral("آجل | Credit Sale")},
        };
        const QString m = method.toLower();
        for (const auto &[key, label] : labels) {
            if (key == m)
                return label;
        }
        // An unknown method is shown as it came, with its own capitals, on both sides of the bar.
        return method + QStringLiteral(" | ") + method;
    };

    lines << printLine(rules.doubleRule, bodyStyle, C, 4);
    if (!p.logo.isNull())
        lines << pictureLine(p.logo, labelStyle, 4);
    const QStringList header = textLines(layout ? layout->headerText : std::nullopt);
    for (const QString &text : header)
        lines << printLine(text, bodyStyle, C, 3);
    if (!header.isEmpty())
        lines << printLine(rules.dashRule, smallStyle, C, 4);
    lines << printLine(storeTitle(sale), titleStyle, C, 4) << printLine(QStringLiteral("فاتورة ضريبية مبسطة"), headlineStyle, C, 2)
          << printLine(QStringLiteral("Simplified Tax Invoice"), smallStyle, C, 6) << printLine(rules.doubleRule, bodyStyle, C, 6);

    dataRow(QStringLiteral("رقم الفاتورة: "), QStringLiteral("Invoice No: "), sale.invoiceNo, bodyStyle);
    dataRow(QStringLiteral("التاريخ: "), QStringLiteral("Date: "), saleDate(sale), bodyStyle);
    dataRow(QStringLiteral("الحالة: "), QStringLiteral("Status: "), sale.status, bodyStyle);
    dataRow(QStringLiteral("حالة الدفع: "), QStringLiteral("Payment Status: "), sale.paymentStatus, bodyStyle);
    if (const std::optional<QString> vat = vatNumberOf(p))
        dataRow(QStringLiteral("الرقم الضريبي: "), QStringLiteral("VAT No: "), *vat, bodyStyle);
    if (notEmpty(p.address))
        dataRow(QStringLiteral("العنوان: "), QStringLiteral("Address: "), *p.address, bodyStyle);
    if (notEmpty(p.cashierName))
        dataRow(QStringLiteral("الكاشير: "), QStringLiteral("Cashier: "), *p.cashierName, bodyStyle);
    if (sale.contact && (!layout || layout->showCustomer)) {
        dotted();
        lines << printLine(QStringLiteral("بيانات العميل | Customer Info"), labelBoldStyle, C, 3);
        dataRow(QStringLiteral("العميل: "), QStringLiteral("Customer: "), sale.contact->name, bodyStyle);
        if (notBlank(sale.contact->mobile))
            dataRow(QStringLiteral("الجوال: "), QStringLiteral("Phone: "), sale.contact->mobile->trimmed(), bodyStyle);
    }
    if (sale.table || sale.serviceStaff) {
        dotted();
        if (sale.table)
            dataRow(QStringLiteral("الطاولة: "), QStringLiteral("Table: "), sale.table->name, bodyStyle);
        if (sale.serviceStaff)
            dataRow(QStringLiteral("النادل: "), QStringLiteral("Waiter: "), sale.serviceStaff->fullName, bodyStyle);
    }
    // Blank notes are skipped here as in the inner tests, so the heading is followed by at least
    // one row.
    if (notBlank(sale.invoiceNote) || notBlank(sale.staffNote) || notBlank(sale.additionalNotes)) {
        dotted();
        lines << printLine(QStringLiteral("الملاحظات | Notes"), labelBoldStyle, C, 3);
        if (notBlank(sale.invoiceNote))
            dataRow(QStringLiteral("ملاحظة الفاتورة: "), QStringLiteral("Invoice Note: "), *sale.invoiceNote, smallStyle, true);
        if (notBlank(sale.staffNote))
            dataRow(QStringLiteral("ملاحظة الموظف: "), QStringLiteral("Staff Note: "), *sale.staffNote, smallStyle, true);
        if (notBlank(sale.additionalNotes))
            dataRow(QStringLiteral("ملاحظات إضافية: "), QStringLiteral("Additional Notes: "), *sale.additionalNotes, smallStyle, true);
    }

    // The empty line takes the place of the value between the Arabic and English headings, keeping
    // the three-line pattern of the rows above.
    lines << printLine(rules.doubleRule, bodyStyle, C, 4) << printLine(QStringLiteral("الصنف"), labelBoldStyle, R, 1)
          << printLine(QString(), labelBoldStyle, C, 1) << printLine(QStringLiteral("Item"), labelBoldStyle, L, 2)
          << printLine(columns(QStringLiteral("الإجمالي"), QStringLiteral("السعر"), QStringLiteral("الكمية"), widths), bodyStyle, L, 1, LTR)
          << printLine(QString(), bodyStyle, C, 1)
          << printLine(columns(QStringLiteral("Total"), QStringLiteral("Price"), QStringLiteral("Qty"), widths), smallStyle, L, 2, LTR)
          << printLine(rules.doubleRule, bodyStyle, C, 4);
    for (const PosSaleLineModel &line : sale.sellLines) {
        lines << printLine(itemName(line, layout), labelStyle, R, 2, Qt::LayoutDirectionAuto, 2);
        const QString nameEn = line.product.nameEn.value_or(QString()).trimmed();
        // Compared with baseName and not with the printed itemName, because an added SKU or brand
        // would make equal names look different and print the same name twice.
        if (!nameEn.isEmpty() && nameEn != baseName(line))
            lines << printLine(nameEn, smallStyle, L, 1, Qt::LayoutDirectionAuto, 2);
        const QString total = fmt2(PrintFormat::lineAmount(line.quantity, line.unitPriceIncTax));
        const QString price = fmt2(line.unitPriceIncTax);
        // The two rows repeat the total and the price. The unit goes with the quantity in the
        // upper one only, so "2 kg" stands above a plain "2".
        lines << printLine(columns(total, price, quantityText(line), widths), bodyStyle, L, 1, LTR) << printLine(QString(), bodyStyle, C, 1)
              << printLine(columns(total, price, fmtQty(line.quantity), widths), smallStyle, L, 2, LTR)
              << printLine(rules.dashRule, smallStyle, C, 2);
    }

    lines << printLine(rules.doubleRule, bodyStyle, C, 4);
    const PosSaleModel::TotalsBlock block = sale.totalsBlock();
    totalRow(QStringLiteral("المجموع بدون الضريبة"), QStringLiteral("Subtotal"), fmt2(block.beforeTax), labelStyle);
    if (block.tax > 0)
        totalRow(QStringLiteral("الضريبة"), QStringLiteral("VAT"), fmt2(block.tax), labelStyle);
    if (block.discount > 0)
        totalRow(QStringLiteral("الخصم"), QStringLiteral("Discount"), fmt2(block.discount), labelStyle);
    if (block.shipping > 0)
        totalRow(QStringLiteral("الشحن"), QStringLiteral("Shipping"), fmt2(block.shipping), labelStyle);
    lines << printLine(rules.doubleRule, bodyStyle, C, 2);
    totalRow(QStringLiteral("الإجمالي شامل الضريبة"), QStringLiteral("Total Incl Tax"), fmt2(block.total), labelBoldStyle);

    // Without payment lines the whole block is left out, including the remaining amount.
    if (!sale.paymentLines.isEmpty()) {
        const PaymentSums sums = paymentSums(sale);
        dotted();
        lines << printLine(QStringLiteral("المدفوعات | Payments"), labelBoldStyle, C, 3);
        // Return lines are listed here along with the payments, each under its method, and their
        // sum follows in a row of its own.
        for (const PosPaymentModel &payment : sale.paymentLines) {
            lines << printLine(methodLabel(payment.method), bodyStyle, C, 2);
            dataRow(QStringLiteral("المبلغ: "), QStringLiteral("Amount: "), fmt2(payment.amount), smallStyle, true);
            if (notBlank(payment.note))
                dataRow(QStringLiteral("ملاحظة: "), QStringLiteral("Note: "), *payment.note, smallStyle, true);
            lines << printLine(rules.dashRule, smallStyle, C, 2);
        }
        totalRow(QStringLiteral("إجمالي المدفوع"), QStringLiteral("Total Paid"), fmt2(sums.paid), labelBoldStyle);
        if (sums.returned > 0)
            totalRow(QStringLiteral("المرتجع"), QStringLiteral("Return"), fmt2(sums.returned), labelBoldStyle);
        // Debt and change exclude each other: remaining is held at zero once paid exceeds the
        // total. For a total of 100, paying 60 prints 40 as remaining and paying 120 prints 20 as
        // change.
        if (sums.remaining > 0.009)
            totalRow(QStringLiteral("المتبقي / الآجل"), QStringLiteral("Remaining / Credit"), fmt2(sums.remaining), labelBoldStyle);
        else if (sums.paid > sale.finalTotal)
            totalRow(QStringLiteral("الباقي"), QStringLiteral("Change"), fmt2(sums.paid - sale.finalTotal), labelBoldStyle);
    }

    dotted();
    totalRow(QStringLiteral("عدد الأصناف"), QStringLiteral("Items Count"), QString::number(sale.sellLines.size()), bodyStyle);
    totalRow(QStringLiteral("إجمالي الكمية"), QStringLiteral("Total Qty"), totalQuantity(sale), bodyStyle);
    lines << printLine(rules.doubleRule, bodyStyle, C, 6) << printLine(QStringLiteral("امسح للتحقق من الفاتورة"), smallStyle, C, 2)
          << printLine(QStringLiteral("Scan to verify invoice"), smallStyle, C, 4) << qrLine(qrPayload(p.qrText, sale), labelStyle)
          << printLine(rules.dashRule, smallStyle, C, 4);
    const QStringList footer = textLines(layout ? layout->footerText : std::nullopt);
    for (const QString &text : footer)
        lines << printLine(text, bodyStyle, C, 2, Qt::LayoutDirectionAuto, 3);
    // The default thanks take two lines, Arabic and then English, whereas a configured footer
    // prints as written, with a limit of 3 on each of its lines.
    if (footer.isEmpty())
        lines << printLine(QStringLiteral("شكراً لكم"), labelBoldStyle, C, 2) << printLine(QStringLiteral("Thank you"), smallStyle, C, 4);
    lines << printLine(rules.doubleRule, bodyStyle, C, 6);
    return lines;
}

// params and printer are taken by value so that they live in the coroutine frame for as long as
// the print lasts. service is only a reference and must outlive the task.
QCoro::Task<void> printHighFidelityRasterReceipt(KotPrintingService &service, HighFidelityReceiptParams params, SavedPrinter printer)
{
    // The printer's paper size serves as the width in millimetres, so it alone decides between the
    // large and small sizes. The list is finished before the first wait and then moved into the
    // service.
    QList<PrintLine> lines = HighFidelityReceiptTemplate::build(params, printer.paperSize);
    co_await service.printLines(std::move(lines), printer, KotPrintingService::logTag(QStringLiteral("[HIGH_FIDELITY]["), printer), 2,
                                false, QStringLiteral(" | template=") + params.templateMode);
}
