#pragma once
// The compact Arabic receipt printed from the values captured at the moment of a sale, when
// the full receipt cannot be printed. It needs no server data.
#include "app/core/printing/documents/cashier_receipt_document.h"
#include "app/core/printing/models/print_line.h"

#include <QList>
#include <QString>

struct CashierReceiptTemplate {
    // Optional texts count when they are not blank, and are written trimmed.
    static QList<PrintLine> build(const CashierReceiptDocument &document, int paperSize);
    static QString fmt2(double value);
};
