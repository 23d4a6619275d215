/*
 * Holds the product form's state from opening to release: it builds the text fields and list
 * models, loads the choices and, for an existing product, copies its data into the fields. onInit
 * binds the price listeners and starts loadInitialData, which fetches the lookups once and then
 * either hands over to loadEditData and fillFromEditData or sets a new product's defaults. A
 * drop-down passes an index to its select method, which maps it through the matching option list
 * to a setter. onClose sets m_closed and releases the fields, so code resuming after a wait must
 * check that the controller is alive and open before it touches them.
 */
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"

#include "app/data/models/pos/pos_json.h"
#include "app/data/repositories/pos/pos_product_management_repository.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_save_looks.h"
#include "kit/log.h"
#include "kit/property.h"

#include <QJSEngine>
#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcProductForm, "qalvorin.pos.product_form")

// An option's id as a branch or unit: an integer as it is, a text parsed, 0 otherwise.
int idOrZero(const kit::Json &id) { return int(pos::integer(id, 0)); }
// An option's id as a brand, category or tax: none when it does not parse.
std::optional<int> idOrNone(const kit::Json &id)
{
    const std::optional<qint64> parsed = pos::integerOrNone(id);
    return parsed ? std::optional<int>(int(*parsed)) : std::nullopt;
}

// The loaded data carries 64-bit ids and the form keeps int; an absent id stays absent and does
// not turn into 0.
std::optional<int> narrow(const std::optional<qint64> &value)
{
    return value ? std::optional<int>(int(*value)) : std::nullopt;
}

// No value becomes an invalid QVariant, the same value the "none" entry of the brand and category
// lists carries, so that Options::indexOf can match the two.
QVariant toVariant(const std::optional<int> &value) { return value ? QVariant(*value) : QVariant(); }

} // namespace

// ---- construction and release -----------------------------------------------------------

