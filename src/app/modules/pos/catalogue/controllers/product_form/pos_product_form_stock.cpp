// The product form's branches, sub-barcodes and opening stock.
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"

#include <QSet>

// Keeps opening stock rows in line with the chosen branches, manages the sub-barcode fields and
// turns the rows into the list the save sends. A change of branches goes through the sync, which
// adds the missing rows and disposes those of branches no longer chosen. Loading a product
// replaces the rows and then runs the same sync, so the chosen branches must be set before it or
// the loaded rows are dropped again.
void PosProductFormController::toggleLocation(int locationId)
{
    QList<int> ids = m_selectedLocationIds;
    if (const qsizetype at = ids.indexOf(locationId); at >= 0)
        ids.removeAt(at);
    else
        ids.append(locationId);
    setSelectedLocationIds(ids);
    syncOpeningStockRowsWithSelectedLocations();
}

// Without form data, or for a branch not in it, the label is built from the id, so a row still has
// a name to show.
QString PosProductFormController::locationNameById(int locationId) const
{
    if (m_formData)
        for (const PosOptionItem &location : m_formData->businessLocations)
            if (pos::integer(location.id, 0) == locationId)
                return location.name;
    return QStringLiteral("فرع #") + QString::number(locationId);
}

void PosProductFormController::checkStockRow(const PosOpeningStockEditorRow &row)
{
    // A quantity left blank is no stock; a price is needed whatever the quantity.
    row.quantityController->setError(PosProductPricing::quantityRefusal(row.quantityController->text(), false, true));
    row.purchasePriceController->setError(PosProductPricing::priceRefusal(row.purchasePriceController->text()));
}

void PosProductFormController::appendStockRow(const PosOpeningStockEditorRow &row)
{
    // The lambda holds a copy of the row, because the caller's row is a local that is gone by the
    // time of an edit. The copied field pointers stay valid when the list moves its rows.
    for (kit::FormTextField *field : {row.quantityController, row.purchasePriceController})
        connect(field, &kit::FormTextField::edited, this, [this, row] { checkStockRow(row); });
    // Checked at once, so that a prefilled or loaded value that is refused shows its error before
    // any edit.
    checkStockRow(row);
    m_openingStock.append(row);
}

void PosProductFormController::syncOpeningStockRowsWithSelectedLocations()
{
    if (m_closed)
        return;
    QSet<int> withRow;
    for (const PosOpeningStockEditorRow &row : m_openingStock.items())
        withRow.insert(row.locationId);
    const QSet<int> selected(m_selectedLocationIds.cbegin(), m_selectedLocationIds.cend());

    // Only a starting value for new rows: rows that already exist keep their own price.
    const QString purchase = m_singleDpp->text().trimmed();
    for (int id : m_selectedLocationIds) {
        if (withRow.contains(id))
            continue;
        // Marked at once, so an id that stands twice in the selection still gets a single row.
        withRow.insert(id);
        PosOpeningStockEditorRow row;
        row.locationId = id;
        row.locationName = locationNameById(id);
        row.quantityController = newField(QStringLiteral("0"));
        row.purchasePriceController = newField(purchase.isEmpty() ? QStringLiteral("0") : purchase);
        row.lotNumberController = newField();
        row.expDateController = newField();
        row.mfgDateController = newField();
        appendStockRow(row);
    }
    // Goes from the last row down because a removal shifts the rows after it. With rows 0 to 3,
    // removing row 2 moves row 3 into its place, already checked, and the loop goes on with row 1.
    for (int i = int(m_openingStock.items().size()) - 1; i >= 0; --i) {
        // A copy, not a reference: the list's own element is gone after removeAt, and disposeRow
        // still needs the field pointers.
        const PosOpeningStockEditorRow row = m_openingStock.at(i);
        if (selected.contains(row.locationId))
            continue;
        m_openingStock.removeAt(i);
        disposeRow(row);
    }
}

void PosProductFormController::loadOpeningStockFromEditData(const PosEditableProduct &product)
{
    using PosProductPricing::wholeOrTwoDecimals;
    // The fields are disposed while the list still holds their pointers; clearing it first would
    // lose them.
    for (const PosOpeningStockEditorRow &row : m_openingStock.items())
        disposeRow(row);
    m_openingStock.clear();
    for (const PosOpeningStockItem &entry : product.openingStock) {
        PosOpeningStockEditorRow row;
        row.locationId = int(entry.locationId);
        row.locationName = locationNameById(row.locationId);
        row.quantityController = newField(wholeOrTwoDecimals(entry.quantity));
        row.purchasePriceController = newField(wholeOrTwoDecimals(entry.purchasePrice));
        row.lotNumberController = newField(entry.lotNumber.value_or(QString()));
        row.expDateController = newField(entry.expDate.value_or(QString()));
        row.mfgDateController = newField(entry.mfgDate.value_or(QString()));
        appendStockRow(row);
    }
    // Branches chosen but without loaded stock get a row here, starting at quantity 0.
    syncOpeningStockRowsWithSelectedLocations();
}

QList<PosOpeningStockItem> PosProductFormController::buildOpeningStockPayload() const
{
    // Blank text becomes no value instead of an empty string; other text, dates included, goes as
    // typed apart from outer spaces.
    auto textOrNone = [](const kit::FormTextField *field) -> std::optional<QString> {
        const QString text = field->text().trimmed();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    QList<PosOpeningStockItem> out;
    for (const PosOpeningStockEditorRow &row : m_openingStock.items()) {
        PosOpeningStockItem item;
        item.locationId = row.locationId;
        // Only stock that is there: a quantity above 0 (a blank one is none). Saving refuses
        // a quantity or a price that cannot be read before this.
        const std::optional<double> quantity = PosProductPricing::readNumber(row.quantityController->text());
        const std::optional<double> price = PosProductPricing::readNumber(row.purchasePriceController->text());
        // Rows with quantities 3, 0 and blank, all with a readable price, send one item, the
        // first. The negated comparison also skips a NaN.
        if (!quantity || !(*quantity > 0) || !price)
            continue;
        item.quantity = *quantity;
        item.purchasePrice = *price;
        item.lotNumber = textOrNone(row.lotNumberController);
        item.expDate = textOrNone(row.expDateController);
        item.mfgDate = textOrNone(row.mfgDateController);
        out << item;
    }
    return out;
}

void PosProductFormController::addSubBarcodeField()
{
    if (!m_closed)
        m_subBarcodes.append(newField());
}

void PosProductFormController::removeSubBarcodeField(int index)
{
    if (m_closed || index < 0 || index >= m_subBarcodes.items().size())
        return;
    // The last field stays, emptied.
    if (m_subBarcodes.items().size() == 1) {
        m_subBarcodes.at(0)->clear();
        return;
    }
    // The pointer is taken before the removal, after which the index belongs to the next field or
    // to none.
    kit::FormTextField *field = m_subBarcodes.at(index);
    m_subBarcodes.removeAt(index);
    disposeField(field);
}
