/*
 * Carries each request from its arguments to a JsonResult. The senders build an HttpRequest, hand
 * it to sendHttp and split the outcome in two: no answer goes to unansweredFailure, while an
 * answer is judged by status and body and then passed through settledResult. Both helpers keep a
 * change the server may have carried out apart from a plain failure. Crud and CrudJson mark the
 * change and count the request as underway before they await checkInternet; uploads go straight to
 * sendHttp. The senders differ in which statuses count as a result and in whether an empty body
 * will do.
 */
#include "app/core/class/crud.h"

#include "app/core/class/check_internet.h"
#include "app/core/class/http_transport.h"
#include "app/core/config/app_config.h"
#include "app/core/config/app_settings.h"
#include "app/core/services/my_services.h"
#include "kit/preferences_store.h"

#include <QFile>
#include <QFileInfo>

namespace {

Q_LOGGING_CATEGORY(lcCrud, "qalvorin.crud")
Q_LOGGING_CATEGORY(lcCrudJson, "qalvorin.crud.json")
Q_LOGGING_CATEGORY(lcCrudFile, "qalvorin.crud.file")

// Decodes a reply body that must be a JSON object; an empty body gives an empty object
// where `emptyIsObject`.
std::optional<kit::Json> decodeObject(const QByteArray &body, bool emptyIsObject)
{
    if (body.trimmed().isEmpty())
        return emptyIsObject ? std::optional(kit::Json::object()) : std::nullopt;
    auto parsed = kit::parseJson(body);
    // Valid JSON of another kind, such as [1] or "ok", is refused like a parse error, so callers
    // may use the value as an object without checking.
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

// Gives the names alone, so that a log line shows which fields went out but not what was in them:
// a=1 and b=2 give "[a, b]", no fields give "[]".
QString fieldNames(const FormFields &fields)
{
    QStringList names;
    for (const auto &[name, value] : fields)
        names << name;
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

namespace {

int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

} // namespace

bool onApiBase(const QUrl &target)
{
    const QUrl base(AppConfig::serverBase());
    // A base that is invalid or has no host matches nothing, so no request then gets a token. The
    // path is not compared.
    return base.isValid() && !base.host().isEmpty() && target.scheme().compare(base.scheme(), Qt::CaseInsensitive) == 0
        && target.host().compare(base.host(), Qt::CaseInsensitive) == 0 && portOf(target) == portOf(base);
}

QString loggableUrl(const QString &url)
{
    QString text = url;
    const QString key = AppSettings::instance().value(AppSettings::ExchangeRateKey);
    // An empty search text would match at every position and fill the address with asterisks.
    if (key.isEmpty())
        return text;
    // The key as it went into the address (a path segment, percent-encoded), and as written.
    const QString sent = QString::fromLatin1(QUrl::toPercentEncoding(key));
    // Both spellings need a pass: for the key a/b, the first catches a%2Fb and the second a/b.
    // Where encoding changes nothing, the second finds nothing left.
    text.replace(sent, QStringLiteral("***"));
    text.replace(key, QStringLiteral("***"));
    return text;
}

kit::HeaderList withBearer(const QUrl &target, kit::HeaderList headers, kit::Channel logChannel)
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    // The overload called below tests onApiBase again; testing it here as well keeps the log from
    // noting a token that was not added. Without a preferences store the headers come back
    // unchanged.
    if (prefs && prefs->containsKey(QStringLiteral("token")) && onApiBase(target)) {
        headers = withBearer(target, std::move(headers), prefs->string(QStringLiteral("token")));
        if (logChannel)
            KIT_LOG(logChannel, QStringLiteral("Token added to headers for Crud request."));
    }
    return headers;
}

kit::HeaderList withBearer(const QUrl &target, kit::HeaderList headers, const QString &token)
{
    if (onApiBase(target))
        headers.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token});
    return headers;
}

