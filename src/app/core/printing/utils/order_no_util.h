#pragma once
#include <QString>

// The short order number that receipts and kitchen tickets show: the invoice number's
// trailing digits modulo 100 (1 for 0, for no digits, or for a number too long).
struct OrderNoUtil {
    static QString fromInvoiceNo(const QString &invoiceNo);
};
