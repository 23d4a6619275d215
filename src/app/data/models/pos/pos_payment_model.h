#pragma once
// One payment recorded against a sale (also the reply to adding a payment to a sale).
#include "kit/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct PosPaymentModel {
    qint64 id = 0;
    std::optional<qint64> transactionId;
    double amount = 0;
    QString method = QStringLiteral("cash");
    std::optional<qint64> paymentMethodId;
    std::optional<QString> paymentMethodName;
    // A date alone reads as midnight; no date, or one that does not parse, as now.
    QDateTime paidOn;
    std::optional<QString> paymentRefNo;
    // True for money paid back on a return.
    bool isReturn = false;
    std::optional<QString> note;
    std::optional<qint64> accountId;
    std::optional<QString> accountName;

    static std::optional<PosPaymentModel> fromJson(const kit::Json &json, QString *error = nullptr);
    // Keys that hold no value are left out, except the always-present ones.
    kit::Json toJson() const;
};
