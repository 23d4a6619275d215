/*
 * Runs a TCP listener on the loopback address in a worker thread and records what arrives per
 * connection. The thread's loop owns the sockets: a pass applies what the test asked for, polls,
 * accepts, reads up to the limits set, then closes what has finished. The public methods only
 * change or copy shared state under the mutex; dropping, going offline and stopping also write a
 * byte to a pipe, so that the poll ends early. The listener and the pipe must exist before the
 * thread starts and outlive it.
 */
#include "support/loopback_printer.h"

#include "support/test_env.h"

#include <QDeadlineTimer>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace test {

namespace {

// Listens on `*port` (any free port when 0) and writes back the port it got.
int listenOnLoopback(int *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    // Lets a printer coming back online bind its old port again while earlier connections on it
    // are still in TIME_WAIT.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Small windows, so a jammed connection pushes back on the sender soon.
    const int buffer = 16 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(*port));
    // The receive buffer had to be set before this point, because accepted sockets inherit it from
    // the listening one.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0)
        throw std::runtime_error("bind/listen");
    // With port 0 the system picks the number at bind time, so it has to be read back. A later
    // call passes that number in and gets the same port again.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

} // namespace

struct LoopbackPrinter::Impl {
    // The loop's own view of a connection still open. `index` is its place in `connections`, which
    // only grows, so it stays valid when other entries leave `open`.
    struct Open {
        int fd;
        int index;
        qint64 jamAfter;    // -1: never
        qint64 resetAfter;  // -1: never
        qint64 closeAfter;  // -1: never
    };

    int listener = -1;
    // The pipe that interrupts the poll: the loop reads end 0, the test's thread writes to end 1.
    int wake[2] = {-1, -1};
    std::thread thread;
    mutable std::mutex mutex;
    QList<Connection> connections;
    // The next three limits go to the next connection accepted, which sets them back to -1, so a
    // limit serves one connection.
    qint64 nextJam = -1;
    qint64 nextReset = -1;
    qint64 nextClose = -1;
    // Asked for by the test and applied by the loop: drop the open connections.
    std::optional<bool> dropWithReset;
    bool stopping = false;
    // Asked for by the test and applied by the loop: nothing listens while offline.
    bool offline = false;
    // What the loop has done, where `offline` is what the test wants; setOffline() waits until the
    // two agree.
    bool listening = true;
    int port = 0;

