#pragma once
// The two row records of the product form: a branch's opening stock and a combo component.
#include <QString>
#include <optional>

namespace kit {
class FormTextField;
}

// The opening stock typed for one branch. Its fields belong to the form's controller,
// which disposes them with the row.
struct PosOpeningStockEditorRow {
    int locationId = 0;
    QString locationName;
    kit::FormTextField *quantityController = nullptr;
    kit::FormTextField *purchasePriceController = nullptr;
    kit::FormTextField *lotNumberController = nullptr;
    // Typed as YYYY-MM-DD; not checked.
    kit::FormTextField *expDateController = nullptr;
    kit::FormTextField *mfgDateController = nullptr;
};

// One component of a combo.
struct PosComboEditorRow {
    int variationId = 0;
    QString name;
    QString sku;
    std::optional<int> unitId;
    QString unitName;
    // How many go into one combo.
    double quantity = 1;
    // Purchase price without tax of one component.
    double purchasePriceExcTax = 0;
    // False for a component loaded with its combo whose cost the form could not read (the
    // till's catalogue not loaded, or the component not in it): its 0 is no cost, and the
    // combo's prices are not worked out from it until a price is typed for it.
    bool costKnown = true;
    // What the form refuses about the text last typed into the row's quantity and price
    // fields (a translation key), "" while it takes it; the row keeps the values in force.
    QString quantityError;
    QString purchasePriceError;

    // A copy with the given values; a value not given, or none, keeps the current one.
    PosComboEditorRow copyWith(std::optional<double> purchasePriceExcTax = std::nullopt,
                               std::optional<double> quantity = std::nullopt, std::optional<int> unitId = std::nullopt,
                               const std::optional<QString> &unitName = std::nullopt) const
    {
        PosComboEditorRow copy = *this;
        copy.purchasePriceExcTax = purchasePriceExcTax.value_or(this->purchasePriceExcTax);
        copy.costKnown = this->costKnown || purchasePriceExcTax.has_value();
        copy.quantity = quantity.value_or(this->quantity);
        copy.unitId = unitId ? unitId : this->unitId;
        copy.unitName = unitName.value_or(this->unitName);
        return copy;
    }
};
