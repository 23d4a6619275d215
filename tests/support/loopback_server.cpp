/*
 * Runs an HTTP server on the loopback address that records requests and answers them as the test
 * has scripted. One handler serves the registered methods: it records the request, settles under
 * the mutex which fault, hold and route apply, calls the route unlocked, and then picks how the
 * answer leaves: whole, late, in pieces, cut short or not at all. The test's thread changes routes
 * and holds under the same mutex, and one condition variable wakes handlers waiting for a delay, a
 * piece or the end. Pending faults live apart, in a list for the whole process with its own lock.
 * To end a connection under httplib, the code finds its descriptor through /proc and swaps it.
 */
#include "support/loopback_server.h"
#include "support/answer_faults.h"

#include <algorithm>
#include <optional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <httplib.h>

#include <QDir>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test {

namespace {

int portOf(const sockaddr_in &address) { return ntohs(address.sin_port); }

// The descriptors of the server's ends of its connections (local port `localPort`), or of
// the one from `remotePort` alone when it is given.
QList<int> connectionDescriptors(int localPort, int remotePort = 0)
{
    QList<int> found;
    // Sockets appear here as links whose targets do not exist as files, and QDir lists those only
    // with the System filter.
    const QStringList entries = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const int fd = entry.toInt();
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        // getsockname() fails on descriptors that are not sockets, and getpeername() on the
        // listening socket, which shares the local port but has no peer. A client's end in this
        // same process is passed over below, since its local port is its own.
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) != 0 || local.sin_family != AF_INET
            || getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
            continue;
        if (portOf(local) == localPort && (remotePort == 0 || portOf(peer) == remotePort))
            found << fd;
    }
    return found;
}

// Ends the server's side of the connection from `remotePort` to `localPort` at once. The
// socket is swapped for /dev/null under the same descriptor, so the server's own writes of
// the answer go nowhere and its closing later closes nothing else. Gives a descriptor of the
// socket itself when `keep`, which is then the caller's to close.
int closeConnection(int localPort, int remotePort, bool keep = false)
{
    for (const int fd : connectionDescriptors(localPort, remotePort)) {
        // The duplicate keeps the socket open once dup2() has replaced the original descriptor.
        const int kept = keep ? ::dup(fd) : -1;
        // A shutdown acts on the socket and not on one descriptor, so it would also end the
        // connection for a duplicate that is to be kept.
        if (!keep)
            ::shutdown(fd, SHUT_RDWR);
        // dup2() closes the old socket and fills its number in one step, so no other thread can be
        // given that number while the server still believes it is its own.
        const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        ::dup2(nothing, fd);
        ::close(nothing);
        return kept;
    }
    // No such connection. Without `keep` the result is -1 in either case.
    return -1;
}

// send() may take only part of the bytes, so it goes on from where it stopped. It gives up
// silently when the other side is gone, and MSG_NOSIGNAL keeps that from raising SIGPIPE.
void sendAll(int fd, const QByteArray &bytes)
{
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        written += n;
    }
}

// An answer as it goes on the wire, with no Connection header: HTTP/1.1 keeps the connection.
QByteArray rawAnswer(const ScriptedReply &reply)
{
    return "HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\nContent-Type: " + reply.contentType.toLatin1()
        + "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
}

// The faults waiting for their request (see faultNextAnswer), of every server of the process,
// by the server's port.
struct PendingFault {
    int port;
    QString method;
    QString path;
    AnswerFault fault;
    // Used by AnswerFault::late alone, where it is added to the reply's own delay.
    int lateMs;
};
std::mutex faultsGuard;
std::vector<PendingFault> pendingFaults;

// Removes the fault it returns, so a fault serves one request. Two set for the same method and
// path are used up by two requests, in the order they were set.
std::optional<PendingFault> takeFault(int port, const QString &method, const QString &path)
{
    const std::lock_guard lock(faultsGuard);
    const auto found = std::find_if(pendingFaults.begin(), pendingFaults.end(), [&](const PendingFault &f) {
        return f.port == port && f.method == method && f.path == path;
    });
    if (found == pendingFaults.end())
        return std::nullopt;
    // Copied before the erase, which invalidates the iterator.
    const PendingFault fault = *found;
    pendingFaults.erase(found);
    return fault;
}

} // namespace

