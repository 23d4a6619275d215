#pragma once
// The money of one cart line, in whole cents. The unit price with tax is what the cashier
// sees, types and pays: it is the one figure rounded from the line's inputs, and every other
// figure is cut from it, so that the figures add up exactly:
//   unit price without tax + item tax = unit price with tax,
//   line total + line tax = quantity x unit price with tax (to the cent).
// Modifier options are never taxed.
#include "kit/decimal.h"

#include <QList>
#include <optional>

struct PosLineFigures {
    // One unit with tax and its options, after the line discount.
    kit::Decimal unitPriceIncTax;
    // The options' part of that unit after their share of the line discount.
    kit::Decimal options;
    // One unit without tax: the product's part without tax and the options.
    kit::Decimal unitPrice;
    // The tax of one unit: unitPriceIncTax - unitPrice.
    kit::Decimal itemTax;
    // Quantity x unitPrice, to the cent.
    kit::Decimal lineTotal;
    // Quantity x unitPriceIncTax, to the cent.
    kit::Decimal lineTotalIncTax;
    // lineTotalIncTax - lineTotal.
    kit::Decimal lineTax;

    // `base` is the product's price without tax before the discount, `discount` the fixed
    // discount per unit taken from the taxed product price and the options in proportion to
    // their shares. A discount above the price leaves the unit at 0.
    static PosLineFigures of(double base, std::optional<double> taxRatePercent, double discount, const QList<double> &optionPrices,
                             double quantity);
    // The base price that makes one unit cost `priceIncTax` with tax after `discount`, with
    // the options, to millionths, so that of() gives the price back to the cent. Never below 0.
    static double baseForPriceIncTax(kit::Decimal priceIncTax, std::optional<double> taxRatePercent, double discount,
                                     const QList<double> &optionPrices);
};
