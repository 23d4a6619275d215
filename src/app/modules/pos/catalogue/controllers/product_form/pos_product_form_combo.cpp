// The product form's combo components, found among the products the cashier's catalogue
// has loaded.
#include "app/modules/pos/sale/controllers/pos_product_catalogue.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"
#include "app/data/models/pos/pos_json.h"
#include "kit/log.h"

#include <QPointer>
#include <cmath>

namespace {
Q_LOGGING_CATEGORY(lcProductForm, "qalvorin.pos.product_form_combo")
constexpr int kMaxSearchResults = 20;
}

// Takes an optional so that a combo component not found in the catalogue can be passed as it is;
// fillFromEditData then sees the empty name and writes its own.
QString PosProductFormController::productName(const std::optional<PosProductModel> &product)
{
    return product ? product->name : QString();
}

QString PosProductFormController::productSku(const std::optional<PosProductModel> &product)
{
    return product ? product->sku.value_or(QString()) : QString();
}

int PosProductFormController::productVariationId(const PosProductModel &product)
{
    // The reader already falls back to the product's id when the variation id is missing.
    return int(product.variationId);
}

std::optional<int> PosProductFormController::productUnitId(const PosProductModel &product)
{
    return product.unit ? std::optional<int>(int(product.unit->id)) : std::nullopt;
}

QString PosProductFormController::productUnitName(const PosProductModel &product)
{
    return product.unit ? product.unit->name : QString();
}

