// The product form's single and combo prices: the rules that follow each price field, the
// tax rate and what re-runs the rules.
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"

using PosProductPricing::formatDouble;
using PosProductPricing::PriceField;
using PosProductPricing::PriceInputs;
using PosProductPricing::PriceWrites;
using PosProductPricing::toDouble;

void PosProductFormController::setProductType(const QString &type)
{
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
            if (!m_isApplyingCombo)
                runComboRule(role);
        });
}

void PosProductFormController::runSingleRule(PriceField edited)
{
    if (m_closed || m_productType != QLatin1String("single"))
        return;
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
    setComboFields(PosProductPricing::comboRule(edited, comboItemsPurchaseTotal(), in, selectedTaxRate()));
}

void PosProductFormController::recalculateSingleFromCurrentState() { runSingleRule(PriceField::profit); }

void PosProductFormController::recalculateComboFromCurrentState() { runComboRule(PriceField::profit); }

void PosProductFormController::writeFields(kit::FormTextField *const (&fields)[5], const PriceWrites &writes, bool &guard)
{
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
    recalculateSingleFromCurrentState();
    recalculateComboFromCurrentState();
    recalculateAllVariationValues();
    syncAllVariationControllersFromModel();
}
