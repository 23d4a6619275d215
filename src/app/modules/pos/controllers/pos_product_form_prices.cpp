// The product form's single and combo prices: the rules that follow each price field, the
// tax rate and what re-runs the rules.
#include "app/modules/pos/controllers/pos_product_form_controller.h"

using PosProductPricing::formatDouble;
using PosProductPricing::PriceField;
using PosProductPricing::PriceInputs;
using PosProductPricing::PriceWrites;
using PosProductPricing::toDouble;

void PosProductFormController::setProductType(const QString &type)
{
    // The type is stored before the recalculation because the rule runners return at once when it
    // is not theirs. Only the signal depends on a change: setting the same type again still
    // recalculates.
    if (m_productType != type) {
        m_productType = type;
        Q_EMIT productTypeChanged();
    }
    if (type == QLatin1String("single"))
        recalculateSingleFromCurrentState();
    else if (type == QLatin1String("combo"))
        recalculateComboFromCurrentState();
}

double PosProductFormController::selectedTaxRate() const
{
    // No tax chosen, a tax id of 0 and form data not yet loaded all count as a rate of 0, as does
    // an id absent from the tax attributes.
    if (!m_taxId || *m_taxId == 0 || !m_formData)
        return 0;
    // The attributes are keyed by text, so tax id 5 is looked up as "5".
    const auto it = m_formData->taxAttributes.constFind(QString::number(*m_taxId));
    return it == m_formData->taxAttributes.cend() ? 0 : it->dataRate;
}

void PosProductFormController::bindSingleFieldListeners()
{
    // Pairs each field with the role its rule is run for; the lambda copies the role, since the
    // loop's own variable is gone by the time a signal arrives.
    const std::pair<kit::FormTextField *, PriceField> fields[] = {
        {m_singleDpp, PriceField::purchase},  {m_singleDppIncTax, PriceField::purchaseIncTax},
        {m_singleProfit, PriceField::profit}, {m_singleDsp, PriceField::sell},
        {m_singleDspIncTax, PriceField::sellIncTax},
    };
    // Every change of text, caret or selection re-runs the field's rule.
    for (const auto &[field, role] : fields)
        connect(field, &kit::FormTextField::valueChanged, this, [this, role = role] {
            // Ignores the changes setSingleFields makes itself; otherwise each written field would
            // start its own rule and overwrite what the user just typed.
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
    for (const auto &[field, role] : fields)
        connect(field, &kit::FormTextField::valueChanged, this, [this, role = role] {
            // The combo fields have their own flag, so writing the single fields does not silence
            // them.
            if (!m_isApplyingCombo)
                runComboRule(role);
        });
}

void PosProductFormController::runSingleRule(PriceField edited)
{
    if (m_closed || m_productType != QLatin1String("single"))
        return;
    // All the texts are read afresh on each run, so the rule sees the edited field next to the
    // current state of the others.
    PriceInputs in;
    in.purchase = toDouble(m_singleDpp->text());
    in.purchaseIncTax = toDouble(m_singleDppIncTax->text());
    in.profit = toDouble(m_singleProfit->text());
    in.sell = toDouble(m_singleDsp->text());
    in.sellIncTax = toDouble(m_singleDspIncTax->text());
    setSingleFields(PosProductPricing::singleRule(edited, in, selectedTaxRate()));
}

void PosProductFormController::runComboRule(PriceField edited)
{
    if (m_closed || m_productType != QLatin1String("combo"))
        return;
    PriceInputs in;
    in.profit = toDouble(m_comboProfit->text());
    in.sell = toDouble(m_comboSell->text());
    in.sellIncTax = toDouble(m_comboSellIncTax->text());
    // The purchase total is passed separately, taken from the components and not from the text of
    // the total's field, which is only written to.
    setComboFields(PosProductPricing::comboRule(edited, comboItemsPurchaseTotal(), in, selectedTaxRate()));
}

// Runs the rule as if the profit had just been edited, for callers such as setProductType where no
// field was typed in.
void PosProductFormController::recalculateSingleFromCurrentState() { runSingleRule(PriceField::profit); }

void PosProductFormController::recalculateComboFromCurrentState() { runComboRule(PriceField::profit); }

namespace {
void write(kit::FormTextField *field, const std::optional<double> &value)
{
    // An absent value means the rule leaves that field alone, so its text and caret stay as they
    // are.
    if (value)
        field->setText(formatDouble(*value));
}
} // namespace

void PosProductFormController::setSingleFields(const PriceWrites &writes)
{
    // The flag must cover every write and be lowered after the last one: an early return in
    // between would leave the single fields' listeners ignoring the user.
    m_isApplyingSingle = true;
    write(m_singleDpp, writes.purchase);
    write(m_singleDppIncTax, writes.purchaseIncTax);
    write(m_singleProfit, writes.profit);
    write(m_singleDsp, writes.sell);
    write(m_singleDspIncTax, writes.sellIncTax);
    m_isApplyingSingle = false;
}

void PosProductFormController::setComboFields(const PriceWrites &writes)
{
    m_isApplyingCombo = true;
    // The two purchase fields have no listener; the flag matters for the profit and sell fields
    // that follow.
    write(m_comboPurchaseTotal, writes.purchase);
    write(m_comboPurchaseIncTax, writes.purchaseIncTax);
    write(m_comboProfit, writes.profit);
    write(m_comboSell, writes.sell);
    write(m_comboSellIncTax, writes.sellIncTax);
    m_isApplyingCombo = false;
}

void PosProductFormController::rerunAllPriceRules()
{
    if (m_closed)
        return;
    // Both calls are made whatever the type, since each returns unless the product is of its own
    // type; at most one of them writes.
    recalculateSingleFromCurrentState();
    recalculateComboFromCurrentState();
    // The variation values are recalculated before the sync, so that the sync works from the new
    // ones.
    recalculateAllVariationValues();
    syncAllVariationControllersFromModel();
}
