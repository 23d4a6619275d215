#pragma once
// The product form: creates or edits one single, variable or combo product with its prices,
// taxes, branches, sub-barcodes and opening stock. Every field is a FormTextField owned here;
// the view shows them and forwards what the person types. Price fields re-derive the linked
// prices as they change (PosProductPricing); variation values keep their prices in the model
// and their fields mirror them by position ("group-value-field").
#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/pos/pos_product_management_model.h"
#include "app/data/models/pos/pos_product_model.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_rows.h"
#include "app/modules/pos/catalogue/controllers/pos_product_pricing.h"
#include "kit/container.h"
#include "kit/form_text_field.h"
#include "kit/list_model.h"

#include <QHash>
#include <array>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class PosProductManagementRepository;

class PosProductFormController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the product form's binding")
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY statusRequestChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest saveStatus READ saveStatus NOTIFY saveStatusChanged)
    Q_PROPERTY(bool hasFormData READ hasFormData NOTIFY formDataChanged)
    Q_PROPERTY(bool isEditMode READ isEditMode CONSTANT)
    Q_PROPERTY(QVariant productId READ productIdValue CONSTANT)
    Q_PROPERTY(bool productLoaded READ productLoaded NOTIFY editDataChanged)
    Q_PROPERTY(QString productType READ productType NOTIFY productTypeChanged)
    Q_PROPERTY(bool enableStock READ enableStock WRITE setEnableStock NOTIFY enableStockChanged)
    Q_PROPERTY(bool notForSelling READ notForSelling WRITE setNotForSelling NOTIFY notForSellingChanged)
    Q_PROPERTY(QVariantList selectedLocationIds READ selectedLocationIdList NOTIFY selectedLocationIdsChanged)

    // The lookups of the drop-downs: labels in the server's order and the chosen entry.
    Q_PROPERTY(QStringList productTypeOptions READ productTypeOptions NOTIFY formDataChanged)
    Q_PROPERTY(int productTypeIndex READ productTypeIndex NOTIFY choicesChanged)
    Q_PROPERTY(QStringList barcodeTypeOptions READ barcodeTypeOptions NOTIFY formDataChanged)
    Q_PROPERTY(int barcodeTypeIndex READ barcodeTypeIndex NOTIFY choicesChanged)
    Q_PROPERTY(QStringList unitOptions READ unitOptions NOTIFY formDataChanged)
    Q_PROPERTY(int unitIndex READ unitIndex NOTIFY choicesChanged)
    Q_PROPERTY(QStringList brandOptions READ brandOptions NOTIFY formDataChanged)
    Q_PROPERTY(int brandIndex READ brandIndex NOTIFY choicesChanged)
    Q_PROPERTY(QStringList categoryOptions READ categoryOptions NOTIFY formDataChanged)
    Q_PROPERTY(int categoryIndex READ categoryIndex NOTIFY choicesChanged)
    Q_PROPERTY(QStringList taxOptions READ taxOptions NOTIFY formDataChanged)
    Q_PROPERTY(int taxIndex READ taxIndex NOTIFY choicesChanged)
    // Branches: [{id, name}] in the server's order.
    Q_PROPERTY(QVariantList locationOptions READ locationOptions NOTIFY formDataChanged)

    Q_PROPERTY(kit::FormTextField *nameController READ nameController CONSTANT)
    Q_PROPERTY(kit::FormTextField *nameEnController READ nameEnController CONSTANT)
    Q_PROPERTY(kit::FormTextField *skuController READ skuController CONSTANT)
    Q_PROPERTY(kit::FormTextField *alertQuantityController READ alertQuantityController CONSTANT)
    Q_PROPERTY(kit::FormTextField *singleDppController READ singleDppController CONSTANT)
    Q_PROPERTY(kit::FormTextField *singleDppIncTaxController READ singleDppIncTaxController CONSTANT)
    Q_PROPERTY(kit::FormTextField *singleProfitController READ singleProfitController CONSTANT)
    Q_PROPERTY(kit::FormTextField *singleDspController READ singleDspController CONSTANT)
    Q_PROPERTY(kit::FormTextField *singleDspIncTaxController READ singleDspIncTaxController CONSTANT)
    Q_PROPERTY(kit::FormTextField *comboSearchController READ comboSearchController CONSTANT)
    Q_PROPERTY(kit::FormTextField *comboProfitController READ comboProfitController CONSTANT)
    Q_PROPERTY(kit::FormTextField *comboSellController READ comboSellController CONSTANT)
    Q_PROPERTY(kit::FormTextField *comboSellIncTaxController READ comboSellIncTaxController CONSTANT)

    // Rows: "field" (a FormTextField).
    Q_PROPERTY(kit::ListModelBase *subBarcodeControllers READ subBarcodeModel CONSTANT)
    // Rows: "locationId", "locationName", "quantity", "purchasePrice", "lotNumber", "expDate", "mfgDate".
    Q_PROPERTY(kit::ListModelBase *openingStockRows READ openingStockModel CONSTANT)
    // Rows: "name", "valueCount".
    Q_PROPERTY(kit::ListModelBase *variationGroups READ variationGroupModel CONSTANT)
    // Rows: "name", "sku".
    Q_PROPERTY(kit::ListModelBase *comboSearchResults READ comboSearchModel CONSTANT)
    // Rows: "name", "sku", "unitIndex" (in unitOptions), "unitName", "quantityText", "purchasePriceText",
    // "lineTotalText", "quantityError", "purchasePriceError" (what is refused about the text
    // last typed into the row's field, a translation key).
    Q_PROPERTY(kit::ListModelBase *comboRows READ comboRowModel CONSTANT)
    Q_PROPERTY(QString comboItemsPurchaseTotalText READ comboItemsPurchaseTotalText NOTIFY comboTotalChanged)
    // A translation key while a component's cost is not known (its row asks for a price and
    // the combo's prices stay as loaded); "" otherwise.
    Q_PROPERTY(QString comboCostNotice READ comboCostNotice NOTIFY comboTotalChanged)
    // A product save in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)

