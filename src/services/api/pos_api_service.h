#pragma once
// The point of sale's server calls: one static operation per endpoint. Each forms its
// endpoint (path and query), writes its diagnostic line, sends through BaseApiService and
// returns the request result unchanged: the decoded reply on the success side, a
// StatusRequest on the failure side. Nothing is cached, retried or queued.
#include "app/core/class/request_result.h"
#include "kit/json.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// The named arguments of PosApiService::getProductSuggestions; each may be left out.
struct ProductSuggestionOptions {
    std::optional<QString> term = std::nullopt;
    std::optional<int> categoryId = std::nullopt;
    std::optional<int> brandId = std::nullopt;
    std::optional<int> perPage = std::nullopt;
};

class PosApiService
{
public:
    PosApiService() = delete;

    static inline const QString kPosPrefix = QStringLiteral("/api/pos/v1");
    static inline const QString kConnectorPrefix = QStringLiteral("/connector/api");

    // ---- Query forming -------------------------------------------------------------------
    using QueryPairs = QList<QPair<QString, QString>>;
    // A value percent-encoded the way ECMAScript's encodeURIComponent does it: UTF-8 bytes,
    // A-Z a-z 0-9 and - _ . ! ~ * ' ( ) kept, everything else as upper-case %XX.
    static QString encodeComponent(const QString &value);
    // "name=value&name=value" with every value encoded and every name as it is.
    static QString encodeQuery(const QueryPairs &pairs);
    // The path followed by "?" and the query, or the bare path when there are no pairs.
    static QString withQuery(const QString &path, const QueryPairs &pairs);

    // ---- Sales and payments --------------------------------------------------------------
    static QCoro::Task<JsonResult> createSale(kit::Json body);
    static QCoro::Task<JsonResult> getSalesList(int locationId, int page, int perPage,
                                                std::optional<QString> status = std::nullopt,
                                                std::optional<QString> paymentStatus = std::nullopt,
                                                std::optional<QString> startDate = std::nullopt,
                                                std::optional<QString> endDate = std::nullopt);
    static QCoro::Task<JsonResult> getSaleDetails(int saleId);
    static QCoro::Task<JsonResult> deleteSale(int saleId);
    static QCoro::Task<JsonResult> getReceipt(int saleId);
    static QCoro::Task<JsonResult> getReceiptHtml(int locationId, int saleId, std::optional<QString> design = std::nullopt);
    static QCoro::Task<JsonResult> getPaymentOptions(int locationId);
    static QCoro::Task<JsonResult> createPayment(kit::Json body, int saleId);

    // ---- Cash register -------------------------------------------------------------------
    static QCoro::Task<JsonResult> getCashRegisterStatus();
    static QCoro::Task<JsonResult> openCashRegister(kit::Json body);
    static QCoro::Task<JsonResult> closeCashRegister(kit::Json body);
    static QCoro::Task<JsonResult> getShiftDetails();

    // ---- Customers, locations, settings ----------------------------------------------------
    static constexpr int kCustomersPerPage = 20;
    // An empty search text is left out of the query.
    static QCoro::Task<JsonResult> getCustomers(int page, QString search = {});
    static QCoro::Task<JsonResult> getDefaultCustomer();
    static QCoro::Task<JsonResult> createCustomer(kit::Json body);
    static QCoro::Task<JsonResult> getLocations();
    static QCoro::Task<JsonResult> getSettings();
    static QCoro::Task<JsonResult> updateSettings(kit::Json body);
    static inline const QString kShortcutsEndpoint = QStringLiteral("/api/pos/v1/settings/shortcuts");

    // ---- Discount rules and restaurant -----------------------------------------------------
    static QCoro::Task<JsonResult> getDiscounts();
    static QCoro::Task<JsonResult> createDiscount(kit::Json body);
    // Sends the body with "_method" "PUT" added.
    static QCoro::Task<JsonResult> updateDiscount(kit::Json body, int ruleId);
    static QCoro::Task<JsonResult> deleteDiscount(int ruleId);
    static QCoro::Task<JsonResult> toggleDiscountActive(int ruleId);
    static QCoro::Task<JsonResult> getWaiters();
    static QCoro::Task<JsonResult> getTables(int locationId);

