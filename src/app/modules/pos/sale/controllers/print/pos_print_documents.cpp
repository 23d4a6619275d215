/*
 * Copies point of sale records field by field into the plain documents the print engine takes,
 * with no printing, no state and no arithmetic of its own. Cart lines go through the single-item
 * functions, which the list functions call once per line in cart order. The cashier receipt
 * document is built from a sale's snapshot, so it does not depend on the live cart. Optional texts
 * that are absent become empty strings.
 */
#include "app/modules/pos/sale/controllers/print/pos_print_documents.h"

namespace pos_print {

CashierReceiptItem cashierReceiptItem(const PosCartItem &item)
{
    const PosProductModel &product = item.product();
    CashierReceiptItem printed;
    printed.name = product.name;
    printed.quantity = item.quantity();
    // A product without a unit prints an empty unit name.
    printed.unit = product.unit ? product.unit->name : QString();
    printed.unitPriceWithTax = item.unitPriceIncTax();
    return printed;
}

QList<CashierReceiptItem> cashierReceiptItems(const QList<PosCartLine> &lines)
{
    QList<CashierReceiptItem> items;
    items.reserve(lines.size());
    // Each line is dereferenced unchecked, so the list must hold no null lines.
    for (const PosCartLine &line : lines)
        items << cashierReceiptItem(*line);
    return items;
}

CashierReceiptDocument cashierReceiptDocument(const PrintSnapshot &snapshot)
{
    CashierReceiptDocument receipt;
    receipt.cashierName = snapshot.cashierName.value_or(QString());
    receipt.commercialRegistrationNumber = snapshot.registrationNumber.value_or(QString());
    receipt.dateTime = snapshot.createdAt;
    receipt.invoiceNo = snapshot.invoiceNo;
    receipt.items = cashierReceiptItems(snapshot.items);
    // The totals are taken over as the snapshot holds them and are not summed again from the
    // items, so the two must already agree there.
    receipt.discount = snapshot.discountAmount;
    receipt.subtotal = snapshot.subtotal;
    receipt.tax = snapshot.taxAmount;
    receipt.netTotal = snapshot.total;
    receipt.orderType = snapshot.orderType;
    receipt.paymentMethod = snapshot.paymentMethod;
    receipt.storeName = snapshot.locationName;
    receipt.tableName = snapshot.tableName.value_or(QString());
    receipt.taxNumber = snapshot.taxNumber.value_or(QString());
    return receipt;
}

KitchenTicketItem kitchenTicketItem(const PosCartItem &item)
{
    KitchenTicketItem printed;
    printed.name = item.product().name;
    printed.nameEn = item.product().nameEn.value_or(QString());
    // Only the modifier names reach the kitchen, in the order they were chosen on the line; this
    // ticket carries no prices.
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
    // Tax and discount sit in the nested transaction details, unlike the other totals.
    report.totalTax = details.transactionDetails.totalTax;
    report.totalDiscount = details.transactionDetails.totalDiscount;
    // Each entry pairs a method with its totals; an empty breakdown leaves the report's list
    // empty.
    for (const auto &[method, totals] : details.paymentMethodsBreakdown)
        report.paymentMethods << ShiftReportPaymentMethod{method, totals.sale, totals.refund, totals.expense};
    return report;
}

} // namespace pos_print
