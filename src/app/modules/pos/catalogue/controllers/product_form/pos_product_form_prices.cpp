// The product form's single and combo prices: the rules that follow each price field, the
// tax rate and what re-runs the rules.
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"

using PosProductPricing::formatDouble;
using PosProductPricing::PriceField;
using PosProductPricing::PriceInputs;
using PosProductPricing::PriceWrites;

// Keeps the five linked price fields of a single product or a combo in step: a change in one field
// reads all five, hands them with the tax rate to the pricing rule and writes back what the rule
// gives. A flag raised during those writes keeps them from starting further rules. Each rule runs
// only while its product type is in force, so setProductType stores the type before it
// recalculates. A combo rule also waits in m_comboRuleWaiting until every component's cost is
// known, and refusedPrice holds the save back until then.
void PosProductFormController::setProductType(const QString &type)
{
    if (m_productType != type) {
        m_productType = type;
        Q_EMIT productTypeChanged();
    }
    // Runs even when the type did not change, so choosing the same type again still refreshes its
    // prices.
    if (type == QLatin1String("single"))
        recalculateSingleFromCurrentState();
    else if (type == QLatin1String("combo"))
        recalculateComboFromCurrentState();
}

// No tax, tax id 0, form data not loaded and an id absent from the list all give 0, which the
// rules cannot tell from a real zero rate.
double PosProductFormController::selectedTaxRate() const
{
    if (!m_taxId || *m_taxId == 0 || !m_formData)
        return 0;
    const auto it = m_formData->taxAttributes.constFind(QString::number(*m_taxId));
    return it == m_formData->taxAttributes.cend() ? 0 : it->dataRate;
}

void PosProductFormController::bindSingleFieldListeners()
{
    const std::pair<kit::FormTextField *, PriceField> fields[] = {
        {m_singleDpp, PriceField::purchase},  {m_singleDppIncTax, PriceField::purchaseIncTax},
        {m_singleProfit, PriceField::profit}, {m_singleDsp, PriceField::sell},
        {m_singleDspIncTax, PriceField::sellIncTax},
    };
    // Every change of text, caret or selection re-runs the field's rule.
    for (const auto &[field, role] : fields)
        connect(field, &kit::FormTextField::valueChanged, this, [this, role = role] {
            // The flag is up while writeFields sets the texts. Without it a field written by a
            // rule would run its own rule, as if the user had typed there.
            if (!m_isApplyingSingle)
                runSingleRule(role);
        });
}

void PosProductFormController::bindComboFieldListeners()
{
    // The two purchase fields follow the components and have no rule of their own.
    const std::pair<kit::FormTextField *, PriceField> fields[] = {
        {m_comboProfit, PriceField::profit},
        {m_comboSell, PriceField::sell},
        {m_comboSellIncTax, PriceField::sellIncTax},
    };
    // The init capture gives each lambda its own copy of the role; before C++20 a structured
    // binding cannot be captured directly.
    for (const auto &[field, role] : fields)
        connect(field, &kit::FormTextField::valueChanged, this, [this, role = role] {
            if (!m_isApplyingCombo)
                runComboRule(role);
        });
}

// The fields must come in the order of PriceField, because the index is cast to the role. Each
// field's error is refreshed even when nothing is returned.
std::optional<PriceInputs> PosProductFormController::readPriceFields(kit::FormTextField *const (&fields)[5], std::optional<PriceField> edited)
{
    std::optional<double> numbers[5];
    bool runs = true;
    for (int i = 0; i < 5; ++i) {
        const PriceField role = PriceField(i);
        const QString refusal = PosProductPricing::priceRefusal(fields[i]->text(), role != PriceField::profit);
        fields[i]->setError(refusal);
        numbers[i] = PosProductPricing::readNumber(fields[i]->text());
        // Unreadable text in any of the five stops the rule, but a refusal stops it only in the
        // edited field. With no edited field the comparison is false for every role, so five
        // readable numbers are enough.
        if (!numbers[i] || (role == edited && !refusal.isEmpty()))
            runs = false;
    }
    if (!runs)
        return std::nullopt;
    return PriceInputs{*numbers[0], *numbers[1], *numbers[2], *numbers[3], *numbers[4]};
}

void PosProductFormController::runSingleRule(PriceField edited)
{
    if (m_closed || m_productType != QLatin1String("single"))
        return;
    kit::FormTextField *const fields[5] = {m_singleDpp, m_singleDppIncTax, m_singleProfit, m_singleDsp, m_singleDspIncTax};
    // What cannot be read leaves the linked prices as they are.
    if (const std::optional<PriceInputs> in = readPriceFields(fields, edited)) {
        setSingleFields(PosProductPricing::singleRule(edited, *in, selectedTaxRate()));
        // The listeners were held off during the write, so the errors are worked out again from
        // the new texts; the numbers returned are not needed.
        readPriceFields(fields, std::nullopt);
    }
}

