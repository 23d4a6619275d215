#pragma once
// The one place that puts a request on the wire and waits for its reply.
#include "app/core/class/request_result.h"
#include "kit/log.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QUrl>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QHttpMultiPart;
class QNetworkAccessManager;

// How long a request may take in all, and how long an upload may go without moving a byte.
inline constexpr qint64 kRequestTimeLimitMs = 30000;

// The gate of a change that ChangeGuard sends. The guard hands it out (HandChangeGate) while
// the call that starts its change's request runs: the request that call builds, before it awaits
// anything, is marked with it (markChange) and no other. Before a marked request goes out,
// sendHttp asks `decide`, with the request's print, whether it goes out; a request kept back
// comes back withheld (no answer, no unknown outcome). Requests that are not marked pass
// untouched, whenever they are sent.
struct ChangeGate {
    std::function<QCoro::Task<bool>(QByteArray print)> decide;
    bool marked = false; // a request was marked with it
};

struct HttpRequest {
    QByteArray verb;
    QUrl url;
    kit::HeaderList headers;
    QByteArray body;
    QHttpMultiPart *multipart = nullptr; // taken over by the request when set
    qint64 deadlineMs = 0;               // total time allowed, 0 for none
    qint64 idleLimitMs = 0;              // time allowed without a byte sent or received, 0 for none
    QByteArray multipartPrint = {};      // what the multipart carries (see MultipartForm)
    std::shared_ptr<ChangeGate> change = {}; // the guarded change it is, if any (see markChange)
};

struct HttpResponse {
    int status = 0;                       // 0 when no reply came back
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    bool timedOut = false;
    qint64 elapsedMs = 0;
    bool changing = false;                // the request creates or changes something
    bool withheld = false;                // a change gate kept the request back: nothing was sent

    bool answered() const { return status > 0 && !timedOut; }
    // The request may have been carried out, and nothing tells whether it was. Without an
    // answer: the connection was lost or a limit passed after it was sent (only a failure
    // before anything could reach the server, such as no such host, connection refused or no
    // secure channel, is certain). With one, for a request that changes something: a
    // gateway's 502 or 504, behind which the server may go on and carry the request out.
    bool outcomeUnknown() const;
};

// The failure of a request without an answer: `status`, marked as an unknown outcome when
// the request may have been carried out.
Failure unansweredFailure(const HttpResponse &response, StatusRequest status = StatusRequest::serverException);

// What a request class read from an answer, marked as an unknown outcome where the answer
// does not tell what became of a request that changes something: a gateway's 502 or 504, or
// a success status whose body the class could not read (a proxy's page). The server took
// such a request; the caller finds out what it did.
JsonResult settledResult(const HttpResponse &response, JsonResult result);

// GET, HEAD and OPTIONS only read; every other verb creates or changes something.
bool changesSomething(const QByteArray &verb);

// The manager of requests that only read: connections are kept alive and shared.
QNetworkAccessManager &networkAccess();
// A manager for one request that changes something, to be deleted with its reply. The
// request goes out once on a connection of its own, which no earlier exchange left behind
// and which closes after the answer; nothing sends it again (not Qt's resend of a request
// whose connection closed before the answer either: such a reply ends with
// ContentReSendError instead).
QNetworkAccessManager *newChangeAccess();

// What a request sends, as one digest: its verb, its whole address and every byte of its body
// (for a multipart body, its fields and the bytes of its files). Two requests with the same
// print send the same thing.
QByteArray requestPrint(const HttpRequest &request);

// Hands `gate` out while it lasts: the one request marked meanwhile is that gate's change.
class HandChangeGate
{
public:
    explicit HandChangeGate(std::shared_ptr<ChangeGate> gate);
    ~HandChangeGate();
    HandChangeGate(const HandChangeGate &) = delete;
    HandChangeGate &operator=(const HandChangeGate &) = delete;

private:
    std::shared_ptr<ChangeGate> m_previous;
};

// Marks `request` with the gate handed out now, when one is, no request took it yet and `request`
// changes something. sendHttp marks the request it is given; a request
// class that awaits anything between building its request and sending it (a reachability test)
// marks it as soon as it is built.
void markChange(HttpRequest &request);

// Never throws: a transport failure, a passed deadline or an idle limit reached comes back
// with status 0. Both limits run on the process clock.
QCoro::Task<HttpResponse> sendHttp(HttpRequest request);

// Counts a request, and apart a request that changes something, from its start to its end,
// whichever way it ends. sendHttp holds one; a request class that awaits anything before
// sending (a reachability test) holds one from the moment its request is built, so the
// request counts while it waits.
class RequestUnderway
{
public:
    explicit RequestUnderway(const QByteArray &verb);
    ~RequestUnderway();
    RequestUnderway(const RequestUnderway &) = delete;
    RequestUnderway &operator=(const RequestUnderway &) = delete;

private:
    bool m_changing;
};

// How many requests that change something are underway in this process (a change gate's
// decision counts as part of its request), and how many requests of any kind.
int changesUnderway();
int requestsUnderway();

// The Content-Disposition value of a multipart form part: form-data with `name` and, when
// given, `fileName`, each quoted. A quote, CR or LF in them is percent-encoded, so a name
// from outside can neither end its value nor start another header.
QByteArray formDataDisposition(const QString &name, const QString &fileName = {});

// A multipart form body and its print, built together: QHttpMultiPart cannot be read back, so
// each part also goes into the print (its headers and its bytes; a file's bytes are read for it).
class MultipartForm
{
public:
    MultipartForm();
    ~MultipartForm();
    MultipartForm(const MultipartForm &) = delete;
    MultipartForm &operator=(const MultipartForm &) = delete;

    void addField(const QString &name, const QByteArray &value);
    // The part of `file` (opened for reading, taken over) under `name`, sent as `fileName`.
    void addFile(const QString &name, const QString &fileName, QIODevice *file,
                 const QByteArray &contentType = QByteArrayLiteral("application/octet-stream"), bool withLength = false);
    void addBytes(const QString &name, const QString &fileName, const QByteArray &bytes, const QByteArray &contentType);
    QByteArray boundary() const;
    // Puts the body and its print into `request`, which takes it over.
    void into(HttpRequest &request);

private:
    void note(const QByteArray &disposition, const QByteArray &contentType);
    QHttpMultiPart *m_multipart;
    QByteArray m_print;
};

// application/x-www-form-urlencoded text of the fields, in order; "+" and every other
// reserved character are percent-encoded, spaces become "+".
QByteArray formEncode(const QList<QPair<QString, QString>> &fields);
