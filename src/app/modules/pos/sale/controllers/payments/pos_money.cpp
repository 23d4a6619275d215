/*
 * Converts the cart's doubles to exact decimals before any arithmetic; settle then compares the
 * exact total with the payment in whole cents.
 */
#include "app/modules/pos/sale/controllers/payments/pos_money.h"

#include "app/data/models/pos/pos_json.h"

#include <algorithm>

namespace PosMoney {

kit::Decimal exact(double amount)
{
    if (!pos::isUsableAmount(amount))
        return {};
    return kit::Decimal::fromJson(kit::Json(amount)).value_or(kit::Decimal());
}

kit::Decimal shown(double amount) { return shown(exact(amount)); }

kit::Decimal sum(const QList<double> &amounts)
{
    kit::Decimal total;
    for (double amount : amounts)
        total += exact(amount);
    return total;
}

Settlement settle(double total, kit::Decimal paid)
{
    const kit::Decimal handed = shown(paid);
    const kit::Decimal asShown = shown(total);
    Settlement s;
    s.settled = exact(total) - handed < kCent;
    s.due = s.settled ? kit::Decimal() : asShown - handed;
    // Paying 32.62 against 32.625 settles the total, yet the shown 32.63 makes this difference
    // -0.01; the maximum with zero keeps the change from going negative.
    s.change = std::max(kit::Decimal(), handed - asShown);
    return s;
}

} // namespace PosMoney