// The path is compared whole and without a query, since the handler cuts that off before looking.
void faultNextAnswer(const LoopbackServer &server, const QString &method, const QString &path, AnswerFault fault, int lateMs)
{
    const std::lock_guard lock(faultsGuard);
    pendingFaults.push_back({server.port(), method, path, fault, lateMs});
}

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    // Wakes handlers on two occasions, the server stopping and a piece being released; their
    // predicates tell which one concerns them.
    std::condition_variable stopping;
    bool stopped = false;
    bool keptAlive = false;
    std::vector<int> keptConnections; // left open after an answer, see ScriptedReply::keptThenClosed
    std::vector<std::thread> watchers;
    int released = 0; // pieces let go by releasePiece()
    // Keyed by method and exact path; setting the same pair again replaces the route.
    std::map<std::pair<QString, QString>, std::function<ScriptedReply(const RecordedRequest &)>> routes;
    std::vector<std::pair<QString, QString>> held; // see holdNextAnswer
    QList<RecordedRequest> requests;
    bool answering = true; // routes are called (see stopAnswering)
    int calling = 0;       // routes being called
    std::condition_variable idle;
};

LoopbackServer::LoopbackServer(Connections connections) : d(std::make_unique<Impl>())
{
    // Runs on the pool's threads, several at a time, so what it shares with the test is touched
    // under the mutex. It reads m_port unlocked, which works because the port is set before the
    // server starts listening.
    auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        RecordedRequest record;
        record.method = QString::fromStdString(req.method);
        const QString target = QString::fromStdString(req.target);
        record.target = target;
        // "/jobs?id=3" becomes the path "/jobs" and the query "id=3"; routes, holds and faults see
        // the path alone.
        const qsizetype q = target.indexOf(QLatin1Char('?'));
        record.path = q < 0 ? target : target.left(q);
        record.query = q < 0 ? QString() : target.mid(q + 1);
        for (const auto &[name, value] : req.headers)
            record.headers.insert(QString::fromStdString(name).toLower(), QString::fromStdString(value));
        record.body = QByteArray::fromStdString(req.body);
        record.remotePort = req.remote_port;
        for (const auto &[name, file] : req.files)
            record.parts << FormPart{QString::fromStdString(file.name), QString::fromStdString(file.filename),
                                     QString::fromStdString(file.content_type), QByteArray::fromStdString(file.content)};

        // Taken before d->mutex is locked, so the two locks are never held together and need no
        // order between them.
        const std::optional<PendingFault> fault = takeFault(m_port, record.method, record.path);
        std::function<ScriptedReply(const RecordedRequest &)> route;
        bool answering = true;
        bool held = false;
        // A reply in pieces counts the pieces released once its request is seen: a test that
        // waits for the request and then releases a piece lets that piece go.
        int releasedBefore = 0;
        {
            std::lock_guard lock(d->mutex);
            // Recorded before any answer is made, so waitForRequests() can return while the answer
            // is still held or delayed.
            d->requests << record;
            releasedBefore = d->released;
            const auto hold = std::find_if(d->held.begin(), d->held.end(), [&record](const std::pair<QString, QString> &h) {
                // A held path ending in "/" stands for all paths below it: "/jobs/" matches
                // "/jobs/7", while "/jobs" matches only itself.
                return h.first == record.method && (h.second.endsWith(QLatin1Char('/')) ? record.path.startsWith(h.second) : record.path == h.second);
            });
            if (hold != d->held.end()) {
                d->held.erase(hold);
                held = true;
            }
            answering = d->answering;
            auto it = d->routes.find({record.method, record.path});
            // With lostBeforeMade the route is not called, so whatever it would have done does not
            // happen; with the other faults it runs and only its answer suffers.
            if (answering && it != d->routes.end() && !(fault && fault->fault == AnswerFault::lostBeforeMade)) {
                // The route is copied out and called without the lock, so it may use the server's
                // own methods, and on() may replace it meanwhile. Counting it under the lock that
                // read `answering` keeps stopAnswering() from missing it.
                route = it->second;
                ++d->calling;
            }
        }
        ScriptedReply reply;
        if (route) {
            reply = route(record);
            std::lock_guard lock(d->mutex);
            --d->calling;
            d->idle.notify_all();
        } else {
            reply = answering ? ScriptedReply{404, "{\"message\":\"no scripted reply\"}"} : ScriptedReply{503, "{\"message\":\"the test is over\"}"};
        }
        // Any fault but a late answer ends in a closed connection. A late one adds up: a delay of
        // 100 ms and a lateMs of 200 give 300.
        if (fault && fault->fault != AnswerFault::late)
            reply.closeUnanswered = true;
        else if (fault)
            reply.delayMs += fault->lateMs;
        // Keeps back the last byte: a body of 5 bytes goes out as 4 at once and 1 after
        // releasePiece(). A body of 0 or 1 bytes cannot be split this way and is not held.
        if (held && reply.pieces.isEmpty() && reply.body.size() > 1)
            reply.pieces = {reply.body.left(reply.body.size() - 1), reply.body.right(1)};
        // Waiting gives up the mutex, so other requests go on. Both waits end early when the
        // server stops; a hanging reply has no other end.
        if (reply.hang || reply.delayMs > 0) {
            std::unique_lock lock(d->mutex);
            if (reply.hang)
                d->stopping.wait(lock, [this] { return d->stopped; });
            else
                d->stopping.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [this] { return d->stopped; });
        }
        // Comes after the wait, so a reply can be both delayed and left unanswered. What httplib
        // writes after the return goes to /dev/null.
        if (reply.closeUnanswered) {
            closeConnection(m_port, req.remote_port);
            return;
        }
        if (reply.keptThenClosed) {
            // The connection leaves the server's hands with the answer written on it; a watcher
            // closes it when anything more arrives, unread.
            const int kept = closeConnection(m_port, req.remote_port, true);
            if (kept < 0)
                return;
            // Sent before the watcher exists, so the answer is written before anything can shut
            // the connection down.
            sendAll(kept, rawAnswer(reply));
            std::lock_guard lock(d->mutex);
            d->keptConnections.push_back(kept);
            // Waits without a time limit. The poll also returns when the client closes its end or
            // the destructor shuts the socket down; the descriptor itself is closed only by the
            // destructor.
            d->watchers.emplace_back([kept] {
                pollfd more{kept, POLLIN, 0};
                while (::poll(&more, 1, -1) < 0 && errno == EINTR) {
                }
                ::shutdown(kept, SHUT_RDWR);
            });
            return;
        }
        if (reply.cutBody) {
            res.status = reply.status;
            // Announces the full length but delivers half: of 10 bytes, 5 are written at offset 0,
            // and the next call, at offset 5, returns false and breaks the answer off.
            res.set_content_provider(size_t(reply.body.size()), reply.contentType.toStdString(),
                                     [half = reply.body.left(reply.body.size() / 2)](size_t offset, size_t, httplib::DataSink &sink) {
                                         return offset == 0 && sink.write(half.constData(), size_t(half.size()));
                                     });
            return;
        }
        if (reply.drop) {
            // Announces one byte and fails before giving it, so the client is left with an
            // incomplete body.
            res.status = 200;
            res.set_content_provider(
                1, "text/plain", [](size_t, size_t, httplib::DataSink &) { return false; });
            return;
        }
        res.status = reply.status;
        if (!reply.pieces.isEmpty()) {
            size_t length = 0;
            for (const QByteArray &piece : std::as_const(reply.pieces))
                length += size_t(piece.size());
            // Piece i (from 0) goes out once i pieces have been released since its request came.
            res.set_content_provider(length, reply.contentType.toStdString(),
                                     [this, pieces = reply.pieces, releasedBefore, next = 0](size_t, size_t, httplib::DataSink &sink) mutable {
                                         if (next >= pieces.size())
                                             return true;
                                         {
                                             std::unique_lock lock(d->mutex);
                                             // If 2 pieces had been released when the request
                                             // came, piece 0 goes at once and piece 1 waits until
                                             // the count is 3. The count belongs to the server, so
                                             // one release moves on every answer waiting at that
                                             // moment.
                                             d->stopping.wait(lock, [&] { return d->stopped || d->released - releasedBefore >= next; });
                                             if (d->stopped)
                                                 return false;
                                         }
                                         const QByteArray &piece = pieces.at(next++);
                                         return sink.write(piece.constData(), size_t(piece.size()));
                                     });
            return;
        }
        res.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    };
    // The pattern matches any path, so choosing a route, or the 404 for none, is left to the
    // handler.
    for (const char *method : {"GET", "POST", "PUT", "DELETE", "PATCH"}) {
        const std::string pattern = ".*";
        if (std::string(method) == "GET")
            d->server.Get(pattern, handler);
        else if (std::string(method) == "POST")
            d->server.Post(pattern, handler);
        else if (std::string(method) == "PUT")
            d->server.Put(pattern, handler);
        else if (std::string(method) == "DELETE")
            d->server.Delete(pattern, handler);
        else
            d->server.Patch(pattern, handler);
    }
    // A handler that hangs or waits for a piece keeps its thread, so other connections need
    // threads of their own to be served meanwhile.
    d->server.new_task_queue = [] { return new httplib::ThreadPool(8); };
    // One request per connection unless they are kept alive: then the server, when it
    // stops, closes the idle ones it would otherwise wait on.
    d->keptAlive = connections == Connections::keptAlive;
    d->server.set_keep_alive_max_count(d->keptAlive ? 100 : 1);
    // Bound before the thread starts, so the port is known to the handler and to baseUrl() from
    // the beginning.
    m_port = d->server.bind_to_any_port("127.0.0.1");
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    // Returning only once the server runs also means the destructor never stops one that has not
    // started yet.
    while (!d->server.is_running())
        QThread::msleep(1);
}

