#pragma once
// The compact Arabic receipt printed from the values captured at the moment of a sale, when
// the full receipt cannot be printed. It needs no server data.
#include "app/core/printing/models/print_line.h"

#include <QDateTime>
#include <QList>
#include <QString>

class PosCartItem;

struct CashierReceiptParams {
    QString cashierName;
    QString commercialRegistrationNumber;
    QDateTime dateTime;
    QString invoiceNo;
    // Read while the lines are built; they must live until then.
    QList<const PosCartItem *> items;
    QString orderType;
    double discount = 0;
    double subtotal = 0;
    double tax = 0;
    double netTotal = 0;
    QString paymentMethod;
    QString storeName;
    QString tableName;
    QString taxNumber;
};

struct CashierReceiptTemplate {
    // Optional texts count when they are not blank, and are written trimmed.
    static QList<PrintLine> build(const CashierReceiptParams &params, int paperSize);
    static QString fmt2(double value);
};
