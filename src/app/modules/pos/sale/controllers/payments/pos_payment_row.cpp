/*
 * Carries a payment row between views, which hold it as a map, and sale creation, which takes a
 * SaleRequestPayment. fromVariantMap checks a map before making a row of it, and toVariantMap
 * writes the same keys that it reads.
 */
#include "app/modules/pos/sale/controllers/payments/pos_payment_row.h"

#include <cmath>

QString PosPaymentRow::paidOnText(const QDateTime &when) { return when.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")); }

QVariantMap PosPaymentRow::toVariantMap() const
{
    QVariantMap map;
    map.insert(QStringLiteral("method"), method);
    // An unset account or date is written as a null under its key, while an unset note gets no key
    // at all; fromVariantMap takes both forms as unset.
    map.insert(QStringLiteral("account_id"), accountId ? QVariant(*accountId) : QVariant());
    map.insert(QStringLiteral("account_name"), accountName ? QVariant(*accountName) : QVariant());
    map.insert(QStringLiteral("amount"), amount);
    map.insert(QStringLiteral("paid_on"), paidOn ? QVariant(*paidOn) : QVariant());
    if (note)
        map.insert(QStringLiteral("note"), *note);
    return map;
}

std::optional<PosPaymentRow> PosPaymentRow::fromVariantMap(const QVariantMap &map, QString *error)
{
    // The error text is written only on refusal, so the returned optional, not the text, tells
    // whether the row was read.
    const auto refuse = [error](const QString &why) -> std::optional<PosPaymentRow> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const auto present = [&map](const char *key) {
        const QVariant value = map.value(QLatin1String(key));
        return value.isValid() && !value.isNull();
    };
    PosPaymentRow row;
    if (!present("method"))
        return refuse(QStringLiteral("a payment row needs a method"));
    row.method = map.value(QStringLiteral("method")).toString();
    if (present("account_id")) {
        bool ok = false;
        // Read as a double so that a fraction is seen rather than lost in an integer conversion:
        // 7.0 gives 7, and 7.5 is refused.
        const double id = map.value(QStringLiteral("account_id")).toDouble(&ok);
        if (!ok || id != std::floor(id))
            return refuse(QStringLiteral("account_id is not a whole number"));
        row.accountId = qint64(id);
    }
    if (present("account_name"))
        row.accountName = map.value(QStringLiteral("account_name")).toString();
    bool amountOk = false;
    row.amount = map.value(QStringLiteral("amount")).toDouble(&amountOk);
    // A missing amount fails the conversion, but NaN or an infinity converts without error, so the
    // finite check is needed too.
    if (!amountOk || !std::isfinite(row.amount))
        return refuse(QStringLiteral("amount is not a number"));
    if (present("paid_on"))
        row.paidOn = map.value(QStringLiteral("paid_on")).toString();
    if (present("note"))
        row.note = map.value(QStringLiteral("note")).toString();
    return row;
}

SaleRequestPayment PosPaymentRow::toRequestPayment() const
{
    SaleRequestPayment payment;
    payment.method = method;
    payment.accountId = accountId;
    payment.amount = amount;
    payment.paidOn = paidOn;
    payment.note = note;
    return payment;
}