// Once it returns, no route is running and none will be called, so a test may destroy what its
// routes refer to. Later requests are still recorded and get a 503. A route must not call this, as
// it would wait for itself.
void LoopbackServer::stopAnswering()
{
    std::unique_lock lock(d->mutex);
    d->answering = false;
    d->idle.wait(lock, [this] { return d->calling == 0; });
}

LoopbackServer::~LoopbackServer()
{
    {
        const std::lock_guard lock(faultsGuard);
        // The system may give the same port to a later server, which would otherwise inherit these
        // faults.
        std::erase_if(pendingFaults, [this](const PendingFault &f) { return f.port == m_port; });
    }
    {
        std::lock_guard lock(d->mutex);
        // Set under the lock, so a handler cannot check the flag, miss the notification below and
        // then wait for good.
        d->stopped = true;
    }
    d->stopping.notify_all();
    d->server.stop();
    if (d->keptAlive) {
        // Ends kept-alive connections that sit idle, which the join below would otherwise wait
        // for.
        for (const int fd : connectionDescriptors(m_port))
            ::shutdown(fd, SHUT_RDWR);
    }
    if (d->thread.joinable())
        d->thread.join();
    // From here no handler runs, so the lists are read without the lock. The shutdown wakes the
    // watchers, and the descriptors are closed only after the joins, so that no watcher is left
    // polling a number that has been reused.
    for (const int fd : d->keptConnections)
        ::shutdown(fd, SHUT_RDWR);
    for (std::thread &watcher : d->watchers)
        watcher.join();
    for (const int fd : d->keptConnections)
        ::close(fd);
}

