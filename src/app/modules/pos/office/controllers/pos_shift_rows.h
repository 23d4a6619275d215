#pragma once
// The shift report as the register details dialog and the shift report screen draw it: one
// map of plain values, and the rules that decide texts, tones and sections (a tone is the
// name of a colour the view maps to its theme: "green", "red", "orange", "blue", "purple",
// "grey"). QML reads the rules through the ShiftRows singleton.
#include "app/data/models/pos/pos_shift_details_model.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

namespace shiftRows {

// The product, then its product variation name when not empty, then its variation name when
// not empty and not "DUMMY", joined by " - ".
QString productTitle(const ProductSalesModel &product);
// "SKU • " when there is a SKU, else "".
QString skuPrefix(const QString &sku);
// Of a sale's payment status, without regard to case: paid green, due orange, partial blue,
// anything else grey.
QString paymentStatusTone(const QString &status);
// "sell_return" orange, any other type blue.
QString transactionTypeTone(const QString &type);
// "open" green, any other status red.
QString shiftStatusTone(const QString &status);
// Three grid columns above 600 units of width, else two.
int paymentGridColumns(double width);
// The text with its first letter in upper case.
QString upperFirst(const QString &text);

// status, statusText (upper case), statusTone, userName, locationName, openTime, closeTime
// (empty when absent), the amounts, hasClosingAmount, closingNote, paymentMethods (key, sale,
// expense, refund, net, in the server's order), advance (sale, net; only when the breakdown
// has "advance"), hasAdvance, methodsWithoutAdvance, transactions, brands, products (title,
// skuPrefix, totalQuantity, totalAmount), serviceTypes and the totals.
QVariantMap view(const PosShiftDetailsModel &details);

} // namespace shiftRows

class ShiftRows : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE static QString paymentStatusTone(const QString &status) { return shiftRows::paymentStatusTone(status); }
    Q_INVOKABLE static QString transactionTypeTone(const QString &type) { return shiftRows::transactionTypeTone(type); }
    Q_INVOKABLE static int paymentGridColumns(double width) { return shiftRows::paymentGridColumns(width); }
    Q_INVOKABLE static QString upperFirst(const QString &text) { return shiftRows::upperFirst(text); }
};