void PosProductFormController::runComboRule(PriceField edited)
{
    if (m_closed || m_productType != QLatin1String("combo"))
        return;
    // Without every component's cost the purchase total is unknown, not 0: the prices stay as
    // they are and the rule waits for the missing price (the save refuses until it ran).
    if (!comboCostsKnown()) {
        // Only the latest edit is remembered: a selling price typed first and a profit typed after
        // it leave the profit rule waiting.
        m_comboRuleWaiting = edited;
        return;
    }
    // Cleared before the fields are read: from here on only a field's text can hold the rule back,
    // not a missing cost.
    m_comboRuleWaiting.reset();
    kit::FormTextField *const fields[5] = {m_comboPurchaseTotal, m_comboPurchaseIncTax, m_comboProfit, m_comboSell, m_comboSellIncTax};
    if (const std::optional<PriceInputs> in = readPriceFields(fields, edited)) {
        setComboFields(PosProductPricing::comboRule(edited, comboItemsPurchaseTotal(), *in, selectedTaxRate()));
        readPriceFields(fields, std::nullopt);
    }
}

// Refreshes the errors of the fields in use and returns the first refusal, or an empty string when
// there is none. The order of collection decides which one the user is told: prices, then opening
// stock, then the alert quantity.
QString PosProductFormController::refusedPrice()
{
    QStringList refusals;
    if (m_productType == QLatin1String("single") || m_productType == QLatin1String("combo")) {
        const bool combo = m_productType == QLatin1String("combo");
        kit::FormTextField *const single[5] = {m_singleDpp, m_singleDppIncTax, m_singleProfit, m_singleDsp, m_singleDspIncTax};
        kit::FormTextField *const comboFields[5] = {m_comboPurchaseTotal, m_comboPurchaseIncTax, m_comboProfit, m_comboSell, m_comboSellIncTax};
        readPriceFields(combo ? comboFields : single, std::nullopt);
        for (const kit::FormTextField *field : combo ? comboFields : single)
            refusals << field->error();
        if (combo) {
            for (const PosComboEditorRow &row : m_comboRows.items())
                refusals << row.quantityError << row.purchasePriceError;
            // Refuses even when all five texts can be read, since the prices shown do not yet
            // follow the components.
            if (m_comboRuleWaiting)
                refusals << QStringLiteral("combo_prices_need_component_costs");
        }
    } else if (m_productType == QLatin1String("variable")) {
        for (int g = 0; g < m_groups.items().size(); ++g)
            for (int v = 0; v < m_groups.at(g).variations.size(); ++v)
                refusals += refusedVariationPrices(g, v);
    }
    // The opening stock is sent whatever the type.
    for (const PosOpeningStockEditorRow &row : m_openingStock.items()) {
        checkStockRow(row);
        refusals << row.quantityController->error() << row.purchasePriceController->error();
    }
    m_alertQuantity->setError(PosProductPricing::quantityRefusal(m_alertQuantity->text(), false, true));
    refusals << m_alertQuantity->error();
    // Fields without an error added empty strings. Once these are gone, value(0) is the first real
    // refusal, or an empty string if the list is empty.
    refusals.removeAll(QString());
    return refusals.value(0);
}

// Nothing was typed here, so the profit stands in as the edited field; a refused profit leaves the
// other prices alone.
void PosProductFormController::recalculateSingleFromCurrentState() { runSingleRule(PriceField::profit); }

// A rule that waited for a component's cost runs as it was asked (the selling price the user
// typed is kept); otherwise the profit rule.
void PosProductFormController::recalculateComboFromCurrentState() { runComboRule(m_comboRuleWaiting.value_or(PriceField::profit)); }

void PosProductFormController::writeFields(kit::FormTextField *const (&fields)[5], const PriceWrites &writes, bool &guard)
{
    // The guard comes by reference because the listeners look at the member itself, and it stays
    // up for the whole loop. A value the rule left out keeps its field's text.
    guard = true;
    const std::optional<double> values[5] = {writes.purchase, writes.purchaseIncTax, writes.profit, writes.sell, writes.sellIncTax};
    for (int i = 0; i < 5; ++i)
        if (values[i])
            fields[i]->setText(formatDouble(*values[i]));
    guard = false;
}

void PosProductFormController::setSingleFields(const PriceWrites &writes)
{
    kit::FormTextField *const fields[5] = {m_singleDpp, m_singleDppIncTax, m_singleProfit, m_singleDsp, m_singleDspIncTax};
    writeFields(fields, writes, m_isApplyingSingle);
}

void PosProductFormController::setComboFields(const PriceWrites &writes)
{
    kit::FormTextField *const fields[5] = {m_comboPurchaseTotal, m_comboPurchaseIncTax, m_comboProfit, m_comboSell,
                                           m_comboSellIncTax};
    writeFields(fields, writes, m_isApplyingCombo);
}

void PosProductFormController::rerunAllPriceRules()
{
    if (m_closed)
        return;
    // At most one of these two calls does anything, as each returns at once unless its own type is
    // in force.
    recalculateSingleFromCurrentState();
    recalculateComboFromCurrentState();
    recalculateAllVariationValues();
    syncAllVariationControllersFromModel();
}
