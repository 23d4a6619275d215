/*
 * Turns the values of one sale into a list of styled print lines, in the order they appear on
 * paper. build() first picks sizes, rules and column widths from the paper, then appends the shop
 * heading, the sale's details, the items and the totals, so moving a statement moves its text on
 * the receipt. Details tested with present() are left out when blank. The sale totals are printed
 * as the document gives them, while each item's line total is worked out from its quantity and
 * price. build() keeps no state between calls.
 */
#include "app/core/printing/templates/cashier_receipt_template.h"

#include "app/core/printing/utils/order_no_util.h"
#include "app/core/printing/utils/print_format.h"

namespace {

bool present(const QString &text) { return !text.trimmed().isEmpty(); }

using PrintFormat::labelled;

} // namespace

QString CashierReceiptTemplate::fmt2(double value) { return PrintFormat::money(value); }

QList<PrintLine> CashierReceiptTemplate::build(const CashierReceiptDocument &p, int paperSize)
{
    // Only 80 selects the wide layout. Every other value, even an unknown one, gets the narrow
    // sizes, rules and columns.
    const bool wide = paperSize == 80;
    const PrintTextStyle title{wide ? 37 : 31, 900, 1.05};
    const PrintTextStyle heading{wide ? 27 : 23, 900, 1.05};
    const PrintTextStyle body{wide ? 23 : 20, 900, 1.08};
    const PrintTextStyle small{wide ? 21 : 18, 900, 1.08};
    // Rules are counted in characters, not dots, so their drawn width depends on the size of the
    // small style they are printed in. Changing that size means checking these counts again.
    const QString rule(wide ? 46 : 30, QLatin1Char('-'));
    const QString doubleRule(wide ? 48 : 30, QChar(0x2550));
    // Quantity, price and total, each right-aligned in its column behind the spaces that open it
    // (two on wide paper, one on narrow), a figure too wide for its column as far from the one
    // before it. A left-to-right mark closes each column: a unit's Arabic name would otherwise
    // draw the figures after it into its own right-to-left run, the total before the price.
    const auto rowNums = [wide](const QString &qty, const QString &price, const QString &total) {
        // Widths go by position: on wide paper 3 for the quantity, 13 for the price and 14 for the
        // total. A fourth figure would need a fourth width in both lists.
        return PrintFormat::columns({qty, price, total}, wide ? QList<int>{3, 13, 14} : QList<int>{2, 10, 11}, wide ? 2 : 1, QChar(0x200E));
    };
    const auto C = PrintAlign::center;
    const auto R = PrintAlign::right;
    const auto L = PrintAlign::left;
    const auto LTR = Qt::LeftToRight;
    // Derived from the invoice number, not read from the document. An empty result leaves out the
    // order line further down.
    const QString orderNo = OrderNoUtil::fromInvoiceNo(p.invoiceNo);
    // A rounding remnant counts as no discount: 0.00005 becomes 0 and its line is skipped, while
    // 0.5 is kept. A negative value becomes 0 as well.
    const double discount = p.discount > 0.0001 ? p.discount : 0;

    QList<PrintLine> lines;
    lines << printLine(p.storeName, title, C, 4) << printLine(QStringLiteral("فاتورة ضريبية مبسطة"), heading, C, 12)
          << printLine(doubleRule, small, C, 10);
    if (present(p.taxNumber))
        lines << printLine(labelled(QStringLiteral("الرقم الضريبي: "), p.taxNumber.trimmed()), body, R, 6);
    lines << printLine(QStringLiteral("التاريخ: ") + PrintFormat::dateTimeRun(p.dateTime, QStringLiteral("yyyy-MM-dd HH:mm:ss")), body, R, 6);
    if (present(p.cashierName))
        lines << printLine(labelled(QStringLiteral("الكاشير: "), p.cashierName.trimmed()), body, R, 6);
    if (present(p.orderType))
        lines << printLine(labelled(QStringLiteral("نوع الطلب: "), p.orderType.trimmed()), body, R, 6);
    if (present(p.tableName))
        lines << printLine(labelled(QStringLiteral("الطاولة: "), p.tableName.trimmed()), body, R, 6);
    // Unlike the optional details around it, the invoice number is printed without a test, so its
    // line appears even when the number is empty.
    lines << printLine(labelled(QStringLiteral("رقم الفاتورة: "), p.invoiceNo), body, R, 6);
    if (!orderNo.isEmpty())
        lines << printLine(labelled(QStringLiteral("رقم الطلب: "), orderNo), body, R, 6);
    if (present(p.commercialRegistrationNumber))
        lines << printLine(labelled(QStringLiteral("السجل التجاري: "), p.commercialRegistrationNumber.trimmed()), body, R, 12);
    lines << printLine(rule, small, C, 14) << printLine(QStringLiteral("المنتجات"), heading, R, 10)
          << printLine(rowNums(QStringLiteral("Qty"), QStringLiteral("Unit Price"), QStringLiteral("Line Total")), small, L, 8, LTR)
          << printLine(rule, small, C, 14);

    for (const CashierReceiptItem &item : p.items) {
        QString quantity = PrintFormat::quantity(item.quantity);
        // The unit joins the quantity before the columns are laid out, so both share the first
        // column and a long unit can outgrow its width.
        if (!item.unit.isEmpty())
            quantity += QLatin1Char(' ') + item.unit;
        // An item takes two lines and a rule: the name has a line to itself, so its length cannot
        // disturb the columns. The price includes tax, and so does the line total made from it.
        lines << printLine(item.name.trimmed(), heading, R, 6, Qt::LayoutDirectionAuto, 4)
              << printLine(rowNums(quantity, fmt2(item.unitPriceWithTax), fmt2(PrintFormat::lineAmount(item.quantity, item.unitPriceWithTax))), body, L, 14, LTR)
              << printLine(rule, small, C, 14);
    }

    lines << printLine(QStringLiteral("الإجماليات"), heading, R, 10);
    // Read top down: subtotal - discount + tax = net total.
    lines << printLine(QStringLiteral("الإجمالي قبل الضريبة: ") + fmt2(p.subtotal), body, R, 8);
    // Tests the cleaned local value, not p.discount, so a remnant cannot print a discount line.
    if (discount > 0)
        lines << printLine(QStringLiteral("الخصم: ") + fmt2(discount), body, R, 8, LTR);
    // These amounts are not recalculated here. As an example, one item priced 115.00 with tax goes
    // with 100.00 before tax, 15.00 tax and 115.00 net, so the item lines add up to the net total
    // before any discount, not to the subtotal. The rate in the label is fixed text.
    lines << printLine(QStringLiteral("ضريبة القيمة المضافة 15%: ") + fmt2(p.tax), body, R, 10)
          << printLine(doubleRule, small, C, 10) << printLine(QStringLiteral("صافي الفاتورة: ") + fmt2(p.netTotal), title, R, 14);
    if (present(p.paymentMethod))
        lines << printLine(labelled(QStringLiteral("طريقة الدفع: "), p.paymentMethod.trimmed()), body, R, 14);
    lines << printLine(QStringLiteral("شكراً لزيارتكم"), heading, C, 4) << printLine(doubleRule, small, C, 0);
    return lines;
}
