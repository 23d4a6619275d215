/*
 * Reads an exchange-rate reply: first the text fields, then the rate table, where one value that
 * is not a number rejects the whole reply.
 */
#include "app/data/models/currency/currency_response.h"

#include "app/data/models/auth/json_read.h"

std::optional<CurrencyResponse> CurrencyResponse::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    CurrencyResponse response;
    std::optional<QString> result;
    std::optional<QString> errorType;
    std::optional<QString> baseCode;
    // The error type and base code are only checked for being text; their values are not kept.
    if (!auth::read::text(json, "result", result) || !auth::read::text(json, "error-type", errorType)
        || !auth::read::text(json, "base_code", baseCode))
        return std::nullopt;
    if (result)
        response.result = *result;
    // Without a table the reply is still readable, with no rates. Whole numbers pass too: 1 is
    // stored as 1.0.
    if (const kit::Json *rates = auth::read::present(json, "conversion_rates")) {
        if (!rates->is_object())
            return std::nullopt;
        for (auto it = rates->begin(); it != rates->end(); ++it) {
            if (!it.value().is_number())
                return std::nullopt;
            response.conversionRates.insert(kit::fromStd(it.key()), it.value().get<double>());
        }
    }
    return response;
}
