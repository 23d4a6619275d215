#pragma once
// The print engine's documents filled from the point of sale's records: the compact cashier
// receipt and the kitchen ticket's items from cart lines, and the shift report
// from the register's shift details.
#include "app/core/printing/documents/cashier_receipt_document.h"
#include "app/core/printing/documents/kitchen_ticket_document.h"
#include "app/core/printing/documents/shift_report_document.h"
#include "app/data/models/pos/pos_shift_details_model.h"
#include "app/modules/pos/sale/controllers/cart/pos_cart_lines_model.h"
#include "app/modules/pos/sale/controllers/print/pos_print_snapshot.h"

#include <QList>

namespace pos_print {

// The unit price with tax as the cart charges it (options and line discount included), the
// unit's name when the product has one: the quantity times that price is the line's total with
// tax, as the cart shows it.
CashierReceiptItem cashierReceiptItem(const PosCartItem &item);
QList<CashierReceiptItem> cashierReceiptItems(const QList<PosCartLine> &lines);
// The compact cashier receipt of a sale's snapshot: its lines and the cart's totals block.
CashierReceiptDocument cashierReceiptDocument(const PrintSnapshot &snapshot);

KitchenTicketItem kitchenTicketItem(const PosCartItem &item);
QList<KitchenTicketItem> kitchenTicketItems(const QList<PosCartLine> &lines);

// The payment methods in the server's order.
ShiftReportDocument shiftReportDocument(const PosShiftDetailsModel &details);

} // namespace pos_print
