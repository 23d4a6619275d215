/*
 * Keeps one line's field texts as typed, without parsing them. A setter ignores a repeat of the
 * same value; a real change goes through edited(), which emits changed() before it calls the
 * owner's callback, if one was given.
 */
#include "app/modules/invoice/controllers/invoice_item.h"

#include "kit/decimal.h"

InvoiceItem::InvoiceItem(std::function<void()> recalculate, QObject *parent) : QObject(parent), m_recalculate(std::move(recalculate)) {}

void InvoiceItem::edited()
{
    Q_EMIT changed();
    if (m_recalculate)
        m_recalculate();
}

void InvoiceItem::setQuantity(const QString &text)
{
    if (m_quantity == text)
        return;
    m_quantity = text;
    edited();
}

void InvoiceItem::setPrice(const QString &text)
{
    if (m_price == text)
        return;
    m_price = text;
    edited();
}

void InvoiceItem::setDiscount(const QString &text)
{
    if (m_discount == text)
        return;
    m_discount = text;
    edited();
}

void InvoiceItem::setDiscountType(const QString &type)
{
    if (m_discountType == type)
        return;
    m_discountType = type;
    edited();
}

void InvoiceItem::setProduct(std::optional<ProductModel> product, int index)
{
    m_productIndex = index;
    // Must come before the move below. Without a product the price text stays as it was.
    if (product)
        m_price = kit::formatFixed(product->sellingPrice);
    m_product = std::move(product);
    edited();
}
