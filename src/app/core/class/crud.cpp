#include "app/core/class/crud.h"

#include "app/core/class/check_internet.h"
#include "app/core/class/http_transport.h"
#include "app/core/services/my_services.h"
#include "kit/preferences_store.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>

namespace {

// Decodes a reply body that must be a JSON object; an empty body gives an empty object
// where `emptyIsObject`.
std::optional<kit::Json> decodeObject(const QByteArray &body, bool emptyIsObject)
{
    if (body.trimmed().isEmpty())
        return emptyIsObject ? std::optional(kit::Json::object()) : std::nullopt;
    auto parsed = kit::parseJson(body);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    return parsed;
}

QString fieldNames(const FormFields &fields)
{
    QStringList names;
    for (const auto &[name, value] : fields)
        names << name;
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

kit::HeaderList withBearer(kit::HeaderList headers, const QString &logChannel)
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    if (prefs && prefs->containsKey(QStringLiteral("token"))) {
        headers.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + prefs->string(QStringLiteral("token"))});
        if (!logChannel.isEmpty())
            kit::log(logChannel, QStringLiteral("Token added to headers for Crud request."));
    }
    return headers;
}

namespace {

// What GET and DELETE write to the log; everything else they share.
struct BodilessLog {
    QString sending;      // + URL
    QString exception;    // + error
    std::function<QString(int)> status;
};

QCoro::Task<JsonResult> sendBodiless(QByteArray verb, QString url, BodilessLog say)
{
    const QString channel = QStringLiteral("Zentrovale.Crud");
    if (!co_await checkInternet())
        co_return fail(StatusRequest::offlinefailure);
    kit::log(channel, say.sending + url);
    HttpRequest request{verb, QUrl(url),
                        withBearer({{QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded")},
                                    {QStringLiteral("Accept"), QStringLiteral("application/json")}},
                                   QStringLiteral("qalvorin.Crud")),
                        {}, nullptr, kRequestTimeLimitMs};
    const HttpResponse response = co_await sendHttp(std::move(request));
    if (!response.answered()) {
        kit::log(channel, say.exception + response.errorString);
        co_return fail(StatusRequest::serverException);
    }
    kit::log(channel, say.status(response.status));
    if (response.status < 200 || response.status > 299)
        co_return fail(StatusRequest::serverfailure);
    auto decoded = decodeObject(response.body, true);
    if (!decoded) {
        kit::log(channel, say.exception + QStringLiteral("reply is not a JSON object"));
        co_return fail(StatusRequest::serverException);
    }
    co_return std::move(*decoded);
}

} // namespace

QCoro::Task<JsonResult> Crud::getData(QString url)
{
    const QString exception = QStringLiteral("Exception in getData for [") + url + QStringLiteral("]: ");
    return sendBodiless("GET", url,
                        {QStringLiteral("Sending GET request to: "), exception, [url](int status) {
                             return QStringLiteral("GET Response for [") + url + QStringLiteral("] | Status: ") + QString::number(status);
                         }});
}

QCoro::Task<JsonResult> Crud::deleteData(QString url)
{
    return sendBodiless("DELETE", url,
                        {QStringLiteral("Sending DELETE request to: "), QStringLiteral("Exception in deleteData: "),
                         [](int status) { return QStringLiteral("DELETE Response Status: ") + QString::number(status); }});
}

QCoro::Task<JsonResult> Crud::postData(QString url, FormFields fields)
{
    const QString channel = QStringLiteral("Zentrovale");
    if (!co_await checkInternet()) {
        kit::log(channel, QStringLiteral("No internet connection"));
        co_return fail(StatusRequest::offlinefailure);
    }
    kit::log(channel, QStringLiteral("Sending POST request to: ") + url);
    kit::log(channel, QStringLiteral("With data: ") + fieldNames(fields));
    HttpRequest request{"POST", QUrl(url),
                        {{QStringLiteral("Content-Type"), QStringLiteral("application/x-www-form-urlencoded; charset=utf-8")}},
                        formEncode(fields), nullptr, kRequestTimeLimitMs};
    const HttpResponse response = co_await sendHttp(std::move(request));
    if (!response.answered()) {
        kit::log(channel, QStringLiteral("Exception occurred: ") + response.errorString);
        co_return fail(StatusRequest::serverException);
    }
    kit::log(channel, QStringLiteral("Response status: ") + QString::number(response.status));
    const int s = response.status;
    const bool accepted = s == 200 || s == 201 || s == 400 || s == 404 || s == 422;
    if (!accepted) {
        kit::log(channel, QStringLiteral("Server error: ") + QString::number(s));
        co_return fail(StatusRequest::serverfailure);
    }
    auto decoded = decodeObject(response.body, false);
    if (!decoded) {
        kit::log(channel, QStringLiteral("Exception occurred: reply is not a JSON object"));
        co_return fail(StatusRequest::serverException);
    }
    co_return std::move(*decoded);
}

QCoro::Task<JsonResult> CrudJson::postData(QString url, kit::Json body)
{
    QStringList names = kit::jsonKeys(body);
    kit::log(QStringLiteral("RequestDebug"), QStringLiteral("--- CrudJson Request Body --- "));
    for (const QString &name : names)
        kit::log(QStringLiteral("RequestDebug"), name);
    kit::log(QStringLiteral("RequestDebug"), QString(27, QLatin1Char('-')));
    return send("POST", std::move(url), std::move(body));
}

QCoro::Task<JsonResult> CrudJson::putData(QString url, kit::Json body) { return send("PUT", std::move(url), std::move(body)); }

QCoro::Task<JsonResult> CrudJson::send(QByteArray verb, QString url, kit::Json body)
{
    const QString channel = QStringLiteral("Zentrovale.CrudJson");
    const QString what = verb == "POST" ? QStringLiteral("Exception in postData (JSON): ") : QStringLiteral("Exception in putData (JSON): ");
    if (!co_await checkInternet())
        co_return fail(StatusRequest::offlinefailure);
    HttpRequest request{verb, QUrl(url),
                        withBearer({{QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=UTF-8")},
                                    {QStringLiteral("Accept"), QStringLiteral("application/json")}}),
                        kit::dumpJson(body), nullptr, kRequestTimeLimitMs};
    const HttpResponse response = co_await sendHttp(std::move(request));
    if (!response.answered()) {
        kit::log(channel, what + response.errorString);
        co_return fail(StatusRequest::serverException);
    }
    kit::log(QStringLiteral("qalvorin.CrudJson"), QStringLiteral("Response Status: ") + QString::number(response.status));
    // The body is decoded before the status is judged: a failing status with a body that is
    // not JSON is an exception, not a server failure.
    auto decoded = decodeObject(response.body, true);
    if (!decoded) {
        kit::log(channel, what + QStringLiteral("reply is not a JSON object"));
        co_return fail(StatusRequest::serverException);
    }
    if ((response.status >= 200 && response.status <= 299) || response.status == 422)
        co_return std::move(*decoded);
    co_return fail(StatusRequest::serverfailure);
}

QCoro::Task<JsonResult> CrudWithFile::postDataWithFile(QString url, FormFields fields, QString filePath)
{
    const QString channel = QStringLiteral("CrudWithFile");
    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        multipart->append(part);
    }
    if (!filePath.isEmpty() && QFileInfo::exists(filePath)) {
        auto *file = new QFile(filePath, multipart);
        if (file->open(QIODevice::ReadOnly)) {
            const QString baseName = QFileInfo(filePath).fileName();
            QHttpPart part;
            part.setHeader(QNetworkRequest::ContentDispositionHeader,
                           QStringLiteral("form-data; name=\"attachment\"; filename=\"%1\"").arg(baseName));
            part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
            part.setBodyDevice(file);
            multipart->append(part);
            kit::log(channel, QStringLiteral("File attached: ") + baseName);
        }
    }
    kit::log(channel, QStringLiteral("Sending POST request to: ") + url + QStringLiteral(" with fields: ") + fieldNames(fields));
    // The multipart body sets its own Content-Type with the boundary.
    kit::HeaderList headers = withBearer({{QStringLiteral("Accept"), QStringLiteral("application/json")}});
    // A large file may take long; an upload that stops moving ends.
    HttpRequest request{"POST", QUrl(url), headers, {}, multipart, 0, kRequestTimeLimitMs};
    const HttpResponse response = co_await sendHttp(std::move(request));
    if (!response.answered()) {
        kit::log(channel, QStringLiteral("Exception in postDataWithFile: ") + response.errorString);
        co_return fail(StatusRequest::serverException);
    }
    kit::log(channel, QStringLiteral("Response Status: ") + QString::number(response.status));
    kit::log(channel, QStringLiteral("Response Body: ") + QString::fromUtf8(response.body));
    if (response.status < 200 || response.status > 299)
        co_return fail(StatusRequest::serverfailure);
    auto decoded = decodeObject(response.body, false);
    if (!decoded) {
        kit::log(channel, QStringLiteral("Exception in postDataWithFile: reply is not a JSON object"));
        co_return fail(StatusRequest::serverException);
    }
    co_return std::move(*decoded);
}
