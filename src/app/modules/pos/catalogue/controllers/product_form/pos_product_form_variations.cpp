// The product form's variation groups and values. A value keeps its prices in the model,
// unrounded; its six fields mirror them and are keyed by position, so after a removal the
// values that move up take over the fields of their new places.
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"

using PosProductPricing::formatDouble;
using PosProductPricing::PriceField;

namespace {

// The order is shared: each value indexes the key table in kindKey and the row of fields kept for
// a place. kKinds must stay last, because it sizes that table and bounds the loop in
// syncVariationControllersForIndex.
enum Kind { kValue, kSubSku, kPurchaseInc, kProfit, kSell, kSellInc, kKinds };

// Hands out a reference to a static table, so comparing and passing keys builds no new strings.
// The index is not checked: kind must be below kKinds.
const QString &kindKey(int kind)
{
    static const QString keys[kKinds] = {QStringLiteral("value"),   QStringLiteral("subSku"), QStringLiteral("purchaseInc"),
                                         QStringLiteral("profit"),  QStringLiteral("sell"),   QStringLiteral("sellInc")};
    return keys[kind];
}

} // namespace

// Group 0, value 2 and field "sell" give "0-2-sell". The numbers are positions, so the name
// belongs to the place and not to the value now standing there.
QString PosProductFormController::variationFieldKey(int group, int value, const QString &field)
{
    return QString::number(group) + QLatin1Char('-') + QString::number(value) + QLatin1Char('-') + field;
}

// The group is checked before m_groups.at(group) is reached, so the order of the conditions
// matters. Negative positions and those past the end both give false.
bool PosProductFormController::hasValue(int group, int value) const
{
    return group >= 0 && group < m_groups.items().size() && value >= 0 && value < m_groups.at(group).variations.size();
}

// Gives the text a field shows for the model's value. The default branch stands for kSellInc, so a
// new kind needs a case of its own or it would show the tax-inclusive selling price.
QString PosProductFormController::variationText(const PosProductVariationValueInput &value, int kind) const
{
    switch (kind) {
    case kValue: return value.value;
    case kSubSku: return value.subSku;
    case kPurchaseInc: return formatDouble(value.dppIncTax);
    case kProfit: return formatDouble(value.profitPercent);
    case kSell: return formatDouble(value.defaultSellPrice);
    default: return formatDouble(value.sellPriceIncTax);
    }
}

// Fields are made on first request, with the model's text already in them, and returned again
// afterwards. The result is null once the form is closed or when the place holds no value.
kit::FormTextField *PosProductFormController::variationField(int group, int value, int kind)
{
    if (m_closed || !hasValue(group, value))
        return nullptr;
    // This is a reference into the map, whose entry is created if missing; assigning to it below
    // is what stores the new field for the next call.
    kit::FormTextField *&field = m_variationFields[placeKey(group, value)][kind];
    if (field)
        return field;
    field = newField(variationText(m_groups.at(group).variations.at(value), kind));
    field->setObjectName(variationFieldKey(group, value, kindKey(kind)));
    // A field stays at its place for its whole life.
    connect(field, &kit::FormTextField::edited, this,
            [this, group, value, kind](const QString &text) { onVariationFieldEdited(group, value, kind, text); });
    return field;
}

kit::FormTextField *PosProductFormController::variationValueController(int g, int v) { return variationField(g, v, kValue); }
kit::FormTextField *PosProductFormController::variationSubSkuController(int g, int v) { return variationField(g, v, kSubSku); }
kit::FormTextField *PosProductFormController::variationPurchaseIncTaxController(int g, int v)
{
    return variationField(g, v, kPurchaseInc);
}
kit::FormTextField *PosProductFormController::variationProfitController(int g, int v) { return variationField(g, v, kProfit); }
kit::FormTextField *PosProductFormController::variationSellController(int g, int v) { return variationField(g, v, kSell); }
kit::FormTextField *PosProductFormController::variationSellIncTaxController(int g, int v) { return variationField(g, v, kSellInc); }