public:
    ChangeNotice *changeNotice() { return &m_notice; }
    // `arguments`: the route's argument; a map whose "product_id" is set opens the product
    // for editing.
    explicit PosProductFormController(const QVariant &arguments = {});
    ~PosProductFormController() override;

    void onInit() override;
    // Releases every field; work still under way afterwards changes nothing.
    void onClose() override;

    // ---- state --------------------------------------------------------------------------
    StatusRequest statusRequest() const { return m_statusRequest; }
    StatusRequest saveStatus() const { return m_saveStatus; }
    const std::optional<PosProductFormData> &formData() const { return m_formData; }
    bool hasFormData() const { return m_formData.has_value(); }
    const std::optional<PosProductEditData> &editData() const { return m_editData; }
    bool productLoaded() const { return m_editData.has_value(); }
    bool isEditMode() const { return m_isEditMode; }
    std::optional<int> productId() const { return m_productId; }
    QString productType() const { return m_productType; }
    QString barcodeType() const { return m_barcodeType; }
    std::optional<int> unitId() const { return m_unitId; }
    std::optional<int> brandId() const { return m_brandId; }
    std::optional<int> categoryId() const { return m_categoryId; }
    std::optional<int> subCategoryId() const { return m_subCategoryId; }
    std::optional<int> taxId() const { return m_taxId; }
    const QList<int> &selectedLocationIds() const { return m_selectedLocationIds; }
    bool enableStock() const { return m_enableStock; }
    bool notForSelling() const { return m_notForSelling; }

    void setBarcodeType(const QString &value);
    void setUnitId(std::optional<int> value);
    void setBrandId(std::optional<int> value);
    void setCategoryId(std::optional<int> value);
    // A change re-runs every price rule once.
    void setTaxId(std::optional<int> value);
    void setEnableStock(bool value);
    void setNotForSelling(bool value);

    kit::FormTextField *nameController() const { return m_name; }
    kit::FormTextField *nameEnController() const { return m_nameEn; }
    kit::FormTextField *skuController() const { return m_sku; }
    kit::FormTextField *alertQuantityController() const { return m_alertQuantity; }
    kit::FormTextField *singleDppController() const { return m_singleDpp; }
    kit::FormTextField *singleDppIncTaxController() const { return m_singleDppIncTax; }
    kit::FormTextField *singleProfitController() const { return m_singleProfit; }
    kit::FormTextField *singleDspController() const { return m_singleDsp; }
    kit::FormTextField *singleDspIncTaxController() const { return m_singleDspIncTax; }
    kit::FormTextField *comboSearchController() const { return m_comboSearch; }
    kit::FormTextField *comboPurchaseTotalController() const { return m_comboPurchaseTotal; }
    kit::FormTextField *comboPurchaseIncTaxController() const { return m_comboPurchaseIncTax; }
    kit::FormTextField *comboProfitController() const { return m_comboProfit; }
    kit::FormTextField *comboSellController() const { return m_comboSell; }
    kit::FormTextField *comboSellIncTaxController() const { return m_comboSellIncTax; }

    QList<kit::FormTextField *> subBarcodeControllers() const { return m_subBarcodes.items(); }
    const QList<PosOpeningStockEditorRow> &openingStockRows() const { return m_openingStock.items(); }
    const QList<PosProductVariationGroupInput> &variationGroups() const { return m_groups.items(); }
    const QList<PosProductModel> &comboSearchResults() const { return m_searchResults.items(); }
    const QList<PosComboEditorRow> &comboRows() const { return m_comboRows.items(); }
    // Σ quantity × purchase price without tax over the components, in row order.
    double comboItemsPurchaseTotal() const;
    // Whether every component's cost is known, so that the combo's prices can be worked out.
    bool comboCostsKnown() const;
    QString comboCostNotice() const;

    // ---- loading ------------------------------------------------------------------------
    // The lookups and, when editing, the product. Completes when both are applied or failed.
    QCoro::Task<void> loadInitialData();
    // After a failed load: loads again what is missing.
    Q_INVOKABLE void retryLoad();
    // The lookups the drop-downs, branches, units and tax rates read.
    void applyFormData(PosProductFormData data);

    // ---- type and prices ----------------------------------------------------------------
    Q_INVOKABLE void setProductType(const QString &type);
    // The selected tax's rate in percent; 0 without a tax, form data or rate entry.
    double selectedTaxRate() const;

    // ---- branches, sub-barcodes, opening stock ------------------------------------------
    Q_INVOKABLE void toggleLocation(int locationId);
    void syncOpeningStockRowsWithSelectedLocations();
    void loadOpeningStockFromEditData(const PosEditableProduct &product);
    // The rows with a quantity above 0, as the request sends them.
    QList<PosOpeningStockItem> buildOpeningStockPayload() const;
    Q_INVOKABLE void addSubBarcodeField();
    Q_INVOKABLE void removeSubBarcodeField(int index);

    // ---- variations ---------------------------------------------------------------------
    Q_INVOKABLE void addVariableGroup();
    Q_INVOKABLE void removeVariableGroup(int group);
    Q_INVOKABLE void updateVariableGroupName(int group, const QString &name);
    Q_INVOKABLE void addVariationValue(int group);
    Q_INVOKABLE void removeVariationValue(int group, int value);
    void updateVariationPurchaseInclusive(int group, int value, double number);
    void updateVariationProfitPercent(int group, int value, double number);
    void updateVariationSellExclusive(int group, int value, double number);
    void updateVariationSellInclusive(int group, int value, double number);
    // Stores the value at its place and rewrites its other fields (not `field`).
    void updateVariationValue(int group, int value, const PosProductVariationValueInput &input, const QString &field);
    // Every value's derived prices again at the current rate (profit and purchase kept).
    void recalculateAllVariationValues();
    // The fields of one value, made when first asked for; nullptr for a place that does
    // not exist.
    Q_INVOKABLE kit::FormTextField *variationValueController(int group, int value);
    Q_INVOKABLE kit::FormTextField *variationSubSkuController(int group, int value);
    Q_INVOKABLE kit::FormTextField *variationPurchaseIncTaxController(int group, int value);
    Q_INVOKABLE kit::FormTextField *variationProfitController(int group, int value);
    Q_INVOKABLE kit::FormTextField *variationSellController(int group, int value);
    Q_INVOKABLE kit::FormTextField *variationSellIncTaxController(int group, int value);
    // "1-2-sell": the selling price field of value 2 of group 1.
    static QString variationFieldKey(int group, int value, const QString &field);

    // ---- combo --------------------------------------------------------------------------
    Q_INVOKABLE void searchComboProducts(const QString &text);
    // Adds the catalogue product as a component, or one more of it when it is one already.
    QCoro::Task<void> addComboProduct(PosProductModel product);
    Q_INVOKABLE void addComboSearchResult(int index);
    Q_INVOKABLE void removeComboRow(int index);
    void updateComboRowQuantity(int index, double quantity);
    void updateComboRowPurchasePrice(int index, double price);
    Q_INVOKABLE void updateComboRowUnit(int index, const QVariant &unitId);
    // The view's row fields: the typed text, read as the row's number. A text that is no
    // number, a quantity not above 0 or a price below 0 is refused on the row, which keeps
    // the number in force.
    Q_INVOKABLE void editComboRowQuantity(int index, const QString &text);
    Q_INVOKABLE void editComboRowPurchasePrice(int index, const QString &text);
    Q_INVOKABLE void selectComboRowUnit(int index, int optionIndex);

    static QString productName(const std::optional<PosProductModel> &product);
    static QString productSku(const std::optional<PosProductModel> &product);

    // ---- saving -------------------------------------------------------------------------
    // Checks, sends and reports; a call while one runs is ignored.
    QCoro::Task<void> saveProduct();
    Q_INVOKABLE void save();
    PosProductSaveRequest buildRequest() const;

    // ---- the view's drop-downs ----------------------------------------------------------
    QStringList productTypeOptions() const { return m_productTypeOptions.labels; }
    int productTypeIndex() const;
    QStringList barcodeTypeOptions() const { return m_barcodeTypeOptions.labels; }
    int barcodeTypeIndex() const;
    QStringList unitOptions() const { return m_unitOptions.labels; }
    int unitIndex() const;
    QStringList brandOptions() const { return m_brandOptions.labels; }
    int brandIndex() const;
    QStringList categoryOptions() const { return m_categoryOptions.labels; }
    int categoryIndex() const;
    QStringList taxOptions() const { return m_taxOptions.labels; }
    int taxIndex() const;
    QVariantList locationOptions() const;
    Q_INVOKABLE void selectProductType(int index);
    Q_INVOKABLE void selectBarcodeType(int index);
    Q_INVOKABLE void selectUnit(int index);
    Q_INVOKABLE void selectBrand(int index);
    Q_INVOKABLE void selectCategory(int index);
    Q_INVOKABLE void selectTax(int index);

    QVariant productIdValue() const { return m_productId ? QVariant(*m_productId) : QVariant(); }
    QVariantList selectedLocationIdList() const;
    kit::ListModelBase *subBarcodeModel() { return &m_subBarcodes; }
    kit::ListModelBase *openingStockModel() { return &m_openingStock; }
    kit::ListModelBase *variationGroupModel() { return &m_groups; }
    kit::ListModelBase *comboSearchModel() { return &m_searchResults; }
    kit::ListModelBase *comboRowModel() { return &m_comboRows; }
    QString comboItemsPurchaseTotalText() const;

