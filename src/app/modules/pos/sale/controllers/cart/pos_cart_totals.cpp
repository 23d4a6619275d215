/*
 * Adds up the cart lines, holds the invoice discount within the total with tax and splits it
 * between tax and net.
 */
#include "app/modules/pos/sale/controllers/cart/pos_cart_totals.h"

#include "app/data/models/pos/pos_line_figures.h"

#include <algorithm>

PosCartTotals PosCartTotals::of(const QList<PosCartLine> &lines, bool percentage, double value)
{
    kit::Decimal net;
    kit::Decimal lineTax;
    for (const PosCartLine &line : lines) {
        net += kit::Decimal::fromDouble(line->lineTotal());
        lineTax += kit::Decimal::fromDouble(line->lineTax());
    }
    const kit::Decimal gross = std::max(net + lineTax, kit::Decimal());
    const kit::Decimal asked = percentage ? gross.times(kit::Decimal::fromDouble(value / 100)).rounded(2) : kit::Decimal::cents(value);
    const kit::Decimal discount = std::clamp(asked, kit::Decimal(), gross);
    kit::Decimal taxShare;
    // Net 100, tax 15 and 10 percent give a discount of 11.50, of which 15 * 11.50 / 115 = 1.50 is
    // tax; 10.00 then comes off the net and the final total is 103.50. An empty cart skips the
    // division by zero.
    if (gross.isPositive() && discount.isPositive())
        taxShare = std::clamp(kit::Decimal::cents(lineTax.toDouble() * discount.toDouble() / gross.toDouble()), kit::Decimal(),
                              std::min(lineTax, discount));

    PosCartTotals t;
    t.subtotal = net;
    t.invoiceDiscount = discount;
    t.discountBeforeTax = std::min(discount - taxShare, net);
    t.tax = std::max(lineTax - taxShare, kit::Decimal());
    t.finalTotal = net - t.discountBeforeTax + t.tax;
    return t;
}
