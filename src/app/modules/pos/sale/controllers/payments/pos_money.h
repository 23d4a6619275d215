#pragma once
// Comparing amounts of money the way the cashier reads them. The cart keeps its figures as
// doubles; every comparison of a total with what was paid goes through the exact decimal of
// each figure, so "within a cent" gives the same answer at 100.00 as at 10.00 (in doubles
// 100.00 - 99.99 is 0.0100000000000051, and 10.00 - 9.99 is 0.009999999999999787).
#include "kit/decimal.h"

#include <QList>

namespace PosMoney {

inline constexpr kit::Decimal kCent = kit::Decimal::fromUnits(kit::Decimal::kScale / 100);

// The exact decimal of an amount: its shortest text, rounded to millionths; 0 for a value
// that is not a usable amount (NaN, an infinity, beyond the amount bound).
kit::Decimal exact(double amount);
// The amount as the cashier reads it: the exact decimal rounded half away from zero to whole
// cents (a total kept as 32.625 is shown, paid and given change against as 32.63).
kit::Decimal shown(double amount);
inline kit::Decimal shown(kit::Decimal amount) { return amount.rounded(2); }
// The sum of the amounts, each taken exactly.
kit::Decimal sum(const QList<double> &amounts);

// What a payment does to a total: the one rule of the payment bar, the split payment, the
// completion of a sale and the sale sent. Money is handed over in whole cents, so the payment
// counts as shown. It settles the total when less than a cent of the total is left open: a
// total in whole cents is paid to the cent (a cent short of 10.00 is a cent due); one kept
// with a part of a cent (a server price: 32.625, shown 32.63) may be paid to the cent below
// it (32.62), never further (15.25 leaves more than a cent of 15.262 open).
struct Settlement {
    bool settled = false;
    // What is still to pay of the total as shown, while it is not settled; 0 once it is.
    kit::Decimal due;
    // What the payment holds above the total as shown: the change handed back.
    kit::Decimal change;
};
Settlement settle(double total, kit::Decimal paid);

} // namespace PosMoney