void PosProductFormController::onVariationFieldEdited(int group, int value, int kind, const QString &text)
{
    // While a sync writes the fields, their edits are ignored. Otherwise a price just derived
    // would be read back from its displayed text and run through the rule again.
    if (m_isSyncingVariationControllers || !hasValue(group, value))
        return;
    // Only the four price kinds are judged; the value name and sub SKU go straight to the model.
    // The flag handed to priceRefusal is false for the profit and true for the other three.
    if (kind != kValue && kind != kSubSku) {
        const QString refusal = PosProductPricing::priceRefusal(text, kind != kProfit);
        variationField(group, value, kind)->setError(refusal);
        // The value keeps the price in force.
        if (!refusal.isEmpty())
            return;
    }
    const PosProductVariationValueInput &current = m_groups.at(group).variations.at(value);
    const double number = PosProductPricing::toDouble(text);
    switch (kind) {
    // The kind's key travels along as the field to skip, so the sync that follows does not rewrite
    // the text the user is typing.
    case kValue: updateVariationValue(group, value, current.copyWith(text), kindKey(kind)); break;
    case kSubSku: updateVariationValue(group, value, current.copyWith(std::nullopt, text), kindKey(kind)); break;
    case kPurchaseInc: updateVariationPrice(group, value, PriceField::purchaseIncTax, number); break;
    case kProfit: updateVariationPrice(group, value, PriceField::profit, number); break;
    case kSell: updateVariationPrice(group, value, PriceField::sell, number); break;
    default: updateVariationPrice(group, value, PriceField::sellIncTax, number); break;
    }
}

// ---- groups and values ------------------------------------------------------------------------

void PosProductFormController::addVariableGroup()
{
    if (m_closed)
        return;
    PosProductVariationGroupInput group;
    group.name = QStringLiteral("تباين جديد");
    m_groups.append(group);
    syncAllVariationControllersFromModel();
}

void PosProductFormController::removeVariableGroup(int group)
{
    if (m_closed || group < 0 || group >= m_groups.items().size())
        return;
    // Later groups move up one place. With groups 0 and 1, removing 0 makes the old group 1 the
    // new group 0: the sync writes its texts into the fields of place 0 and disposes of the fields
    // left at place 1.
    m_groups.removeAt(group);
    syncAllVariationControllersFromModel();
}

void PosProductFormController::updateVariableGroupName(int group, const QString &name)
{
    // An unchanged name stops here, so it causes no row change.
    if (m_closed || group < 0 || group >= m_groups.items().size() || m_groups.at(group).name == name)
        return;
    m_groups.valueAt(group).name = name;
    m_groups.rowChanged(group);
}

// Does not check the group; its callers do so first. They change a copy of the list and hand it
// over whole, and the row change is announced here because the number of values may differ.
void PosProductFormController::storeGroupValues(int group, QList<PosProductVariationValueInput> values)
{
    m_groups.valueAt(group).variations = std::move(values);
    m_groups.rowChanged(group);
}

void PosProductFormController::addVariationValue(int group)
{
    if (m_closed || group < 0 || group >= m_groups.items().size())
        return;
    QList<PosProductVariationValueInput> values = m_groups.at(group).variations;
    values.append(PosProductVariationValueInput{});
    storeGroupValues(group, std::move(values));
    syncAllVariationControllersFromModel();
}

void PosProductFormController::removeVariationValue(int group, int value)
{
    if (m_closed || !hasValue(group, value))
        return;
    QList<PosProductVariationValueInput> values = m_groups.at(group).variations;
    values.removeAt(value);
    storeGroupValues(group, std::move(values));
    syncAllVariationControllersFromModel();
}

// Replaces the whole value, then refreshes its fields except the one named by `field`. No row
// change is announced, unlike in storeGroupValues.
void PosProductFormController::updateVariationValue(int group, int value, const PosProductVariationValueInput &input,
                                                    const QString &field)
{
    if (m_closed || !hasValue(group, value))
        return;
    // In place: an edit costs the same however many values the product has.
    m_groups.valueAt(group).variations[value] = input;
    syncVariationControllersForIndex(group, value, field);
}

// Puts the number into a copy of the value, lets variationRule settle the related prices at the
// selected tax rate, and stores the result in one step. The model therefore never holds the new
// number beside prices not yet adjusted to it.
void PosProductFormController::updateVariationPrice(int group, int value, PriceField field, double number)
{
    if (!hasValue(group, value))
        return;
    PosProductVariationValueInput input = m_groups.at(group).variations.at(value);
    // This start value serves the purchaseIncTax case, which sets no kind itself.
    int kind = kPurchaseInc;
    switch (field) {
    case PriceField::purchaseIncTax: input.dppIncTax = number; break;
    case PriceField::profit: input.profitPercent = number; kind = kProfit; break;
    case PriceField::sell: input.defaultSellPrice = number; kind = kSell; break;
    case PriceField::sellIncTax: input.sellPriceIncTax = number; kind = kSellInc; break;
    // A variation has no field kind for this price, so the call ends with the value unchanged.
    case PriceField::purchase: return;
    }
    updateVariationValue(group, value, PosProductPricing::variationRule(field, input, selectedTaxRate()), kindKey(kind));
}