void LoopbackServer::on(const QString &method, const QString &path, ScriptedReply reply)
{
    // The reply is captured by value, so the same answer is given to every request on this route.
    on(method, path, [reply](const RecordedRequest &) { return reply; });
}

void LoopbackServer::on(const QString &method, const QString &path, int status, const QByteArray &body)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = body;
    on(method, path, reply);
}

void LoopbackServer::on(const QString &method, const QString &path, std::function<ScriptedReply(const RecordedRequest &)> handler)
{
    std::lock_guard lock(d->mutex);
    d->routes[{method, path}] = std::move(handler);
}

QString LoopbackServer::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

QList<RecordedRequest> LoopbackServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

// Gives an empty record when nothing has been recorded, so check requestCount() where the
// difference matters.
RecordedRequest LoopbackServer::lastRequest() const
{
    std::lock_guard lock(d->mutex);
    return d->requests.isEmpty() ? RecordedRequest{} : d->requests.last();
}

int LoopbackServer::requestCount() const
{
    std::lock_guard lock(d->mutex);
    return int(d->requests.size());
}

// Also restarts what requestCount() and waitForRequests() count from.
void LoopbackServer::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->requests.clear();
}

// Each call holds one answer, so two calls for the same path hold the next two matching requests.
void LoopbackServer::holdNextAnswer(const QString &method, const QString &path)
{
    std::lock_guard lock(d->mutex);
    d->held.emplace_back(method, path);
}

// A release made before a request is recorded does not count for that request, so wait for the
// request first.
void LoopbackServer::releasePiece()
{
    {
        std::lock_guard lock(d->mutex);
        ++d->released;
    }
    d->stopping.notify_all();
}

// Processes Qt events between checks, so that a client living on this thread can send the very
// requests being waited for.
bool LoopbackServer::waitForRequests(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (requestCount() < count) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace test
