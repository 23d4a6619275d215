#include "app/modules/pos/sale/controllers/print/pos_print_documents.h"

namespace pos_print {

CashierReceiptItem cashierReceiptItem(const PosCartItem &item)
{
    const PosProductModel &product = item.product();
    const double rate = product.taxRate && *product.taxRate > 0 ? *product.taxRate : 0;
    CashierReceiptItem printed;
    printed.name = product.name;
    printed.quantity = item.quantity();
    printed.unit = product.unit ? product.unit->name : QString();
    printed.unitPriceWithTax = item.unitPrice() * (1 + rate / 100);
    return printed;
}

QList<CashierReceiptItem> cashierReceiptItems(const QList<PosCartLine> &lines)
{
    QList<CashierReceiptItem> items;
    items.reserve(lines.size());
    for (const PosCartLine &line : lines)
        items << cashierReceiptItem(*line);
    return items;
}

KitchenTicketItem kitchenTicketItem(const PosCartItem &item)
{
    KitchenTicketItem printed;
    printed.name = item.product().name;
    printed.nameEn = item.product().nameEn.value_or(QString());
    for (const PosModifierVariation &modifier : item.modifiers())
        printed.modifiers << modifier.name;
    printed.quantity = item.quantity();
    return printed;
}

QList<KitchenTicketItem> kitchenTicketItems(const QList<PosCartLine> &lines)
{
    QList<KitchenTicketItem> items;
    items.reserve(lines.size());
    for (const PosCartLine &line : lines)
        items << kitchenTicketItem(*line);
    return items;
}

ShiftReportDocument shiftReportDocument(const PosShiftDetailsModel &details)
{
    ShiftReportDocument report;
    report.status = details.status;
    report.userName = details.userName;
    report.locationName = details.locationName;
    report.openTime = details.openTime;
    report.closeTime = details.closeTime;
    report.closingAmount = details.closingAmount;
    report.closingNote = details.closingNote;
    report.cashInHand = details.cashInHand;
    report.totalCash = details.totalCash;
    report.totalRefund = details.totalRefund;
    report.totalExpense = details.totalExpense;
    report.totalSale = details.totalSale;
    report.totalTax = details.transactionDetails.totalTax;
    report.totalDiscount = details.transactionDetails.totalDiscount;
    for (const auto &[method, totals] : details.paymentMethodsBreakdown)
        report.paymentMethods << ShiftReportPaymentMethod{method, totals.sale, totals.refund, totals.expense};
    return report;
}

} // namespace pos_print
