#pragma once
// Comparing amounts of money the way the cashier reads them. The cart keeps its figures as
// doubles; every comparison of a total with what was paid goes through the exact decimal of
// each figure, so "within a cent" gives the same answer at 100.00 as at 10.00 (in doubles
// 100.00 - 99.99 is 0.0100000000000051, and 10.00 - 9.99 is 0.009999999999999787).
#include "kit/decimal.h"

#include <QList>

namespace PosMoney {

// The tolerance of every payment comparison: one cent.
inline constexpr kit::Decimal kCent = kit::Decimal::fromUnits(kit::Decimal::kScale / 100);

// The exact decimal of an amount: its shortest text, rounded to millionths; 0 for a value
// that is not a usable amount (NaN, an infinity, beyond the amount bound).
kit::Decimal exact(double amount);
// The amount as the cashier reads it: the exact decimal rounded half away from zero to whole
// cents (a total kept as 32.625 is shown, paid and given change against as 32.63).
kit::Decimal shown(double amount);
// The sum of the amounts, each taken exactly.
kit::Decimal sum(const QList<double> &amounts);
// What is still open of `total` after `paid` (negative when more was paid).
inline kit::Decimal due(double total, kit::Decimal paid) { return exact(total) - paid; }
// More than a cent of `total` is still open after `paid`.
inline bool leavesMoreThanACent(double total, kit::Decimal paid) { return due(total, paid) > kCent; }
// How much of `total` may stay open and the sale still count as paid: nothing on a total in
// whole cents (a cent short of 10.00 is a cent due), a cent on a total kept with a part of a
// cent (32.625, shown and paid as 32.63, or as 32.62).
kit::Decimal shortfallAllowed(double total);
// More of `total` is still open after `paid` than it allows.
inline bool leavesSomethingDue(double total, kit::Decimal paid) { return due(total, paid) > shortfallAllowed(total); }

} // namespace PosMoney
