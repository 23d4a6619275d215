#pragma once
// What the cart and the discount rules agree on about a rule: when it applies and which
// variations it names.
#include "app/data/models/pos/pos_discount_model.h"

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

} // namespace PosDiscountRules