void PosProductFormController::updateVariationPurchaseInclusive(int group, int value, double number)
{
    updateVariationPrice(group, value, PriceField::purchaseIncTax, number);
}

void PosProductFormController::updateVariationProfitPercent(int group, int value, double number)
{
    updateVariationPrice(group, value, PriceField::profit, number);
}

void PosProductFormController::updateVariationSellExclusive(int group, int value, double number)
{
    updateVariationPrice(group, value, PriceField::sell, number);
}

void PosProductFormController::updateVariationSellInclusive(int group, int value, double number)
{
    updateVariationPrice(group, value, PriceField::sellIncTax, number);
}

// Runs the rule for every value as if its profit had just been entered, with the tax rate read
// once for the whole pass. Only the model changes here; the fields show the new prices after a
// sync.
void PosProductFormController::recalculateAllVariationValues()
{
    const double rate = selectedTaxRate();
    for (int g = 0; g < m_groups.items().size(); ++g)
        for (PosProductVariationValueInput &value : m_groups.valueAt(g).variations)
            value = PosProductPricing::variationRule(PriceField::profit, value, rate);
}

// ---- fields ---------------------------------------------------------------------------------------

void PosProductFormController::syncVariationControllersForIndex(int group, int value, const QString &skipField)
{
    if (m_closed || !hasValue(group, value))
        return;
    // Must be raised before the first setText and lowered after the last. The loop has no early
    // return, so the flag cannot stay up and silence later edits.
    m_isSyncingVariationControllers = true;
    const PosProductVariationValueInput &model = m_groups.at(group).variations.at(value);
    for (int kind = 0; kind < kKinds; ++kind) {
        if (kindKey(kind) == skipField)
            continue;
        kit::FormTextField *field = variationField(group, value, kind);
        field->setText(variationText(model, kind));
        // Derived prices are judged as well, so a refusal left from earlier text is replaced by
        // the verdict on the new one. The skipped field keeps the error its own edit gave it.
        if (kind != kValue && kind != kSubSku)
            field->setError(PosProductPricing::priceRefusal(field->text(), kind != kProfit));
    }
    m_isSyncingVariationControllers = false;
}

// Judges what the fields show, not the model, because a refused text never reaches the model. The
// list gets an entry for each field found, accepted ones included, so a caller must look at the
// entries and not at the list's length.
QStringList PosProductFormController::refusedVariationPrices(int group, int value)
{
    QStringList refusals;
    for (const int kind : {kPurchaseInc, kProfit, kSell, kSellInc}) {
        kit::FormTextField *field = variationField(group, value, kind);
        if (!field)
            continue;
        field->setError(PosProductPricing::priceRefusal(field->text(), kind != kProfit));
        refusals << field->error();
    }
    return refusals;
}

void PosProductFormController::disposeUnusedVariationControllers()
{
    for (auto it = m_variationFields.begin(); it != m_variationFields.end();) {
        // The key packs the group into the upper 32 bits and the value into the lower 32:
        // 0x200000003 is group 2, value 3.
        if (hasValue(int(it.key() >> 32), int(it.key() & 0xffffffffu))) {
            ++it;
            continue;
        }
        for (kit::FormTextField *field : it.value())
            disposeField(field);
        // erase returns the next entry, so the iterator is advanced by hand only for entries that
        // are kept.
        it = m_variationFields.erase(it);
    }
}

void PosProductFormController::syncAllVariationControllersFromModel()
{
    if (m_closed)
        return;
    // Places without a value are cleared first; the loops then refresh the places that remain and
    // create the fields still missing.
    disposeUnusedVariationControllers();
    for (int g = 0; g < m_groups.items().size(); ++g)
        for (int v = 0; v < m_groups.at(g).variations.size(); ++v)
            syncVariationControllersForIndex(g, v);
}
