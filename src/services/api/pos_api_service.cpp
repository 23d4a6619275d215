#include "services/api/pos_api_service.h"

#include "app/core/class/http_transport.h"
#include "app/core/services/my_services.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "services/api/base_api_service.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkRequest>
#include <QMetaEnum>
#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(lcPosApi, "qalvorin.api.pos")


QString pos(const QString &path) { return PosApiService::kPosPrefix + path; }
QString connector(const QString &path) { return PosApiService::kConnectorPrefix + path; }
QString num(qint64 n) { return QString::number(n); }
QString text(const kit::Json &json) { return kit::dumpJsonText(json); }


bool isKept(uchar c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-': case '_': case '.': case '!': case '~': case '*': case '\'': case '(': case ')':
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- Query forming -----------------------------------------------------------------------

QString PosApiService::encodeComponent(const QString &value)
{
    // A lone surrogate has no UTF-8 form; encodeURIComponent refuses it as well.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            throw std::invalid_argument("URI malformed: lone surrogate in query value");
    }
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = uchar(ch);
        if (isKept(c)) {
            out += QLatin1Char(char(c));
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xF]);
        }
    }
    return out;
}

QString PosApiService::encodeQuery(const QueryPairs &pairs)
{
    QStringList parts;
    for (const auto &[name, value] : pairs)
        parts << name + QLatin1Char('=') + encodeComponent(value);
    return parts.join(QLatin1Char('&'));
}

QString PosApiService::withQuery(const QString &path, const QueryPairs &pairs)
{
    return pairs.isEmpty() ? path : path + QLatin1Char('?') + encodeQuery(pairs);
}

// ---- The common road ------------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::send(QString errorLine, std::function<Request()> form, After after)
{
    std::optional<Request> request;
    try {
        request = form();
    } catch (...) {
        if (!errorLine.isEmpty())
            KIT_LOG(lcPosApi, errorLine + kit::describeException(std::current_exception()));
        co_return fail(StatusRequest::serverException);
    }
    JsonResult result = fail(StatusRequest::serverException);
    if (request->verb == "GET")
        result = co_await BaseApiService::getData(request->endpoint);
    else if (request->verb == "POST")
        result = co_await BaseApiService::postData(request->endpoint, request->body.value_or(kit::Json::object()));
    else if (request->verb == "PUT")
        result = co_await BaseApiService::putData(request->endpoint, request->body.value_or(kit::Json::object()));
    else
        result = co_await BaseApiService::deleteData(request->endpoint);
    if (after)
        after(*request, result);
    co_return result;
}

// ---- Sales and payments ----------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::createSale(kit::Json body)
{
    return send(
        QStringLiteral("❌ Error creating sale: "),
        [body] {
            const QString endpoint = pos(QStringLiteral("/sales"));
            KIT_LOG(lcPosApi, QStringLiteral("🌐 POS API createSale REQUEST => endpoint=") + endpoint, QStringLiteral("data=") + text(body));
            return Request{"POST", endpoint, body};
        },
        [](const Request &request, const JsonResult &result) {
            if (result.isSuccess())
                KIT_LOG(lcPosApi, QStringLiteral("✅ POS API createSale RESPONSE => ") + text(result.value()));
            else
                KIT_LOG(lcPosApi, QStringLiteral("❌ POS API createSale FAILED => status=") + statusName(result.failure()),
                    QStringLiteral("data=") + text(*request.body));
        });
}

