#pragma once
// What the cart and the discount rules agree on about a rule: when it applies and which
// variations it names.
#include "app/data/models/pos/pos_discount_model.h"
#include "app/data/models/pos/pos_product_model.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace PosDiscountRules {

// Whether `now` lies within the rule's window. Both ends count as inside; an end that is
// absent, empty or does not read as a date-time leaves that side open. A bare date is
// midnight at the start of that day, local time.
bool isWithinWindow(const PosDiscountModel &rule, const QDateTime &now);

// The text of each element of the rule's variation list, in list order: a map gives its
// `id`, else its `variation_id`, else its `product_variation_id`; any other element gives
// itself. Numbers are written as JSON writes them (7, 7.5).
QStringList variationKeyTexts(const PosDiscountModel &rule);

// The rules ordered by priority, highest first; rules of equal priority keep their order.
QList<PosDiscountModel> byPriority(QList<PosDiscountModel> rules);

// The rule that applies to a product: among the active rules whose window holds `now` and
// that name its variation or match its category and brand (both when the rule has both, the
// one it has otherwise, never when it has neither), the one of highest priority, the earlier
// in the list among equals. `qualifying` receives the number of rules that matched.
std::optional<PosDiscountModel> bestRule(const PosProductModel &product, const QList<PosDiscountModel> &rules, const QDateTime &now,
                                         int *qualifying = nullptr);

// The discount per unit that a new cart line of the product starts with, and so the one its
// card in the grid shows: the product's own discount when that is fixed, else the best
// rule's amount when that rule is fixed. A percentage discount, attached or by rule, gives
// the line none.
struct StartingDiscount {
    double amount = 0;
    QString name;
    bool ownDiscount = false; // the product's attached discount, not a rule
};
std::optional<StartingDiscount> startingLineDiscount(const PosProductModel &product, const std::optional<PosDiscountModel> &bestRule);

} // namespace PosDiscountRules
