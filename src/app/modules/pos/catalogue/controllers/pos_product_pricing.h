#pragma once
// The arithmetic of the product form's prices, free of any state: reading and writing the
// price fields' texts, the tax and profit formulas, and the rules that derive the linked
// prices of a single product, a combo and one variation value from the field just edited.
#include "app/data/models/pos/pos_product_management_model.h"

#include <QString>
#include <optional>

namespace PosProductPricing {

// A price field's text as a number, read by the one reader of typed numbers
// (kit::typedNumber). Anything it refuses ("", "abc", "12,5", "inf", "nan", "1e400") reads
// as 0 here.
double toDouble(const QString &text);
// As toDouble(), but none where toDouble() falls back to 0 (a text that is not a number).
std::optional<double> readNumber(const QString &text);
// What a price field says about its text, "" when it takes it: "please_enter_valid_amount"
// for a text that is no number (a blank one too), "price_cannot_be_negative" for a price
// below 0. A profit margin (`price` false) may be below 0.
QString priceRefusal(const QString &text, bool price = true);
// What a quantity field says about its text, "" when it takes it: "please_enter_valid_quantity"
// for a text that is no number, or for one not above 0 when `positive`. A blank text is
// taken when `blankTaken` (nothing typed: no quantity).
QString quantityRefusal(const QString &text, bool positive, bool blankTaken);

// Two decimals, rounded from the exact value of the double; an exact half (0.125, 2.5e-3)
// rounds away from zero. Not finite gives "0"; a result of minus zero is written "0.00".
QString formatDouble(double value);

// The shortest text that reads back as the same double, with ".0" on a whole number
// (5 gives "5.0", 2.5 gives "2.5"). Not finite gives "0".
QString shortestText(double value);

// A whole number without decimals, anything else with two (5 gives "5", 12.5 "12.50").
QString wholeOrTwoDecimals(double value);

// X + X × r ÷ 100.
double withTax(double amount, double rate);
// X ÷ (r ÷ 100 + 1) for a rate above 0; the amount itself otherwise.
double withoutTax(double amount, double rate);
// P + m × P ÷ 100.
double sellFromProfit(double purchase, double profit);
// (S − P) ÷ P × 100; 0 when P is 0.
double profitFrom(double sell, double purchase);

// The five linked prices of a product.
enum class PriceField { purchase, purchaseIncTax, profit, sell, sellIncTax };

// What a rule writes; fields left empty are not touched.
struct PriceWrites {
    std::optional<double> purchase;
    std::optional<double> purchaseIncTax;
    std::optional<double> profit;
    std::optional<double> sell;
    std::optional<double> sellIncTax;
};

// The values a single product's rule reads, each from its field's text.
struct PriceInputs {
    double purchase = 0;
    double purchaseIncTax = 0;
    double profit = 0;
    double sell = 0;
    double sellIncTax = 0;
};

// The single product's rule for the field just edited; the edited field is never written.
PriceWrites singleRule(PriceField edited, const PriceInputs &in, double rate);

// The combo's rule for the edited field (profit, sell or sellIncTax): the single rule over
// the components' purchase total, with both purchase fields always written.
PriceWrites comboRule(PriceField edited, double purchaseTotal, const PriceInputs &in, double rate);

// One variation value after `edited` changed (purchaseIncTax, profit, sell or sellIncTax):
// the single rule over the value's numbers, which stay unrounded.
PosProductVariationValueInput variationRule(PriceField edited, const PosProductVariationValueInput &value, double rate);

} // namespace PosProductPricing
