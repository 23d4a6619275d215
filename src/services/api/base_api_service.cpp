/*
 * Sends one JSON request to the API and turns the answer into a JsonResult. The four verb
 * functions go through send, which reads the base address and the token anew for each request,
 * passes it to sendHttp and gives an answered reply to handleResponse. There the HTTP status
 * decides: 200, 201, 400 and 422 can give the decoded object as a value, so a value alone does not
 * mean the server accepted the request. The one piece of shared state is the last server error
 * text, which handleResponse replaces and the notifier object announces.
 */
#include "services/api/base_api_service.h"

#include "app/core/class/http_transport.h"
#include "app/core/config/app_settings.h"
#include "app/core/services/my_services.h"
#include "kit/json.h"
#include "kit/preferences_store.h"

namespace {

Q_LOGGING_CATEGORY(lcApi, "qalvorin.api")
QString g_lastServerError;


// Joins the names without their values, so the log line about a missing Authorization header shows
// what was sent instead.
QString headerNames(const kit::HeaderList &headers)
{
    QStringList names;
    for (const auto &[name, value] : headers)
        names << name;
    return names.join(QStringLiteral(", "));
}

} // namespace

// Reads the setting on each call, so a changed address applies from the next request on.
QString BaseApiService::baseUrl()
{
    const QString url = AppSettings::instance().value(AppSettings::ApiBaseUrl);
    KIT_LOG(lcApi, QStringLiteral("🌐 API Base URL: ") + url);
    return url;
}

// Empty until the first 500, 502 or 503 reply.
QString BaseApiService::lastServerErrorMessage() { return g_lastServerError; }

// Built on first use and kept until the program ends; callers must not delete it. It holds no
// message itself, since the property getter reads the shared text.
BaseApiService *BaseApiService::notifier()
{
    static BaseApiService instance;
    return &instance;
}


// Builds the list afresh for each request, so a token stored or removed meanwhile counts at once.
// Without a usable token it still returns the three plain headers and leaves it to the server to
// refuse.
kit::HeaderList BaseApiService::headers()
{
    kit::HeaderList headers{
        {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
        {QStringLiteral("Accept"), QStringLiteral("application/json")},
        {QStringLiteral("X-Requested-With"), QStringLiteral("XMLHttpRequest")},
    };
    kit::PreferencesStore *prefs = MyServices::preferences();
    if (!prefs) {
        KIT_LOG(lcApi, QStringLiteral("⚠️ Could not get token: ") + QStringLiteral("preferences store is not open"));
        return headers;
    }
    // Used in the log lines only; it has no influence on the headers.
    const QString userType = prefs->string(QStringLiteral("user_type"));
    QString key = QStringLiteral("token");
    QString token = prefs->string(key);
    // The second key is tried only when "token" is empty. A token of blanks alone stays with the
    // first key and ends at the trim check below.
    if (token.isEmpty()) {
        key = QStringLiteral("access_token");
        token = prefs->string(key);
        if (!token.isEmpty())
            KIT_LOG(lcApi, QStringLiteral("✅ Found access_token (fallback)"));
    }
    if (token.isEmpty()) {
        KIT_LOG(lcApi, QStringLiteral("⚠️ No token found under 'token' or 'access_token'"), QStringLiteral("UserType: ") + userType);
        return headers;
    }
    // A stray line break or blank around the stored token would otherwise become part of the
    // header value.
    const QString trimmed = token.trimmed();
    if (trimmed.isEmpty()) {
        KIT_LOG(lcApi, QStringLiteral("⚠️ Token is empty or whitespace only"),
            QStringLiteral("UserType: ") + userType + QStringLiteral(", TokenKey: ") + key);
        return headers;
    }
    headers.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + trimmed});
    // Logs the length of the token, not the token.
    KIT_LOG(lcApi, QStringLiteral("✅ Token added to request headers"),
        QStringLiteral("Length: ") + QString::number(trimmed.size()) + QStringLiteral(", UserType: ") + userType);
    return headers;
}

// GET and DELETE pass no body at all, while POST and PUT always pass one, even if it is an empty
// object.
QCoro::Task<JsonResult> BaseApiService::getData(QString endpoint) { return send("GET", std::move(endpoint), std::nullopt); }
QCoro::Task<JsonResult> BaseApiService::postData(QString endpoint, kit::Json body) { return send("POST", std::move(endpoint), std::move(body)); }
QCoro::Task<JsonResult> BaseApiService::putData(QString endpoint, kit::Json body) { return send("PUT", std::move(endpoint), std::move(body)); }
QCoro::Task<JsonResult> BaseApiService::deleteData(QString endpoint) { return send("DELETE", std::move(endpoint), std::nullopt); }