PosProductFormController::PosProductFormController(const QVariant &arguments)
    : m_repository(kit::Container::instance().find<PosProductManagementRepository>()),
      m_subBarcodes({{"field", [](kit::FormTextField *f) { return QVariant::fromValue(f); }}}),
      m_openingStock({
          {"locationId", [](const PosOpeningStockEditorRow &r) { return QVariant(r.locationId); }},
          {"locationName", [](const PosOpeningStockEditorRow &r) { return QVariant(r.locationName); }},
          {"quantity", [](const PosOpeningStockEditorRow &r) { return QVariant::fromValue(r.quantityController); }},
          {"purchasePrice", [](const PosOpeningStockEditorRow &r) { return QVariant::fromValue(r.purchasePriceController); }},
          {"lotNumber", [](const PosOpeningStockEditorRow &r) { return QVariant::fromValue(r.lotNumberController); }},
          {"expDate", [](const PosOpeningStockEditorRow &r) { return QVariant::fromValue(r.expDateController); }},
          {"mfgDate", [](const PosOpeningStockEditorRow &r) { return QVariant::fromValue(r.mfgDateController); }},
      }),
      m_groups({
          {"name", [](const PosProductVariationGroupInput &g) { return QVariant(g.name); }},
          {"valueCount", [](const PosProductVariationGroupInput &g) { return QVariant(int(g.variations.size())); }},
      }),
      m_searchResults({
          {"name", [](const PosProductModel &p) { return QVariant(productName(p)); }},
          {"sku", [](const PosProductModel &p) { return QVariant(productSku(p)); }},
      }),
      m_comboRows({
          {"name", [](const PosComboEditorRow &r) { return QVariant(r.name); }},
          {"sku", [](const PosComboEditorRow &r) { return QVariant(r.sku); }},
          {"unitIndex", [this](const PosComboEditorRow &r) { return QVariant(r.unitId ? m_unitOptions.indexOf(*r.unitId) : -1); }},
          {"unitName", [](const PosComboEditorRow &r) { return QVariant(r.unitName); }},
          {"quantityText", [](const PosComboEditorRow &r) { return QVariant(PosProductPricing::shortestText(r.quantity)); }},
          // A cost not known shows no number: the field waits for one.
          {"purchasePriceText",
           [](const PosComboEditorRow &r) { return QVariant(r.costKnown ? PosProductPricing::shortestText(r.purchasePriceExcTax) : QString()); }},
          {"lineTotalText",
           [](const PosComboEditorRow &r) {
               // A quantity of 3 at 2.5 shows "7.50"; an unknown cost shows "-", as the combo's
               // total does.
               return QVariant(r.costKnown ? PosProductPricing::formatDouble(r.quantity * r.purchasePriceExcTax) : QStringLiteral("-"));
           }},
          {"costKnown", [](const PosComboEditorRow &r) { return QVariant(r.costKnown); }},
          {"quantityError", [](const PosComboEditorRow &r) { return QVariant(r.quantityError); }},
          {"purchasePriceError", [](const PosComboEditorRow &r) { return QVariant(r.purchasePriceError); }},
      })
{
    // A missing or null product_id opens the form for a new product. One that does not parse is
    // logged and leads to the same, as m_isEditMode stays false.
    const QVariant productId = arguments.toMap().value(QStringLiteral("product_id"));
    if (productId.isValid() && !productId.isNull()) {
        bool ok = false;
        const qlonglong id = productId.toLongLong(&ok);
        if (ok) {
            m_isEditMode = true;
            m_productId = int(id);
        } else {
            KIT_LOG(lcProductForm, QStringLiteral("⚠️ product_id is not a number: ") + productId.toString());
        }
    }
    // The fields must exist before the connections further down, which dereference m_alertQuantity
    // and m_comboSearch.
    m_name = newField();
    m_nameEn = newField();
    m_sku = newField();
    m_alertQuantity = newField(QStringLiteral("0"));
    m_singleDpp = newField(QStringLiteral("0"));
    m_singleDppIncTax = newField(QStringLiteral("0"));
    m_singleProfit = newField(QStringLiteral("0"));
    m_singleDsp = newField(QStringLiteral("0"));
    m_singleDspIncTax = newField(QStringLiteral("0"));
    m_comboSearch = newField();
    m_comboPurchaseTotal = newField(QStringLiteral("0"));
    m_comboPurchaseIncTax = newField(QStringLiteral("0"));
    m_comboProfit = newField(QStringLiteral("0"));
    m_comboSell = newField(QStringLiteral("0"));
    m_comboSellIncTax = newField(QStringLiteral("0"));
    // The drop-down indexes are worked out from the option lists and the chosen ids together, so a
    // change on either side has to raise choicesChanged.
    for (auto changed : {&PosProductFormController::formDataChanged, &PosProductFormController::productTypeChanged,
                         &PosProductFormController::barcodeTypeChanged, &PosProductFormController::unitIdChanged,
                         &PosProductFormController::brandIdChanged, &PosProductFormController::categoryIdChanged,
                         &PosProductFormController::taxIdChanged})
        connect(this, changed, this, &PosProductFormController::choicesChanged);
    // Set on every edit, so an accepted text clears the earlier message. A blank text and 0 are
    // both taken here; only a text that is no number is refused.
    connect(m_alertQuantity, &kit::FormTextField::edited, this,
            [this](const QString &text) { m_alertQuantity->setError(PosProductPricing::quantityRefusal(text, false, true)); });
    // The search runs on every change of its text.
    connect(m_comboSearch, &kit::FormTextField::textChanged, this, [this] { searchComboProducts(m_comboSearch->text()); });
    // A save in doubt is looked for after a restart through these readers.
    product_save_looks::registerReaders();
    // The user's word on a save in doubt presses the save again, which settles it on that word.
    m_notice.setRetry([this]() { return m_closed || m_name->text().trimmed().isEmpty() ? ChangeNotice::nothingToPress() : saveProduct(); });
}

PosProductFormController::~PosProductFormController() = default;

