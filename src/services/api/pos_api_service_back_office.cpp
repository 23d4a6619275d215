// PosApiService's back-office calls: discount rules and restaurant, printers and invoice layout,
// expenses (connector family) and reports. The common road (send, query forming) is in
// pos_api_service.cpp.
#include "services/api/pos_api_service.h"

#include "app/core/class/http_transport.h"
#include "app/core/services/my_services.h"
#include "kit/preferences_store.h"
#include "services/api/base_api_service.h"
#include "services/api/pos_api_service_support.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>

using pos_api::num;
using pos_api::pos;
using pos_api::text;

namespace {

// Puts the connector prefix in front of a path, so connector("/tax") gives "/connector/api/tax".
// The path must bring its own leading slash, because none is added here.
QString connector(const QString &path) { return PosApiService::kConnectorPrefix + path; }

} // namespace

// ---- Discount rules and restaurant ----------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getDiscounts()
{
    // The query is fixed at page=1, so callers get the server's first page of rules and have no
    // way to ask for a later one.
    return send(QStringLiteral("Error fetching discounts: "), [] {
        const QString endpoint = pos(QStringLiteral("/discounts?page=1"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 getDiscounts: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::createDiscount(kit::Json body)
{
    // The closure captures the body by value. The parameter ends when this function returns the
    // task, so a reference to it could outlive it.
    return send(QStringLiteral("Error creating discount: "), [=] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 createDiscount"), QStringLiteral("Data: ") + text(body));
        return Request{"POST", pos(QStringLiteral("/discounts")), body};
    });
}

QCoro::Task<JsonResult> PosApiService::updateDiscount(kit::Json body, int ruleId)
{
    // The lambda is mutable because a by-value capture is otherwise const and "_method" could not
    // be added. The change reaches only the closure's own copy, so the caller's JSON stays as it
    // was.
    return send(QStringLiteral("Error updating discount: "), [=]() mutable {
        // Set before the log line, so the log shows the body exactly as it is sent. A "_method"
        // already in the body is overwritten, and the request verb itself is PUT too.
        body["_method"] = "PUT";
        KIT_LOG(lcPosApi, QStringLiteral("🌐 updateDiscount(%1)").arg(ruleId), QStringLiteral("Data: ") + text(body));
        return Request{"PUT", pos(QStringLiteral("/discounts/") + num(ruleId)), body};
    });
}

QCoro::Task<JsonResult> PosApiService::deleteDiscount(int ruleId)
{
    // The rule is named only by the id in the path, and the request has no body. Deleting rule 12
    // goes to ".../discounts/12".
    return send(QStringLiteral("Error deleting discount: "), [=] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Deleting discount"), QStringLiteral("ID: ") + num(ruleId));
        return Request{"DELETE", pos(QStringLiteral("/discounts/") + num(ruleId)), std::nullopt};
    });
}

QCoro::Task<JsonResult> PosApiService::toggleDiscountActive(int ruleId)
{
    return send(QStringLiteral("Error toggling discount status: "), [=] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Toggling discount status"), QStringLiteral("ID: ") + num(ruleId));
        // The request names the rule but not the wanted state, so the caller has to learn the new
        // state from the reply or a fresh fetch. The body is an empty JSON object, not an absent
        // one as in the GET and DELETE calls.
        return Request{"POST", pos(QStringLiteral("/discounts/") + num(ruleId) + QStringLiteral("/toggle-active")), kit::Json::object()};
    });
}

QCoro::Task<JsonResult> PosApiService::getWaiters()
{
    // This call and getTables write no request line of their own. The error text given to send is
    // used only when forming the request throws.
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
    // The whole body goes into the log line, so whatever a caller puts in it is also written to
    // the log.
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

// Sends the location and only those printer ids that were given. savePrinterSettings(3, 7) sends
// {"location_id": 3, "cashier_printer_id": 7} with no kitchen key at all, rather than a null one.
QCoro::Task<JsonResult> PosApiService::savePrinterSettings(int locationId, std::optional<int> cashierPrinterId,
                                                           std::optional<int> kitchenPrinterId)
{
    return send(QStringLiteral("Error savePrinterSettings: "), [=] {
        kit::Json body = kit::Json::object();
        body["location_id"] = locationId;
        // The test is for presence, not for the value, so an id of 0 is still sent.
        if (cashierPrinterId)
            body["cashier_printer_id"] = *cashierPrinterId;
        if (kitchenPrinterId)
            body["kitchen_printer_id"] = *kitchenPrinterId;
        const QString endpoint = pos(QStringLiteral("/printers/settings"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Saving printer settings"), QStringLiteral("URL: ") + endpoint + QStringLiteral(", Body: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

// All three parameters are plain ints, so swapped arguments compile without complaint. The order
// is brand, location, printer, which differs from the order in which the body is filled.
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
    // The mapping is picked out by location and brand in the query, and no printer id is needed.
    // deleteBrandPrinterMap(5, 2) ends in "?location_id=2&brand_id=5". The query is joined by
    // hand, which works because both values are ints and need no percent-encoding.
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

// Builds a partial update in which an argument left out adds no key to the body. The endpoint is
// the one uploadInvoiceLogo posts to, but here the body is JSON and no file is sent.
QCoro::Task<JsonResult> PosApiService::updateInvoiceLayout(int locationId, std::optional<QString> footerText,
                                                           std::optional<bool> removeLogo)
{
    return send(QStringLiteral("Error updating invoice layout: "), [=] {
        kit::Json body = kit::Json::object();
        body["location_id"] = locationId;
        // An empty footer text is still a given value and goes out as "", which differs from
        // passing nullopt.
        if (footerText)
            body["footer_text"] = kit::toStd(*footerText);
        // There are three cases: nullopt leaves the key out, while true and false are both sent as
        // they are.
        if (removeLogo)
            body["remove_logo"] = *removeLogo;
        const QString endpoint = pos(QStringLiteral("/invoice-layout"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Updating invoice layout"), QStringLiteral("URL: ") + endpoint + QStringLiteral(" | BODY: ") + text(body));
        return Request{"POST", endpoint, body};
    });
}

// Does not use send, since the body is a multipart form and not JSON. It finds the token, opens
// the file, builds the form and request, sends them through sendHttp and turns the reply into a
// JsonResult. Being a coroutine, it keeps its by-value parameters in its own frame, so they stay
// valid across the co_await.
QCoro::Task<JsonResult> PosApiService::uploadInvoiceLogo(QString filePath, int locationId)
{
    // Writes the error line and gives the serverException result in one step, so an early exit can
    // simply co_return it.
    const auto failed = [](const QString &error) {
        KIT_LOG(lcPosApi, QStringLiteral("Error uploading invoice logo: ") + error);
        return JsonResult(fail(StatusRequest::serverException));
    };

    // The other calls hand over only an endpoint, but HttpRequest takes a full URL, so the base is
    // put in front here.
    const QString url = BaseApiService::baseUrl() + pos(QStringLiteral("/invoice-layout"));

    QString token;
    // Without a preferences store the token stays empty, and the request later goes out with no
    // Authorization header.
    if (kit::PreferencesStore *prefs = MyServices::preferences()) {
        // "token" wins whenever it is stored, even as an empty string. "access_token" is read only
        // when "token" is absent.
        if (const auto stored = prefs->getString(QStringLiteral("token")))
            token = *stored;
        else
            token = prefs->string(QStringLiteral("access_token"));
    }

    // The file is checked before anything is built, so a missing file sends nothing.
    const QFileInfo info(filePath);
    // isFile is tested as well because a directory also exists but cannot be uploaded.
    if (!info.exists() || !info.isFile())
        co_return failed(QStringLiteral("file not found: ") + filePath);
    // The file lives on the heap because it is handed to the form below and read from there while
    // sending. Until that point this function owns it and must delete it on failure.
    auto *file = new QFile(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        // The text is copied before the delete, since it can no longer be asked for once the file
        // object is gone.
        const QString error = file->errorString();
        delete file;
        co_return failed(QStringLiteral("cannot read ") + filePath + QStringLiteral(": ") + error);
    }

    MultipartForm form;
    form.addField(QStringLiteral("location_id"), QByteArray::number(locationId));
    form.addField(QStringLiteral("show_logo"), QByteArrayLiteral("1"));
    // Only the bare file name is sent, without its folders: "/home/x/logo.png" becomes "logo.png".
    // The form gets the open file itself, not its bytes.
    form.addFile(QStringLiteral("logo"), info.fileName(), file, "application/octet-stream", true);

    HttpRequest request;
    request.verb = "POST";
    request.url = QUrl(url);
    // The boundary is read from the form because the header must name the very one that separates
    // the parts, or the server cannot split the body. This assignment replaces the whole list, so
    // the Authorization header has to be appended after it.
    request.headers = {
        {QStringLiteral("Content-Type"), QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(form.boundary())},
        {QStringLiteral("Accept"), QStringLiteral("application/json")},
        {QStringLiteral("X-Requested-With"), QStringLiteral("XMLHttpRequest")},
    };
    // A token of blanks counts as none. Otherwise the outer blanks are dropped, so " abc " is sent
    // as "Bearer abc".
    if (!token.trimmed().isEmpty())
        request.headers.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token.trimmed()});
    // After this step the parts belong to the request, which is why the exit below deletes
    // request.multipart.
    form.into(request);
    request.deadlineMs = 0; // a logo may take as long as it takes

    // The scheme is tested separately because QUrl accepts a bare path such as "/a/b" as a valid
    // relative URL, which is what an empty base URL would give.
    if (!request.url.isValid() || request.url.scheme().isEmpty()) {
        // The request never reaches sendHttp on this path, so its multipart body has to be freed
        // by hand.
        delete request.multipart;
        co_return failed(QStringLiteral("invalid URL: ") + url);
    }

    // The request is moved away here and must not be used afterwards.
    const HttpResponse response = co_await sendHttp(std::move(request));
    if (!response.answered()) {
        // Called only for its log line. The result returned is the one unansweredFailure picks
        // from the response.
        failed(response.errorString);
        co_return unansweredFailure(response);
    }
    KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Upload invoice logo status=") + num(response.status));
    // The lambda is called on the spot by the trailing "()", so settledResult receives a finished
    // result. Capturing by reference is fine because the lambda does not outlive this expression.
    co_return settledResult(response, [&]() -> JsonResult {
        const std::optional<kit::Json> decoded = kit::parseJson(response.body);
        // The body is judged before the status. An HTML page with HTTP 500 therefore gives
        // serverException here, while a JSON object with HTTP 422 passes on to the next test and
        // gives failure. A JSON list is refused even with HTTP 200.
        if (!decoded || !decoded->is_object())
            return failed(QStringLiteral("reply is not a JSON object (HTTP %1)").arg(response.status));
        if (response.status < 200 || response.status > 299)
            return fail(StatusRequest::failure);
        return *decoded;
    }());
}

// ---- Expenses ---------------------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getExpenses(std::optional<int> locationId, int page)
{
    return send(QStringLiteral("Error fetching expenses: "), [=] {
        // The page size is fixed, and the location is appended only when given. getExpenses(4, 2)
        // asks for "/connector/api/expense?page=2&per_page=10&location_id=4", and without a
        // location the query ends after per_page.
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
    // The id is part of the path, unlike the filters of getExpenses, which go in the query.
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
    // The lookups from here to getExpenseCategories take no arguments, so their lambdas capture
    // nothing and no location narrows the lists.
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
    // The error text is the same as that of getCategories in the catalogue calls. In a log, the
    // getExpenseCategories line written just before tells the two apart.
    return send(QStringLiteral("Error fetching categories: "), [] {
        KIT_LOG(lcPosApi, QStringLiteral("🌐 getExpenseCategories"));
        return Request{"GET", connector(QStringLiteral("/expense-categories")), std::nullopt};
    });
}

// ---- Reports --------------------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::getPosDailySummary(int locationId)
{
    // The four report calls differ only in path and error text. Each passes just the location, so
    // a caller cannot choose a date range, and none writes a request line.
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