// The parameters are taken by value because the coroutine still needs them after it has been
// suspended at co_await.
QCoro::Task<JsonResult> BaseApiService::send(QByteArray verb, QString endpoint, std::optional<kit::Json> body)
{
    // Chooses the wording and detail of the log lines only; the request and its result are handled
    // alike for each verb.
    const bool isGet = verb == "GET";
    // Plain joining: a base ending in "/api" and the endpoint "/sales" give "/api/sales". No slash
    // is added or removed, so exactly one side must bring it.
    const QString url = baseUrl() + endpoint;
    if (isGet)
        KIT_LOG(lcApi, QStringLiteral("🔧 BASE API SERVICE: Configuration"),
            QStringLiteral("Base URL: ") + baseUrl() + QStringLiteral(", Endpoint: ") + endpoint);

    const kit::HeaderList hdrs = headers();
    KIT_LOG(lcApi, QStringLiteral("🌐 HTTP %1 REQUEST").arg(QString::fromLatin1(verb)),
        QStringLiteral("Full URL: ") + url + QStringLiteral(", Endpoint: ") + endpoint + QStringLiteral(", Headers: ")
            + kit::redactedHeaders(hdrs));
    // A missing token is only logged; the request still goes out.
    const bool hasAuth = std::any_of(hdrs.begin(), hdrs.end(), [](const auto &h) { return h.first == QLatin1String("Authorization"); });
    if (!hasAuth) {
        const QString what = isGet ? QStringLiteral("❌ Authorization header MISSING in request")
                                   : QStringLiteral("❌ Authorization header MISSING in %1 request").arg(QString::fromLatin1(verb));
        KIT_LOG(lcApi, what, QStringLiteral("URL: ") + url + QStringLiteral(", Headers: ") + headerNames(hdrs));
    }

    HttpRequest request;
    request.verb = verb;
    request.url = QUrl(url);
    request.headers = hdrs;
    if (body)
        request.body = kit::dumpJson(*body);
    request.deadlineMs = kRequestTimeLimitMs;

    // The scheme is tested as well because an empty base setting leaves just "/sales", which QUrl
    // accepts as a valid relative address.
    if (!request.url.isValid() || request.url.scheme().isEmpty()) {
        const QString error = QStringLiteral("invalid URL: ") + url;
        if (isGet) {
            KIT_LOG(lcApi, QStringLiteral("❌ HTTP EXCEPTION: GET request failed"), error);
            KIT_LOG(lcApi, QStringLiteral("❌ Request URL: ") + url);
        } else {
            KIT_LOG(lcApi, QStringLiteral("%1 request failed: ").arg(QString::fromLatin1(verb)) + error);
        }
        co_return fail(StatusRequest::serverException);
    }

    // The request is moved away here; the log lines below use url and verb, which are separate
    // copies.
    const HttpResponse response = co_await sendHttp(std::move(request));
    // No HTTP reply arrived, so there is no status to map and handleResponse is skipped.
    if (!response.answered()) {
        if (isGet) {
            KIT_LOG(lcApi, QStringLiteral("❌ HTTP EXCEPTION: GET request failed"), response.errorString);
            KIT_LOG(lcApi, QStringLiteral("❌ Request URL: ") + url);
        } else {
            KIT_LOG(lcApi,
                    QStringLiteral("%1 request failed: ").arg(QString::fromLatin1(verb)) + response.errorString);
        }
        co_return unansweredFailure(response);
    }
    if (isGet) {
        KIT_LOG(lcApi, QStringLiteral("📥 HTTP RESPONSE RECEIVED"),
            QStringLiteral("Status: ") + QString::number(response.status) + QStringLiteral(", URL: ") + url
                + QStringLiteral(", Body length: ") + QString::number(response.body.size()) + QStringLiteral(", Time: ")
                + QString::number(response.elapsedMs) + QStringLiteral("ms"));
        if (!response.body.isEmpty())
            KIT_LOG(lcApi, QStringLiteral("📄 HTTP RESPONSE BODY PREVIEW"), kit::cut(QString::fromUtf8(response.body), 500));
    }
    // handleResponse runs first, as an argument, so its log lines and any change of the last
    // server error happen whatever settledResult returns.
    co_return settledResult(response, handleResponse(response.status, response.body, url));
}

