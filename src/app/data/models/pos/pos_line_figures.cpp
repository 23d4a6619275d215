#include "app/data/models/pos/pos_line_figures.h"

#include <algorithm>

namespace {

double lineTaxFactor(std::optional<double> taxRatePercent)
{
    const double rate = taxRatePercent.value_or(0.0);
    return rate > 0 ? 1 + rate / 100 : 1;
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
    const double product = base * factor;
    const double options = optionsSum(optionPrices);
    const double whole = product + options;
    // The options' share of the discount, in proportion to their part of the unit.
    const double optionsLeft = discount > 0 && whole > 0 ? std::max(options - discount * options / whole, 0.0) : options;

    PosLineFigures f;
    f.unitPriceIncTax = std::max(cents(whole - std::max(discount, 0.0)), kit::Decimal());
    f.options = std::min(cents(optionsLeft), f.unitPriceIncTax);
    const kit::Decimal productIncTax = f.unitPriceIncTax - f.options;
    const kit::Decimal productNet = factor > 1 ? cents(productIncTax.toDouble() / factor) : productIncTax;
    f.unitPrice = productNet + f.options;
    f.itemTax = productIncTax - productNet;
    f.lineTotal = lineAmount(quantity, f.unitPrice);
    f.lineTotalIncTax = lineAmount(quantity, f.unitPriceIncTax);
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
