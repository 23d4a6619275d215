#include "app/core/class/http_transport.h"

#include "kit/clock.h"

#include <QCryptographicHash>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadStorage>
#include <memory>
#include <utility>
#include <qcoro/qcoronetworkreply.h>

namespace {

// The body of a request that changes something, as the network layer reads it: forward
// only. Qt's HTTP layer rewinds a body to send its request again (when a connection closes
// before the answer); this one refuses to rewind, so that request fails instead of being
// sent twice. An empty body refuses too: the refusal, not the bytes, stops the resend.
class SingleSendBody : public QIODevice
{
public:
    SingleSendBody(QIODevice *source, QObject *parent) : QIODevice(parent), m_source(source) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_source ? m_source->size() : 0; }
    bool reset() override { return false; }
    bool seek(qint64 position) override { return position == pos() && QIODevice::seek(position); }

protected:
    qint64 readData(char *data, qint64 maxSize) override { return m_source ? m_source->read(data, maxSize) : 0; }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QPointer<QIODevice> m_source;
};

class ChangeAccessManager : public QNetworkAccessManager
{
protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override
    {
        // A connection of its own, closed after the answer: never one that a kept-alive
        // exchange left open and the server may be closing while this request goes out.
        // HTTP/1.1, where that close is a header the connection obeys (HTTP/2 shares one
        // connection among requests and has no such header).
        QNetworkRequest own(request);
        own.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        own.setRawHeader("Connection", "close");
        auto *body = new SingleSendBody(outgoingData, nullptr);
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, own, body);
        body->setParent(reply);
        return reply;
    }
};

// Deletes a manager once control is back in the event loop, with its reply.
struct LaterDeleter {
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

bool changesSomething(const QByteArray &verb)
{
    const QByteArray upper = verb.toUpper();
    return upper != "GET" && upper != "HEAD" && upper != "OPTIONS";
}

QNetworkAccessManager &networkAccess()
{
    static QThreadStorage<QNetworkAccessManager *> managers;
    if (!managers.hasLocalData())
        managers.setLocalData(new QNetworkAccessManager);
    return *managers.localData();
}

QNetworkAccessManager *newChangeAccess() { return new ChangeAccessManager; }

Failure unansweredFailure(const HttpResponse &response, StatusRequest status)
{
    return response.outcomeUnknown() ? failUnanswered(status) : fail(status);
}

JsonResult settledResult(const HttpResponse &response, JsonResult result)
{
    const bool takenUnread = response.changing && response.status >= 200 && response.status <= 299;
    if (result.isFailure() && (response.outcomeUnknown() || takenUnread))
        return failUnanswered(result.failure());
    return result;
}

bool HttpResponse::outcomeUnknown() const
{
    if (withheld)
        return false;
    if (answered())
        return changing && (status == 502 || status == 504);
    if (timedOut)
        return true;
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::OperationNotImplementedError:
        return false;
    default:
        return true;
    }
}

namespace {

// The gate handed out now, if any (requests are built and sent on the main thread only).
std::shared_ptr<ChangeGate> &handedGate()
{
    static std::shared_ptr<ChangeGate> gate;
    return gate;
}

} // namespace

HandChangeGate::HandChangeGate(std::shared_ptr<ChangeGate> gate) : m_previous(std::exchange(handedGate(), std::move(gate))) {}

HandChangeGate::~HandChangeGate() { handedGate() = std::move(m_previous); }

void markChange(HttpRequest &request)
{
    std::shared_ptr<ChangeGate> &handed = handedGate();
    if (request.change || !handed || !changesSomething(request.verb))
        return;
    handed->marked = true;
    request.change = std::exchange(handed, nullptr);
}

QByteArray requestPrint(const HttpRequest &request)
{
    QCryptographicHash print(QCryptographicHash::Sha256);
    print.addData(request.verb.toUpper());
    print.addData("\n");
    print.addData(request.url.toEncoded(QUrl::FullyEncoded));
    print.addData("\n");
    if (request.multipart)
        print.addData(request.multipartPrint);
    else
        print.addData(request.body);
    return print.result().toHex();
}

namespace {
int g_changesUnderway = 0;
int g_requestsUnderway = 0;
} // namespace

RequestUnderway::RequestUnderway(const QByteArray &verb) : m_changing(changesSomething(verb))
{
    g_changesUnderway += m_changing;
    ++g_requestsUnderway;
}

RequestUnderway::~RequestUnderway()
{
    g_changesUnderway -= m_changing;
    --g_requestsUnderway;
}

