#pragma once
// The print engine's documents filled from the point of sale's records: the items of the
// compact cashier receipt and of the kitchen ticket from cart lines, and the shift report
// from the register's shift details.
#include "app/core/printing/documents/cashier_receipt_document.h"
#include "app/core/printing/documents/kitchen_ticket_document.h"
#include "app/core/printing/documents/shift_report_document.h"
#include "app/data/models/pos/pos_shift_details_model.h"
#include "app/modules/pos/sale/controllers/cart/pos_cart_lines_model.h"

#include <QList>

namespace pos_print {

// The unit price with the product's tax rate added (a missing or non-positive rate adds none),
// the unit's name when the product has one.
CashierReceiptItem cashierReceiptItem(const PosCartItem &item);
QList<CashierReceiptItem> cashierReceiptItems(const QList<PosCartLine> &lines);

KitchenTicketItem kitchenTicketItem(const PosCartItem &item);
QList<KitchenTicketItem> kitchenTicketItems(const QList<PosCartLine> &lines);

// The payment methods in the server's order.
ShiftReportDocument shiftReportDocument(const PosShiftDetailsModel &details);

} // namespace pos_print
