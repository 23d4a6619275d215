/*
 * Sends the list, single-entry and create requests for accounting journal entries and turns each
 * reply into a JsonResult. Every request goes through send, which adds the headers and the
 * deadline, and its response then through outcome, which separates requests that got no answer
 * from those answered with a status. Nothing is kept between calls: the token is read from the
 * preferences again for each request.
 */
#include "app/core/services/journal_entries_api_service.h"

#include "app/core/class/http_transport.h"
#include "app/core/config/app_config.h"
#include "app/core/services/my_services.h"
#include "kit/log.h"
#include "kit/preferences_store.h"

#include <QUrl>

namespace {

Q_LOGGING_CATEGORY(lcJournalApi, "qalvorin.api.journal")
// What a GET sends.
const QByteArray kNoBody;

// Escapes everything but letters, digits and "-._~", so "a&b" becomes "a%26b" and cannot start a
// new query parameter. The result is plain ASCII, which makes the Latin-1 conversion lossless.
QString encoded(const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QCoro::Task<HttpResponse> send(QByteArray verb, QString url, QByteArray body)
{
    HttpRequest request;
    request.verb = std::move(verb);
    request.url = QUrl(url);
    request.headers = JournalEntriesApiService::headers();
    request.body = std::move(body);
    request.deadlineMs = JournalEntriesApiService::kTimeoutMs;
    // Logged before the request is moved away. The headers pass through redactedHeaders because
    // they can hold the bearer token.
    KIT_LOG(lcJournalApi, QString::fromLatin1(request.verb) + QLatin1Char(' ') + url, kit::redactedHeaders(request.headers));
    co_return co_await sendHttp(std::move(request));
}

JsonResult outcome(const HttpResponse &response)
{
    // Without an answer there is no HTTP status to map, so handleResponse is not asked.
    if (!response.answered()) {
        KIT_LOG(lcJournalApi, QStringLiteral("❌ Request failed: ") + response.errorString);
        return unansweredFailure(response);
    }
    return settledResult(response, JournalEntriesApiService::handleResponse(response.status, response.body));
}

} // namespace

QString JournalEntriesApiService::entriesUrl() { return AppConfig::url(QStringLiteral("/api/v1/accounting/journal-entries")); }

kit::HeaderList JournalEntriesApiService::headers()
{
    kit::HeaderList headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                            {QStringLiteral("Accept"), QStringLiteral("application/json")}};
    // The token lives in the secure store behind the preferences store.
    const kit::PreferencesStore *prefs = MyServices::preferences();
    // With no preferences store the token is empty, and the request goes out without
    // Authorization.
    const QString token = prefs ? prefs->string(QStringLiteral("token")) : QString();
    if (!token.isEmpty())
        headers.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token});
    return headers;
}

JsonResult JournalEntriesApiService::handleResponse(int status, const QByteArray &body)
{
    KIT_LOG(lcJournalApi, QStringLiteral("Response status: ") + QString::number(status));
    switch (status) {
    case 200:
    case 201: {
        // A 200 or 201 alone is not enough: broken JSON, an empty body, an array or a bare value
        // counts as a failure, so success from here means an object.
        auto decoded = kit::parseJson(body);
        if (decoded && decoded->is_object())
            return std::move(*decoded);
        KIT_LOG(lcJournalApi, QStringLiteral("❌ Reply is not a JSON object"));
        return fail(StatusRequest::failure);
    }
    case 401:
        return fail(StatusRequest::unauthorized);
    case 403:
        return fail(StatusRequest::forbidden);
    case 422:
        return fail(StatusRequest::validationError);
    case 500:
    case 502:
    case 503:
        return fail(StatusRequest::serverfailure);
    // Takes in other 2xx codes such as 204, and the 404 that remains when both URL forms of
    // getById miss.
    default:
        return fail(StatusRequest::failure);
    }
}

QCoro::Task<JsonResult> JournalEntriesApiService::getList(std::optional<QString> from, int page, int perPage, std::optional<QString> to)
{
    // For page 2 with 20 per page and a `from` of "a b" the query is
    // "page=2&per_page=20&from=a%20b".
    QString query = QStringLiteral("page=") + QString::number(page) + QStringLiteral("&per_page=") + QString::number(perPage);
    if (from && !from->isEmpty())
        query += QStringLiteral("&from=") + encoded(*from);
    if (to && !to->isEmpty())
        query += QStringLiteral("&to=") + encoded(*to);
    const HttpResponse response = co_await send("GET", entriesUrl() + QLatin1Char('?') + query, kNoBody);
    co_return outcome(response);
}

QCoro::Task<JsonResult> JournalEntriesApiService::getById(qint64 id)
{
    HttpResponse response = co_await send("GET", entriesUrl() + QLatin1Char('/') + QString::number(id), kNoBody);
    // Only a 404 leads to the second request; no answer or any other status goes straight to
    // outcome. The second response replaces the first and alone decides the result.
    if (response.answered() && response.status == 404) {
        KIT_LOG(lcJournalApi, QStringLiteral("Path form answered 404; trying the query form"));
        response = co_await send("GET", entriesUrl() + QStringLiteral("?id=") + QString::number(id), kNoBody);
    }
    JsonResult result = outcome(response);
    if (result.isFailure())
        co_return result;
    const kit::Json &reply = result.value();
    const auto data = reply.find("data");
    // Whichever form answered, a list under "data" is cut down to its first element, so callers
    // meet one entry there. {"data":[{"id":7}]} becomes {"success":true,"data":{"id":7}}, and
    // other top-level fields are dropped. A reply whose "data" is no list, or is absent, passes
    // unchanged.
    if (data != reply.end() && data->is_array()) {
        // An empty list means no such entry, which is reported as a failure although the status
        // was a success.
        if (data->empty()) {
            KIT_LOG(lcJournalApi, QStringLiteral("❌ Entry reply holds an empty list"));
            co_return fail(StatusRequest::failure);
        }
        kit::Json single = kit::Json::object();
        single["success"] = true;
        single["data"] = data->front();
        co_return single;
    }
    co_return result;
}

QCoro::Task<JsonResult> JournalEntriesApiService::create(kit::Json body)
{
    // The body is sent as given, with no check here; a 422 from the server comes back as
    // validationError.
    const HttpResponse response = co_await send("POST", entriesUrl(), kit::dumpJson(body));
    co_return outcome(response);
}
