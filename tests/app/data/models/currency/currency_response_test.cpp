/*
 * Checks the reading of exchange-rate replies and the lookup of currency symbols. A missing or
 * null key takes a default, while a key of the wrong type makes the whole reply unreadable. A
 * readable reply may still report an error, so callers need both the optional and the success
 * check.
 */
#include "app/data/models/currency/currency_response.h"
#include "app/data/models/currency/currency_symbols.h"

#include <gtest/gtest.h>

namespace {

TEST(CurrencyResponseTest, ReadsEachKeyWithItsDefault)
{
    // Success follows the result text alone. Without a result the reply counts as "error" even
    // though its rates are read, and "success" without rates is a success with an empty map.
    // Having rates and being successful are thus separate questions.
    const struct {
        const char *name;
        const char *body;
        const char *result;
        bool success;
        QMap<QString, double> rates;
    } cases[] = {
        {"success with rates", R"({"result":"success","base_code":"SAR","conversion_rates":{"SAR":1,"YER":66.75}})", "success", true,
         {{"SAR", 1.0}, {"YER", 66.75}}},
        {"no result", R"({"base_code":"SAR","conversion_rates":{"YER":66.75}})", "error", false, {{"YER", 66.75}}},
        {"success without rates", R"({"result":"success"})", "success", true, {}},
        {"empty reply", "{}", "error", false, {}},
        {"service error", R"({"result":"error","error-type":"invalid-key"})", "error", false, {}},
        {"nulls are missing", R"({"result":null,"error-type":null,"base_code":null,"conversion_rates":null})", "error", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto response = CurrencyResponse::fromJson(*kit::parseJson(c.body));
        ASSERT_TRUE(response.has_value());
        EXPECT_EQ(response->result, QString::fromUtf8(c.result));
        EXPECT_EQ(response->isSuccess(), c.success);
        EXPECT_EQ(response->conversionRates, c.rates);
    }
}

TEST(CurrencyResponseTest, AKeyOfAnotherTypeMakesTheReplyUnreadable)
{
    // One rate sent as text, "0.27", refuses the reply instead of dropping that currency.
    for (const char *body : {R"({"result":1})", R"({"result":"success","conversion_rates":[1,2]})",
                             R"({"result":"success","conversion_rates":{"USD":"0.27"}})", R"({"result":"success","error-type":5})",
                             R"({"result":"success","base_code":{}})", "[]"}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(CurrencyResponse::fromJson(*kit::parseJson(body)).has_value());
    }
}

TEST(CurrencySymbolTest, KnownCodesHaveTheirSymbolAndOthersAreTheirOwn)
{
    // The yen and the yuan share a symbol, so a symbol can't be turned back into a code. The
    // lookup is case-sensitive: "usd" is not matched and comes back unchanged, as CHF and unknown
    // codes do.
    EXPECT_EQ(currencySymbol("SAR"), QStringLiteral("ر.س"));
    EXPECT_EQ(currencySymbol("YER"), QStringLiteral("ر.ي"));
    EXPECT_EQ(currencySymbol("JPY"), QStringLiteral("¥"));
    EXPECT_EQ(currencySymbol("CNY"), QStringLiteral("¥"));
    EXPECT_EQ(currencySymbol("CHF"), QStringLiteral("CHF"));
    EXPECT_EQ(currencySymbol("usd"), QStringLiteral("usd"));
    EXPECT_EQ(currencySymbol("XYZ"), QStringLiteral("XYZ"));
}

} // namespace
