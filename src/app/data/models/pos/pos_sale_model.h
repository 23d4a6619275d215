#pragma once
// One sale (one invoice) as the POS server returns it, with the business and location
// printed on its receipt and the user who created it.
#include "app/data/models/pos/pos_customer_model.h"
#include "app/data/models/pos/pos_payment_model.h"
#include "app/data/models/pos/pos_restaurant_models.h"
#include "app/data/models/pos/pos_sale_line_model.h"
#include "kit/json.h"

#include <QDateTime>
#include <QMetaType>
#include <QList>
#include <QString>
#include <optional>

// A user: the one who opened a cash register, or who created a sale.
struct PosUserModel {
    qint64 id = 0;
    QString name;

    static std::optional<PosUserModel> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

struct PosBusinessModel {
    qint64 id = 0;
    QString name;
    std::optional<QString> logo;
    std::optional<QString> taxNumber1;
    std::optional<QString> taxLabel1;
    std::optional<QString> taxNumber2;
    std::optional<QString> taxLabel2;
    std::optional<QString> currency;

    static std::optional<PosBusinessModel> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

struct PosLocationModel {
    qint64 id = 0;
    QString name;
    std::optional<QString> taxNumber;
    std::optional<QString> registrationNumber;
    std::optional<QString> landmark;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> country;
    std::optional<QString> zipCode;
    std::optional<QString> mobile;
    std::optional<QString> alternateNumber;
    std::optional<QString> email;

    static std::optional<PosLocationModel> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

struct PosSaleModel {
    qint64 id = 0;
    QString invoiceNo;
    QString status = QStringLiteral("final");
    QString paymentStatus = QStringLiteral("due");
    QDateTime transactionDate;
    // Whether the record gave a `transaction_date` that reads; else the date above is the
    // moment the record was read.
    bool dated = false;
    double finalTotal = 0;
    double totalBeforeTax = 0;
    double taxAmount = 0;
    double discountAmount = 0;
    std::optional<QString> discountType;
    // What the customer paid for delivery (`shipping_charges`), in the final total after the
    // invoice discount, which does not take from it.
    double shippingCharges = 0;
    std::optional<PosBusinessModel> business;
    std::optional<PosCustomerModel> contact;
    std::optional<PosLocationModel> location;
    QList<PosSaleLineModel> sellLines;
    QList<PosPaymentModel> paymentLines;
    std::optional<PosUserModel> createdBy;
    QDateTime createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QString> additionalNotes;
    std::optional<QString> staffNote;
    std::optional<QString> invoiceNote;
    bool isDirectSale = false;
    bool isSuspend = false;
    // The reader always gives a number (0 when absent); none only in sales built in code.
    std::optional<qint64> resTableId;
    std::optional<PosTableModel> table;
    std::optional<qint64> resWaiterId;
    std::optional<PosWaiterModel> serviceStaff;
    std::optional<QString> qrCode;

    // Fails on a nested record that is not an object, a list that is not a list of objects,
    // a line without a product object, a line discount type that is not text, or a
    // consulted `zatca_document` that is not an object.
    static std::optional<PosSaleModel> fromJson(const kit::Json &json, QString *error = nullptr);
    // All 29 keys, nulls included (`shipping_charges` after `discount_type`); the table and the
    // waiter under `res_table`/`res_waiter`.
    kit::Json toJson() const;

    // The payments that are not refunds, summed in list order.
    double totalPaid() const;
    // final_total minus totalPaid(); negative for an overpaid sale.
    double remainingAmount() const;
    // What the invoice discount took off: `discount_amount` itself, unless `discount_type` is
    // "percentage"; then that share of the lines' amounts with tax (modifiers included), never
    // more than they come to. A sale without lines takes its percentage from its own totals:
    // of what the final total without shipping was before the discount.
    double discountTaken() const;
    // The totals as a block prints them, each row before tax but the tax and the shipping,
    // reading top down as beforeTax - discount + tax + shipping = total, every figure to the
    // cent. For a discounted sale the total before tax is its subtotal (before the invoice
    // discount), so the discount shown is its part without tax: total before tax + tax +
    // shipping - final total (whether the sale holds its lines or not). A sale whose total
    // before tax was stored after the discount (with the tax and the shipping it makes the final
    // total) shows the discount's part without tax at the sale's own rate, added back to the
    // first row. A sale stored otherwise gives its figures as stored (the discount as taken).
    struct TotalsBlock {
        double beforeTax = 0, discount = 0, tax = 0, shipping = 0, total = 0;
    };
    TotalsBlock totalsBlock() const;
};

// Route arguments carry sales (the return screen's {"sale": sale}).
Q_DECLARE_METATYPE(PosSaleModel)
