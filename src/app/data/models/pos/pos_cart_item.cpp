#include "app/data/models/pos/pos_cart_item.h"

#include "app/data/models/pos/pos_json.h"

#include <algorithm>

namespace {

// Sets `field` and emits `changed` only when the value really changes.
template <class Signal>
bool assign(PosCartItem *item, double &field, double value, Signal changed)
{
    if (field == value)
        return false;
    field = value;
    emit(item->*changed)();
    return true;
}

bool sameOptions(const QList<PosModifierVariation> &a, const QList<PosModifierVariation> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].name != b[i].name || a[i].sellPrice != b[i].sellPrice
            || a[i].parentSetId != b[i].parentSetId || a[i].parentSetName != b[i].parentSetName)
            return false;
    return true;
}

} // namespace

PosCartItem::PosCartItem(const PosProductModel &product, double price, double quantity, double initialDiscountAmount,
                         const QList<PosModifierVariation> &initialModifiers, QObject *parent)
    : QObject(parent)
    , m_product(product)
    , m_quantity(quantity)
    , m_unitPriceBeforeDiscount(price)
    , m_lineDiscountAmount(initialDiscountAmount)
    , m_modifiers(initialModifiers)
{
    recalculate();
}

double PosCartItem::round4(double value) { return QString::number(value, 'f', 4).toDouble(); }

double PosCartItem::modifiersTotal() const
{
    double total = 0;
    for (const PosModifierVariation &option : m_modifiers)
        total += option.sellPrice;
    return total;
}

double PosCartItem::priceBeforeDiscount() const
{
    const double t = m_product.taxRate.value_or(0.0);
    return m_unitPriceBeforeDiscount + (t / 100) * m_unitPriceBeforeDiscount + modifiersTotal();
}

QString PosCartItem::modifiersDisplayText() const
{
    QStringList pieces;
    pieces.reserve(m_modifiers.size());
    for (const PosModifierVariation &option : m_modifiers) {
        if (option.parentSetName.trimmed().isEmpty())
            pieces << option.name;
        else
            pieces << option.parentSetName + QStringLiteral(": ") + option.name;
    }
    return pieces.join(QStringLiteral("، "));
}

void PosCartItem::updateQuantity(double quantity)
{
    if (!(quantity > 0))
        return;
    if (assign(this, m_quantity, quantity, &PosCartItem::quantityChanged))
        recalculate();
}

void PosCartItem::updateLineDiscount(double amount)
{
    if (assign(this, m_lineDiscountAmount, amount < 0 ? 0.0 : amount, &PosCartItem::lineDiscountAmountChanged))
        recalculate();
}

void PosCartItem::setUnitPriceBeforeDiscount(double value)
{
    if (assign(this, m_unitPriceBeforeDiscount, value, &PosCartItem::unitPriceBeforeDiscountChanged))
        recalculate();
}

void PosCartItem::setModifiers(const QList<PosModifierVariation> &options)
{
    if (sameOptions(m_modifiers, options))
        return;
    m_modifiers = options;
    emit modifiersChanged();
    recalculate();
}

void PosCartItem::updateModifiers(const QList<PosModifierVariation> &options)
{
    setModifiers({});
    setModifiers(options);
}

void PosCartItem::updateFromInclusivePrice(double price)
{
    if (price < 0)
        price = 0;
    const double t = m_product.taxRate.value_or(0.0);
    const double a = std::max(price - modifiersTotal() + m_lineDiscountAmount, 0.0);
    const double base = t > 0 ? a / (t / 100 + 1) : a;
    setUnitPriceBeforeDiscount(round4(base));
}

void PosCartItem::recalculate()
{
    const double t = m_product.taxRate.value_or(0.0);
    const double d = m_lineDiscountAmount;
    double m = modifiersTotal();
    double g = m_unitPriceBeforeDiscount + (t / 100) * m_unitPriceBeforeDiscount;

    // The discount is spread over the taxed product price and the options in proportion
    // to their shares of the undiscounted sum.
    if (d > 0 && g + m > 0) {
        const double s = g + m;
        const double gShare = g / s;
        const double mShare = m / s;
        g = std::max(g - d * gShare, 0.0);
        m = std::max(m - d * mShare, 0.0);
    }

    m_discountedModifiers = m;
    const double n = t > 0 ? g / (t / 100 + 1) : g;
    const double unitPrice = round4(n + m);
    assign(this, m_unitPrice, unitPrice, &PosCartItem::unitPriceChanged);
    assign(this, m_itemTax, round4(g - n), &PosCartItem::itemTaxChanged);
    assign(this, m_unitPriceIncTax, round4(g + m), &PosCartItem::unitPriceIncTaxChanged);
    assign(this, m_lineTotal, round4(unitPrice * m_quantity), &PosCartItem::lineTotalChanged);
}

QVariantList PosCartItem::modifiersVariant() const
{
    QVariantList out;
    out.reserve(m_modifiers.size());
    for (const PosModifierVariation &option : m_modifiers)
        out << kit::jsonToVariant(option.toJson());
    return out;
}

kit::Json PosCartItem::toJson() const
{
    kit::Json j = kit::Json::object();
    j["product_id"] = m_product.productId;
    j["variation_id"] = m_product.variationId;
    j["quantity"] = m_quantity;
    j["unit_price_before_discount"] = m_unitPriceBeforeDiscount;
    j["unit_price"] = m_unitPrice;
    j["unit_price_inc_tax"] = m_unitPriceIncTax;
    j["item_tax"] = m_itemTax;
    j["tax_id"] = pos::toJson(m_product.taxId);
    j["line_discount_type"] = "fixed";
    j["line_discount_amount"] = m_lineDiscountAmount;
    j["enable_stock"] = m_product.enableStock;
    j["line_total"] = m_lineTotal;
    kit::Json modifiers = kit::Json::array();
    for (const PosModifierVariation &option : m_modifiers)
        modifiers.push_back(option.toJson());
    j["modifiers"] = modifiers;
    return j;
}
