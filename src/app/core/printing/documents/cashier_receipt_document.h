#pragma once
// What the compact cashier receipt prints: the store and sale fields of its header, one entry
// per item, the totals and the payment method.
#include <QDateTime>
#include <QList>
#include <QString>

struct CashierReceiptItem {
    QString name;
    double quantity = 0;
    // Written after the quantity when not empty.
    QString unit;
    // The unit price with its tax; the line total is this times the quantity.
    double unitPriceWithTax = 0;
};

struct CashierReceiptDocument {
    QString cashierName;
    QString commercialRegistrationNumber;
    QDateTime dateTime;
    QString invoiceNo;
    QList<CashierReceiptItem> items;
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
