#pragma once
// A real HTTP server on 127.0.0.1 for tests that cross HTTP. Replies are scripted per method
// and path; every request is recorded. Runs on its own thread.
#include "support/patience.h"
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace test {

struct FormPart {
    QString name;
    QString filename;
    QString contentType;
    QByteArray content;
};

struct RecordedRequest {
    QString method;
    QString path;                      // without the query
    QString query;                     // raw, as sent (still percent-encoded)
    QString target;                    // path + "?" + query as sent
    QMap<QString, QString> headers;    // names in lower case
    QByteArray body;                   // empty for multipart bodies: see parts
    QList<FormPart> parts;             // the parts of a multipart/form-data body, in order
    int remotePort = 0;                // the client's end of the connection it came on

    QString header(const QString &name) const { return headers.value(name.toLower()); }
    const FormPart *part(const QString &name) const
    {
        for (const FormPart &p : parts)
            if (p.name == name)
                return &p;
        return nullptr;
    }
};

struct ScriptedReply {
    int status = 200;
    QByteArray body{};
    QString contentType = QStringLiteral("application/json");
    int delayMs = 0;      // wait before answering
    bool hang = false;    // never answer (until the server stops)
    bool drop = false;    // close the connection without an answer
    // Close the connection once the request is read, before a byte of the answer: the
    // status line and headers of `drop` do not go out either.
    bool closeUnanswered = false;
    // The body in pieces, sent under the Content-Length of the whole: the first at once, each
    // further one when the test calls releasePiece() (replaces `body`).
    QList<QByteArray> pieces{};
    // A success whose body is cut: the first half of `body` goes out under the Content-Length
    // of the whole, then the connection closes.
    bool cutBody = false;
    // The answer goes out whole without a word of closing, as on a connection kept alive;
    // the server then reads nothing more on that connection and closes it as soon as more
    // arrives, as a server does whose time for an idle connection ran out just as the next
    // request came: that request is lost unread (and not recorded).
    bool keptThenClosed = false;
};

class LoopbackServer
{
public:
    // One request per connection, closed after its answer, or connections kept alive for
    // further requests (closed when the server stops).
    enum class Connections { onePerRequest, keptAlive };

    explicit LoopbackServer(Connections connections = Connections::onePerRequest);
    ~LoopbackServer();

    // The reply for METHOD and PATH (exact path, query ignored). Later calls replace it.
    void on(const QString &method, const QString &path, ScriptedReply reply);
    void on(const QString &method, const QString &path, int status, const QByteArray &body);
    // Computes the reply from the request.
    void on(const QString &method, const QString &path, std::function<ScriptedReply(const RecordedRequest &)> handler);

    // From now on no route is called: a request still arriving (a screen's reload as a test
    // ends) is answered 503, and a route being called is waited for. Fixtures call it as their
    // test ends, before what their routes use goes.
    void stopAnswering();

    QString baseUrl() const;
    int port() const { return m_port; }
    QList<RecordedRequest> requests() const;
    RecordedRequest lastRequest() const;
    int requestCount() const;
    void clearRequests();
    // Waits (processing Qt events) until `count` requests have arrived; false on time-out.
    bool waitForRequests(int count, int timeoutMs = test::kPatienceMs) const;
    // Lets the next held piece of a reply in pieces go out.
    void releasePiece();
    // The next answer to METHOD PATH (any path it starts when it ends in "/"), whatever its route
    // gives, goes out in pieces: all but its last byte at once, that byte at releasePiece().
    void holdNextAnswer(const QString &method, const QString &path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    int m_port = 0;
};

} // namespace test
