#include "app/data/models/pos/pos_line_figures.h"

#include <algorithm>

namespace {

// What a price without tax is multiplied by to give the price with tax (a negative rate takes
// its part off the price, and is no tax).
double lineRateFactor(std::optional<double> taxRatePercent) { return 1 + taxRatePercent.value_or(0.0) / 100; }

// What a price with tax is divided by to give its part without tax.
double lineTaxFactor(std::optional<double> taxRatePercent)
{
    return taxRatePercent.value_or(0.0) > 0 ? lineRateFactor(taxRatePercent) : 1;
}

double optionsSum(const QList<double> &values)
{
    double total = 0;
    for (double value : values)
        total += value;
    return total;
}

} // namespace

PosLineFigures PosLineFigures::of(double base, std::optional<double> taxRatePercent, double discount, const QList<double> &optionPrices,
                                  double quantity)
{
    const double factor = lineTaxFactor(taxRatePercent);
    const double product = base * lineRateFactor(taxRatePercent);
    const double options = optionsSum(optionPrices);
    const double whole = product + options;
    // The options' share of the discount, in proportion to their part of the unit.
    const double optionsLeft = discount > 0 && whole > 0 ? std::max(options - discount * options / whole, 0.0) : options;

    PosLineFigures f;
    f.unitPriceIncTax = std::max(kit::Decimal::cents(whole - std::max(discount, 0.0)), kit::Decimal());
    f.options = std::min(kit::Decimal::cents(optionsLeft), f.unitPriceIncTax);
    const kit::Decimal productIncTax = f.unitPriceIncTax - f.options;
    const kit::Decimal productNet = factor > 1 ? kit::Decimal::cents(productIncTax.toDouble() / factor) : productIncTax;
    f.unitPrice = productNet + f.options;
    f.itemTax = productIncTax - productNet;
    f.lineTotal = f.unitPrice.timesToCents(quantity);
    f.lineTotalIncTax = f.unitPriceIncTax.timesToCents(quantity);
    f.lineTax = f.lineTotalIncTax - f.lineTotal;
    return f;
}

double PosLineFigures::baseForPriceIncTax(kit::Decimal priceIncTax, std::optional<double> taxRatePercent, double discount,
                                          const QList<double> &optionPrices)
{
    const double product = priceIncTax.toDouble() - optionsSum(optionPrices) + std::max(discount, 0.0);
    // To millionths: 115 / 1.15 is 100, not 100.00000000000001.
    return kit::Decimal::fromDouble(std::max(product, 0.0) / lineTaxFactor(taxRatePercent)).toDouble();
}
