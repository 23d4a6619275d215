#pragma once
// One editable line of the sales-invoice editor. Prices and fixed discounts are typed with
// the 15 % VAT included; every edit runs the owner's recalculation.
#include "app/data/models/accounting/invoice/invoice_models.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class InvoiceItem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by InvoiceController")
    Q_PROPERTY(QString quantity READ quantity WRITE setQuantity NOTIFY changed)
    Q_PROPERTY(QString price READ price WRITE setPrice NOTIFY changed)
    Q_PROPERTY(QString discount READ discount WRITE setDiscount NOTIFY changed)
    Q_PROPERTY(QString discountType READ discountType WRITE setDiscountType NOTIFY changed)
    Q_PROPERTY(bool hasProduct READ hasProduct NOTIFY changed)
    Q_PROPERTY(QString productLabel READ productLabel NOTIFY changed)
    Q_PROPERTY(int productIndex READ productIndex NOTIFY changed)
public:
    explicit InvoiceItem(std::function<void()> recalculate, QObject *parent = nullptr);

    QString quantity() const { return m_quantity; }
    void setQuantity(const QString &text);
    QString price() const { return m_price; }
    void setPrice(const QString &text);
    QString discount() const { return m_discount; }
    void setDiscount(const QString &text);
    QString discountType() const { return m_discountType; }
    void setDiscountType(const QString &type);
    const std::optional<ProductModel> &product() const { return m_product; }
    // A product also sets the price text to its selling price with two decimals.
    // `index`: the product's row in the editor's list (for the picker).
    void setProduct(std::optional<ProductModel> product, int index = -1);
    int productIndex() const { return m_product ? m_productIndex : -1; }
    bool hasProduct() const { return m_product.has_value(); }
    QString productLabel() const { return m_product ? m_product->label() : QString(); }

Q_SIGNALS:
    void changed();

private:
    void edited();

    std::function<void()> m_recalculate;
    QString m_quantity = QStringLiteral("1");
    QString m_price = QStringLiteral("0.0");
    QString m_discount = QStringLiteral("0.0");
    QString m_discountType = QStringLiteral("fixed");
    std::optional<ProductModel> m_product;
    int m_productIndex = -1;
};