void PosProductFormController::onInit()
{
    // Bound before the load starts, so the listeners are already live when loaded prices are
    // written into the fields. fillFromEditData raises the m_isApplying flags around those writes.
    bindSingleFieldListeners();
    bindComboFieldListeners();
    loadInitialData();
}

kit::FormTextField *PosProductFormController::newField(const QString &text)
{
    auto *field = new kit::FormTextField(text, this);
    // The controller is the field's parent and frees it at the latest with itself; C++ ownership
    // keeps the QML engine's garbage collector from deleting a field that was handed to a view.
    QJSEngine::setObjectOwnership(field, QJSEngine::CppOwnership);
    return field;
}

// Deferred, so that a view still bound to the field lets go of it first.
void PosProductFormController::disposeField(kit::FormTextField *field)
{
    if (!field)
        return;
    // The deletion happens later, from the event loop. Cutting the connections now keeps a late
    // signal of the field from running code on a form that has let go of it.
    field->disconnect(this);
    field->deleteLater();
}

// A row only points at its fields, so dropping it from the list frees nothing; call this first.
void PosProductFormController::disposeRow(const PosOpeningStockEditorRow &row)
{
    for (kit::FormTextField *field : {row.quantityController, row.purchasePriceController, row.lotNumberController,
                                      row.expDateController, row.mfgDateController})
        disposeField(field);
}

void PosProductFormController::onClose()
{
    if (m_closed)
        return;
    // Set before anything is released, so that whatever runs or resumes from here on turns back at
    // its m_closed test. A second call ends at the test above.
    m_closed = true;
    // Goes over the addresses of the members so that each one can be set to null after its field
    // is let go. A fixed field added to the constructor belongs in this list too.
    for (kit::FormTextField **field : {&m_name, &m_sku, &m_alertQuantity, &m_singleDpp, &m_singleDppIncTax, &m_singleProfit,
                                       &m_singleDsp, &m_singleDspIncTax, &m_comboSearch, &m_comboPurchaseTotal,
                                       &m_comboPurchaseIncTax, &m_comboProfit, &m_comboSell, &m_comboSellIncTax, &m_nameEn}) {
        disposeField(*field);
        *field = nullptr;
    }
    for (kit::FormTextField *field : m_subBarcodes.items())
        disposeField(field);
    m_subBarcodes.clear();
    // as_const keeps the loop from detaching the container, which would copy it if it were shared.
    for (const VariationFields &place : std::as_const(m_variationFields))
        for (kit::FormTextField *field : place)
            disposeField(field);
    m_variationFields.clear();
    for (const PosOpeningStockEditorRow &row : m_openingStock.items())
        disposeRow(row);
    m_openingStock.clear();
}

// ---- plain state --------------------------------------------------------------------------

void PosProductFormController::setStatusRequest(StatusRequest status)
{
    kit::assign(this, m_statusRequest, status, &PosProductFormController::statusRequestChanged);
}

// Like the other setters of a single value, this returns before the signal when nothing changes,
// so a view writing back what it was just shown sets nothing off.
void PosProductFormController::setSaveStatus(StatusRequest status)
{
    if (m_saveStatus == status)
        return;
    m_saveStatus = status;
    Q_EMIT saveStatusChanged();
}

void PosProductFormController::setBarcodeType(const QString &value)
{
    if (m_barcodeType == value)
        return;
    m_barcodeType = value;
    Q_EMIT barcodeTypeChanged();
}

void PosProductFormController::setUnitId(std::optional<int> value)
{
    if (m_unitId == value)
        return;
    m_unitId = value;
    Q_EMIT unitIdChanged();
}

void PosProductFormController::setBrandId(std::optional<int> value)
{
    if (m_brandId == value)
        return;
    m_brandId = value;
    Q_EMIT brandIdChanged();
}

void PosProductFormController::setCategoryId(std::optional<int> value)
{
    if (m_categoryId == value)
        return;
    m_categoryId = value;
    Q_EMIT categoryIdChanged();
}

