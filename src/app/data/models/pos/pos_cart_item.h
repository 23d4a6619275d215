#pragma once
// One line of the open cart: a product with a quantity, a base price, a fixed discount per
// unit and the chosen modifier options. Every change of one of those four inputs recomputes
// the unit price, the item tax, the unit price with tax and the line total, in whole cents
// (see PosLineFigures). Modifier options are never taxed.
#include "app/data/models/pos/pos_product_model.h"
#include "kit/json.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

class PosCartItem : public QObject
{
    Q_OBJECT
    // Inputs.
    Q_PROPERTY(double quantity READ quantity NOTIFY quantityChanged)
    // Price of one unit of the product alone, before tax and before discount.
    Q_PROPERTY(double unitPriceBeforeDiscount READ unitPriceBeforeDiscount NOTIFY unitPriceBeforeDiscountChanged)
    // Fixed discount per unit, taken from the taxed product price and the modifiers.
    Q_PROPERTY(double lineDiscountAmount READ lineDiscountAmount NOTIFY lineDiscountAmountChanged)
    Q_PROPERTY(QVariantList modifiers READ modifiersVariant NOTIFY modifiersChanged)
    // Derived.
    Q_PROPERTY(double unitPrice READ unitPrice NOTIFY unitPriceChanged)
    Q_PROPERTY(double itemTax READ itemTax NOTIFY itemTaxChanged)
    Q_PROPERTY(double unitPriceIncTax READ unitPriceIncTax NOTIFY unitPriceIncTaxChanged)
    Q_PROPERTY(double lineTotal READ lineTotal NOTIFY lineTotalChanged)
    Q_PROPERTY(double modifiersTotal READ modifiersTotal NOTIFY modifiersChanged)
    Q_PROPERTY(QString modifiersDisplayText READ modifiersDisplayText NOTIFY modifiersChanged)

public:
    PosCartItem(const PosProductModel &product, double price, double quantity, double initialDiscountAmount = 0,
                const QList<PosModifierVariation> &initialModifiers = {}, QObject *parent = nullptr);

    const PosProductModel &product() const { return m_product; }

    double quantity() const { return m_quantity; }
    double unitPriceBeforeDiscount() const { return m_unitPriceBeforeDiscount; }
    double lineDiscountAmount() const { return m_lineDiscountAmount; }
    const QList<PosModifierVariation> &modifiers() const { return m_modifiers; }

    double unitPrice() const { return m_unitPrice; }
    double itemTax() const { return m_itemTax; }
    double unitPriceIncTax() const { return m_unitPriceIncTax; }
    double lineTotal() const { return m_lineTotal; }

    // Sum of the options' sell prices, in list order.
    double modifiersTotal() const;
    // What one unit costs with tax and its options before the line discount: the most the
    // line discount may take off.
    double priceBeforeDiscount() const;
    // The options' share of one unit's price after the line discount (their part of the
    // discount taken off), to the cent.
    double discountedModifiersTotal() const { return m_discountedModifiers; }
    // The line's tax: quantity x unit price with tax, less the line total (to the cent).
    double lineTax() const { return m_lineTax; }
    // Quantity x unit price with tax, to the cent.
    double lineTotalIncTax() const { return m_lineTotalIncTax; }
    // "Set: Option" per option ("Option" alone when the set name is blank), joined by "، ".
    QString modifiersDisplayText() const;

    // Values of 0 or less (and NaN) are ignored.
    Q_INVOKABLE void updateQuantity(double quantity);
    // Kept to the cent; a negative amount is set as 0.
    Q_INVOKABLE void updateLineDiscount(double amount);
    // Empties the options, then fills them with the given ones; each step recalculates.
    void updateModifiers(const QList<PosModifierVariation> &options);
    // Sets the base price so that one unit, after discount and with its options, costs
    // `price` with tax, rounded to the cent; a negative price counts as 0, and the base price
    // never goes below 0.
    Q_INVOKABLE void updateFromInclusivePrice(double price);

    // product_id, variation_id, quantity, unit_price_before_discount, unit_price,
    // unit_price_inc_tax, item_tax, tax_id, line_discount_type ("fixed"),
    // line_discount_amount, enable_stock, line_total, modifiers.
    kit::Json toJson() const;

signals:
    void quantityChanged();
    void unitPriceBeforeDiscountChanged();
    void lineDiscountAmountChanged();
    void modifiersChanged();
    void unitPriceChanged();
    void itemTaxChanged();
    void unitPriceIncTaxChanged();
    void lineTotalChanged();

private:
    void setUnitPriceBeforeDiscount(double value);
    void setModifiers(const QList<PosModifierVariation> &options);
    void recalculate();
    QList<double> optionPrices() const;
    QVariantList modifiersVariant() const;

    PosProductModel m_product;
    double m_quantity = 0;
    double m_unitPriceBeforeDiscount = 0;
    double m_lineDiscountAmount = 0;
    QList<PosModifierVariation> m_modifiers;
    double m_unitPrice = 0;
    double m_itemTax = 0;
    double m_unitPriceIncTax = 0;
    double m_lineTotal = 0;
    double m_discountedModifiers = 0;
    double m_lineTax = 0;
    double m_lineTotalIncTax = 0;
};