    void loop()
    {
        // Local to the loop's thread, so it needs no lock; the records in `connections` are shared
        // and do.
        std::vector<Open> open;
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (offline && listener >= 0) {
                    ::close(listener);
                    listener = -1;
                } else if (!offline && listener < 0) {
                    listener = listenOnLoopback(&port);
                }
                listening = listener >= 0;
                // The exchange empties the request while reading it, so it is applied once and
                // connections accepted later are spared.
                if (const std::optional<bool> reset = std::exchange(dropWithReset, std::nullopt)) {
                    for (const Open &connection : open) {
                        if (*reset) {
                            // Lingering switched on with a time of zero makes close() send a reset
                            // instead of an ordinary end.
                            const linger zero{1, 0};
                            ::setsockopt(connection.fd, SOL_SOCKET, SO_LINGER, &zero, sizeof zero);
                            connections[connection.index].reset = true;
                        }
                        ::close(connection.fd);
                        connections[connection.index].closed = true;
                    }
                    open.clear();
                }
            }
            // The listener and the pipe keep slots 0 and 1 even when offline: poll() skips a
            // negative descriptor and leaves its revents at 0.
            std::vector<pollfd> fds{{listener, POLLIN, 0}, {wake[0], POLLIN, 0}};
            std::vector<size_t> polled;  // index into `open` of each fd after the first two
            for (size_t i = 0; i < open.size(); ++i) {
                std::lock_guard lock(mutex);
                // With a limit of 1000, the connection counts as jammed once 1000 bytes are
                // recorded. Polling it for POLLIN after that would return at once on every pass,
                // as its unread bytes stay there.
                const bool jammed = open[i].jamAfter >= 0 && connections[open[i].index].bytes.size() >= open[i].jamAfter;
                // A jammed connection is only watched for being dropped.
                fds.push_back({open[i].fd, short(jammed ? POLLRDHUP : POLLIN), 0});
                polled.push_back(i);
            }
            // An interrupted poll carries on with all revents still 0, so the pass handles
            // nothing. The 100 ms limit brings the loop round to the shared state even when no
            // byte was written to the pipe.
            if (::poll(fds.data(), nfds_t(fds.size()), 100) < 0 && errno != EINTR)
                break;
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    break;
            }
            // The bytes carry no meaning. If more than 16 are waiting, the rest only cause another
            // pass.
            if (fds[1].revents & POLLIN) {
                char drained[16];
                [[maybe_unused]] const ssize_t n = ::read(wake[0], drained, sizeof drained);
            }
            if (listener >= 0 && (fds[0].revents & POLLIN)) {
                const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    std::lock_guard lock(mutex);
                    // The index is taken before the record is appended, so it is the new record's
                    // place. The connection was not in this pass's poll and is first read in the
                    // next one, which is why the loop below runs over `polled` and not `open`.
                    open.push_back({fd, int(connections.size()), std::exchange(nextJam, -1), std::exchange(nextReset, -1),
                                    std::exchange(nextClose, -1)});
                    connections.append(Connection{});
                }
            }
            std::vector<size_t> finished;
            for (size_t k = 0; k < polled.size(); ++k) {
                const pollfd &p = fds[k + 2];
                if (!p.revents)
                    continue;
                Open &connection = open[polled[k]];
                // How much may be read now, so that a limit is met exactly and not overshot: with
                // resetAfter 100 and 60 bytes recorded, room is 40, even if the sender has
                // delivered more.
                qint64 room = qint64(buffer.size());
                {
                    std::lock_guard lock(mutex);
                    if (connection.jamAfter >= 0)
                        room = std::min(room, connection.jamAfter - connections[connection.index].bytes.size());
                    if (connection.resetAfter >= 0)
                        room = std::min(room, connection.resetAfter - connections[connection.index].bytes.size());
                    if (connection.closeAfter >= 0)
                        room = std::min(room, connection.closeAfter - connections[connection.index].bytes.size());
                }
                // Reached with a reset limit of 0, for example: the first event on the connection
                // resets it with nothing read.
                if (room <= 0 && connection.resetAfter >= 0) {
                    std::lock_guard lock(mutex);
                    const linger reset{1, 0};
                    ::setsockopt(connection.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                    connections[connection.index].reset = true;
                    finished.push_back(polled[k]);
                    continue;
                }
                // Nothing more may be read from a jammed connection, so only the other side
                // hanging up or an error ends it.
                if (room <= 0) {
                    if (p.revents & (POLLRDHUP | POLLHUP | POLLERR))
                        finished.push_back(polled[k]);
                    continue;
                }
                const ssize_t n = ::recv(connection.fd, buffer.data(), size_t(room), 0);
                if (n > 0) {
                    std::lock_guard lock(mutex);
                    Connection &record = connections[connection.index];
                    record.bytes.append(buffer.data(), qsizetype(n));
                    if (connection.resetAfter >= 0 && record.bytes.size() >= connection.resetAfter) {
                        // Closed with a zero linger: the system answers with a reset and
                        // throws away whatever the sender has not had read yet (also below).
                        const linger reset{1, 0};
                        ::setsockopt(connection.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                        record.reset = true;
                        finished.push_back(polled[k]);
                    } else if (connection.closeAfter >= 0 && record.bytes.size() >= connection.closeAfter) {
                        finished.push_back(polled[k]);
                    }
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    // The sender closed its end (0) or the connection failed; a read that was
                    // merely interrupted or found nothing is tried again in a later pass.
                    finished.push_back(polled[k]);
                }
            }
            // Highest index first, so that erasing one entry does not move those still to go: with
            // 1 and 3 finished, erasing 1 first would turn 3 into 2.
            std::sort(finished.rbegin(), finished.rend());
            for (size_t i : finished) {
                ::close(open[i].fd);
                {
                    std::lock_guard lock(mutex);
                    connections[open[i].index].closed = true;
                }
                open.erase(open.begin() + qsizetype(i));
            }
        }
        // Connections still open when the loop ends are closed without being marked so in their
        // records.
        for (const Open &connection : open)
            ::close(connection.fd);
    }
};