void PosProductFormController::setTaxId(std::optional<int> value)
{
    if (m_taxId == value)
        return;
    m_taxId = value;
    Q_EMIT taxIdChanged();
    // Every price with tax depends on the rate, so the rules run again, and only after m_taxId
    // holds the new choice.
    rerunAllPriceRules();
}

void PosProductFormController::setEnableStock(bool value)
{
    if (m_enableStock == value)
        return;
    m_enableStock = value;
    Q_EMIT enableStockChanged();
}

void PosProductFormController::setNotForSelling(bool value)
{
    if (m_notForSelling == value)
        return;
    m_notForSelling = value;
    Q_EMIT notForSellingChanged();
}

void PosProductFormController::setSelectedLocationIds(QList<int> ids)
{
    // There is no comparison here: the signal goes out even for an equal list. The opening stock
    // rows are not touched either; callers bring them in line afterwards, as loadInitialData does.
    m_selectedLocationIds = std::move(ids);
    Q_EMIT selectedLocationIdsChanged();
}

QVariantList PosProductFormController::selectedLocationIdList() const
{
    QVariantList out;
    for (int id : m_selectedLocationIds)
        out << id;
    return out;
}

// ---- drop-downs -----------------------------------------------------------------------------

int PosProductFormController::Options::indexOf(const QVariant &value) const
{
    // Two invalid QVariants compare equal, which is how "no brand" finds its entry. The first
    // match wins, and -1 means that the value is not among the options.
    for (int i = 0; i < values.size(); ++i)
        if (values.at(i) == value)
            return i;
    return -1;
}

// Turns the lookups into lists of labels and values that belong together by index. The ids are
// converted to the form the matching member is compared in: text for the product and barcode
// types, int for units, and an int or nothing for taxes, brands and categories.
void PosProductFormController::applyFormData(PosProductFormData data)
{
    auto build = [](const QList<PosOptionItem> &items, auto value) {
        Options out;
        for (const PosOptionItem &item : items) {
            out.labels << item.name;
            out.values << value(item.id);
        }
        return out;
    };
    auto text = [](const kit::Json &id) { return QVariant(pos::textForm(id)); };
    auto zeroed = [](const kit::Json &id) { return QVariant(idOrZero(id)); };
    auto optional = [](const kit::Json &id) { return toVariant(idOrNone(id)); };
    m_productTypeOptions = build(data.productTypes, text);
    m_barcodeTypeOptions = build(data.barcodeTypes, text);
    m_unitOptions = build(data.units, zeroed);
    m_taxOptions = build(data.taxes, optional);
    // The label of the entry for no choice. It goes to the front of both labels and values, since
    // adding it to one alone would shift every later choice by one. Units and taxes get no such
    // entry.
    const QString none = QStringLiteral("بدون");
    m_brandOptions = build(data.brands, optional);
    m_brandOptions.labels.prepend(none);
    m_brandOptions.values.prepend(QVariant());
    m_categoryOptions = build(data.categories, optional);
    m_categoryOptions.labels.prepend(none);
    m_categoryOptions.values.prepend(QVariant());
    // Moved only after the lists above have been built from it, and signalled last, so that a
    // listener finds the lists and m_formData already in step.
    m_formData = std::move(data);
    Q_EMIT formDataChanged();
}

int PosProductFormController::productTypeIndex() const { return m_productTypeOptions.indexOf(m_productType); }
int PosProductFormController::barcodeTypeIndex() const
{
    return m_barcodeType.isEmpty() ? -1 : m_barcodeTypeOptions.indexOf(m_barcodeType);
}
int PosProductFormController::unitIndex() const { return m_unitId ? m_unitOptions.indexOf(*m_unitId) : -1; }
// Unlike the unit and the tax, which give -1 when unset, an unset brand is looked up too and finds
// the "none" entry at index 0. Before the lookups are loaded the list is empty and the result is
// -1.
int PosProductFormController::brandIndex() const { return m_brandOptions.indexOf(toVariant(m_brandId)); }
int PosProductFormController::categoryIndex() const { return m_categoryOptions.indexOf(toVariant(m_categoryId)); }
int PosProductFormController::taxIndex() const { return m_taxId ? m_taxOptions.indexOf(*m_taxId) : -1; }