// Needs no network: the result follows from the status and the body, and url serves the log lines
// only.
JsonResult BaseApiService::handleResponse(int status, const QByteArray &body, const QString &url)
{
    KIT_LOG(lcApi, QStringLiteral("📊 Processing HTTP Response"), QStringLiteral("Status: ") + QString::number(status) + QStringLiteral(", URL: ") + url);
    // The body as text, made only where a line is written or a message kept.
    const auto text = [&body] { return QString::fromUtf8(body); };
    const std::optional<kit::Json> decoded = kit::parseJson(body);
    // False for a body that is not JSON and also for valid JSON of another kind, such as an array
    // or a bare number.
    const bool isObject = decoded && decoded->is_object();

    switch (status) {
    case 200:
    case 201: {
        if (!isObject) {
            KIT_LOG(lcApi, QStringLiteral("❌ BACKEND ERROR: JSON decode failed"),
                decoded ? QStringLiteral("reply is not a JSON object") : QStringLiteral("reply is not JSON"));
            KIT_LOG(lcApi, QStringLiteral("❌ Response body: ") + text());
            return fail(StatusRequest::failure);
        }
        const kit::Json &json = *decoded;
        KIT_LOG(lcApi, QStringLiteral("✅ BACKEND SUCCESS: Response parsed successfully"),
            QStringLiteral("Status: ") + QString::number(status) + QStringLiteral(", Keys: ") + kit::jsonKeys(json).join(QStringLiteral(", ")));
        // Looks a key up only after contains has found it; an absent one is logged as "null".
        const auto field = [&](const char *key) { return json.contains(key) ? kit::jsonToText(json[key]) : QStringLiteral("null"); };
        KIT_LOG(lcApi, QStringLiteral("📊 BACKEND: Response structure details"),
            QStringLiteral("Has status: %1, Status value: %2, Has success: %3, Success value: %4, Has data: %5, Data type: %6")
                .arg(json.contains("status") ? "true" : "false", field("status"),
                    json.contains("success") ? "true" : "false", field("success"),
                    json.contains("data") ? "true" : "false",
                    json.contains("data") ? kit::jsonTypeName(json["data"]) : QStringLiteral("null")));
        // Only logs the shape of "data"; a reply without it, or with an unexpected type, is still
        // a success.
        if (json.contains("data")) {
            const kit::Json &data = json["data"];
            if (data.is_array())
                KIT_LOG(lcApi, QStringLiteral("📦 BACKEND: Response data is a List with %1 items").arg(data.size()));
            else if (data.is_object())
                KIT_LOG(lcApi, QStringLiteral("📦 BACKEND: Response data is a Map with keys: ") + kit::jsonKeys(data).join(QStringLiteral(", ")));
            else
                KIT_LOG(lcApi, QStringLiteral("📦 BACKEND: Response data type: ") + kit::jsonTypeName(data),
                    QStringLiteral("Data value: ") + kit::jsonToText(data));
        }
        KIT_LOG(lcApi, QStringLiteral("📄 Response Body Preview"), kit::cut(text(), 500));
        // The whole object is returned, not just "data"; callers unwrap it themselves.
        return json;
    }
    case 400:
    case 422:
        // A readable refusal is returned as a value, so the caller can show the server's own
        // message and must look into the object to notice the refusal.
        if (isObject) {
            const kit::Json &json = *decoded;
            QString message = QStringLiteral("No message");
            // A null counts as absent: {"message": null, "msg": "Closed"} gives "Closed". The text
            // is only logged.
            if (json.contains("message") && !json["message"].is_null())
                message = kit::jsonToText(json["message"]);
            else if (json.contains("msg") && !json["msg"].is_null())
                message = kit::jsonToText(json["msg"]);
            KIT_LOG(lcApi, QStringLiteral("⚠️ BACKEND WARNING: Request failed with %1").arg(status), QStringLiteral("Message: ") + message);
            return json;
        }
        KIT_LOG(lcApi, QStringLiteral("❌ BACKEND ERROR: Bad Request (%1) - Parse Failed").arg(status),
            QStringLiteral("URL: ") + url + QStringLiteral(", Body: ") + text());
        return fail(status == 422 ? StatusRequest::validationError : StatusRequest::failure);
    case 403:
        KIT_LOG(lcApi, QStringLiteral("❌ BACKEND ERROR: Forbidden (403)"), QStringLiteral("URL: ") + url + QStringLiteral(", Body: ") + text());
        return fail(StatusRequest::forbidden);
    case 404:
        KIT_LOG(lcApi, QStringLiteral("❌ BACKEND ERROR: Not Found (404)"), QStringLiteral("URL: ") + url);
        if (!body.isEmpty())
            KIT_LOG(lcApi, QStringLiteral("❌ 404 Response Body"), kit::cut(text(), 2000, QStringLiteral("... (truncated)")));
        return fail(StatusRequest::failure);
    case 500:
    case 502:
    case 503: {
        // The raw body is the message unless the reply is an object with "message"; an HTML error
        // page is thus kept whole.
        QString message = text();
        if (isObject && decoded->contains("message"))
            message = kit::jsonToText((*decoded)["message"]);
        // Signals only a real change, and stores the text first so that a view reading the
        // property in response gets the new one.
        if (message != g_lastServerError) {
            g_lastServerError = message;
            Q_EMIT notifier()->lastServerErrorMessageChanged();
        }
        KIT_LOG(lcApi, QStringLiteral("❌ BACKEND ERROR: Server Error (%1)").arg(status), QStringLiteral("URL: ") + url + QStringLiteral(", Body: ") + text());
        return fail(StatusRequest::serverfailure);
    }
    // Each status without a case of its own ends here, for example 401 or 204.
    default:
        KIT_LOG(lcApi, QStringLiteral("❌ BACKEND ERROR: Unexpected status code (%1)").arg(status),
            QStringLiteral("URL: ") + url + QStringLiteral(", Body: ") + text());
        return fail(StatusRequest::failure);
    }
}
