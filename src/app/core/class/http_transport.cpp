#include "app/core/class/http_transport.h"

#include "kit/clock.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QThreadStorage>
#include <qcoro/qcoronetworkreply.h>

QNetworkAccessManager &networkAccess()
{
    static QThreadStorage<QNetworkAccessManager *> managers;
    if (!managers.hasLocalData())
        managers.setLocalData(new QNetworkAccessManager);
    return *managers.localData();
}

QCoro::Task<HttpResponse> sendHttp(HttpRequest request)
{
    QNetworkRequest req(request.url);
    for (const auto &[name, value] : request.headers)
        req.setRawHeader(name.toUtf8(), value.toUtf8());
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    kit::Clock &clock = kit::Clock::instance();
    const qint64 started = clock.elapsedMs();
    QNetworkReply *reply = request.multipart
        ? networkAccess().sendCustomRequest(req, request.verb, request.multipart)
        : networkAccess().sendCustomRequest(req, request.verb, request.body);
    if (request.multipart)
        request.multipart->setParent(reply);

    // Both limits abort the reply; `why` says which one did.
    QString why;
    const auto limit = [&clock, reply, &why](qint64 ms, QString reason) {
        return clock.schedule(ms, reply, [reply, &why, reason = std::move(reason)] {
            why = reason;
            reply->abort();
        });
    };
    kit::Clock::TimerId deadline = 0;
    if (request.deadlineMs > 0)
        deadline = limit(request.deadlineMs, QStringLiteral("request timed out after %1 ms").arg(request.deadlineMs));
    kit::Clock::TimerId idle = 0;
    QList<QMetaObject::Connection> progress;
    if (request.idleLimitMs > 0) {
        const QString reason = QStringLiteral("no progress for %1 ms").arg(request.idleLimitMs);
        const auto rearm = [&clock, &idle, &limit, &request, reason] {
            if (&kit::Clock::instance() != &clock)
                return; // the clock was swapped (tests): its timers are gone
            clock.cancel(idle);
            idle = limit(request.idleLimitMs, reason);
        };
        idle = limit(request.idleLimitMs, reason);
        progress << QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [rearm](qint64, qint64) { rearm(); });
        progress << QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [rearm](qint64, qint64) { rearm(); });
    }

    co_await reply;
    for (const QMetaObject::Connection &connection : std::as_const(progress))
        QObject::disconnect(connection);
    if (&kit::Clock::instance() == &clock) {
        if (deadline)
            clock.cancel(deadline);
        if (idle)
            clock.cancel(idle);
    }

    const bool timedOut = !why.isEmpty();
    HttpResponse response;
    response.timedOut = timedOut;
    response.error = reply->error();
    response.errorString = timedOut ? why : reply->errorString();
    response.elapsedMs = kit::Clock::instance().elapsedMs() - started;
    // HTTP error statuses come back as "content" (2xx codes) or "server" (4xx codes) errors
    // with the status attached; connection, proxy and protocol errors mean no usable reply.
    // (Qt reports a 400 as ProtocolInvalidOperationError, also with the status attached.)
    const int code = int(response.error);
    const bool transportFailure = code != 0 && response.error != QNetworkReply::ProtocolInvalidOperationError
        && (code < 200 || (code >= 300 && code < 400));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!timedOut && !transportFailure && status.isValid()) {
        response.status = status.toInt();
        response.body = reply->readAll();
    }
    reply->deleteLater();
    co_return response;
}

namespace {
QByteArray quotedValue(const QString &value)
{
    QByteArray out;
    for (const char c : value.toUtf8()) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return '"' + out + '"';
}
} // namespace

QByteArray formDataDisposition(const QString &name, const QString &fileName)
{
    QByteArray out = "form-data; name=" + quotedValue(name);
    if (!fileName.isEmpty())
        out += "; filename=" + quotedValue(fileName);
    return out;
}

QByteArray formEncode(const QList<QPair<QString, QString>> &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name).replace("%20", "+");
        out += '=';
        out += QUrl::toPercentEncoding(value).replace("%20", "+");
    }
    return out;
}
