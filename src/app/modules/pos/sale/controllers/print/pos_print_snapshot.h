#pragma once
// What the printing part prints from: the snapshot of a sale taken when the server accepted
// it, and the kitchen tickets' printer groups.
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/sale/controllers/cart/pos_cart_lines_model.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What a sale's receipt and tickets print, captured when the server accepted the sale, so
// that they can be printed after the cart was cleared.
struct PrintSnapshot {
    qint64 saleId = 0;
    // The sale id in decimal when the server sent no invoice number.
    QString invoiceNo;
    QDateTime createdAt;
    // Private copies of the cart lines.
    QList<PosCartLine> items;
    // The cart's totals block: subtotal - discountAmount + taxAmount = total.
    double subtotal = 0;
    double taxAmount = 0;
    double total = 0;
    // The invoice discount without tax.
    double discountAmount = 0;
    QString paymentMethod;
    std::optional<QString> tableName;
    std::optional<QString> waiterName;
    // "POS" when the current location is not known.
    QString locationName;
    // Printed only when not blank.
    QString orderType;
    std::optional<QString> taxNumber;
    std::optional<QString> registrationNumber;
    std::optional<QString> cashierName;
};

// Kitchen printer groups: one entry per printer, in the order the first line reached it.
struct KotGroup {
    SavedPrinter printer;
    QList<PosCartLine> lines;
};
using KotGroups = QList<KotGroup>;
