#pragma once
// The payment options reply: the methods, their metadata and the accounts per method.
#include "kit/json.h"

#include <QString>
#include <optional>

// One entry of `payment_types`.
struct PosPaymentOptionModel {
    // The method's key, such as "cash".
    QString value;
    QString name;

    static std::optional<PosPaymentOptionModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

// One value of `payment_methods_data`, keyed by method.
struct PosPaymentMethodMetaModel {
    std::optional<qint64> id;
    QString name;
    QString category;
    std::optional<qint64> accountId;

    static std::optional<PosPaymentMethodMetaModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

// One account of a list in `accounts_by_method`, keyed by method.
struct PosAccountOptionModel {
    qint64 id = 0;
    QString name;

    static std::optional<PosAccountOptionModel> fromJson(const kit::Json &json, QString *error = nullptr);
};
