#include "app/modules/pos/sale/controllers/payments/pos_money.h"

#include "app/data/models/pos/pos_json.h"

namespace PosMoney {

kit::Decimal exact(double amount)
{
    if (!pos::isUsableAmount(amount))
        return {};
    return kit::Decimal::fromJson(kit::Json(amount)).value_or(kit::Decimal());
}

kit::Decimal shown(double amount)
{
    constexpr std::int64_t cent = kit::Decimal::kScale / 100;
    const std::int64_t units = exact(amount).units();
    const std::int64_t half = units < 0 ? -cent / 2 : cent / 2;
    return kit::Decimal::fromUnits((units + half) / cent * cent);
}

kit::Decimal shortfallAllowed(double total) { return shown(total) == exact(total) ? kit::Decimal() : kCent; }

kit::Decimal sum(const QList<double> &amounts)
{
    kit::Decimal total;
    for (double amount : amounts)
        total += exact(amount);
    return total;
}

} // namespace PosMoney
