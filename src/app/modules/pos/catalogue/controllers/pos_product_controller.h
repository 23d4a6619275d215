#pragma once
// The cashier's view of the catalogue of the current business location: page 1 of the
// products for the search text and filters (50 at most), the same page narrowed once more on
// this side, the categories and brands of the filter controls, the featured products and two
// single-product lookups. Changing the search text reloads 500 ms after the last change, a
// filter at once; a location change reloads once the register is known to be open, and lists
// that failed for want of a connection reload when it returns. Of overlapping loads of one
// list, the answer to the latest request is the one kept.
#include "app/core/class/status_request.h"
#include "app/data/models/pos/pos_category_model.h"
#include "app/data/models/pos/pos_product_model.h"
#include "app/data/repositories/pos/pos_product_repository.h"
#include "app/modules/pos/sale/controllers/pos_product_catalogue.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

Q_DECLARE_METATYPE(PosProductModel)

class PosController;
class PosDiscountController;
class PosProductController;

// The grid's cards: the product's own fields and what its card shows, by variation id.
class PosProductListModel : public kit::RecordListModel<PosProductModel>
{
public:
    explicit PosProductListModel(PosProductController *owner);
};

class PosCategoryListModel : public kit::RecordListModel<PosCategoryModel>
{
public:
    explicit PosCategoryListModel(QObject *parent = nullptr);
};

class PosBrandListModel : public kit::RecordListModel<PosProductBrand>
{
public:
    explicit PosBrandListModel(QObject *parent = nullptr);
};

class PosProductController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
    Q_PROPERTY(kit::ListModelBase *filteredProducts READ filteredProductsModel CONSTANT)
    Q_PROPERTY(kit::ListModelBase *categories READ categoriesModel CONSTANT)
    Q_PROPERTY(kit::ListModelBase *brands READ brandsModel CONSTANT)
    Q_PROPERTY(StatusRequestNs::StatusRequest productsStatus READ productsStatus NOTIFY productsStatusChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest categoriesStatus READ categoriesStatus NOTIFY categoriesStatusChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest brandsStatus READ brandsStatus NOTIFY brandsStatusChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest featuredStatus READ featuredStatus NOTIFY featuredStatusChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchQueryChanged)
    // null for every category / brand, else the id.
    Q_PROPERTY(QVariant selectedCategoryId READ selectedCategoryIdValue NOTIFY selectedCategoryIdChanged)
    Q_PROPERTY(QVariant selectedBrandId READ selectedBrandIdValue NOTIFY selectedBrandIdChanged)
    Q_PROPERTY(bool lowStockOnly READ lowStockOnly NOTIFY lowStockOnlyChanged)
public:
    static constexpr qint64 kSearchDebounceMs = 500;
    // How often productsLoaded() looks whether the load is over.
    static constexpr qint64 kLoadLookMs = 20;

    explicit PosProductController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);
    ~PosProductController() override;

    // Registers the workers and starts the first loads.
    void onInit() override;
    void onReady();

    const QList<PosProductModel> &products() const { return m_products; }
    const QList<PosProductModel> &filteredProducts() const { return m_filteredProducts.items(); }
    const QList<PosCategoryModel> &categories() const { return m_categories.items(); }
    const QList<PosProductBrand> &brands() const { return m_brands.items(); }
    const QList<PosProductModel> &featuredProducts() const { return m_featuredProducts; }
    kit::ListModelBase *filteredProductsModel() { return &m_filteredProducts; }
    kit::ListModelBase *categoriesModel() { return &m_categories; }
    kit::ListModelBase *brandsModel() { return &m_brands; }
    StatusRequest productsStatus() const { return m_productsStatus; }
    StatusRequest categoriesStatus() const { return m_categoriesStatus; }
    StatusRequest brandsStatus() const { return m_brandsStatus; }
    StatusRequest featuredStatus() const { return m_featuredStatus; }
    const QString &searchQuery() const { return m_searchQuery; }
    const std::optional<qint64> &selectedCategoryId() const { return m_selectedCategoryId; }
    const std::optional<qint64> &selectedBrandId() const { return m_selectedBrandId; }
    QVariant selectedCategoryIdValue() const;
    QVariant selectedBrandIdValue() const;
    bool lowStockOnly() const { return m_lowStockOnly; }

    // Page 1 with the current search and filters, then the client filter.
    QCoro::Task<void> loadProducts();
    QCoro::Task<void> loadCategories();
    QCoro::Task<void> loadBrands();
    QCoro::Task<void> loadFeaturedProducts();
    // The variation's row at the current location; none (with a message for a failure) when
    // it cannot be had.
    QCoro::Task<std::optional<PosProductModel>> getProductDetails(int variationId);
    // The first product the server suggests for the code; none when it suggests nothing.
    QCoro::Task<std::optional<PosProductModel>> findProductByBarcodeFromApi(QString code);
    // Completes once no load of the products is under way (at once when none is): a load empties
    // the loaded products until its answer is in, and a scanned code is looked for in what it
    // brings rather than taken for a search meanwhile. A load ends with its answer or its
    // request's time limit.
    QCoro::Task<void> productsLoaded();

    // The setters: each only assigns; an equal value changes nothing and reloads nothing.
    Q_INVOKABLE void searchProducts(const QString &text);
    void filterByCategory(std::optional<qint64> id);
    void filterByBrand(std::optional<qint64> id);
    // From views: null or an id.
    Q_INVOKABLE void filterByCategoryValue(const QVariant &id);
    Q_INVOKABLE void filterByBrandValue(const QVariant &id);
    Q_INVOKABLE void toggleLowStockFilter();
    // Retry and pull to refresh.
    Q_INVOKABLE void reload() { loadProducts(); }

    // The loaded product (not only the shown ones) whose trimmed SKU or barcode is exactly
    // `code`, first in server order.
    std::optional<PosProductModel> findLoadedByCode(const QString &code) const;
    // The shown product at `row` (none outside the list).
    std::optional<PosProductModel> shownProductAt(int row) const;

    // What a successful load does with its page: it becomes `products`, and the client
    // filter's result lands in the shown list.
    void takeLoadedProducts(QList<PosProductModel> products);
    // The client filter over `products` with the current search and filters.
    QList<PosProductModel> applyFilters(const QList<PosProductModel> &products) const;

    // The discount rules the cards read: those of the registered discount controller, when one
    // is live. Its changes refresh the cards.
    PosDiscountController *discountSource() const;

