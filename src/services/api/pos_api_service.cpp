// The common road every call takes (query forming, send) and the till's own calls: sales and
// payments, the cash register, customers, locations and settings, returns. The catalogue is in
// pos_api_service_catalogue.cpp; discount rules, restaurant, printers, invoice layout, expenses
// and reports are in pos_api_service_back_office.cpp.
#include "services/api/pos_api_service.h"

#include "services/api/base_api_service.h"
#include "services/api/pos_api_service_support.h"

#include <stdexcept>

// A category apart from the "qalvorin.api" of the base client. Qt does not treat the dot as a
// hierarchy, so a filter rule for one leaves the other alone unless it uses a wildcard.
Q_LOGGING_CATEGORY(lcPosApi, "qalvorin.api.pos")

using pos_api::num;
using pos_api::pos;
using pos_api::text;

namespace {

// The characters encodeURIComponent leaves as they are. It is asked about single UTF-8 bytes, and
// those of 0x80 and above fall through to false, so each byte of a non-ASCII character gets
// escaped.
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
        // A proper pair is one character: i moves to its second half here and the loop steps past
        // it.
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // Reached by a high half with no low half after it, or a low half on its own. The test
        // must come before toUtf8, which would replace the half with another character instead of
        // reporting it. Callers form their requests inside send's try block, which turns this
        // exception into a failed result.
        if (c.isSurrogate())
            throw std::invalid_argument("URI malformed: lone surrogate in query value");
    }
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QString out;
    // Room for the longest outcome, in which each byte becomes three characters.
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = uchar(ch);
        if (isKept(c)) {
            out += QLatin1Char(char(c));
        } else {
            // One byte gives a percent sign and two hex digits, high half first: a blank is 0x20
            // and gives "%20", and "é" is the two bytes C3 A9 and gives "%C3%A9".
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xF]);
        }
    }
    return out;
}

// Joins the pairs in the order given, so "page", "2" and "term", "a b" give "page=2&term=a%20b".
// Only values are encoded; a name goes in as it stands and must need no escaping.
QString PosApiService::encodeQuery(const QueryPairs &pairs)
{
    QStringList parts;
    for (const auto &[name, value] : pairs)
        parts << name + QLatin1Char('=') + encodeComponent(value);
    return parts.join(QLatin1Char('&'));
}

// Without pairs the path stays free of a trailing "?". The path must not already carry a query,
// because a second "?" would be added.
QString PosApiService::withQuery(const QString &path, const QueryPairs &pairs)
{
    return pairs.isEmpty() ? path : path + QLatin1Char('?') + encodeQuery(pairs);
}

// ---- The common road ------------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::send(QString errorLine, std::function<Request()> form, After after)
{
    // Runs form to get the request, sends it through BaseApiService and shows request and result
    // to after, if there is one. The callables are held by value in the coroutine, so they outlive
    // the function that passed them; their captures must be copies for the same reason.
    std::optional<Request> request;
    // Covers the forming only, such as encodeComponent refusing a value. In that case nothing is
    // sent and after is not called.
    try {
        request = form();
    } catch (...) {
        // An empty errorLine silences the log, but the caller still receives the failure.
        if (!errorLine.isEmpty())
            KIT_LOG(lcPosApi, errorLine + kit::describeException(std::current_exception()));
        co_return fail(StatusRequest::serverException);
    }
    // A starting value only; whichever branch runs below replaces it.
    JsonResult result = fail(StatusRequest::serverException);
    // The verb must be spelled exactly, because the last branch sends whatever is not GET, POST or
    // PUT as a DELETE. A POST or PUT formed without a body sends an empty object.
    if (request->verb == "GET")
        result = co_await BaseApiService::getData(request->endpoint);
    else if (request->verb == "POST")
        result = co_await BaseApiService::postData(request->endpoint, request->body.value_or(kit::Json::object()));
    else if (request->verb == "PUT")
        result = co_await BaseApiService::putData(request->endpoint, request->body.value_or(kit::Json::object()));
    else
        result = co_await BaseApiService::deleteData(request->endpoint);
    // The request is still whole here, since the calls above were given copies of its endpoint and
    // body. createSale relies on that to log the body of a failed sale.
    if (after)
        after(*request, result);
    co_return result;
}

// ---- Sales and payments ----------------------------------------------------------------

QCoro::Task<JsonResult> PosApiService::createSale(kit::Json body)
{
    // The one call in this file that passes an after step, to log the outcome along with the
    // request. A success here means a value came back, which includes a 400 or 422 reply with a
    // JSON object.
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

// Filters that are not set are left out, but one set to an empty text is sent as "status=". Page 2
// of location 3 with 20 per page and status "final" asks for
// "page=2&location_id=3&status=final&per_page=20".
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

// Shares its path with deleteSale; only the verb tells the two apart.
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

// An unset and an empty design are treated alike: the parameter is left out, and the server
// receives no choice of design.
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
        // The query is written straight into the path, which works because a whole number needs no
        // escaping.
        const QString endpoint = pos(QStringLiteral("/payments/options?location_id=") + num(locationId));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching payment options"), QStringLiteral("URL: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

// The sale is named by the path alone; saleId is not added to the body.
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

// Even if forming the request fails, the caller gets a serverException result; the empty error
// line only keeps send from logging it. BaseApiService still logs the request as usual.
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

// Takes no register or shift id, so which shift is meant is left to the server.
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

// Posts to the same path that getCustomers reads.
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

// Uses PUT on the path getSettings reads. The body goes out exactly as given and is not merged
// with the current settings here.
QCoro::Task<JsonResult> PosApiService::updateSettings(kit::Json body)
{
    return send(QStringLiteral("Error updating POS settings: "), [=] {
        const QString endpoint = pos(QStringLiteral("/settings"));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Updating POS settings"), QStringLiteral("Path: ") + endpoint + QStringLiteral(", Data: ") + text(body));
        return Request{"PUT", endpoint, body};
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

// Sends no location, and the page size is fixed by kReturnsPerPage.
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

// The path takes the ids in the reverse order of the parameters: location 3 and variation 45 give
// "/sell-returns/product-row/45/3". Both are int, so the compiler would not notice a swap.
QCoro::Task<JsonResult> PosApiService::getDirectReturnProductRow(int locationId, int variationId)
{
    return send(QStringLiteral("Error fetching direct return product row: "), [=] {
        const QString endpoint = pos(QStringLiteral("/sell-returns/product-row/") + num(variationId) + QLatin1Char('/') + num(locationId));
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Fetching direct return product row"), QStringLiteral("URL: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}

// An empty term is still sent, as "term=", unlike the search of getCustomers, which is then left
// out. The term passes through encodeComponent, so "&" or "=" in it cannot start another
// parameter.
QCoro::Task<JsonResult> PosApiService::searchReturnInvoices(int locationId, QString term)
{
    return send(QStringLiteral("Error searching return invoices: "), [=] {
        const QString endpoint = withQuery(pos(QStringLiteral("/sell-returns/search-invoices")),
                                           {{QStringLiteral("location_id"), num(locationId)}, {QStringLiteral("term"), term}});
        KIT_LOG(lcPosApi, QStringLiteral("🌐 API SERVICE: Searching return invoices"), QStringLiteral("URL: ") + endpoint);
        return Request{"GET", endpoint, std::nullopt};
    });
}
