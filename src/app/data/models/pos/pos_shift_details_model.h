#pragma once
// The shift report of the open cash register. Lenient towards numbers, strict towards
// texts, lists and objects: a value of the wrong kind fails the whole reading.
#include "kit/json.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

struct TransactionTotalsModel {
    double totalTax = 0;
    double totalDiscount = 0;
    double totalSales = 0;
    double totalShippingCharges = 0;

    static std::optional<TransactionTotalsModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct ServiceTypeSalesModel {
    QString typesOfServiceName = QStringLiteral("Unknown");
    double totalSales = 0;

    static std::optional<ServiceTypeSalesModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct ShiftTransactionModel {
    qint64 id = 0;
    QString invoiceNo;
    QString transactionDate;
    QString type;
    QString paymentStatus;
    double finalTotal = 0;
    QString contactName;

    static std::optional<ShiftTransactionModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct ProductSalesModel {
    QString productName;
    QString variationName;
    QString productVariationName;
    QString sku;
    double totalQuantity = 0;
    double totalAmount = 0;

    static std::optional<ProductSalesModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct BrandSalesModel {
    QString brandName = QStringLiteral("Unknown");
    double totalQuantity = 0;
    double totalAmount = 0;

    static std::optional<BrandSalesModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

// One payment method's movement in the shift.
struct PaymentMethodBreakdown {
    double sale = 0;
    double expense = 0;
    double refund = 0;
    double net = 0;

    static std::optional<PaymentMethodBreakdown> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct PosShiftDetailsModel {
    QString status;
    std::optional<QString> userName;
    std::optional<QString> locationName;
    // Dates and times stay text as the server sends them.
    QString openTime;
    std::optional<QString> closeTime;
    double cashInHand = 0;
    double totalSale = 0;
    double totalExpense = 0;
    double totalRefund = 0;
    double totalCash = 0;
    double expectedCashBalance = 0;
    double expectedNetworkBalance = 0;
    std::optional<double> closingAmount;
    std::optional<QString> closingNote;
    // Keyed by the payment method's name, in the server's order.
    QList<std::pair<QString, PaymentMethodBreakdown>> paymentMethodsBreakdown;
    QList<BrandSalesModel> productDetailsByBrand;
    QList<ProductSalesModel> productDetails;
    QList<ShiftTransactionModel> allTransactions;
    TransactionTotalsModel transactionDetails;
    QList<ServiceTypeSalesModel> typesOfServiceDetails;

    static std::optional<PosShiftDetailsModel> fromJson(const kit::Json &json, QString *error = nullptr);
};
