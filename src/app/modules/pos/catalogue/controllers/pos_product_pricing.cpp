/*
 * Turns typed text into numbers and back, and derives the linked prices from the one just edited.
 * Text comes in through readNumber, whose empty result the refusal functions turn into a message
 * key, and numbers go out through the formatters. singleRule holds the whole table of cases;
 * comboRule and variationRule only adapt their inputs and outputs to it, so a change to a case
 * there reaches them too. Nothing is kept between calls, and rates and profits are percentages, 15
 * meaning 15 %.
 */
#include "app/modules/pos/catalogue/controllers/pos_product_pricing.h"

#include "kit/typed_number.h"

#include <charconv>
#include <cmath>

namespace PosProductPricing {

std::optional<double> readNumber(const QString &text) { return kit::typedNumber(text); }

double toDouble(const QString &text) { return readNumber(text).value_or(0.0); }

QString priceRefusal(const QString &text, bool price)
{
    const std::optional<double> number = readNumber(text);
    if (!number)
        return QStringLiteral("please_enter_valid_amount");
    if (price && *number < 0)
        return QStringLiteral("price_cannot_be_negative");
    return {};
}

QString quantityRefusal(const QString &text, bool positive, bool blankTaken)
{
    if (blankTaken && text.trimmed().isEmpty())
        return {};
    const std::optional<double> number = readNumber(text);
    // With positive set, 0 is refused along with anything below it; without it only the reading of
    // the text is tested.
    if (!number || (positive && !(*number > 0)))
        return QStringLiteral("please_enter_valid_quantity");
    return {};
}

namespace {

QString fixed(double value, int decimals)
{
    // The largest double has 309 digits before the point, so with sign, point and two decimals the
    // text needs at most 313 characters. That is why the result's error code is not looked at;
    // many more decimals would need a larger buffer.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Whether the exact value ends in a 5 at the third decimal: k + 1/8, 3/8, 5/8 or 7/8.
bool isHalfAtThirdDecimal(double value)
{
    // Multiplying by 8 is exact in binary, so the product is whole only for a multiple of 1/8 and
    // odd only for a tie: 0.125 gives 1, a tie, while 0.25 gives 2 and is none.
    const double eighths = std::abs(value) * 8;
    return eighths < 0x1p52 && eighths == std::floor(eighths) && std::fmod(eighths, 2.0) == 1.0;
}

} // namespace

QString formatDouble(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // The correctly rounded text breaks a tie towards the even digit; the neighbour of an
    // exact half on the far side from zero rounds it away from zero instead.
    if (isHalfAtThirdDecimal(value))
        value = std::nextafter(value, value > 0 ? HUGE_VAL : -HUGE_VAL);
    // By now 0.125 has been nudged just above itself and comes out as "0.13", and -0.125 as
    // "-0.13".
    QString out = fixed(value, 2);
    // A small negative such as -0.001 rounds to "-0.00"; dropping the first character leaves
    // "0.00".
    if (out == QLatin1String("-0.00"))
        out.remove(0, 1);
    return out;
}

QString shortestText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    char buffer[64];
    const double magnitude = std::abs(value);
    // Within these bounds the plain digits stay far shorter than the buffer; outside them the text
    // takes an exponent. Zero lies below the lower bound, so it is let in by name.
    const auto format = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21) ? std::chars_format::fixed
                                                                                   : std::chars_format::scientific;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    QString out = QString::fromLatin1(buffer, result.ptr - buffer);
    // A text with an exponent is left alone, since ".0" behind "1e+21" would no longer read as a
    // number.
    if (!out.contains(QLatin1Char('.')) && !out.contains(QLatin1Char('e')))
        out += QStringLiteral(".0");
    return out;
}

QString wholeOrTwoDecimals(double value)
{
    // Below 1e15 the value fits a qint64, so the cast loses nothing.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return formatDouble(value);
}

double withTax(double amount, double rate) { return amount + amount * rate / 100; }

// Undoes withTax for a rate above 0: 115 at 15 gives 100 again.
double withoutTax(double amount, double rate) { return rate > 0 ? amount / (rate / 100 + 1) : amount; }

double sellFromProfit(double purchase, double profit) { return purchase + profit * purchase / 100; }

// The test avoids a division by zero. Otherwise this reverses sellFromProfit: 120 over 80 gives
// 50, and 80 at 50 gives 120.
double profitFrom(double sell, double purchase) { return purchase != 0 ? (sell - purchase) / purchase * 100 : 0; }

PriceWrites singleRule(PriceField edited, const PriceInputs &in, double rate)
{
    PriceWrites out;
    switch (edited) {
    case PriceField::purchase:
    case PriceField::profit:
        // With purchase 100, profit 20 and rate 15 this writes 115, 120 and 138.
        out.purchaseIncTax = withTax(in.purchase, rate);
        out.sell = sellFromProfit(in.purchase, in.profit);
        out.sellIncTax = withTax(*out.sell, rate);
        break;
    case PriceField::purchaseIncTax: {
        // The profit is kept and the sell prices move: 115 at 15 gives purchase 100, and the rest
        // follows as above.
        const double purchase = withoutTax(in.purchaseIncTax, rate);
        out.purchase = purchase;
        out.sell = sellFromProfit(purchase, in.profit);
        out.sellIncTax = withTax(*out.sell, rate);
        break;
    }
    case PriceField::sell:
        // Here the purchase stays and the profit gives way: sell 150 over purchase 100 gives
        // profit 50.
        out.profit = profitFrom(in.sell, in.purchase);
        out.sellIncTax = withTax(in.sell, rate);
        out.purchaseIncTax = withTax(in.purchase, rate);
        break;
    case PriceField::sellIncTax:
        out.sell = withoutTax(in.sellIncTax, rate);
        out.profit = profitFrom(*out.sell, in.purchase);
        out.purchaseIncTax = withTax(in.purchase, rate);
        break;
    }
    return out;
}

PriceWrites comboRule(PriceField edited, double purchaseTotal, const PriceInputs &in, double rate)
{
    // The single rule over the components' total, with both purchase fields always written.
    PriceInputs withTotal = in;
    withTotal.purchase = purchaseTotal;
    PriceWrites out = singleRule(edited, withTotal, rate);
    // singleRule leaves the purchase empty when profit or a sell price was edited, so the total is
    // put in here.
    out.purchase = purchaseTotal;
    out.purchaseIncTax = withTax(purchaseTotal, rate);
    return out;
}

// The braces below fill PriceInputs by position, so their order must follow its members: purchase,
// purchaseIncTax, profit, sell, sellIncTax.
PosProductVariationValueInput variationRule(PriceField edited, const PosProductVariationValueInput &value, double rate)
{
    // The single rule over the value's own numbers, kept unrounded.
    const PriceWrites writes = singleRule(edited, {value.defaultPurchasePrice, value.dppIncTax, value.profitPercent,
                                                   value.defaultSellPrice, value.sellPriceIncTax},
                                          rate);
    // Starting from a copy keeps the members no rule touches, and an empty write falls back to the
    // value's own number, the edited one included.
    PosProductVariationValueInput out = value;
    out.defaultPurchasePrice = writes.purchase.value_or(value.defaultPurchasePrice);
    out.dppIncTax = writes.purchaseIncTax.value_or(value.dppIncTax);
    out.profitPercent = writes.profit.value_or(value.profitPercent);
    out.defaultSellPrice = writes.sell.value_or(value.defaultSellPrice);
    out.sellPriceIncTax = writes.sellIncTax.value_or(value.sellPriceIncTax);
    return out;
}

} // namespace PosProductPricing
