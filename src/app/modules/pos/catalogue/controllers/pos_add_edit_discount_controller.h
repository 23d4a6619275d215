#pragma once
// The discount rule form: the rule's fields, the lists the form offers (locations, brands,
// categories, selling-price groups), the product field that fills itself when the location,
// brand or category changes, the product search, the input checks and the body handed to the
// discount rules for saving.
#include "app/core/class/change_notice.h"
#include "app/core/class/status_request.h"
#include "app/data/models/pos/pos_discount_model.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class PosDiscountController;

// Items of the server's lists as they came (maps), with their `id` and `name` for views.
class PosChoiceListModel : public kit::RecordListModel<kit::Json>
{
public:
    explicit PosChoiceListModel(QObject *parent = nullptr);
};

class PosAddEditDiscountController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the discount form route")
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY statusRequestChanged)
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY amountChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString amountError READ amountError NOTIFY fieldErrorsChanged)
    Q_PROPERTY(QString discountType READ discountType WRITE setDiscountType NOTIFY discountTypeChanged)
    Q_PROPERTY(int priority READ priority NOTIFY priorityChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool applicableInCg READ applicableInCg WRITE setApplicableInCg NOTIFY applicableInCgChanged)
    // Null for none.
    Q_PROPERTY(QVariant selectedLocationId READ selectedLocationIdVariant WRITE setSelectedLocationIdVariant NOTIFY selectedLocationIdChanged)
    Q_PROPERTY(QVariant selectedBrandId READ selectedBrandIdVariant WRITE setSelectedBrandIdVariant NOTIFY selectedBrandIdChanged)
    Q_PROPERTY(QVariant selectedCategoryId READ selectedCategoryIdVariant WRITE setSelectedCategoryIdVariant NOTIFY selectedCategoryIdChanged)
    Q_PROPERTY(QVariant selectedSpgId READ selectedSpgIdVariant WRITE setSelectedSpgIdVariant NOTIFY selectedSpgIdChanged)
    // "yyyy-MM-dd", or empty when not set.
    Q_PROPERTY(QString startsAtText READ startsAtText NOTIFY datesChanged)
    Q_PROPERTY(QString endsAtText READ endsAtText NOTIFY datesChanged)
    Q_PROPERTY(kit::ListModelBase *locations READ locationsModel CONSTANT)
    Q_PROPERTY(kit::ListModelBase *brands READ brandsModel CONSTANT)
    Q_PROPERTY(kit::ListModelBase *categories READ categoriesModel CONSTANT)
    Q_PROPERTY(kit::ListModelBase *sellingPriceGroups READ sellingPriceGroupsModel CONSTANT)
    Q_PROPERTY(kit::ListModelBase *selectedProducts READ selectedProductsModel CONSTANT)
    Q_PROPERTY(kit::ListModelBase *productSearchResults READ productSearchResultsModel CONSTANT)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // This form's rule in doubt, until the user settles it (null without the discount rules).
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
public:
    explicit PosAddEditDiscountController(std::optional<PosDiscountModel> editing = std::nullopt,
                                          kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    // Takes the POS context's location, starts loading the lists, takes over the rule being
    // edited, and only then starts following the location, brand and category.
    void onInit() override;

    StatusRequest statusRequest() const { return m_statusRequest; }
    bool isEditing() const { return m_editingId.has_value(); }
    QString name() const { return m_name; }
    void setName(const QString &value);
    QString amount() const { return m_amount; }
    void setAmount(const QString &value);
    QString nameError() const { return m_nameError; }
    QString amountError() const { return m_amountError; }
    QString discountType() const { return m_discountType; }
    void setDiscountType(const QString &value);
    int priority() const { return m_priority; }
    // The priority field's text: the integer it reads, or 1.
    Q_INVOKABLE void setPriorityText(const QString &text);
    bool isActive() const { return m_isActive; }
    void setIsActive(bool value);
    bool applicableInCg() const { return m_applicableInCg; }
    void setApplicableInCg(bool value);

    const std::optional<qint64> &selectedLocationId() const { return m_selectedLocationId; }
    void setSelectedLocationId(std::optional<qint64> id);
    const std::optional<qint64> &selectedBrandId() const { return m_selectedBrandId; }
    void setSelectedBrandId(std::optional<qint64> id);
    const std::optional<qint64> &selectedCategoryId() const { return m_selectedCategoryId; }
    void setSelectedCategoryId(std::optional<qint64> id);
    // The selling-price group's id as the server sent it (null for none).
    const kit::Json &selectedSpgId() const { return m_selectedSpgId; }
    void setSelectedSpgId(kit::Json id);
    QVariant selectedLocationIdVariant() const { return kit::variantOf(m_selectedLocationId); }
    void setSelectedLocationIdVariant(const QVariant &id) { setSelectedLocationId(idFromVariant(id)); }
    QVariant selectedBrandIdVariant() const { return kit::variantOf(m_selectedBrandId); }
    void setSelectedBrandIdVariant(const QVariant &id) { setSelectedBrandId(idFromVariant(id)); }
    QVariant selectedCategoryIdVariant() const { return kit::variantOf(m_selectedCategoryId); }
    void setSelectedCategoryIdVariant(const QVariant &id) { setSelectedCategoryId(idFromVariant(id)); }
    QVariant selectedSpgIdVariant() const { return kit::jsonToVariant(m_selectedSpgId); }
    void setSelectedSpgIdVariant(const QVariant &id) { setSelectedSpgId(kit::variantToJson(id)); }

    const std::optional<QDateTime> &startsAt() const { return m_startsAt; }
    const std::optional<QDateTime> &endsAt() const { return m_endsAt; }
    // A picked day is midnight of that day, local time; a day that does not exist is ignored.
    Q_INVOKABLE void pickStartDate(int year, int month, int day);
    Q_INVOKABLE void pickEndDate(int year, int month, int day);
    // The day a date field's picker starts at: its date, or today, as [year, month, day].
    Q_INVOKABLE QList<int> pickerStartFor(bool endField) const;
    QString startsAtText() const;
    QString endsAtText() const;

    kit::ListModelBase *locationsModel() { return &m_locations; }
    kit::ListModelBase *brandsModel() { return &m_brands; }
    kit::ListModelBase *categoriesModel() { return &m_categories; }
    kit::ListModelBase *sellingPriceGroupsModel() { return &m_sellingPriceGroups; }
    kit::ListModelBase *selectedProductsModel() { return &m_selectedProducts; }
    kit::ListModelBase *productSearchResultsModel() { return &m_searchResults; }
    const QList<kit::Json> &selectedProducts() const { return m_selectedProducts.items(); }
    // The product picker's confirmed choice, items as the searches gave them.
    Q_INVOKABLE void setSelectedProducts(const QVariantList &items);

    // The products the server suggests for `term` at the chosen location; empty on any failure.
    QCoro::Task<QList<kit::Json>> searchProductsAsync(QString term);
    // The picker's search: the results go to productSearchResults (the last answer wins).
    Q_INVOKABLE void searchProducts(const QString &term);

    bool saving() const { return m_saving; }
    ChangeNotice *changeNotice() const { return m_notice.get(); }
    // Checks the input and hands the body to the discount rules; a second press while a save
    // is on its way does nothing.
    QCoro::Task<void> onSubmit();
    Q_INVOKABLE void submit() { onSubmit(); }
    // The body the form sends, keys in the server's order.
    kit::Json buildBody(double amount) const;

Q_SIGNALS:
    void statusRequestChanged();
    void nameChanged();
    void amountChanged();
    void fieldErrorsChanged();
    void discountTypeChanged();
    void priorityChanged();
    void isActiveChanged();
    void applicableInCgChanged();
    void selectedLocationIdChanged();
    void selectedBrandIdChanged();
    void selectedCategoryIdChanged();
    void selectedSpgIdChanged();
    void datesChanged();
    void savingChanged();

private:
    static std::optional<qint64> idFromVariant(const QVariant &id);
    void initForEditing(const PosDiscountModel &rule);
    QCoro::Task<void> loadHelperData();
    QCoro::Task<void> autoFillProducts();
    QCoro::Task<void> showSearchResults(QString term);
    void setStatusRequest(StatusRequest status);

    kit::Container &m_container;
    std::optional<qint64> m_editingId;
    std::optional<PosDiscountModel> m_editingDiscount;
    StatusRequest m_statusRequest = StatusRequest::none;
    QString m_name;
    QString m_amount;
    QString m_nameError;
    QString m_amountError;
    QString m_discountType = QStringLiteral("percentage");
    int m_priority = 1;
    bool m_isActive = true;
    bool m_applicableInCg = false;
    std::optional<qint64> m_selectedLocationId;
    std::optional<qint64> m_selectedBrandId;
    std::optional<qint64> m_selectedCategoryId;
    kit::Json m_selectedSpgId;
    std::optional<QDateTime> m_startsAt;
    std::optional<QDateTime> m_endsAt;
    PosChoiceListModel m_locations;
    PosChoiceListModel m_brands;
    PosChoiceListModel m_categories;
    PosChoiceListModel m_sellingPriceGroups;
    PosChoiceListModel m_selectedProducts;
    PosChoiceListModel m_searchResults;
    bool m_saving = false;
    std::unique_ptr<ChangeNotice> m_notice;
};
