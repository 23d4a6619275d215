/*
 * Works out what a product card displays from plain values, with no state kept between calls. The
 * stock functions turn quantity and stock flags into a mark and a text. The discount found for a
 * product feeds the price and badge functions, so one Discount value must be passed to both for
 * them to agree. The image check lets through only web addresses with a host.
 */
#include "app/modules/pos/catalogue/controllers/pos_product_card.h"

#include "app/modules/pos/sale/controllers/pos_discount_rules.h"

#include <QUrl>
#include <cmath>

namespace PosProductCard {

namespace {

constexpr double kLowStock = 10;

} // namespace

bool isOutOfStock(const PosProductModel &product)
{
    return product.heldToStock() && product.qtyAvailable <= 0;
}

QString stockMark(const PosProductModel &product)
{
    if (isOutOfStock(product))
        return QStringLiteral("error");
    return product.qtyAvailable > kLowStock ? QStringLiteral("check") : QStringLiteral("warning");
}

QString stockText(double stock)
{
    // llround has no usable result for NaN or infinity, so those are shown as 0.
    if (!std::isfinite(stock))
        return QStringLiteral("0");
    return QString::number(std::llround(stock));
}

std::optional<Discount> findProductDiscount(const PosProductModel &product, const QList<PosDiscountModel> &rules, const QDateTime &now)
{
    const std::optional<PosDiscountRules::StartingDiscount> starting =
        PosDiscountRules::startingLineDiscount(product, PosDiscountRules::bestRule(product, rules, now));
    // Written as a negated comparison so that a NaN amount is rejected together with 0 and
    // negative ones.
    if (!starting || !(starting->amount > 0))
        return std::nullopt;
    return Discount{QStringLiteral("fixed"), starting->amount};
}

double discountedPrice(double priceIncTax, const std::optional<Discount> &discount)
{
    if (!discount)
        return priceIncTax;
    const double off = discount->isPercentage() ? priceIncTax * discount->amount / 100 : discount->amount;
    const double price = priceIncTax - off;
    // A fixed 60 off a price of 50 gives -10 and so 0; 20 percent off 50 gives 40.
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
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    return trimmed;
}

} // namespace PosProductCard
