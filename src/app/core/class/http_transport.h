#pragma once
// The one place that puts a request on the wire and waits for its reply.
#include "app/core/class/request_result.h"
#include "kit/log.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QUrl>
#include <qcoro/qcorotask.h>

class QHttpMultiPart;
class QNetworkAccessManager;

// How long a request may take in all, and how long an upload may go without moving a byte.
inline constexpr qint64 kRequestTimeLimitMs = 30000;

struct HttpRequest {
    QByteArray verb;
    QUrl url;
    kit::HeaderList headers;
    QByteArray body;
    QHttpMultiPart *multipart = nullptr; // taken over by the request when set
    qint64 deadlineMs = 0;               // total time allowed, 0 for none
    qint64 idleLimitMs = 0;              // time allowed without a byte sent or received, 0 for none
};

struct HttpResponse {
    int status = 0;                       // 0 when no reply came back
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    bool timedOut = false;
    qint64 elapsedMs = 0;

    bool answered() const { return status > 0 && !timedOut; }
    // No answer, and the request may have reached the server all the same: the connection
    // was lost or a limit passed after it was sent. Only a failure before anything could
    // reach the server (no such host, connection refused, no secure channel) is certain.
    bool outcomeUnknown() const;
};

// The failure of a request without an answer: `status`, marked as an unknown outcome when
// the request may have been carried out.
Failure unansweredFailure(const HttpResponse &response, StatusRequest status = StatusRequest::serverException);

// GET, HEAD and OPTIONS only read; every other verb creates or changes something.
bool changesSomething(const QByteArray &verb);

// The manager of requests that only read (connections are kept alive and shared), and the
// one of requests that change something: each of these goes out once on a connection of
// its own, and nothing sends it again (not Qt's resend of a request whose connection closed
// before the answer either; such a reply ends with ContentReSendError instead).
QNetworkAccessManager &networkAccess();
QNetworkAccessManager &changeAccess();

// Never throws: a transport failure, a passed deadline or an idle limit reached comes back
// with status 0. Both limits run on the process clock.
QCoro::Task<HttpResponse> sendHttp(HttpRequest request);

// The Content-Disposition value of a multipart form part: form-data with `name` and, when
// given, `fileName`, each quoted. A quote, CR or LF in them is percent-encoded, so a name
// from outside can neither end its value nor start another header.
QByteArray formDataDisposition(const QString &name, const QString &fileName = {});

// application/x-www-form-urlencoded text of the fields, in order; "+" and every other
// reserved character are percent-encoded, spaces become "+".
QByteArray formEncode(const QList<QPair<QString, QString>> &fields);