QVariantList PosProductFormController::locationOptions() const
{
    QVariantList out;
    if (m_formData)
        for (const PosOptionItem &item : m_formData->businessLocations)
            out << QVariantMap{{QStringLiteral("id"), idOrZero(item.id)}, {QStringLiteral("name"), item.name}};
    return out;
}

void PosProductFormController::selectProductType(int index)
{
    // An index outside the list, such as the -1 of a drop-down with nothing selected, leaves the
    // choice as it is; the other select methods do the same.
    if (index >= 0 && index < m_productTypeOptions.values.size())
        setProductType(m_productTypeOptions.values.at(index).toString());
}

void PosProductFormController::selectBarcodeType(int index)
{
    if (index >= 0 && index < m_barcodeTypeOptions.values.size())
        setBarcodeType(m_barcodeTypeOptions.values.at(index).toString());
}

void PosProductFormController::selectUnit(int index)
{
    if (index >= 0 && index < m_unitOptions.values.size())
        setUnitId(m_unitOptions.values.at(index).toInt());
}

namespace {
// toInt() on the invalid value of the "none" entry would give 0 and set an id of 0; this keeps it
// as no choice.
std::optional<int> optionalInt(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? std::optional<int>(value.toInt()) : std::nullopt;
}
} // namespace

void PosProductFormController::selectBrand(int index)
{
    if (index >= 0 && index < m_brandOptions.values.size())
        setBrandId(optionalInt(m_brandOptions.values.at(index)));
}

void PosProductFormController::selectCategory(int index)
{
    if (index >= 0 && index < m_categoryOptions.values.size())
        setCategoryId(optionalInt(m_categoryOptions.values.at(index)));
}

void PosProductFormController::selectTax(int index)
{
    if (index >= 0 && index < m_taxOptions.values.size())
        setTaxId(optionalInt(m_taxOptions.values.at(index)));
}

// ---- loading --------------------------------------------------------------------------------

void PosProductFormController::retryLoad()
{
    if (m_statusRequest != StatusRequest::loading)
        loadInitialData();
}

QCoro::Task<void> PosProductFormController::loadInitialData()
{
    // The m_loading test turns away a second call while the first is still waiting, so two loads
    // cannot fill the form over each other.
    if (m_closed || m_loading)
        co_return;
    if (!m_repository) {
        KIT_LOG(lcProductForm, QStringLiteral("❌ PosProductManagementRepository is not registered"));
        setStatusRequest(StatusRequest::failure);
        co_return;
    }
    // Set before the first wait and cleared on each way out that leaves the form open; a way out
    // without clearing it would block every retry.
    m_loading = true;
    setStatusRequest(StatusRequest::loading);
    QPointer<PosProductFormController> self(this);
    // A copy: the request outlives a release of the registered repository.
    const PosProductManagementRepository repository = *m_repository;

    // After a failed product load the lookups are already here.
    if (!m_formData) {
        Result<PosProductFormData> result = co_await repository.getFormData();
        // self comes first in the test, because m_closed may not be read once the controller is
        // gone. A closed form takes no result and reports no status.
        if (!self || m_closed)
            co_return;
        if (result.isFailure()) {
            // Cleared before the status changes, so that a retry started from that signal is not
            // turned away.
            m_loading = false;
            setStatusRequest(result.failure());
            co_return;
        }
        PosProductFormData data = std::move(result).value();
        // The defaults are read before data is moved into applyFormData. Since this block runs
        // only while m_formData is empty, a retry after a failed product load does not set them
        // again.
        setBarcodeType(data.barcodeDefault);
        setUnitId(narrow(data.settings.defaultUnit));
        applyFormData(std::move(data));
    }

    if (m_isEditMode && m_productId) {
        co_await loadEditData(*m_productId);
        // loadEditData has already set the status, for success and failure alike. Only the
        // controller's life is tested here, since clearing the flag does no harm on a closed form.
        if (self)
            m_loading = false;
        co_return;
    }

    // The form offers at least one sub-barcode field, even if it stays blank.
    if (m_subBarcodes.isEmpty())
        addSubBarcodeField();
    // A new product starts out assigned to all branches; an id that does not parse reads as 0 and
    // is passed over.
    QList<int> all;
    for (const PosOptionItem &location : m_formData->businessLocations)
        if (const int id = idOrZero(location.id); id != 0)
            all << id;
    setSelectedLocationIds(all);
    // Must follow the line above, as the rows are matched to the ids just selected.
    syncOpeningStockRowsWithSelectedLocations();
    m_loading = false;
    setStatusRequest(StatusRequest::success);
    recalculateSingleFromCurrentState();
    recalculateComboFromCurrentState();
    syncAllVariationControllersFromModel();
}