int changesUnderway() { return g_changesUnderway; }
int requestsUnderway() { return g_requestsUnderway; }

QCoro::Task<HttpResponse> sendHttp(HttpRequest request)
{
    const RequestUnderway underway(request.verb);
    markChange(request);
    if (const std::shared_ptr<ChangeGate> gate = std::move(request.change)) {
        const QByteArray print = requestPrint(request);
        QCoro::Task<bool> deciding = gate->decide(print);
        if (!co_await std::move(deciding)) {
            delete request.multipart;
            HttpResponse kept;
            kept.changing = true;
            kept.withheld = true;
            kept.error = QNetworkReply::OperationCanceledError;
            kept.errorString = QStringLiteral("not sent: kept back by the guard of changes in doubt");
            co_return kept;
        }
    }
    QNetworkRequest req(request.url);
    for (const auto &[name, value] : request.headers)
        req.setRawHeader(name.toUtf8(), value.toUtf8());
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    kit::Clock &clock = kit::Clock::instance();
    const qint64 started = clock.elapsedMs();
    const bool changing = changesSomething(request.verb);
    const std::unique_ptr<QNetworkAccessManager, LaterDeleter> ownAccess(changing ? newChangeAccess() : nullptr);
    QNetworkAccessManager &access = ownAccess ? *ownAccess : networkAccess();
    QNetworkReply *reply = request.multipart ? access.sendCustomRequest(req, request.verb, request.multipart)
                                             : access.sendCustomRequest(req, request.verb, request.body);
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
    response.changing = changing;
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
        const QByteArray body = reply->readAll();
        // A body shorter than the length its headers announced was cut on the way: Qt may
        // report such a reply as finished, without an error, when the connection's end came
        // with it. (A compressed body is announced at its compressed length: not compared.)
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        const bool cut = announced.isValid() && reply->rawHeader("Content-Encoding").isEmpty() && body.size() < announced.toLongLong();
        if (cut) {
            response.error = QNetworkReply::RemoteHostClosedError;
            response.errorString = QStringLiteral("the answer was cut short (%1 of %2 bytes)").arg(body.size()).arg(announced.toLongLong());
        } else {
            response.status = status.toInt();
            response.body = body;
        }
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

MultipartForm::MultipartForm() : m_multipart(new QHttpMultiPart(QHttpMultiPart::FormDataType)) {}

MultipartForm::~MultipartForm() { delete m_multipart; }

void MultipartForm::note(const QByteArray &disposition, const QByteArray &contentType)
{
    m_print += disposition + '\n' + contentType + '\n';
}

void MultipartForm::addField(const QString &name, const QByteArray &value)
{
    const QByteArray disposition = formDataDisposition(name);
    QHttpPart part;
    part.setRawHeader("Content-Disposition", disposition);
    part.setBody(value);
    m_multipart->append(part);
    note(disposition, {});
    m_print += QByteArray::number(value.size()) + ':' + value + '\n';
}

void MultipartForm::addFile(const QString &name, const QString &fileName, QIODevice *file, const QByteArray &contentType, bool withLength)
{
    file->setParent(m_multipart);
    const QByteArray disposition = formDataDisposition(name, fileName);
    // The file's bytes as a digest, read from its start; it is sent from its start again.
    QCryptographicHash bytes(QCryptographicHash::Sha256);
    const qint64 start = file->pos();
    bytes.addData(file);
    file->seek(start);
    QHttpPart part;
    part.setRawHeader("Content-Disposition", disposition);
    part.setRawHeader("Content-Type", contentType);
    if (withLength)
        part.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
    part.setBodyDevice(file);
    m_multipart->append(part);
    note(disposition, contentType);
    m_print += "file " + bytes.result().toHex() + '\n';
}

void MultipartForm::addBytes(const QString &name, const QString &fileName, const QByteArray &bytes, const QByteArray &contentType)
{
    const QByteArray disposition = formDataDisposition(name, fileName);
    QHttpPart part;
    part.setRawHeader("Content-Disposition", disposition);
    part.setRawHeader("Content-Type", contentType);
    part.setBody(bytes);
    m_multipart->append(part);
    note(disposition, contentType);
    m_print += QByteArray::number(bytes.size()) + ':' + bytes + '\n';
}

QByteArray MultipartForm::boundary() const { return m_multipart ? m_multipart->boundary() : QByteArray(); }

void MultipartForm::into(HttpRequest &request)
{
    delete request.multipart;
    request.multipart = std::exchange(m_multipart, nullptr);
    request.multipartPrint = m_print;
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
