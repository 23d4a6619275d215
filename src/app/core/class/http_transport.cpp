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

    bool timedOut = false;
    kit::Clock::TimerId deadline = 0;
    if (request.deadlineMs > 0)
        deadline = clock.schedule(request.deadlineMs, reply, [reply, &timedOut] {
            timedOut = true;
            reply->abort();
        });

    co_await reply;
    if (deadline)
        kit::Clock::instance().cancel(deadline);

    HttpResponse response;
    response.timedOut = timedOut;
    response.error = reply->error();
    response.errorString = timedOut ? QStringLiteral("request timed out after %1 ms").arg(request.deadlineMs)
                                    : reply->errorString();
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
