#pragma once
// One catalogue product shown in full, as the details screen opened with it lays it out, and
// its add to the open cart, after which the screen closes.
#include "app/data/models/pos/pos_product_model.h"
#include "kit/container.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

// One row of the information card: a label key and its value. `valueIsKey`: the value is a
// key to translate (the product type); `currency`: the currency symbol follows the value.
struct PosProductDetailsRow {
    QString label;
    QString value;
    bool valueIsKey = false;
    bool currency = false;
    bool operator==(const PosProductDetailsRow &) const = default;
};

class PosProductDetailsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the product details route")
    Q_PROPERTY(bool hasProduct READ hasProduct CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString imageUrl READ imageUrl CONSTANT)
    Q_PROPERTY(QString priceText READ priceText CONSTANT)
    Q_PROPERTY(bool outOfStock READ outOfStock CONSTANT)
    Q_PROPERTY(bool hasSku READ hasSku CONSTANT)
    Q_PROPERTY(QString sku READ sku CONSTANT)
    Q_PROPERTY(bool hasBarcode READ hasBarcode CONSTANT)
    Q_PROPERTY(QString barcode READ barcode CONSTANT)
    Q_PROPERTY(bool showStock READ showStock CONSTANT)
    Q_PROPERTY(QString stockText READ stockText CONSTANT)
    // "error", "check" or "warning".
    Q_PROPERTY(QString stockMark READ stockMark CONSTANT)
    // Maps {label, value, valueIsKey, currency}.
    Q_PROPERTY(QVariantList infoRows READ infoRows CONSTANT)
    Q_PROPERTY(bool adding READ adding NOTIFY addingChanged)
public:
    explicit PosProductDetailsController(std::optional<PosProductModel> product, kit::Container &container = kit::Container::instance(),
                                         QObject *parent = nullptr);

    // Out of stock on this screen: stock managed on the product and nothing left.
    static bool isOutOfStock(const PosProductModel &product);
    static QList<PosProductDetailsRow> rowsOf(const PosProductModel &product);

    bool hasProduct() const { return m_product.has_value(); }
    QString name() const;
    QString imageUrl() const;
    QString priceText() const;
    bool outOfStock() const { return m_product && isOutOfStock(*m_product); }
    bool hasSku() const { return m_product && m_product->sku; }
    QString sku() const;
    bool hasBarcode() const { return m_product && m_product->barcode; }
    QString barcode() const;
    bool showStock() const { return m_product && m_product->enableStock; }
    QString stockText() const;
    QString stockMark() const;
    QVariantList infoRows() const;
    bool adding() const { return m_adding; }

    // Into the cart through the sale controller, then back; a second press while the first
    // add runs is ignored.
    Q_INVOKABLE void addToCart();
    QCoro::Task<void> addProductToCart();

Q_SIGNALS:
    void addingChanged();

private:
    kit::Container &m_container;
    std::optional<PosProductModel> m_product;
    bool m_adding = false;
};

// The details route: its controller, made for the product the route was opened with.
struct PosProductDetailsBinding {
    static void dependencies();
};