// Binds on the caller's thread, so port() is valid as soon as the object exists. The thread starts
// last because the loop uses the listener and the pipe from its first pass.
LoopbackPrinter::LoopbackPrinter() : d(std::make_unique<Impl>())
{
    d->listener = listenOnLoopback(&m_port);
    d->port = m_port;
    if (::pipe2(d->wake, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    d->thread = std::thread([this] { d->loop(); });
}

// Asks the loop to stop, wakes it and joins it before closing the listener and the pipe, which it
// may be polling until then.
LoopbackPrinter::~LoopbackPrinter()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(d->wake[1], &byte, 1);
    d->thread.join();
    if (d->listener >= 0)
        ::close(d->listener);
    ::close(d->wake[0]);
    ::close(d->wake[1]);
}

// Takes effect at the next accept; a connection already open keeps the limits it was given. A
// second call before that accept replaces the first value.
void LoopbackPrinter::jamNextConnectionAfter(qint64 bytes)
{
    std::lock_guard lock(d->mutex);
    d->nextJam = bytes;
}

void LoopbackPrinter::resetNextConnectionAfter(qint64 bytes)
{
    std::lock_guard lock(d->mutex);
    d->nextReset = bytes;
}

void LoopbackPrinter::closeNextConnectionAfter(qint64 bytes)
{
    std::lock_guard lock(d->mutex);
    d->nextClose = bytes;
}

// Leaves the request for the loop and returns without waiting. A second call before the loop has
// taken the first replaces it.
void LoopbackPrinter::dropOpenConnections(bool reset)
{
    {
        std::lock_guard lock(d->mutex);
        d->dropWithReset = reset;
    }
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(d->wake[1], &byte, 1);
}

void LoopbackPrinter::setOffline(bool offline)
{
    {
        std::lock_guard lock(d->mutex);
        d->offline = offline;
    }
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(d->wake[1], &byte, 1);
    // Checks once a millisecond for up to five seconds, releasing the lock before each sleep so
    // that the loop can take it.
    QDeadlineTimer deadline(5000);
    for (;;) {
        {
            std::lock_guard lock(d->mutex);
            if (d->listening == !offline)
                return;
        }
        if (deadline.hasExpired())
            throw std::runtime_error("the loopback printer did not change its listening state");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Returns a copy made under the lock, so the caller can go through it while the loop keeps
// recording.
QList<LoopbackPrinter::Connection> LoopbackPrinter::connections() const
{
    std::lock_guard lock(d->mutex);
    return d->connections;
}

// Connections still open are left out, so a position here can differ from the one in
// connections(). Those that were reset count as closed.
QList<QByteArray> LoopbackPrinter::jobs() const
{
    QList<QByteArray> out;
    for (const Connection &connection : connections()) {
        if (connection.closed)
            out << connection.bytes;
    }
    return out;
}

// Counts from the printer's start, not from this call. The count is checked before the deadline,
// so jobs already there succeed even with a time-out of 0.
bool LoopbackPrinter::waitForJobs(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (jobs().size() < count) {
        if (deadline.hasExpired())
            return false;
        processEvents(2);
    }
    return true;
}

// Adds up open and closed connections alike, so it can succeed while a jammed connection is still
// held, where waitForJobs() would not.
bool LoopbackPrinter::waitForBytes(qint64 count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        qint64 total = 0;
        for (const Connection &connection : connections())
            total += connection.bytes.size();
        if (total >= count)
            return true;
        if (deadline.hasExpired())
            return false;
        processEvents(2);
    }
}

int closedPort()
{
    // Bind a port, then give it up: nothing listens there afterwards.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // Read back before the socket is closed, as the port in `address` is still the 0 that asked
    // for any free one.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace test
