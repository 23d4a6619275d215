#pragma once
// Sell returns: the returnable invoice and its lines (strict readers), the lines of a
// return being prepared, the body that creates a return and its refund payment.
#include "kit/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One returnable sale line; also the product row of a return without an invoice.
struct PosReturnLineModel {
    // The sale line's id.
    qint64 id = 0;
    qint64 productId = 0;
    qint64 variationId = 0;
    // `product`.`name` when `product` is an object, else `name`, else `product_name`.
    QString productName;
    // Sold, already returned, still returnable.
    double quantity = 0;
    double quantityReturned = 0;
    double availableQuantity = 0;
    double unitPriceIncTax = 0;
    // `unit_price`, else `unit_price_inc_tax`.
    double unitPrice = 0;
    // `unit_item_tax`, else `item_tax`, else the difference of the two unit prices.
    double unitItemTax = 0;
    std::optional<qint64> taxId;
    // `sell_line_id` when it is an integer: a returned line that carries an id of its own names
    // the sale line it returns there. Any other value is left aside, never a reading error.
    std::optional<qint64> sellLineId;

    static std::optional<PosReturnLineModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

// An invoice that can be returned against; also one row of the list of past returns.
struct PosReturnValidationModel {
    qint64 id = 0;
    QString invoiceNo;
    // Not parsed.
    QString transactionDate;
    // What the sale came to after every discount; none when the record leaves it out.
    std::optional<double> finalTotal;
    std::optional<qint64> contactId;
    std::optional<QString> contactName;
    QList<PosReturnLineModel> sellLines;
    // Who made a listed return (`created_by`) and where (`location_id`), when the record names
    // them in a shape an id is read from (pos::namedId). Any other value is left aside, never a
    // reading error.
    std::optional<qint64> createdBy;
    std::optional<qint64> locationId;

    static std::optional<PosReturnValidationModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

// One line of a return being prepared.
struct PosReturnItemModel {
    // None for a direct-return line.
    std::optional<qint64> sellLineId;
    qint64 productId = 0;
    qint64 variationId = 0;
    QString productName;
    double quantity = 0;
    double unitPrice = 0;
    double unitPriceIncTax = 0;
    double unitItemTax = 0;
    std::optional<qint64> taxId;
    // The most that may be returned of an invoice line; 0 for a free line.
    double maxQuantity = 0;
    // Added from a product row, not copied from an invoice: no sell line, no upper bound.
    bool isFreeLine = false;

    // A line of a return against an invoice: quantity 0, the line's available quantity.
    static PosReturnItemModel fromLine(const PosReturnLineModel &line);
    // A free line of a return without an invoice: no sell line, quantity 1, no bound.
    static PosReturnItemModel fromDirectLine(const PosReturnLineModel &line);

    PosReturnItemModel copyWith(double newQuantity) const;
    // Full: product_id, variation_id, quantity, unit_price, unit_price_inc_tax,
    // unit_item_tax, tax_id, then sell_line_id for a line copied from an invoice.
    // Otherwise: sell_line_id, quantity.
    kit::Json toJson(bool full) const;
};

// The refund of a return.
struct PosReturnPaymentModel {
    double amount = 0;
    QString method;
    std::optional<QString> note;
    std::optional<qint64> accountId;

    // `paid_on` is the moment of writing, "yyyy-MM-dd HH:mm:ss" local time (a request writes
    // its own date there instead); a blank note is left out.
    kit::Json toJson() const;
};

struct PosReturnRequestModel {
    std::optional<qint64> transactionId;
    qint64 locationId = 0;
    qint64 contactId = 0;
    QList<PosReturnItemModel> products;
    std::optional<QString> invoiceNo;
    QString transactionDate;
    std::optional<QString> discountType;
    std::optional<double> discountAmount;
    std::optional<qint64> taxId;
    std::optional<double> taxAmount;
    std::optional<double> totalBeforeTax;
    std::optional<double> finalTotal;
    QList<PosReturnPaymentModel> payment;

    // Products in the long form exactly when there is no transaction id; the discount
    // only with a type other than "none"; the payment only when there is one.
    kit::Json toJson() const;
};

// The local date-time as the return screens send it: "yyyy-MM-dd HH:mm:ss".
QString posReturnTimestamp(const QDateTime &moment);
