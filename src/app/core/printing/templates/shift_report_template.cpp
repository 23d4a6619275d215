/*
 * Lays out a cash shift's report as print lines: the shift's details, the cash summary, the sales
 * summary and, when there are any, the payment methods. The figures come ready from the document
 * and none is added up or checked against another here. Nearly all amounts go through one local
 * helper that appends to the shared list, so the order of the calls is the order on paper.
 */
#include "app/core/printing/templates/shift_report_template.h"

#include "app/core/functions/bidi_text.h"
#include "app/core/functions/number_format.h"
#include "app/core/printing/utils/print_format.h"
#include "kit/clock.h"

QList<PrintLine> ShiftReportTemplate::build(int paperSize, const ShiftReportDocument &d)
{
    const bool wide = paperSize == 80;
    const PrintTextStyle title{wide ? 24 : 20, 900};
    const PrintTextStyle heading{wide ? 18 : 16, 900};
    const PrintTextStyle body{wide ? 16 : 14, 800};
    const QString doubleRule(wide ? 48 : 30, QChar(0x2550));
    const QString rule(wide ? 46 : 30, QLatin1Char('-'));
    const auto C = PrintAlign::center;
    const auto R = PrintAlign::right;
    const auto LTR = Qt::LeftToRight;
    QList<PrintLine> lines;
    // The label and its signed figure are laid out left to right although the line is
    // right-aligned, which keeps the sign and the figure after the label. The caller passes the
    // gap: 4 within a group, 10 for the last amount of a summary.
    const auto amount = [&](const QString &label, double value, double gap) {
        lines << printLine(label + numbers::signed2(value), body, R, gap, LTR);
    };

    lines << printLine(QStringLiteral("تقرير الوردية"), title, C, 4)
          << printLine(QStringLiteral("Printed: ") + PrintFormat::dateTimeRun(kit::Clock::instance().now(), QStringLiteral("yyyy-MM-dd HH:mm")), body, C, 10)
          << printLine(doubleRule, body, C, 8) << printLine(PrintFormat::labelled(QStringLiteral("الحالة: "), d.status), heading, R, 6);
    // Optional details are tested for being set, not for having text, so a name that is set but
    // empty still prints its label.
    if (d.userName)
        lines << printLine(PrintFormat::labelled(QStringLiteral("الموظف: "), *d.userName), body, R, 6);
    if (d.locationName)
        lines << printLine(PrintFormat::labelled(QStringLiteral("الموقع: "), *d.locationName), body, R, 6);
    // The date follows an Arabic label, where the bidirectional rules could draw a year-first date
    // such as 2024-05-01 with its parts reversed. Marking it left to right prevents that.
    lines << printLine(QStringLiteral("فتح: ") + bidi::leftToRight(PrintFormat::yearFirst(d.openTime)), body, R, 6);
    // A shift without a closing time simply has no closing line.
    if (d.closeTime)
        lines << printLine(QStringLiteral("إغلاق: ") + bidi::leftToRight(PrintFormat::yearFirst(*d.closeTime)), body, R, 10);
    lines << printLine(rule, body, C, 10);
    // Tests presence, not value: a counted closing amount of zero is still printed, and an amount
    // never entered is left out.
    if (d.closingAmount)
        lines << printLine(QStringLiteral("Closing Amount: ") + numbers::signed2(*d.closingAmount), heading, R, 6, LTR);
    if (d.closingNote && !d.closingNote->isEmpty())
        lines << printLine(PrintFormat::labelled(QStringLiteral("Note: "), *d.closingNote), body, R, 10);

    lines << printLine(QStringLiteral("ملخص الكاش"), heading, R, 8);
    amount(QStringLiteral("Cash In Hand: "), d.cashInHand, 4);
    amount(QStringLiteral("Total Cash Sales: "), d.totalCash, 4);
    amount(QStringLiteral("Total Refund: "), d.totalRefund, 4);
    amount(QStringLiteral("Total Expenses: "), d.totalExpense, 10);
    lines << printLine(rule, body, C, 10) << printLine(QStringLiteral("ملخص المبيعات"), heading, R, 8);
    amount(QStringLiteral("Total Sales: "), d.totalSale, 4);
    amount(QStringLiteral("Total Tax: "), d.totalTax, 4);
    amount(QStringLiteral("Total Discount: "), d.totalDiscount, 10);

    // Without payment methods the whole section goes, its heading included.
    if (!d.paymentMethods.isEmpty()) {
        lines << printLine(doubleRule, body, C, 10) << printLine(QStringLiteral("تفصيل طرق الدفع"), heading, R, 8);
        for (const ShiftReportPaymentMethod &totals : d.paymentMethods) {
            lines << printLine(totals.method.toUpper(), heading, R, 6, LTR);
            amount(QStringLiteral("Sale: "), totals.sale, 4);
            // The sale line is always printed, but refund and expense only above zero. Sale 250,
            // refund 0 and expense 20 give two lines, sale and expense.
            if (totals.refund > 0)
                amount(QStringLiteral("Refund: "), totals.refund, 4);
            if (totals.expense > 0)
                amount(QStringLiteral("Expense: "), totals.expense, 4);
            lines << printLine(rule, body, C, 8);
        }
    }
    lines << printLine(doubleRule, body, C, 8) << printLine(QStringLiteral("Powered by Qalvorin"), body, C, 0);
    return lines;
}