Q_SIGNALS:
    void productsChanged();
    void featuredProductsChanged();
    void productsStatusChanged();
    void categoriesStatusChanged();
    void brandsStatusChanged();
    void featuredStatusChanged();
    void searchQueryChanged();
    void selectedCategoryIdChanged();
    void selectedBrandIdChanged();
    void lowStockOnlyChanged();

private:
    void setProductsStatus(StatusRequest status);
    void setCategoriesStatus(StatusRequest status);
    void setBrandsStatus(StatusRequest status);
    void setFeaturedStatus(StatusRequest status);
    void applyFiltersToShown();
    int currentLocationId() const;
    void registerWorkers();
    void onLocationChanged();
    void onConnectivityChanged(bool connected);
    void refreshCards();
    // A category or brand load: the latest request's answer lands in the model by id.
    template <class Item, class Model, class KeyFn>
    QCoro::Task<void> loadLookup(QCoro::Task<Result<QList<Item>>> request, Model *model, quint64 *latest,
                                 void (PosProductController::*setStatus)(StatusRequest), KeyFn key, QString what);

    kit::Container &m_container;
    PosProductRepository m_repository;
    QPointer<PosController> m_context;
    mutable QPointer<PosDiscountController> m_discounts;
    mutable QList<QMetaObject::Connection> m_discountWatch;

    QList<PosProductModel> m_products;
    PosProductListModel m_filteredProducts;
    PosCategoryListModel m_categories;
    StatusRequest m_categoriesStatus = StatusRequest::none;
    PosBrandListModel m_brands;
    StatusRequest m_brandsStatus = StatusRequest::none;
    QString m_searchQuery;
    std::optional<qint64> m_selectedCategoryId;
    std::optional<qint64> m_selectedBrandId;
    bool m_lowStockOnly = false;
    StatusRequest m_productsStatus = StatusRequest::none;
    QList<PosProductModel> m_featuredProducts;
    StatusRequest m_featuredStatus = StatusRequest::none;

    kit::Debouncer m_searchDebounce;
    // Request numbers: an answer that is not the latest request's is dropped.
    quint64 m_productsRequest = 0;
    quint64 m_categoriesRequest = 0;
    quint64 m_brandsRequest = 0;
    quint64 m_featuredRequest = 0;
    bool m_cardsRefreshPending = false;
};

// The catalogue the product form reads, served by the registered catalogue controller while
// a POS route keeps it (nothing otherwise).
class PosRegisteredProductCatalogue : public PosProductCatalogue
{
public:
    explicit PosRegisteredProductCatalogue(kit::Container &container = kit::Container::instance()) : m_container(container) {}
    QList<PosProductModel> products() const override;
    QCoro::Task<std::optional<PosProductModel>> getProductDetails(int variationId) override;
    QCoro::Task<void> loadProducts() override;
    QCoro::Task<void> loadFeaturedProducts() override;
    QList<PosProductBrand> brands() const override;
    std::optional<qint64> selectedBrandId() const override;

private:
    kit::Container &m_container;
};
