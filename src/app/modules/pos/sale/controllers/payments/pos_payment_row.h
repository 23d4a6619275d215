#pragma once
// One payment of the open sale, as the cashier screen writes it and sale creation sends it:
// the method, the account that receives it (the name for display only), the amount, when
// it was paid and an optional note. The unpaid part of a credit sale is never a row.
#include "app/data/models/pos/sale_request_model.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>
#include <optional>

struct PosPaymentRow {
    QString method;
    std::optional<qint64> accountId;
    std::optional<QString> accountName;
    double amount = 0;
    std::optional<QString> paidOn;
    std::optional<QString> note;

    // "2025-03-03T14:05:09.123": local time with milliseconds, no zone.
    static QString paidOnText(const QDateTime &when);

    // method, account_id, account_name, amount, paid_on and (when set) note.
    QVariantMap toVariantMap() const;
    // A row written by a view. Fails, with the reason in *error, when `method` is missing,
    // `account_id` is present and not a whole number, or `amount` is not a number.
    static std::optional<PosPaymentRow> fromVariantMap(const QVariantMap &map, QString *error = nullptr);

    // What the sale body sends of the row: everything but the account name.
    SaleRequestPayment toRequestPayment() const;
};
