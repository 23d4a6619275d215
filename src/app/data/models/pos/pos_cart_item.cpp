/*
 * Keeps the price figures of one cart line in step with its inputs. Each update stores the new
 * input, signals it and then calls recalculate, which takes the derived figures from a single
 * PosLineFigures::of call so that they agree with each other. The input's signal goes out before
 * that, so a directly connected handler of quantityChanged still reads the old line total and
 * should listen to lineTotalChanged for the new one. An update that changes nothing stops early,
 * without signals or recalculation.
 */
#include "app/data/models/pos/pos_cart_item.h"

#include "app/data/models/pos/pos_json.h"
#include "app/data/models/pos/pos_line_figures.h"

#include <algorithm>

namespace {

// Sets `field` and emits `changed` only when the value really changes.
template <class Signal>
bool assign(PosCartItem *item, double &field, double value, Signal changed)
{
    // The comparison is exact, with no tolerance; callers that want cents must round first, as
    // updateLineDiscount does.
    if (field == value)
        return false;
    // Stored before the signal, because a directly connected handler calls the getter while the
    // emit is still running.
    field = value;
    emit(item->*changed)();
    return true;
}

// Compares position by position, so the same options in another order count as a change. The size
// check keeps the index valid for both lists.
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

// A discount per unit to the cent; a negative one is none.
double discountInCents(double amount) { return std::max(kit::Decimal::cents(amount), kit::Decimal()).toDouble(); }

} // namespace

// The quantity and price are taken as given, without the check updateQuantity makes; only the
// discount is rounded and held at 0 or more. Signals sent by this first recalculation reach
// nobody, since nothing can be connected yet.
PosCartItem::PosCartItem(const PosProductModel &product, double price, double quantity, double initialDiscountAmount,
                         const QList<PosModifierVariation> &initialModifiers, QObject *parent)
    : QObject(parent)
    , m_product(product)
    , m_quantity(quantity)
    , m_unitPriceBeforeDiscount(price)
    , m_lineDiscountAmount(discountInCents(initialDiscountAmount))
    , m_modifiers(initialModifiers)
{
    recalculate();
}

double PosCartItem::modifiersTotal() const
{
    double total = 0;
    for (const PosModifierVariation &option : m_modifiers)
        total += option.sellPrice;
    return total;
}

double PosCartItem::priceBeforeDiscount() const
{
    // A discount of 0 and a quantity of 1 give the full price of a single unit, whatever the line
    // currently holds. Nothing is stored.
    return PosLineFigures::of(m_unitPriceBeforeDiscount, m_product.taxRate, 0, optionPrices(), 1).unitPriceIncTax.toDouble();
}

QString PosCartItem::modifiersDisplayText() const
{
    QStringList pieces;
    pieces.reserve(m_modifiers.size());
    for (const PosModifierVariation &option : m_modifiers) {
        // Trimming serves the test only; a set name that is not blank is shown with its own
        // spaces.
        if (option.parentSetName.trimmed().isEmpty())
            pieces << option.name;
        else
            pieces << option.parentSetName + QStringLiteral(": ") + option.name;
    }
    return pieces.join(QStringLiteral("، "));
}

void PosCartItem::updateQuantity(double quantity)
{
    // Written as a negated comparison because every ordered comparison with NaN is false:
    // "quantity <= 0" would let NaN through.
    if (!(quantity > 0))
        return;
    if (assign(this, m_quantity, quantity, &PosCartItem::quantityChanged))
        recalculate();
}

void PosCartItem::updateLineDiscount(double amount)
{
    // Rounding comes before the comparison, so with 2.00 stored an amount of 2.001 sends no signal
    // and recalculates nothing.
    if (assign(this, m_lineDiscountAmount, discountInCents(amount), &PosCartItem::lineDiscountAmountChanged))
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
    // modifiersTotal and modifiersDisplayText are computed from the list on each call, so they are
    // already new for handlers here, while the stored prices change only in the next step.
    emit modifiersChanged();
    recalculate();
}

void PosCartItem::updateModifiers(const QList<PosModifierVariation> &options)
{
    // Emptying first means that even a list equal to the current one is applied anew; replacing
    // one filled list with another sends modifiersChanged twice.
    setModifiers({});
    setModifiers(options);
}

void PosCartItem::updateFromInclusivePrice(double price)
{
    // The typed price is the unit's price with tax to the cent.
    const kit::Decimal typed = std::max(kit::Decimal::cents(price), kit::Decimal());
    // Works back from the typed price to the base price, leaving discount and options as they are.
    // With 15% tax, no discount and no options, a typed 11.50 gives a base of 10.00.
    setUnitPriceBeforeDiscount(PosLineFigures::baseForPriceIncTax(typed, m_product.taxRate, m_lineDiscountAmount, optionPrices()));
}

QList<double> PosCartItem::optionPrices() const
{
    QList<double> prices;
    for (const PosModifierVariation &option : m_modifiers)
        prices << option.sellPrice;
    return prices;
}

void PosCartItem::recalculate()
{
    const PosLineFigures f = PosLineFigures::of(m_unitPriceBeforeDiscount, m_product.taxRate, m_lineDiscountAmount, optionPrices(), m_quantity);
    // These three figures have no signal of their own, so they are stored before the first emit
    // below; a handler of any of those signals then reads their new values.
    m_discountedModifiers = f.options.toDouble();
    m_lineTax = f.lineTax.toDouble();
    m_lineTotalIncTax = f.lineTotalIncTax.toDouble();
    // The four signalled figures change one after another. A handler of unitPriceChanged may still
    // see the old tax and line total.
    assign(this, m_unitPrice, f.unitPrice.toDouble(), &PosCartItem::unitPriceChanged);
    assign(this, m_itemTax, f.itemTax.toDouble(), &PosCartItem::itemTaxChanged);
    assign(this, m_unitPriceIncTax, f.unitPriceIncTax.toDouble(), &PosCartItem::unitPriceIncTaxChanged);
    assign(this, m_lineTotal, f.lineTotal.toDouble(), &PosCartItem::lineTotalChanged);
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
    // The discount is held as an amount of money per unit, so the type is a constant.
    j["line_discount_type"] = "fixed";
    j["line_discount_amount"] = m_lineDiscountAmount;
    j["enable_stock"] = m_product.enableStock;
    // This total is without tax; lineTax and lineTotalIncTax are not written.
    j["line_total"] = m_lineTotal;
    kit::Json modifiers = kit::Json::array();
    for (const PosModifierVariation &option : m_modifiers)
        modifiers.push_back(option.toJson());
    j["modifiers"] = modifiers;
    return j;
}
