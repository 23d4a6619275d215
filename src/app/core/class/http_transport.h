#pragma once
// The one place that puts a request on the wire and waits for its reply.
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
};

QNetworkAccessManager &networkAccess();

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
