#pragma once
// The exchange-rate service's reply: its outcome word and the rates of every currency against
// the requested base.
#include "kit/json.h"

#include <QMap>
#include <QString>
#include <optional>

struct CurrencyResponse {
    // "success" on success; "error" when the reply has none.
    QString result = QStringLiteral("error");
    // Code as the service spells it ("USD") to what one unit of the base is worth in it.
    QMap<QString, double> conversionRates;

    bool isSuccess() const { return result == QLatin1String("success"); }

    // Missing or null keys take their defaults; nullopt when "result", "error-type" or
    // "base_code" is present with another type than text, or "conversion_rates" is not an
    // object of numbers.
    static std::optional<CurrencyResponse> fromJson(const kit::Json &json);
};
