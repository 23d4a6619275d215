#pragma once
// The body that creates a sale on the POS server: one item per cart line and one payment
// per payment row. Write-only records.
#include "kit/json.h"

#include <QList>
#include <QString>
#include <optional>

class PosCartItem;

struct SaleRequestItem {
    qint64 productId = 0;
    qint64 variationId = 0;
    double quantity = 0;
    double unitPriceBeforeDiscount = 0;
    // Without the modifier options, whose prices travel in the modifier lists.
    double unitPrice = 0;
    double unitPriceIncTax = 0;
    double itemTax = 0;
    std::optional<qint64> taxId;
    double lineDiscountAmount = 0;
    // quantity × unitPrice, to the cent.
    double lineTotal = 0;
    // Four lists of the same length and order, one entry per option.
    QList<qint64> modifier;
    QList<double> modifierQuantity;
    QList<double> modifierPrice;
    QList<qint64> modifierSetId;

    // The item of a cart line: its unit prices less the options' prices, the options' ids,
    // quantities (1.0), prices and set ids (0 for an option without a set). The options go at
    // their full prices unless the product's own price cannot carry the line discount; then
    // they go at their share of it. Either way quantity x (unit price + options' prices) is
    // the line's total.
    static SaleRequestItem fromCartItem(const PosCartItem &line);
    // The modifier keys are written only when there is at least one option.
    kit::Json toJson() const;
};

struct SaleRequestPayment {
    // "cash", "card", "bank_transfer" or "other"; the empty text when the row has none.
    QString method;
    std::optional<qint64> accountId;
    double amount = 0;
    // ISO-8601 text of local time, as the payment row holds it.
    std::optional<QString> paidOn;
    std::optional<QString> note;

    kit::Json toJson() const;
};

struct SaleRequest {
    qint64 locationId = 0;
    qint64 contactId = 0;
    QList<SaleRequestItem> products;
    QList<SaleRequestPayment> payment;
    QString discountType;
    // The invoice discount: the percentage as entered, or the amount taken off.
    double discountAmount = 0;
    // Every total in whole cents.
    double finalTotal = 0;
    // The cart's subtotal: the sum of the lines' totals without tax, before the invoice
    // discount.
    double totalBeforeTax = 0;
    // The tax after the invoice discount.
    double taxAmount = 0;
    double changeReturn = 0;
    std::optional<QString> additionalNotes;
    std::optional<qint64> resTableId;
    std::optional<qint64> resWaiterId;
    bool isCreditSale = false;

    // `status` is always "final". Notes, table and waiter only when they hold a value; `is_credit_sale` always, as the
    // integer 1 or 0.
    kit::Json toJson() const;
};