// Loads one product and reports the outcome through the status, leaving m_loading to
// loadInitialData, which awaits it.
QCoro::Task<void> PosProductFormController::loadEditData(int productId)
{
    QPointer<PosProductFormController> self(this);
    const PosProductManagementRepository repository = *m_repository;
    Result<PosProductEditData> result = co_await repository.getEditData(productId);
    if (!self || m_closed)
        co_return;
    if (result.isFailure()) {
        KIT_LOG(lcProductForm, QStringLiteral("❌ Product ") + QString::number(productId) + QStringLiteral(" did not load: ")
                               + statusText(result.failure()));
        setStatusRequest(result.failure());
        co_return;
    }
    // Stored before the fill, because fillFromEditData works on a reference into m_editData; it
    // must not be replaced while that runs. The success status comes last, when the fields already
    // hold the product.
    m_editData = std::move(result).value();
    Q_EMIT editDataChanged();
    fillFromEditData(m_editData->product);
    setStatusRequest(StatusRequest::success);
}

// Copies a loaded product into the form. The order matters: setTaxId reruns the price rules, so
// the tax goes in before the loaded prices, which are then written over whatever the rules left in
// the fields.
void PosProductFormController::fillFromEditData(const PosEditableProduct &product)
{
    using PosProductPricing::shortestText;
    m_name->setText(product.name);
    m_nameEn->setText(product.nameEn.value_or(QString()));
    m_sku->setText(product.sku);
    // The shortest exact text is used for loaded numbers, so that a value such as 2.125 is not cut
    // to two decimals by merely opening and saving the product.
    m_alertQuantity->setText(shortestText(product.alertQuantity));
    if (m_productType != product.type) {
        // Written directly and signalled here, not through setProductType, which is the way a
        // choice in the drop-down takes.
        m_productType = product.type;
        Q_EMIT productTypeChanged();
    }
    setBarcodeType(product.barcodeType);
    setUnitId(int(product.unitId));
    setBrandId(narrow(product.brandId));
    setCategoryId(narrow(product.categoryId));
    m_subCategoryId = narrow(product.subCategoryId);
    setTaxId(narrow(product.tax));
    setEnableStock(product.enableStock);
    setNotForSelling(product.notForSelling);

    QList<int> locations;
    for (qint64 id : product.productLocations)
        locations << int(id);
    setSelectedLocationIds(locations);
    // The opening stock rows come from the product's own data here, not from
    // syncOpeningStockRowsWithSelectedLocations as for a new product.
    loadOpeningStockFromEditData(product);

    // Fields from before this fill are let go before the list is cleared; afterwards nothing would
    // point at them and they would linger until the controller goes.
    for (kit::FormTextField *field : m_subBarcodes.items())
        disposeField(field);
    m_subBarcodes.clear();
    for (const QString &barcode : product.subBarcodes)
        m_subBarcodes.append(newField(barcode));
    if (m_subBarcodes.isEmpty())
        addSubBarcodeField();

    if (product.single) {
        const PosSinglePricingData &single = *product.single;
        // Marks the five writes as loaded values, not typing. Each is a price of its own from the
        // server, and a rule set off by the first would work with the old texts of the others.
        m_isApplyingSingle = true;
        m_singleDpp->setText(shortestText(single.singleDpp));
        m_singleDppIncTax->setText(shortestText(single.singleDppIncTax));
        m_singleProfit->setText(shortestText(single.profitPercent));
        m_singleDsp->setText(shortestText(single.singleDsp));
        m_singleDspIncTax->setText(shortestText(single.singleDspIncTax));
        m_isApplyingSingle = false;
    }

    // The groups must be in place before the next call, which takes the variation fields' values
    // from them.
    m_groups.assign(product.productVariations);
    syncAllVariationControllersFromModel();

    QList<PosComboEditorRow> rows;
    if (product.combo) {
        // Fetched once for the whole loop, as each call looks the catalogue up and hands back a
        // list of its own.
        const QList<PosProductModel> catalogue = availableProducts();
        for (const PosComboCompositionItem &entry : product.combo->composition) {
            std::optional<PosProductModel> match;
            for (const PosProductModel &candidate : catalogue)
                if (candidate.variationId == entry.variationId) {
                    match = candidate;
                    break;
                }
            PosComboEditorRow row;
            row.variationId = int(entry.variationId);
            row.name = productName(match);
            // A component the catalogue does not hold still gets a row, named by its id, for
            // example "Variation 57", so that it is not lost on saving.
            if (row.name.isEmpty())
                row.name = QStringLiteral("Variation ") + QString::number(entry.variationId);
            row.sku = productSku(match);
            // The unit stored with the component wins; the product's own unit only fills in when
            // there is none.
            row.unitId = entry.unitId ? narrow(entry.unitId) : (match ? productUnitId(*match) : std::nullopt);
            row.unitName = unitNameById(narrow(entry.unitId));
            // Reached when the component has no unit of its own or its id is not among the loaded
            // units.
            if (row.unitName.isEmpty() && match)
                row.unitName = productUnitName(*match);
            row.quantity = entry.quantity;
            // Only the catalogue knows a component's cost; a 0 there means it sent none.
            row.purchasePriceExcTax = match ? productCost(*match) : 0;
            // One row with an unknown cost is enough for comboItemsPurchaseTotalText to show "-"
            // and for comboCostNotice to give its message.
            row.costKnown = row.purchasePriceExcTax > 0;
            rows << row;
        }
    }
    // Assigned for other product types too, where rows is empty, so that no components of an
    // earlier fill remain.
    m_comboRows.assign(rows);
    m_comboRuleWaiting.reset();
    comboRowsChanged();

    if (product.combo) {
        const PosComboPricingData &combo = *product.combo;
        m_isApplyingCombo = true;
        // This is the total the server sent, not the sum of the rows above, which may lack costs.
        // The flag around these writes has the same purpose as the one for the single prices.
        m_comboPurchaseTotal->setText(shortestText(combo.itemLevelPurchasePriceTotal));
        m_comboPurchaseIncTax->setText(shortestText(combo.purchasePriceIncTax));
        m_comboProfit->setText(shortestText(combo.profitPercent));
        m_comboSell->setText(shortestText(combo.sellingPrice));
        m_comboSellIncTax->setText(shortestText(combo.sellingPriceIncTax));
        m_isApplyingCombo = false;
    }

    // The combo's prices stay as the server holds them: worked out again here they would
    // follow whatever costs this till happens to know (none without its catalogue), and an
    // untouched save would change them. Any change of the combo works them out again.
    recalculateSingleFromCurrentState();
    syncAllVariationControllersFromModel();
}
