/*
 * Works out what a product card shows: stock mark and text, the discount that applies, the price
 * after it, its badge and a usable image address. The functions keep no state; findProductDiscount
 * picks one discount, which discountedPrice, isFree and badgeAmount then take as input.
 */
#include "app/modules/pos/controllers/pos_product_card.h"

#include "app/modules/pos/controllers/pos_discount_rules.h"

#include <QUrl>
#include <cmath>

namespace PosProductCard {

namespace {

// The highest quantity still marked "warning": 10 gives "warning", 10.5 gives "check".
constexpr double kLowStock = 10;

qint64 idOf(const std::optional<qint64> &id) { return id.value_or(0); }

qint64 categoryIdOf(const PosProductModel &product)
{
    // The product's own id wins over the nested category's; 0 means it has neither.
    if (product.categoryId)
        return *product.categoryId;
    return product.category ? product.category->id : 0;
}

qint64 brandIdOf(const PosProductModel &product)
{
    if (product.brandId)
        return *product.brandId;
    return product.brand ? product.brand->id : 0;
}

bool matchesCategoryAndBrand(const PosDiscountModel &rule, const PosProductModel &product)
{
    const qint64 category = idOf(rule.categoryId);
    const qint64 brand = idOf(rule.brandId);
    // A rule naming both needs both: category 3 with brand 7 refuses a product of category 3 and
    // brand 8. A rule naming neither matches nothing here.
    if (category != 0 && brand != 0)
        return category == categoryIdOf(product) && brand == brandIdOf(product);
    if (category != 0)
        return category == categoryIdOf(product);
    if (brand != 0)
        return brand == brandIdOf(product);
    return false;
}

Discount fromRule(const PosDiscountModel &rule) { return {rule.discountType, rule.discountAmount}; }

} // namespace

bool isOutOfStock(const PosProductModel &product)
{
    // With stock unmanaged or overselling allowed, a quantity of 0 or -2 is still sellable and
    // gets "warning" from stockMark.
    return product.settings.manageStock && !product.settings.allowOverselling && product.qtyAvailable <= 0;
}

QString stockMark(const PosProductModel &product)
{
    if (isOutOfStock(product))
        return QStringLiteral("error");
    return product.qtyAvailable > kLowStock ? QStringLiteral("check") : QStringLiteral("warning");
}

QString stockText(double stock)
{
    // NaN and infinity have no whole number for llround to return, so they are caught first; 2.5
    // rounds to "3".
    if (!std::isfinite(stock))
        return QStringLiteral("0");
    return QString::number(std::llround(stock));
}

std::optional<Discount> findProductDiscount(const PosProductModel &product, const QList<PosDiscountModel> &rules,
                                            const QHash<qint64, PosDiscountModel> &rulesByVariation, const QDateTime &now)
{
    // The product's own discount wins, then the rule mapped to its variation, then the list. Only
    // list rules are tested for being active and in their window, and the first match ends the
    // search, so the order of the list decides.
    if (product.discount)
        return Discount{product.discount->type, product.discount->amount};
    if (const auto mapped = rulesByVariation.constFind(product.variationId); mapped != rulesByVariation.cend())
        return fromRule(mapped.value());
    for (const PosDiscountModel &rule : rules) {
        if (rule.isActive && PosDiscountRules::isWithinWindow(rule, now) && matchesCategoryAndBrand(rule, product))
            return fromRule(rule);
    }
    return std::nullopt;
}

double discountedPrice(double priceIncTax, const std::optional<Discount> &discount)
{
    if (!discount)
        return priceIncTax;
    // 200 at 15 percent loses 30 and gives 170; a fixed 250 off 200 would give -50 and is held at
    // 0.
    const double off = discount->isPercentage() ? priceIncTax * discount->amount / 100 : discount->amount;
    const double price = priceIncTax - off;
    return price > 0 ? price : 0;
}

bool isFree(const Discount &discount) { return discount.isPercentage() && discount.amount >= 100; }

QString badgeAmount(const Discount &discount)
{
    const QString amount = stockText(discount.amount);
    return discount.isPercentage() ? amount + QLatin1Char('%') : amount;
}

QString imageUrl(const std::optional<QString> &address)
{
    if (!address)
        return QString();
    const QString trimmed = address->trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A relative path such as "/img/a.png" has no host and gives an empty string.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    return trimmed;
}

} // namespace PosProductCard