namespace {

// GET and DELETE differ only in what they write to the log.
QCoro::Task<JsonResult> sendBodiless(QByteArray verb, QString url)
{
    const bool get = verb == "GET";
    // What the log shows of the request: an outside service's key is never written.
    const QString shown = loggableUrl(url);
    // The finished text is masked once more because Qt's error strings can quote the full address,
    // key included.
    const auto exception = [&](const QString &error) {
        return loggableUrl(get ? QStringLiteral("Exception in getData for [") + shown + QStringLiteral("]: ") + error
                               : QStringLiteral("Exception in deleteData: ") + error);
    };
    const QUrl target(url);
    HttpRequest request{verb, target,
                        withBearer(target,
                                   {{QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")},
                                    {QStringLiteral("Accept"), QStringLiteral("application/json")}},
                                   lcCrud),
                        {}, nullptr, kRequestTimeLimitMs};
    // Marked before the reachability test is awaited: the request of a guarded change is the
    // one built as its send starts.
    markChange(request);
    // Held until the coroutine ends, so the counters do not fall to zero between the reachability
    // test and the send. sendHttp counts the request again for its own duration.
    const RequestUnderway underway(verb);
    // A plain failure rather than an unanswered one: nothing has been sent, so the server cannot
    // have acted on it.
    if (!co_await checkInternet())
        co_return fail(StatusRequest::offlinefailure);
    KIT_LOG(lcCrud, (get ? QStringLiteral("Sending GET request to: ") : QStringLiteral("Sending DELETE request to: ")) + shown);
    const HttpResponse response = co_await sendHttp(std::move(request));
    // A refused connection or unknown host gives a plain failure; a timeout gives an unanswered
    // one, as the request may have arrived.
    if (!response.answered()) {
        KIT_LOG(lcCrud, exception(response.errorString));
        co_return unansweredFailure(response);
    }
    KIT_LOG(lcCrud, get ? QStringLiteral("GET Response for [") + shown + QStringLiteral("] | Status: ") + QString::number(response.status)
                        : QStringLiteral("DELETE Response Status: ") + QString::number(response.status));
    // For DELETE the wrapper matters: a 200 whose body is [1] fails to decode, yet the server took
    // the change, so the failure becomes an unanswered one. A 404 stays a plain failure, and so
    // does a bad GET reply.
    co_return settledResult(response, [&]() -> JsonResult {
        if (response.status < 200 || response.status > 299)
            return fail(StatusRequest::serverfailure);
        // An empty body is accepted, so a 204 to a DELETE gives an empty object instead of a
        // failure.
        auto decoded = decodeObject(response.body, true);
        if (!decoded) {
            KIT_LOG(lcCrud, exception(QStringLiteral("reply is not a JSON object")));
            return fail(StatusRequest::serverException);
        }
        return std::move(*decoded);
    }());
}

} // namespace

QCoro::Task<JsonResult> Crud::getData(QString url) { return sendBodiless("GET", std::move(url)); }

QCoro::Task<JsonResult> Crud::deleteData(QString url) { return sendBodiless("DELETE", std::move(url)); }

// Sends the form without calling withBearer, so no stored token goes along, even to the API base.
QCoro::Task<JsonResult> Crud::postData(QString url, FormFields fields)
{
    HttpRequest request{"POST", QUrl(url),
                        {{QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded; charset=utf-8")}},
                        formEncode(fields), nullptr, kRequestTimeLimitMs};
    markChange(request);
    const RequestUnderway underway("POST");
    if (!co_await checkInternet()) {
        KIT_LOG(lcCrud, QStringLiteral("No internet connection"));
        co_return fail(StatusRequest::offlinefailure);
    }
    KIT_LOG(lcCrud, QStringLiteral("Sending POST request to: ") + loggableUrl(url));
    KIT_LOG(lcCrud, QStringLiteral("With data: ") + fieldNames(fields));
    const HttpResponse response = co_await sendHttp(std::move(request));
    if (!response.answered()) {
        KIT_LOG(lcCrud, QStringLiteral("Exception occurred: ") + response.errorString);
        co_return unansweredFailure(response);
    }
    KIT_LOG(lcCrud, QStringLiteral("Response status: ") + QString::number(response.status));
    co_return settledResult(response, [&]() -> JsonResult {
        const int s = response.status;
        // 400, 404 and 422 are handed back as results, so a caller must read the object to learn
        // whether the server agreed. Of the 2xx codes only 200 and 201 pass; a 204 gives
        // serverfailure, which settledResult turns into an unanswered failure.
        const bool accepted = s == 200 || s == 201 || s == 400 || s == 404 || s == 422;
        if (!accepted) {
            KIT_LOG(lcCrud, QStringLiteral("Server error: ") + QString::number(s));
            return fail(StatusRequest::serverfailure);
        }
        // Here an empty body is refused: a 201 without content ends as an unanswered
        // serverException.
        auto decoded = decodeObject(response.body, false);
        if (!decoded) {
            KIT_LOG(lcCrud, QStringLiteral("Exception occurred: reply is not a JSON object"));
            return fail(StatusRequest::serverException);
        }
        return std::move(*decoded);
    }());
}

QCoro::Task<JsonResult> CrudJson::postData(QString url, kit::Json body)
{
    // The field names of the body, between two rules; never their values.
    if (lcCrudJson().isDebugEnabled()) {
        KIT_LOG(lcCrudJson, QStringLiteral("--- CrudJson Request Body --- "));
        // Must run before the body is moved into send below.
        for (const QString &name : kit::jsonKeys(body))
            KIT_LOG(lcCrudJson, name);
        KIT_LOG(lcCrudJson, QString(27, QLatin1Char('-')));
    }
    return send("POST", std::move(url), std::move(body));
}

QCoro::Task<JsonResult> CrudJson::putData(QString url, kit::Json body) { return send("PUT", std::move(url), std::move(body)); }

QCoro::Task<JsonResult> CrudJson::send(QByteArray verb, QString url, kit::Json body)
{
    // The verb picks only the wording of the log lines; any verb but POST is reported as putData.
    const QString what = verb == "POST" ? QStringLiteral("Exception in postData (JSON): ") : QStringLiteral("Exception in putData (JSON): ");
    const QUrl target(url);
    HttpRequest request{verb, target,
                        withBearer(target, {{QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=UTF-8")},
                                    {QStringLiteral("Accept"), QStringLiteral("application/json")}}),
                        kit::dumpJson(body), nullptr, kRequestTimeLimitMs};
    markChange(request);
    const RequestUnderway underway(verb);
    if (!co_await checkInternet())
        co_return fail(StatusRequest::offlinefailure);
    const HttpResponse response = co_await sendHttp(std::move(request));
    if (!response.answered()) {
        KIT_LOG(lcCrudJson, what + response.errorString);
        co_return unansweredFailure(response);
    }
    KIT_LOG(lcCrudJson, QStringLiteral("Response Status: ") + QString::number(response.status));
    co_return settledResult(response, [&]() -> JsonResult {
        // The body is decoded before the status is judged: a failing status with a body that
        // is not JSON is an exception, not a server failure.
        auto decoded = decodeObject(response.body, true);
        // An empty body decodes to an empty object, so a 500 with no body passes here and becomes
        // serverfailure below, while a 500 with an HTML page ends here as serverException.
        if (!decoded) {
            KIT_LOG(lcCrudJson, what + QStringLiteral("reply is not a JSON object"));
            return fail(StatusRequest::serverException);
        }
        if ((response.status >= 200 && response.status <= 299) || response.status == 422)
            return std::move(*decoded);
        return fail(StatusRequest::serverfailure);
    }());
}

// Does not test reachability or mark the change itself. Nothing is awaited before sendHttp, which
// marks the request at its own start.
QCoro::Task<JsonResult> CrudWithFile::postDataWithFile(QString url, FormFields fields, QString filePath)
{
    MultipartForm form;
    for (const auto &[name, value] : fields)
        form.addField(name, value.toUtf8());
    // With an empty path, a missing file or one that cannot be opened, the request still goes out,
    // carrying the text fields only.
    if (!filePath.isEmpty() && QFileInfo::exists(filePath)) {
        // Has no parent yet, hence the delete when opening fails. addFile makes the multipart body
        // its owner, and sendHttp ties that body to the reply, so the file stays open for the
        // whole upload.
        auto *file = new QFile(filePath);
        if (file->open(QIODevice::ReadOnly)) {
            // Only the last part of the path is sent and logged: /tmp/a/bill.pdf becomes bill.pdf.
            const QString baseName = QFileInfo(filePath).fileName();
            // The file must be open by now: addFile reads it through for a digest, then seeks back
            // to where it began.
            form.addFile(QStringLiteral("attachment"), baseName, file);
            KIT_LOG(lcCrudFile, QStringLiteral("File attached: ") + baseName);
        } else {
            delete file;
        }
    }
    KIT_LOG(lcCrudFile, QStringLiteral("Sending POST request to: ") + loggableUrl(url) + QStringLiteral(" with fields: ") + fieldNames(fields));
    // The multipart body sets its own Content-Type with the boundary.
    const QUrl target(url);
    kit::HeaderList headers = withBearer(target, {{QStringLiteral("Accept"), QStringLiteral("application/json")}});
    // A large file may take long; an upload that stops moving ends.
    HttpRequest request{"POST", target, headers, {}, nullptr, 0, kRequestTimeLimitMs};
    // Hands the multipart body over to the request, leaving the form nothing to delete. This has
    // to come before the request is moved into sendHttp.
    form.into(request);
    const HttpResponse response = co_await sendHttp(std::move(request));
    if (!response.answered()) {
        KIT_LOG(lcCrudFile, QStringLiteral("Exception in postDataWithFile: ") + response.errorString);
        co_return unansweredFailure(response);
    }
    KIT_LOG(lcCrudFile, QStringLiteral("Response Status: ") + QString::number(response.status));
    KIT_LOG(lcCrudFile, QStringLiteral("Response Body: ") + QString::fromUtf8(response.body));
    co_return settledResult(response, [&]() -> JsonResult {
        // A refusal (422) comes back as the server's reply, which says why.
        if ((response.status < 200 || response.status > 299) && response.status != 422)
            return fail(StatusRequest::serverfailure);
        // A 2xx with an empty body is refused too and, since the server took the upload, comes
        // back as an unanswered failure.
        auto decoded = decodeObject(response.body, false);
        if (!decoded) {
            KIT_LOG(lcCrudFile, QStringLiteral("Exception in postDataWithFile: reply is not a JSON object"));
            return fail(StatusRequest::serverException);
        }
        return std::move(*decoded);
    }());
}
