/*
 * Shortens an invoice number to an order number from 1 to 99, without a leading zero: "INV-1234"
 * gives "34", "INV-1205" gives "5" and "INV-300" gives "1". A blank invoice number gives an empty
 * text.
 */
#include "app/core/printing/utils/order_no_util.h"

#include <QRegularExpression>

QString OrderNoUtil::fromInvoiceNo(const QString &invoiceNo)
{
    const QString trimmed = invoiceNo.trimmed();
    if (trimmed.isEmpty())
        return QString();
    static const QRegularExpression trailingDigits(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch match = trailingDigits.match(trimmed);
    qint64 number = 1;
    if (match.hasMatch()) {
        bool ok = false;
        const qint64 parsed = match.captured(1).toLongLong(&ok);
        if (ok)
            number = parsed;
    }
    qint64 r = number % 100;
    if (r == 0)
        r = 1;
    return QString::number(r);
}
