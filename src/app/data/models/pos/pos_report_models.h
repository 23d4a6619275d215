#pragma once
// The server-side POS reports of one location. Totals are read leniently from several
// possible keys; texts, counts, objects and lists must have the right kind.
#include "kit/json.h"

#include <QList>
#include <QString>
#include <optional>

struct PosPaymentMethodSummaryModel {
    QString method;
    // `total`, else `amount`.
    double total = 0;

    static std::optional<PosPaymentMethodSummaryModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

// The register block a daily summary may carry (checked, not kept by the summary).
struct PosRegisterSummaryModel {
    qint64 id = 0;

    static std::optional<PosRegisterSummaryModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct PosDailySummaryModel {
    // `total_sales`, else `total_sales_value`.
    double totalSales = 0;
    double totalTax = 0;
    // `total_return`, else `total_returns`.
    double totalReturn = 0;
    QList<PosPaymentMethodSummaryModel> paymentMethods;

    // Given the whole reply: looks inside `data` when it is an object, takes the totals
    // from its `summary` when that is an object and the payment methods from beside it.
    static std::optional<PosDailySummaryModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

// One point of the sales trend.
struct PosSalesTrendModel {
    // The point's label as the server gives it.
    QString date;
    // `total_sales`, else `total`.
    double totalSales = 0;

    PosSalesTrendModel() = default;
    PosSalesTrendModel(const QString &date, double totalSales) : date(date), totalSales(totalSales) {}

    static std::optional<PosSalesTrendModel> fromJson(const kit::Json &json, QString *error = nullptr);
};

// One row of the best-selling products.
struct PosProductPerformanceModel {
    // `id`, else `variation_id`, truncated to an integer.
    qint64 id = 0;
    // `product_name`, else `name`.
    QString productName;
    QString sku;
    // `total_quantity_sold`, else `total_quantity`.
    double totalQuantitySold = 0;
    // `total_sales_value`, else `total_amount`.
    double totalSalesValue = 0;

    static std::optional<PosProductPerformanceModel> fromJson(const kit::Json &json, QString *error = nullptr);
};