QCoro::Task<JsonResult> PosApiService::getSalesList(int locationId, int page, int perPage, std::optional<QString> status,
                                                    std::optional<QString> paymentStatus, std::optional<QString> startDate,
                                                    std::optional<QString> endDate)
{
    return send(QStringLiteral("Error fetching sales: "), [=] {
        QueryPairs query{{QStringLiteral("page"), num(page)}, {QStringLiteral("location_id"), num(locationId)}};
        if (status)
            query.append({QStringLiteral("status"), *status});
        if (paymentStatus)
            query.append({QStringLiteral("payment_status"), *paymentStatus});
        if (startDate)
            query.append({QStringLiteral("start_date"), *startDate});
        if (endDate)
            query.append({QStringLiteral("end_date"), *endDate});
        query.append({QStringLiteral("per_page"), num(perPage)});
        return Request{"GET", withQuery(pos(QStringLiteral("/sales")), query), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getSaleDetails(int saleId)
{
    return send(QStringLiteral("Error fetching sale details: "),
                [=] { return Request{"GET", pos(QStringLiteral("/sales/") + num(saleId)), std::nullopt}; });
}

QCoro::Task<JsonResult> PosApiService::deleteSale(int saleId)
{
    return send(QStringLiteral("Error deleting sale: "),
                [=] { return Request{"DELETE", pos(QStringLiteral("/sales/") + num(saleId)), std::nullopt}; });
}

QCoro::Task<JsonResult> PosApiService::getReceipt(int saleId)
{
    return send(QStringLiteral("Error fetching receipt: "), [=] {
        return Request{"GET", pos(QStringLiteral("/sales/") + num(saleId) + QStringLiteral("/receipt")), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getReceiptHtml(int locationId, int saleId, std::optional<QString> design)
{
    return send(QStringLiteral("Error fetching receipt HTML: "), [=] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Getting receipt HTML"),
            QStringLiteral("SaleId: ") + num(saleId) + QStringLiteral(", LocationId: ") + num(locationId) + QStringLiteral(", Design: ")
                + design.value_or(QStringLiteral("null")));
        QueryPairs query{{QStringLiteral("location_id"), num(locationId)}};
        if (design && !design->isEmpty())
            query.append({QStringLiteral("design"), *design});
        return Request{"GET", withQuery(pos(QStringLiteral("/sales/") + num(saleId) + QStringLiteral("/receipt-html")), query),
                       std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getPaymentOptions(int locationId)
{
    return send(QStringLiteral("Error fetching payment options: "), [=] {
        const QString endpoint = pos(QStringLiteral("/payments/options?location_id=") + num(locationId));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching payment options"), QStringLiteral("URL: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::createPayment(kit::Json body, int saleId)
{
    return send(QStringLiteral("Error creating payment: "), [=] {
        return Request{"POST", pos(QStringLiteral("/sales/") + num(saleId) + QStringLiteral("/payments")), body};
    });
}

// ---- Cash register ----------------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getCashRegisterStatus()
{
    return send(QStringLiteral("Error fetching cash register status: "),
                [] { return Request{"GET", pos(QStringLiteral("/cash-register/status")), std::nullopt}; });
}

QCoro::Task<JsonResult> PosApiService::openCashRegister(kit::Json body)
{
    // Writes no line of its own, not even for an error.
    return send(QString(), [=] { return Request{"POST", pos(QStringLiteral("/cash-register/open")), body}; });
}

QCoro::Task<JsonResult> PosApiService::closeCashRegister(kit::Json body)
{
    return send(QStringLiteral("Error closing cash register: "),
                [=] { return Request{"POST", pos(QStringLiteral("/cash-register/close")), body}; });
}

QCoro::Task<JsonResult> PosApiService::getShiftDetails()
{
    return send(QStringLiteral("Error fetching shift details: "), [] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching shift details"));
        return Request{"GET", pos(QStringLiteral("/cash-register/details")), std::nullopt};
    });
}

// ---- Customers, locations, settings --------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getCustomers(int page, QString search)
{
    return send(QStringLiteral("Error fetching customers: "), [=] {
        QueryPairs query{{QStringLiteral("page"), num(page)}};
        if (!search.isEmpty())
            query.append({QStringLiteral("search"), search});
        query.append({QStringLiteral("per_page"), num(kCustomersPerPage)});
        const QString endpoint = withQuery(pos(QStringLiteral("/customers")), query);
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Getting customers"),
            QStringLiteral("URL: ") + endpoint + QStringLiteral(", Search: ") + search + QStringLiteral(", Page: ") + num(page)
                + QStringLiteral(", PerPage: ") + num(kCustomersPerPage));
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getDefaultCustomer()
{
    return send(QStringLiteral("Error fetching default customer: "), [] {
        const QString endpoint = pos(QStringLiteral("/customers/default"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching default customer"), QStringLiteral("Path: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::createCustomer(kit::Json body)
{
    return send(QStringLiteral("Error creating customer: "), [=] {
        const QString endpoint = pos(QStringLiteral("/customers"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Creating customer"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Data: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

QCoro::Task<JsonResult> PosApiService::getLocations()
{
    return send(QStringLiteral("Error fetching locations: "), [] {
        const QString endpoint = pos(QStringLiteral("/locations"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching business locations"), QStringLiteral("Path: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getSettings()
{
    return send(QStringLiteral("Error fetching POS settings: "), [] {
        const QString endpoint = pos(QStringLiteral("/settings"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching POS settings"), QStringLiteral("Path: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::updateSettings(kit::Json body)
{
    return send(QStringLiteral("Error updating POS settings: "), [=] {
        const QString endpoint = pos(QStringLiteral("/settings"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Updating POS settings"), QStringLiteral("Path: ") + endpoint + QStringLiteral(", Data: ") + text(body));
        return Request{"PUT", endpoint, body};
    });
}

// ---- Discount rules and restaurant ----------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getDiscounts()
{
    return send(QStringLiteral("Error fetching discounts: "), [] {
        const QString endpoint = pos(QStringLiteral("/discounts?page=1"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 getDiscounts: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::createDiscount(kit::Json body)
{
    return send(QStringLiteral("Error creating discount: "), [=] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 createDiscount"), QStringLiteral("Data: ") + text(body));
        return Request{"POST", pos(QStringLiteral("/discounts")), body};
    });
}

QCoro::Task<JsonResult> PosApiService::updateDiscount(kit::Json body, int ruleId)
{
    return send(QStringLiteral("Error updating discount: "), [=]() mutable {
        body["_method"] = "PUT";
        KIT_LOG(lcPosApi, QStringLiteral("🌐 updateDiscount(%1)").arg(ruleId), QStringLiteral("Data: ") + text(body));
        return Request{"PUT", pos(QStringLiteral("/discounts/") + num(ruleId)), body};
    });
}

QCoro::Task<JsonResult> PosApiService::deleteDiscount(int ruleId)
{
    return send(QStringLiteral("Error deleting discount: "), [=] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Deleting discount"), QStringLiteral("ID: ") + num(ruleId));
        return Request{"DELETE", pos(QStringLiteral("/discounts/") + num(ruleId)), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::toggleDiscountActive(int ruleId)
{
    return send(QStringLiteral("Error toggling discount status: "), [=] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Toggling discount status"), QStringLiteral("ID: ") + num(ruleId));
        return Request{"POST", pos(QStringLiteral("/discounts/") + num(ruleId) + QStringLiteral("/toggle-active")), kit::Json::object()};
    });
}

QCoro::Task<JsonResult> PosApiService::getWaiters()
{
    return send(QStringLiteral("Error fetching waiters: "),
                [] { return Request{"GET", pos(QStringLiteral("/restaurant/waiters")), std::nullopt}; });
}

QCoro::Task<JsonResult> PosApiService::getTables(int locationId)
{
    return send(QStringLiteral("Error fetching tables: "), [=] {
        return Request{"GET", pos(QStringLiteral("/restaurant/tables?location_id=") + num(locationId)), std::nullopt};
    });
}

// ---- Printers and invoice layout ------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getPrinters()
{
    return send(QStringLiteral("Error getPrinters: "), [] {
        const QString endpoint = pos(QStringLiteral("/printers"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Getting printers list"), QStringLiteral("URL: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::createPrinter(kit::Json body)
{
    return send(QStringLiteral("Error createPrinter: "), [=] {
        const QString endpoint = pos(QStringLiteral("/printers"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Creating printer"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Body: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

QCoro::Task<JsonResult> PosApiService::getPrinterSettings(int locationId)
{
    return send(QStringLiteral("Error getPrinterSettings: "), [=] {
        const QString endpoint = pos(QStringLiteral("/printers/settings?location_id=") + num(locationId));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Getting printer settings"), QStringLiteral("URL: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::savePrinterSettings(int locationId, std::optional<int> cashierPrinterId,
                                                           std::optional<int> kitchenPrinterId)
{
    return send(QStringLiteral("Error savePrinterSettings: "), [=] {
        kit::Json body = kit::Json::object();
        body["location_id"] = locationId;
        if (cashierPrinterId)
            body["cashier_printer_id"] = *cashierPrinterId;
        if (kitchenPrinterId)
            body["kitchen_printer_id"] = *kitchenPrinterId;
        const QString endpoint = pos(QStringLiteral("/printers/settings"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Saving printer settings"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Body: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

QCoro::Task<JsonResult> PosApiService::setBrandPrinterMap(int brandId, int locationId, int printerId)
{
    return send(QStringLiteral("Error setBrandPrinterMap: "), [=] {
        kit::Json body = kit::Json::object();
        body["location_id"] = locationId;
        body["brand_id"] = brandId;
        body["printer_id"] = printerId;
        const QString endpoint = pos(QStringLiteral("/printers/brand-map"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Setting brand printer map"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Body: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

QCoro::Task<JsonResult> PosApiService::deleteBrandPrinterMap(int brandId, int locationId)
{
    return send(QStringLiteral("Error deleteBrandPrinterMap: "), [=] {
        const QString endpoint = pos(QStringLiteral("/printers/brand-map?location_id=") + num(locationId) + QStringLiteral("&brand_id=") + num(brandId));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Deleting brand printer map"), QStringLiteral("URL: ") + endpoint);
        return Request{"DELETE", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getInvoiceLayout(int locationId)
{
    return send(QStringLiteral("Error fetching invoice layout: "), [=] {
        const QString endpoint = pos(QStringLiteral("/invoice-layout?location_id=") + num(locationId));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching invoice layout"), QStringLiteral("URL: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::updateInvoiceLayout(int locationId, std::optional<QString> footerText,
                                                           std::optional<bool> removeLogo)
{
    return send(QStringLiteral("Error updating invoice layout: "), [=] {
        kit::Json body = kit::Json::object();
        body["location_id"] = locationId;
        if (footerText)
            body["footer_text"] = kit::toStd(*footerText);
        if (removeLogo)
            body["remove_logo"] = *removeLogo;
        const QString endpoint = pos(QStringLiteral("/invoice-layout"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Updating invoice layout"), QStringLiteral("URL: ") + endpoint + QStringLiteral(" | BODY: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

QCoro::Task<JsonResult> PosApiService::uploadInvoiceLogo(QString filePath, int locationId)
{
    const auto failed = [](const QString &error) {
        KIT_LOG(lcPosApi, QStringLiteral("Error uploading invoice logo: ") + error);
        return JsonResult(fail(StatusRequest::serverException));
    };

    const QString url = BaseApiService::baseUrl() + pos(QStringLiteral("/invoice-layout"));

    QString token;
    if (kit::PreferencesStore *prefs = MyServices::preferences()) {
        if (const auto stored = prefs->getString(QStringLiteral("token")))
            token = *stored;
        else
            token = prefs->string(QStringLiteral("access_token"));
    }

    // The file is checked before anything is built, so a missing file sends nothing.
    const QFileInfo info(filePath);
    if (!info.exists() || !info.isFile())
        co_return failed(QStringLiteral("file not found: ") + filePath);
    auto *file = new QFile(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        const QString error = file->errorString();
        delete file;
        co_return failed(QStringLiteral("cannot read ") + filePath + QStringLiteral(": ") + error);
    }

    MultipartForm form;
    form.addField(QStringLiteral("location_id"), QByteArray::number(locationId));
    form.addField(QStringLiteral("show_logo"), QByteArrayLiteral("1"));
    form.addFile(QStringLiteral("logo"), info.fileName(), file, "application/octet-stream", true);

    HttpRequest request;
    request.verb = "POST";
    request.url = QUrl(url);
    request.headers = {
        {QStringLiteral("Content-Type"), QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(form.boundary())},
        {QStringLiteral("Accept"), QStringLiteral("application/json")},
        {QStringLiteral("X-Requested-With"), QStringLiteral("XMLHttpRequest")},
    };
    if (!token.trimmed().isEmpty())
        request.headers.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token.trimmed()});
    form.into(request);
    request.deadlineMs = 0; // a logo may take as long as it takes

    if (!request.url.isValid() || request.url.scheme().isEmpty()) {
        delete request.multipart;
        co_return failed(QStringLiteral("invalid URL: ") + url);
    }

    const HttpResponse response = co_await sendHttp(std::move(request));
    if (!response.answered()) {
        failed(response.errorString);
        co_return unansweredFailure(response);
    }
    KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Upload invoice logo status=") + num(response.status));
    co_return settledResult(response, [&]() -> JsonResult {
        const std::optional<kit::Json> decoded = kit::parseJson(response.body);
        if (!decoded || !decoded->is_object())
            return failed(QStringLiteral("reply is not a JSON object (HTTP %1)").arg(response.status));
        if (response.status < 200 || response.status > 299)
            return fail(StatusRequest::failure);
        return *decoded;
    }());
}

// ---- Catalogue ------------------------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getProducts(int locationId, int page, std::optional<QString> search,
                                                   std::optional<int> categoryId, std::optional<int> brandId,
                                                   std::optional<bool> lowStock)
{
    // Product listing keeps its own error line: the error goes in the details.
    std::optional<Request> request;
    QString fullUrl;
    try {
        QueryPairs query{{QStringLiteral("location_id"), num(locationId)},
                         {QStringLiteral("page"), num(page)},
                         {QStringLiteral("term"), search.value_or(QString())}};
        if (categoryId)
            query.append({QStringLiteral("category_id"), num(*categoryId)});
        if (brandId)
            query.append({QStringLiteral("brand_id"), num(*brandId)});
        query.append({QStringLiteral("per_page"), num(kProductsPerPage)});
        if (lowStock.value_or(false))
            query.append({QStringLiteral("low_stock"), QStringLiteral("1")});
        const QString endpoint = withQuery(pos(QStringLiteral("/products/suggestion")), query);
        QStringList shown;
        for (const auto &[name, value] : query)
            shown << name + QStringLiteral(": ") + value;
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Building products request"),
            QStringLiteral("Path: ") + endpoint + QStringLiteral(", QueryParams: {") + shown.join(QStringLiteral(", ")) + QLatin1Char('}'));
        fullUrl = BaseApiService::baseUrl() + endpoint;
        request = Request{"GET", endpoint, std::nullopt};
    } catch (...) {
        KIT_LOG(lcPosApi, QStringLiteral("❌ EXCEPTION in PosApiService.getProducts"), kit::describeException(std::current_exception()));
        co_return fail(StatusRequest::serverException);
    }

    JsonResult result = co_await BaseApiService::getData(request->endpoint);
    if (result.isSuccess()) {
        const kit::Json &reply = result.value();
        const bool hasData = reply.contains("data");
        KIT_LOG(lcPosApi, QStringLiteral("✅ API SERVICE SUCCESS: Products response received"),
            QStringLiteral("Response keys: [") + kit::jsonKeys(reply).join(QStringLiteral(", ")) + QStringLiteral("], Has data: ")
                + (hasData ? QStringLiteral("true") : QStringLiteral("false")));
        if (hasData && reply["data"].is_array())
            KIT_LOG(lcPosApi, QStringLiteral("📊 API SERVICE: Response contains %1 products").arg(reply["data"].size()));
        else if (hasData)
            KIT_LOG(lcPosApi, QStringLiteral("⚠️ API SERVICE: Response data is not a List, type: ") + kit::jsonTypeName(reply["data"]));
        else
            KIT_LOG(lcPosApi, QStringLiteral("⚠️ API SERVICE: Response does not contain \"data\" key"),
                QStringLiteral("Available keys: [") + kit::jsonKeys(reply).join(QStringLiteral(", ")) + QLatin1Char(']'));
    } else {
        KIT_LOG(lcPosApi, QStringLiteral("❌ API SERVICE ERROR: Failed to get products"),
            QStringLiteral("Status: ") + statusText(result.failure()) + QStringLiteral(", URL: ") + fullUrl);
    }
    co_return result;
}

QCoro::Task<JsonResult> PosApiService::getProductDetails(int locationId, int variationId)
{
    return send(QStringLiteral("Error fetching product details: "), [=] {
        return Request{"GET", pos(QStringLiteral("/products/row/") + num(variationId) + QLatin1Char('/') + num(locationId)), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getProductSuggestions(std::optional<int> locationId, ProductSuggestionOptions options)
{
    return send(QStringLiteral("Error fetching product suggestions: "), [=] {
        QueryPairs query;
        if (options.term && !options.term->isEmpty())
            query.append({QStringLiteral("term"), *options.term});
        if (locationId)
            query.append({QStringLiteral("location_id"), num(*locationId)});
        if (options.categoryId)
            query.append({QStringLiteral("category_id"), num(*options.categoryId)});
        if (options.brandId)
            query.append({QStringLiteral("brand_id"), num(*options.brandId)});
        if (options.perPage)
            query.append({QStringLiteral("per_page"), num(*options.perPage)});
        const QString endpoint = withQuery(pos(QStringLiteral("/products/suggestion")), query);
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching product suggestions"), QStringLiteral("URL: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getFeaturedProducts(int locationId)
{
    return send(QStringLiteral("Error fetching featured products: "),
                [=] { return Request{"GET", pos(QStringLiteral("/products/featured/") + num(locationId)), std::nullopt}; });
}

QCoro::Task<JsonResult> PosApiService::getBrands()
{
    return send(QStringLiteral("Error fetching brands: "), [] { return Request{"GET", pos(QStringLiteral("/brands")), std::nullopt}; });
}

QCoro::Task<JsonResult> PosApiService::getCategories()
{
    return send(QStringLiteral("Error fetching categories: "),
                [] { return Request{"GET", pos(QStringLiteral("/categories")), std::nullopt}; });
}

QCoro::Task<JsonResult> PosApiService::getSellingPriceGroups()
{
    return send(QStringLiteral("Error fetching selling price groups: "), [] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching selling price groups"));
        return Request{"GET", pos(QStringLiteral("/selling-price-groups")), std::nullopt};
    });
}

// ---- Product management -------------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getProductManagementFormData()
{
    return send(QStringLiteral("Error fetching product management form data: "), [] {
        const QString endpoint = pos(QStringLiteral("/product-management/form-data"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching product management form data"), QStringLiteral("Path: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getProductManagementEditData(int productId)
{
    return send(QStringLiteral("Error fetching product edit data: "), [=] {
        const QString endpoint = pos(QStringLiteral("/product-management/") + num(productId) + QStringLiteral("/edit-data"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching product edit data"),
            QStringLiteral("Path: ") + endpoint + QStringLiteral(", ProductId: ") + num(productId));
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::createPosProduct(kit::Json body)
{
    return send(QStringLiteral("Error creating pos product: "), [=] {
        const QString endpoint = pos(QStringLiteral("/product-management"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Creating POS product"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Data: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

QCoro::Task<JsonResult> PosApiService::updatePosProduct(kit::Json body, int productId)
{
    return send(QStringLiteral("Error updating pos product: "), [=] {
        const QString endpoint = pos(QStringLiteral("/product-management/") + num(productId));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Updating POS product"),
            QStringLiteral("URL: ") + endpoint + QStringLiteral(", ProductId: ") + num(productId) + QStringLiteral(", Data: ") + text(body));
        return Request{"PUT", endpoint, body};
    });
}

QCoro::Task<JsonResult> PosApiService::validateProductVariationSkus(kit::Json skus)
{
    return send(QStringLiteral("Error validating variation skus: "), [=] {
        kit::Json body = kit::Json::object();
        body["skus"] = skus;
        const QString endpoint = pos(QStringLiteral("/product-management/validate-variation-skus"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Validating variation SKUs"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Body: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

QCoro::Task<JsonResult> PosApiService::checkProductName(QString name, std::optional<int> productId)
{
    return send(QStringLiteral("Error checking product name: "), [=] {
        kit::Json body = kit::Json::object();
        body["name"] = kit::toStd(name);
        if (productId)
            body["product_id"] = *productId;
        const QString endpoint = pos(QStringLiteral("/product-management/check-name"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Checking product name"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Body: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

QCoro::Task<JsonResult> PosApiService::checkProductSku(std::optional<int> productId, QString sku)
{
    return send(QStringLiteral("Error checking product sku: "), [=] {
        kit::Json body = kit::Json::object();
        body["sku"] = kit::toStd(sku);
        if (productId)
            body["product_id"] = *productId;
        const QString endpoint = pos(QStringLiteral("/product-management/check-sku"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Checking product SKU"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Body: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

// ---- Returns ----------------------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::validateReturn(QString invoiceNo, int locationId)
{
    return send(QStringLiteral("Error validating return: "), [=] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Validating invoice for return"),
            QStringLiteral("Invoice: ") + invoiceNo + QStringLiteral(", Location: ") + num(locationId));
        // The invoice number is one path segment whatever it holds.
        const QString endpoint = pos(QStringLiteral("/sales/validate-return/") + encodeComponent(invoiceNo)
                                     + QStringLiteral("?location_id=") + num(locationId));
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::processReturn(kit::Json body)
{
    return send(QStringLiteral("Error processing return: "), [=] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Processing sales return"), QStringLiteral("Data: ") + text(body));
        return Request{"POST", pos(QStringLiteral("/sell-returns")), body};
    });
}

QCoro::Task<JsonResult> PosApiService::getReturnsList(int page)
{
    return send(QStringLiteral("Error fetching returns: "), [=] {
        return Request{"GET", pos(QStringLiteral("/sell-returns?page=") + num(page) + QStringLiteral("&per_page=") + num(kReturnsPerPage)),
                       std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getReturnDetails(int returnId)
{
    return send(QStringLiteral("Error fetching return details: "), [=] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching return details for ID: ") + num(returnId));
        return Request{"GET", pos(QStringLiteral("/sell-returns/") + num(returnId)), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getDirectReturnCreateData()
{
    return send(QStringLiteral("Error fetching direct return create data: "), [] {
        const QString endpoint = pos(QStringLiteral("/sell-returns/create-data"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching direct return create data"), QStringLiteral("URL: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getDirectReturnProductRow(int locationId, int variationId)
{
    return send(QStringLiteral("Error fetching direct return product row: "), [=] {
        const QString endpoint = pos(QStringLiteral("/sell-returns/product-row/") + num(variationId) + QLatin1Char('/') + num(locationId));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching direct return product row"), QStringLiteral("URL: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::searchReturnInvoices(int locationId, QString term)
{
    return send(QStringLiteral("Error searching return invoices: "), [=] {
        const QString endpoint = withQuery(pos(QStringLiteral("/sell-returns/search-invoices")),
                                           {{QStringLiteral("location_id"), num(locationId)}, {QStringLiteral("term"), term}});
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Searching return invoices"), QStringLiteral("URL: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

// ---- Expenses ---------------------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getExpenses(std::optional<int> locationId, int page)
{
    return send(QStringLiteral("Error fetching expenses: "), [=] {
        QueryPairs query{{QStringLiteral("page"), num(page)}, {QStringLiteral("per_page"), num(kExpensesPerPage)}};
        if (locationId)
            query.append({QStringLiteral("location_id"), num(*locationId)});
        const QString endpoint = withQuery(connector(QStringLiteral("/expense")), query);
        KIT_LOG(lcPosApi, QStringLiteral("🌐 getExpenses: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getExpense(int expenseId)
{
    return send(QStringLiteral("Error fetching expense: "), [=] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 getExpense(%1)").arg(expenseId));
        return Request{"GET", connector(QStringLiteral("/expense/") + num(expenseId)), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::createExpense(kit::Json body)
{
    return send(QStringLiteral("Error creating expense: "), [=] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 createExpense"), QStringLiteral("Data: ") + text(body));
        return Request{"POST", connector(QStringLiteral("/expense")), body};
    });
}

QCoro::Task<JsonResult> PosApiService::getTaxRates()
{
    return send(QStringLiteral("Error fetching tax rates: "), [] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 getTaxRates"));
        return Request{"GET", connector(QStringLiteral("/tax")), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getCostCenters()
{
    return send(QStringLiteral("Error fetching cost centers: "), [] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 getCostCenters"));
        return Request{"GET", connector(QStringLiteral("/cost-center")), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getUsers()
{
    return send(QStringLiteral("Error fetching users: "), [] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 getUsers"));
        return Request{"GET", connector(QStringLiteral("/user")), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getPaymentMethodsAccounts()
{
    return send(QStringLiteral("Error fetching payment methods accounts: "), [] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 getPaymentMethodsAccounts"));
        return Request{"GET", connector(QStringLiteral("/payment-methods-accounts")), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getExpenseCategories()
{
    return send(QStringLiteral("Error fetching categories: "), [] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 getExpenseCategories"));
        return Request{"GET", connector(QStringLiteral("/expense-categories")), std::nullopt};
    });
}

// ---- Reports --------------------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getPosDailySummary(int locationId)
{
    return send(QStringLiteral("Error fetching daily summary: "), [=] {
        return Request{"GET", pos(QStringLiteral("/reports/pos-daily-summary?location_id=") + num(locationId)), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getPosSalesTrend(int locationId)
{
    return send(QStringLiteral("Error fetching sales trend: "), [=] {
        return Request{"GET", pos(QStringLiteral("/reports/pos-sales-trend?location_id=") + num(locationId)), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getPosProductPerformance(int locationId)
{
    return send(QStringLiteral("Error fetching performance: "), [=] {
        return Request{"GET", pos(QStringLiteral("/reports/pos-product-performance?location_id=") + num(locationId)), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::getPosRecentTransactions(int locationId)
{
    return send(QStringLiteral("Error fetching recent transactions: "), [=] {
        return Request{"GET", pos(QStringLiteral("/reports/pos-recent-transactions?location_id=") + num(locationId)), std::nullopt};
    });
}
