/*
 * Picks the discount rule that applies to a product and the discount a new cart line starts with,
 * keeping no state between calls. The caller supplies the rules and the time; bestRule drops
 * inactive or out-of-window rules, matches the rest by variation, then by category and brand, and
 * ranks the matches through byPriority. startingLineDiscount weighs such a rule against the
 * product's own discount.
 */
#include "app/modules/pos/sale/controllers/pos_discount_rules.h"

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
    if (const auto start = bound(rule.startsAt); start && now < *start)
        return false;
    // A bare end date shuts the rule at that day's first midnight: one ending on the 10th is
    // already out at 00:01 on the 10th.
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
        if (element.is_object())
            out << pos::textForm(pos::firstSet(element, {"id", "variation_id", "product_variation_id"}));
        else
            out << pos::textForm(element);
    }
    return out;
}

QList<PosDiscountModel> byPriority(QList<PosDiscountModel> rules)
{
    // Stability lets list order break ties: priorities 5, 9, 5 become 9, 5, 5 with the earlier 5
    // still ahead.
    std::stable_sort(rules.begin(), rules.end(),
                     [](const PosDiscountModel &a, const PosDiscountModel &b) { return a.priority > b.priority; });
    return rules;
}

std::optional<PosDiscountModel> bestRule(const PosProductModel &product, const QList<PosDiscountModel> &rules, const QDateTime &now,
                                         int *qualifying)
{
    const QString variation = QString::number(product.variationId);
    QList<PosDiscountModel> matching;
    for (const PosDiscountModel &rule : rules) {
        if (!rule.isActive || !isWithinWindow(rule, now))
            continue;
        // A named variation matches whatever the rule's category and brand; skipping on keeps it
        // from being counted twice.
        if (variationKeyTexts(rule).contains(variation)) {
            matching << rule;
            continue;
        }
        // An id of 0 counts as unset, so it can't match a product that also carries 0.
        const bool categorySet = rule.categoryId && *rule.categoryId != 0;
        const bool brandSet = rule.brandId && *rule.brandId != 0;
        const bool categoryMatches = categorySet && product.categoryId == rule.categoryId;
        const bool brandMatches = brandSet && product.brandId == rule.brandId;
        // With category 3 and brand 8 set, a product of category 3 and brand 5 fails; with
        // category 3 alone it matches.
        if ((categorySet && brandSet) ? (categoryMatches && brandMatches) : (categoryMatches || brandMatches))
            matching << rule;
    }
    // Written before the empty return, so the caller reads 0 when nothing matched.
    if (qualifying)
        *qualifying = int(matching.size());
    if (matching.isEmpty())
        return std::nullopt;
    return byPriority(matching).first();
}

std::optional<StartingDiscount> startingLineDiscount(const PosProductModel &product, const std::optional<PosDiscountModel> &rule)
{
    if (product.discount && product.discount->type == QLatin1String("fixed"))
        return StartingDiscount{product.discount->amount, product.discount->name, true};
    // Also reached when the product's own discount isn't fixed, so a fixed rule still counts then.
    if (rule && rule->discountType == QLatin1String("fixed"))
        return StartingDiscount{rule->discountAmount, rule->name, false};
    return std::nullopt;
}

} // namespace PosDiscountRules
