/*
 * Converts amounts to decimals before adding them; one that is unusable or cannot be converted
 * adds nothing to the sum.
 */
#include "app/modules/pos/controllers/parts/pos_money.h"

#include "app/data/models/pos/pos_json.h"

namespace PosMoney {

kit::Decimal exact(double amount)
{
    if (!pos::isUsableAmount(amount))
        return {};
    return kit::Decimal::fromJson(kit::Json(amount)).value_or(kit::Decimal());
}

kit::Decimal sum(const QList<double> &amounts)
{
    kit::Decimal total;
    for (double amount : amounts)
        total += exact(amount);
    return total;
}

} // namespace PosMoney
