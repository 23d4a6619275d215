#pragma once
// The cashier's catalogue, as far as the sale engine needs it: the loaded page of products,
// the brand filter and the brand list. The catalogue screens grow it further.
#include "app/data/models/pos/pos_product_model.h"
#include "app/data/repositories/pos/pos_product_repository.h"
#include "kit/container.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class PosProductController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
public:
    explicit PosProductController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    const QList<PosProductModel> &products() const { return m_products; }
    const QList<PosProductModel> &featuredProducts() const { return m_featuredProducts; }
    const std::optional<qint64> &selectedBrandId() const { return m_selectedBrandId; }
    void setSelectedBrandId(std::optional<qint64> id) { m_selectedBrandId = id; }
    const QList<PosProductBrand> &brands() const { return m_brands; }
    void setBrands(QList<PosProductBrand> brands) { m_brands = std::move(brands); }

    // Page 1 of the current location's catalogue with the brand filter.
    QCoro::Task<void> loadProducts();
    QCoro::Task<void> loadFeaturedProducts();
    // The variation's current row at the current location; none on failure (a failure status
    // also shows "failed_to_load_product").
    QCoro::Task<std::optional<PosProductModel>> getProductDetails(int variationId);
    // The first product of the server's suggestions for `code` at the current location; none
    // when there is none or the request fails. Which products match is the server's rule.
    QCoro::Task<std::optional<PosProductModel>> findProductByBarcodeFromApi(QString code);

Q_SIGNALS:
    void productsChanged();

private:
    int currentLocationId() const;

    kit::Container &m_container;
    PosProductRepository m_repository;
    QList<PosProductModel> m_products;
    QList<PosProductModel> m_featuredProducts;
    std::optional<qint64> m_selectedBrandId;
    QList<PosProductBrand> m_brands;
};
