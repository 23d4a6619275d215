/*
 * Answers when a discount rule applies, which variations it names and which rule comes first, from
 * the arguments alone and with no state kept.
 */
#include "app/modules/pos/controllers/pos_discount_rules.h"

#include "app/data/models/pos/pos_json.h"

#include <algorithm>

namespace PosDiscountRules {

namespace {

std::optional<QDateTime> bound(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return pos::parseDateTime(*text);
}

} // namespace

bool isWithinWindow(const PosDiscountModel &rule, const QDateTime &now)
{
    // Only a strictly earlier time fails: with a start of 10:00, 09:59 is refused and 10:00
    // passes.
    if (const auto start = bound(rule.startsAt); start && now < *start)
        return false;
    if (const auto end = bound(rule.endsAt); end && now > *end)
        return false;
    return true;
}

QStringList variationKeyTexts(const PosDiscountModel &rule)
{
    QStringList out;
    if (!rule.variations || !rule.variations->is_array())
        return out;
    for (const kit::Json &element : *rule.variations) {
        // An object holding just variation_id 12 and a plain element 12 both give "12".
        if (element.is_object())
            out << pos::textForm(pos::firstSet(element, {"id", "variation_id", "product_variation_id"}));
        else
            out << pos::textForm(element);
    }
    return out;
}

QList<PosDiscountModel> byPriority(QList<PosDiscountModel> rules)
{
    // Must stay a stable sort: priorities 1, 5, 5 become 5, 5, 1, with the two fives in their old
    // order.
    std::stable_sort(rules.begin(), rules.end(),
                     [](const PosDiscountModel &a, const PosDiscountModel &b) { return a.priority > b.priority; });
    return rules;
}

} // namespace PosDiscountRules
