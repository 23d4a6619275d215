#pragma once
// What a product card of the cashier grid shows, worked out from the product alone: whether
// it can be sold, its stock mark, the discount it advertises and the price after it, and the
// image address the card may load.
#include "app/data/models/pos/pos_discount_model.h"
#include "app/data/models/pos/pos_product_model.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace PosProductCard {

// Stock is managed, overselling is not allowed and nothing is left.
bool isOutOfStock(const PosProductModel &product);

// "error" when out of stock, "check" above 10, "warning" at 10 or less.
QString stockMark(const PosProductModel &product);
// The stock rounded to a whole number (halves away from zero).
QString stockText(double stock);

// The discount a card advertises: its type ("percentage" or any other, read as an amount)
// and amount.
struct Discount {
    QString type;
    double amount = 0;
    bool isPercentage() const { return type == QLatin1String("percentage"); }
};

// The discount the cart gives a new line of the product (a fixed amount per unit, see
// PosDiscountRules::startingLineDiscount), so that the price on the card is the price the
// cart charges; none when the cart gives none.
std::optional<Discount> findProductDiscount(const PosProductModel &product, const QList<PosDiscountModel> &rules, const QDateTime &now);

// The price with tax less the discount, never below 0.
double discountedPrice(double priceIncTax, const std::optional<Discount> &discount);
// A percentage of 100 or more is free.
bool isFree(const Discount &discount);
// The amount rounded to a whole number, with "%" for a percentage: "10%", "3".
QString badgeAmount(const Discount &discount);

// The address as given when it is an http or https address; empty otherwise (no image, a
// local file or any other scheme), so the card shows its box icon.
QString imageUrl(const std::optional<QString> &address);

} // namespace PosProductCard