double PosProductFormController::productCost(const PosProductModel &product)
{
    // The cost without tax: the component's column and the combo's purchase total are without
    // tax, and the combo's price with tax adds it once. The final cost carries the tax.
    if (product.costPrice > 0)
        return product.costPrice;
    // Written as a negated test so that a cost that is not a number gives 0 too. Callers read 0 as
    // no cost found: addComboProduct tries its other source, and fillFromEditData marks the row's
    // cost as unknown.
    if (!(product.finalCostPrice > 0))
        return 0;
    const double rate = product.taxRate.value_or(0);
    if (!(rate > 0))
        return product.finalCostPrice;
    // To four decimals, so that 6.90 at 15 % shows as 6, not 6.000000000000001.
    return std::round(product.finalCostPrice / (1 + rate / 100) * 10'000) / 10'000;
}

QList<PosProductModel> PosProductFormController::availableProducts() const
{
    // Looked up on every call and not held, because the catalogue may not be registered; the form
    // then works with an empty list.
    const PosProductCatalogue *catalogue = kit::Container::instance().find<PosProductCatalogue>();
    return catalogue ? catalogue->products() : QList<PosProductModel>();
}

QString PosProductFormController::unitNameById(std::optional<int> unitId) const
{
    // Gives an empty name for no unit, for lookups not loaded yet and for an id not among them,
    // which lets fillFromEditData fall back to the product's own unit name.
    if (!unitId || !m_formData)
        return QString();
    for (const PosOptionItem &unit : m_formData->units)
        if (pos::integer(unit.id, 0) == *unitId)
            return unit.name;
    return QString();
}

double PosProductFormController::comboItemsPurchaseTotal() const
{
    double total = 0;
    for (const PosComboEditorRow &row : m_comboRows.items())
        total += row.quantity * row.purchasePriceExcTax;
    return total;
}

bool PosProductFormController::comboCostsKnown() const
{
    // A combo without rows counts as known, so its total shows as "0.00" and not as "-".
    for (const PosComboEditorRow &row : m_comboRows.items())
        if (!row.costKnown)
            return false;
    return true;
}

QString PosProductFormController::comboItemsPurchaseTotalText() const
{
    // A sum with a cost not known in it would be a figure nobody has.
    return comboCostsKnown() ? PosProductPricing::formatDouble(comboItemsPurchaseTotal()) : QStringLiteral("-");
}

QString PosProductFormController::comboCostNotice() const
{
    return comboCostsKnown() ? QString() : QStringLiteral("combo_component_cost_unknown");
}

void PosProductFormController::comboRowsChanged() { Q_EMIT comboTotalChanged(); }

void PosProductFormController::searchComboProducts(const QString &text)
{
    if (m_closed)
        return;
    const QString term = text.trimmed().toLower();
    if (term.isEmpty()) {
        m_searchResults.clear();
        return;
    }
    QList<PosProductModel> hits;
    for (const PosProductModel &product : availableProducts()) {
        if (productName(product).toLower().contains(term) || productSku(product).toLower().contains(term)) {
            hits << product;
            // Stops at the first hits in catalogue order; a longer term is the way to reach the
            // rest.
            if (hits.size() == kMaxSearchResults)
                break;
        }
    }
    m_searchResults.assign(hits);
}

void PosProductFormController::clearComboSearch()
{
    m_comboSearch->clear();
    // Emptied directly as well, so that the list does not depend on the field's text having
    // changed.
    m_searchResults.clear();
}

void PosProductFormController::addComboSearchResult(int index)
{
    if (index >= 0 && index < m_searchResults.items().size())
        addComboProduct(m_searchResults.at(index));
}

// Adds a product as a component, or one more of it when its row or its request is already there.
// The product is taken by value because the coroutine may wait for the details while the search
// results it came from are cleared.
QCoro::Task<void> PosProductFormController::addComboProduct(PosProductModel product)
{
    if (m_closed)
        co_return;
    const int variationId = productVariationId(product);
    // The variation id is the key for both the rows and the pending adds, and 0 stands for none.
    if (variationId == 0)
        co_return;
    for (int i = 0; i < m_comboRows.items().size(); ++i) {
        if (m_comboRows.at(i).variationId != variationId)
            continue;
        // The price argument comes first and is left empty, so only the quantity changes.
        m_comboRows.set(i, m_comboRows.at(i).copyWith(std::nullopt, m_comboRows.at(i).quantity + 1));
        comboRowsChanged();
        recalculateComboFromCurrentState();
        clearComboSearch();
        co_return;
    }
    // Its details are on their way: this add counts as one more of that row.
    if (const auto pending = m_comboAddsInFlight.find(variationId); pending != m_comboAddsInFlight.end()) {
        // Three quick adds of one product make one request: the first stores 0 here, the next two
        // raise it to 2, and the row is appended with quantity 1 + 2 = 3.
        ++pending.value();
        clearComboSearch();
        co_return;
    }

    std::optional<int> unitId = productUnitId(product);
    QString unitName = productUnitName(product);
    double cost = 0;
    if (PosProductCatalogue *catalogue = kit::Container::instance().find<PosProductCatalogue>()) {
        // Entered before the wait, so that another add during it finds the entry and does not
        // append a second row.
        m_comboAddsInFlight.insert(variationId, 0);
        QPointer<PosProductFormController> self(this);
        std::optional<PosProductModel> details;
        try {
            details = co_await catalogue->getProductDetails(variationId);
        } catch (...) {
            // A failed request does not stop the add; it goes on with what the catalogue's list
            // already told about the product.
            KIT_LOG(lcProductForm, QStringLiteral("⚠️ Details of variation ") + QString::number(variationId) + QStringLiteral(" failed: ")
                         + kit::describeException(std::current_exception()));
        }
        // The controller may be destroyed during the wait, so self is tested before any member is
        // read. After onClose the search field is null, and clearComboSearch would dereference it.
        if (!self || m_closed)
            co_return;
        if (details) {
            cost = productCost(*details);
            if (details->unit) {
                unitId = int(details->unit->id);
                // A blank unit name in the details leaves the name already known from the list,
                // while the unit id is taken either way.
                if (!details->unit->name.trimmed().isEmpty())
                    unitName = details->unit->name;
            }
        }
    }
    if (!(cost > 0))
        cost = productCost(product);

    PosComboEditorRow row;
    row.variationId = variationId;
    row.name = productName(product);
    row.sku = productSku(product);
    row.unitId = unitId;
    row.unitName = unitName;
    // take() also removes the entry, so later adds raise the row's own quantity. Without a
    // catalogue nothing was entered, and it gives 0.
    row.quantity = 1 + m_comboAddsInFlight.take(variationId);
    row.purchasePriceExcTax = cost;
    m_comboRows.append(row);
    comboRowsChanged();
    clearComboSearch();
    recalculateComboFromCurrentState();
}

void PosProductFormController::removeComboRow(int index)
{
    if (m_closed || index < 0 || index >= m_comboRows.items().size())
        return;
    m_comboRows.removeAt(index);
    comboRowsChanged();
    recalculateComboFromCurrentState();
}

void PosProductFormController::updateComboRowQuantity(int index, double quantity)
{
    if (m_closed || index < 0 || index >= m_comboRows.items().size())
        return;
    // A quantity of 0 or less becomes 1. Typed text of that kind is refused earlier, in
    // editComboRowQuantity, so this covers direct callers.
    m_comboRows.set(index, m_comboRows.at(index).copyWith(std::nullopt, quantity > 0 ? quantity : 1));
    comboRowsChanged();
    recalculateComboFromCurrentState();
}

void PosProductFormController::updateComboRowPurchasePrice(int index, double price)
{
    if (m_closed || index < 0 || index >= m_comboRows.items().size())
        return;
    m_comboRows.set(index, m_comboRows.at(index).copyWith(price < 0 ? 0 : price));
    comboRowsChanged();
    recalculateComboFromCurrentState();
}

void PosProductFormController::updateComboRowUnit(int index, const QVariant &unitId)
{
    if (m_closed || index < 0 || index >= m_comboRows.items().size())
        return;
    const std::optional<int> id = unitId.isValid() && !unitId.isNull() ? std::optional<int>(unitId.toInt()) : std::nullopt;
    // No total or price is worked out again, because the unit enters neither the quantity nor the
    // cost.
    m_comboRows.set(index, m_comboRows.at(index).copyWith(std::nullopt, std::nullopt, id, unitNameById(id)));
}

void PosProductFormController::editComboRowQuantity(int index, const QString &text)
{
    if (m_closed || index < 0 || index >= m_comboRows.items().size())
        return;
    // What is refused leaves the row's quantity, and the combo's prices, as they are.
    PosComboEditorRow row = m_comboRows.at(index);
    // Stored in the row even when empty, which clears an earlier message. The flags refuse 0 as
    // well as a blank text.
    row.quantityError = PosProductPricing::quantityRefusal(text, true, false);
    m_comboRows.set(index, row);
    // The dereference holds only because blanks are refused above: an empty refusal then means
    // that the text was read as a number. With blanks taken, readNumber could give none here.
    if (row.quantityError.isEmpty())
        updateComboRowQuantity(index, *PosProductPricing::readNumber(text));
}

void PosProductFormController::editComboRowPurchasePrice(int index, const QString &text)
{
    if (m_closed || index < 0 || index >= m_comboRows.items().size())
        return;
    PosComboEditorRow row = m_comboRows.at(index);
    // A blank text and a negative price are both refused, and the row then keeps its former price
    // beside the message.
    row.purchasePriceError = PosProductPricing::priceRefusal(text);
    m_comboRows.set(index, row);
    if (row.purchasePriceError.isEmpty())
        updateComboRowPurchasePrice(index, *PosProductPricing::readNumber(text));
}

void PosProductFormController::selectComboRowUnit(int index, int optionIndex)
{
    if (optionIndex >= 0 && optionIndex < m_unitOptions.values.size())
        updateComboRowUnit(index, m_unitOptions.values.at(optionIndex));
}