Q_SIGNALS:
    void statusRequestChanged();
    void saveStatusChanged();
    void formDataChanged();
    void editDataChanged();
    void productTypeChanged();
    void barcodeTypeChanged();
    void unitIdChanged();
    void brandIdChanged();
    void categoryIdChanged();
    void taxIdChanged();
    void enableStockChanged();
    void notForSellingChanged();
    void selectedLocationIdsChanged();
    void comboTotalChanged();
    // The lookups or any chosen option changed: the drop-downs' entries to show.
    void choicesChanged();

private:
    // A drop-down's entries: what each shows and the value it stands for.
    struct Options {
        QStringList labels;
        QList<QVariant> values;
        int indexOf(const QVariant &value) const;
    };

    kit::FormTextField *newField(const QString &text = {});
    void disposeField(kit::FormTextField *field);
    void disposeRow(const PosOpeningStockEditorRow &row);
    // The row's quantity and price fields told what is refused about their texts.
    static void checkStockRow(const PosOpeningStockEditorRow &row);
    // Appends the row; its quantity and price are checked as they are typed.
    void appendStockRow(const PosOpeningStockEditorRow &row);
    bool alive() const { return !m_closed; }

    void setStatusRequest(StatusRequest status);
    void setSaveStatus(StatusRequest status);
    void setSelectedLocationIds(QList<int> ids);
    QCoro::Task<void> loadEditData(int productId);
    void fillFromEditData(const PosEditableProduct &product);
    QString locationNameById(int locationId) const;

    // Single and combo prices.
    void bindSingleFieldListeners();
    void bindComboFieldListeners();
    void runSingleRule(PosProductPricing::PriceField edited);
    void runComboRule(PosProductPricing::PriceField edited);
    void recalculateSingleFromCurrentState();
    void recalculateComboFromCurrentState();
    void setSingleFields(const PosProductPricing::PriceWrites &writes);
    void setComboFields(const PosProductPricing::PriceWrites &writes);
    // Writes the given values into the five fields (purchase, with tax, profit, selling,
    // selling with tax) while `guard` keeps their rules quiet.
    static void writeFields(kit::FormTextField *const (&fields)[5], const PosProductPricing::PriceWrites &writes, bool &guard);
    // The five fields' texts read (purchase, with tax, profit, selling, selling with tax), each
    // field told what is refused about its own; none when a rule cannot run on them: a text
    // that is no number, or a refused `edited` field (a price already below 0 elsewhere is
    // the rule's to mend).
    static std::optional<PosProductPricing::PriceInputs> readPriceFields(kit::FormTextField *const (&fields)[5],
                                                                         std::optional<PosProductPricing::PriceField> edited);
    // The prices of the product's type (a combo's components too), the opening stock and the
    // alert quantity, each field told what is refused about it: the first refusal, "" when
    // every number is taken.
    QString refusedPrice();
    void rerunAllPriceRules();

    // Variation fields.
    // The six fields of one place, in the order of the field keys; made one by one.
    using VariationFields = std::array<kit::FormTextField *, 6>;
    static quint64 placeKey(int group, int value) { return quint64(quint32(group)) << 32 | quint32(value); }
    kit::FormTextField *variationField(int group, int value, int kind);
    QString variationText(const PosProductVariationValueInput &value, int kind) const;
    void onVariationFieldEdited(int group, int value, int kind, const QString &text);
    // The refusals of the value's four price fields, each field told its own.
    QStringList refusedVariationPrices(int group, int value);
    void syncVariationControllersForIndex(int group, int value, const QString &skipField = {});
    void syncAllVariationControllersFromModel();
    void disposeUnusedVariationControllers();
    bool hasValue(int group, int value) const;
    void storeGroupValues(int group, QList<PosProductVariationValueInput> values);
    // The typed number in its field of the value, then the field's rule.
    void updateVariationPrice(int group, int value, PosProductPricing::PriceField field, double number);

    // Combo rows.
    static int productVariationId(const PosProductModel &product);
    static std::optional<int> productUnitId(const PosProductModel &product);
    static QString productUnitName(const PosProductModel &product);
    // The final cost when above 0, else the cost when above 0, else 0.
    static double productCost(const PosProductModel &product);
    QList<PosProductModel> availableProducts() const;
    QString unitNameById(std::optional<int> unitId) const;
    void comboRowsChanged();
    void clearComboSearch();

    QCoro::Task<bool> validateRemoteChecks();
    bool refusesNewVariations() const;

    PosProductManagementRepository *m_repository = nullptr;
    StatusRequest m_statusRequest = StatusRequest::none;
    StatusRequest m_saveStatus = StatusRequest::none;
    std::optional<PosProductFormData> m_formData;
    std::optional<PosProductEditData> m_editData;
    bool m_isEditMode = false;
    std::optional<int> m_productId;
    QString m_productType = QStringLiteral("single");
    QString m_barcodeType;
    std::optional<int> m_unitId;
    std::optional<int> m_brandId;
    std::optional<int> m_categoryId;
    std::optional<int> m_subCategoryId;
    std::optional<int> m_taxId;
    QList<int> m_selectedLocationIds;
    bool m_enableStock = true;
    bool m_notForSelling = false;

    kit::FormTextField *m_name = nullptr;
    kit::FormTextField *m_nameEn = nullptr;
    kit::FormTextField *m_sku = nullptr;
    kit::FormTextField *m_alertQuantity = nullptr;
    kit::FormTextField *m_singleDpp = nullptr;
    kit::FormTextField *m_singleDppIncTax = nullptr;
    kit::FormTextField *m_singleProfit = nullptr;
    kit::FormTextField *m_singleDsp = nullptr;
    kit::FormTextField *m_singleDspIncTax = nullptr;
    kit::FormTextField *m_comboSearch = nullptr;
    kit::FormTextField *m_comboPurchaseTotal = nullptr;
    kit::FormTextField *m_comboPurchaseIncTax = nullptr;
    kit::FormTextField *m_comboProfit = nullptr;
    kit::FormTextField *m_comboSell = nullptr;
    kit::FormTextField *m_comboSellIncTax = nullptr;

    kit::RecordListModel<kit::FormTextField *> m_subBarcodes;
    kit::RecordListModel<PosOpeningStockEditorRow> m_openingStock;
    kit::RecordListModel<PosProductVariationGroupInput> m_groups;
    kit::RecordListModel<PosProductModel> m_searchResults;
    kit::RecordListModel<PosComboEditorRow> m_comboRows;

    bool m_isApplyingSingle = false;
    bool m_isApplyingCombo = false;
    // The combo rule asked for while a component's cost is not known: it runs once the costs
    // are, and until then the save is refused rather than sending prices not worked out.
    std::optional<PosProductPricing::PriceField> m_comboRuleWaiting;
    bool m_isSyncingVariationControllers = false;
    // The fields of each place ("group-value"), found with one look-up per edit.
    QHash<quint64, VariationFields> m_variationFields;
    // Components whose details are being fetched, with the adds that arrived meanwhile.
    QHash<int, int> m_comboAddsInFlight;

    Options m_productTypeOptions;
    Options m_barcodeTypeOptions;
    Options m_unitOptions;
    Options m_brandOptions;
    Options m_categoryOptions;
    Options m_taxOptions;

    bool m_loading = false;
    bool m_closed = false;
    ChangeNotice m_notice{changeGuardOf(*this, saves::guard::productSaves)};
};