    // ---- Printers and invoice layout -------------------------------------------------------
    static QCoro::Task<JsonResult> getPrinters();
    static QCoro::Task<JsonResult> createPrinter(kit::Json body);
    static QCoro::Task<JsonResult> getPrinterSettings(int locationId);
    static QCoro::Task<JsonResult> savePrinterSettings(int locationId, std::optional<int> cashierPrinterId = std::nullopt,
                                                       std::optional<int> kitchenPrinterId = std::nullopt);
    static QCoro::Task<JsonResult> setBrandPrinterMap(int brandId, int locationId, int printerId);
    static QCoro::Task<JsonResult> deleteBrandPrinterMap(int brandId, int locationId);
    static QCoro::Task<JsonResult> getInvoiceLayout(int locationId);
    static QCoro::Task<JsonResult> updateInvoiceLayout(int locationId, std::optional<QString> footerText = std::nullopt,
                                                       std::optional<bool> removeLogo = std::nullopt);
    // Multipart upload of the logo file; no time limit.
    static QCoro::Task<JsonResult> uploadInvoiceLogo(QString filePath, int locationId);

    // ---- Catalogue -----------------------------------------------------------------------
    static constexpr int kProductsPerPage = 50;
    static QCoro::Task<JsonResult> getProducts(int locationId, int page, std::optional<QString> search = std::nullopt,
                                               std::optional<int> categoryId = std::nullopt,
                                               std::optional<int> brandId = std::nullopt,
                                               std::optional<bool> lowStock = std::nullopt);
    static QCoro::Task<JsonResult> getProductDetails(int locationId, int variationId);
    static QCoro::Task<JsonResult> getProductSuggestions(std::optional<int> locationId, ProductSuggestionOptions options = {});
    static QCoro::Task<JsonResult> getFeaturedProducts(int locationId);
    static QCoro::Task<JsonResult> getBrands();
    static QCoro::Task<JsonResult> getCategories();
    static QCoro::Task<JsonResult> getSellingPriceGroups();

    // ---- Product management ----------------------------------------------------------------
    static QCoro::Task<JsonResult> getProductManagementFormData();
    static QCoro::Task<JsonResult> getProductManagementEditData(int productId);
    static QCoro::Task<JsonResult> createPosProduct(kit::Json body);
    static QCoro::Task<JsonResult> updatePosProduct(kit::Json body, int productId);
    // `skus`: a JSON list of {sku, variation_id} objects, sent as {"skus": [...]}.
    static QCoro::Task<JsonResult> validateProductVariationSkus(kit::Json skus);
    static QCoro::Task<JsonResult> checkProductName(QString name, std::optional<int> productId = std::nullopt);
    static QCoro::Task<JsonResult> checkProductSku(std::optional<int> productId, QString sku);

    // ---- Returns -------------------------------------------------------------------------
    static constexpr int kReturnsPerPage = 20;
    static QCoro::Task<JsonResult> validateReturn(QString invoiceNo, int locationId);
    static QCoro::Task<JsonResult> processReturn(kit::Json body);
    static QCoro::Task<JsonResult> getReturnsList(int page);
    static QCoro::Task<JsonResult> getReturnDetails(int returnId);
    static QCoro::Task<JsonResult> getDirectReturnCreateData();
    static QCoro::Task<JsonResult> getDirectReturnProductRow(int locationId, int variationId);
    static QCoro::Task<JsonResult> searchReturnInvoices(int locationId, QString term);

    // ---- Expenses (connector family) -------------------------------------------------------
    static constexpr int kExpensesPerPage = 10;
    static QCoro::Task<JsonResult> getExpenses(std::optional<int> locationId, int page);
    static QCoro::Task<JsonResult> getExpense(int expenseId);
    static QCoro::Task<JsonResult> createExpense(kit::Json body);
    static QCoro::Task<JsonResult> getTaxRates();
    static QCoro::Task<JsonResult> getCostCenters();
    static QCoro::Task<JsonResult> getUsers();
    static QCoro::Task<JsonResult> getPaymentMethodsAccounts();
    static QCoro::Task<JsonResult> getExpenseCategories();

    // ---- Reports -------------------------------------------------------------------------
    static QCoro::Task<JsonResult> getPosDailySummary(int locationId);
    static QCoro::Task<JsonResult> getPosSalesTrend(int locationId);
    static QCoro::Task<JsonResult> getPosProductPerformance(int locationId);
    static QCoro::Task<JsonResult> getPosRecentTransactions(int locationId);

private:
    struct Request {
        QByteArray verb;
        QString endpoint;
        std::optional<kit::Json> body;
    };
    using After = std::function<void(const Request &, const JsonResult &)>;
    // Forms the request (writing the operation's own lines), sends it, runs `after` on the
    // result and returns it. An error while forming gives serverException after the line
    // `errorText` + the error (no line when `errorText` is empty).
    static QCoro::Task<JsonResult> send(QString errorText, std::function<Request()> form, After after = {});
};
