#include "app/core/printing/transport/network_printer_port.h"

#include "kit/awaitable.h"
#include "kit/clock.h"

#include <QTcpSocket>
#include <QTimer>
#include <cstddef>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#endif

namespace {

// Acknowledgements come without an event: they are looked for this often.
constexpr int kAcknowledgePollMs = 2;

#ifdef Q_OS_LINUX
// The kernel's connection record goes on past the C library's `tcp_info` (which stops at
// tcpi_total_retrans): these come next, in this order, since Linux 4.1.
struct TcpInfoWithCounts {
    tcp_info info;
    quint64 pacingRate;
    quint64 maxPacingRate;
    // Bytes of the connection the other end has acknowledged.
    quint64 bytesAcked;
};
static_assert(offsetof(TcpInfoWithCounts, bytesAcked) == 120);
#endif

} // namespace

std::optional<quint64> NetworkPrinterPort::acknowledgedCount(bool *closed) const
{
    *closed = true;
#ifdef Q_OS_LINUX
    TcpInfoWithCounts record{};
    socklen_t length = sizeof record;
    if (m_watch < 0 || ::getsockopt(m_watch, IPPROTO_TCP, TCP_INFO, &record, &length) != 0)
        return std::nullopt;
    *closed = record.info.tcpi_state == TCP_CLOSE;
    if (length < sizeof record)
        return std::nullopt;
    return record.bytesAcked;
#else
    return std::nullopt;
#endif
}

NetworkPrinterPort::Acknowledgement NetworkPrinterPort::acknowledgement(qint64 bytes) const
{
#ifdef Q_OS_LINUX
    // The count only grows, and survives the printer closing or resetting the connection: bytes it
    // acknowledged stay acknowledged. A reset before that empties the send queue without
    // acknowledging anything and closes the connection.
    bool closed = true;
    const std::optional<quint64> acknowledged = acknowledgedCount(&closed);
    if (acknowledged && *acknowledged - m_acknowledgedBefore >= quint64(bytes))
        return Acknowledgement::all;
    if (closed)
        return Acknowledgement::lost;
    if (acknowledged)
        return Acknowledgement::pending;
    // A kernel that does not count them: an empty send queue on a connection still open.
    int queued = 0;
    return ::ioctl(m_watch, SIOCOUTQ, &queued) == 0 && queued == 0 ? Acknowledgement::all : Acknowledgement::pending;
#else
    Q_UNUSED(bytes);
    return Acknowledgement::all;
#endif
}

NetworkPrinterPort::NetworkPrinterPort(QObject *parent) : QObject(parent) {}

NetworkPrinterPort::~NetworkPrinterPort() { drop(); }

void NetworkPrinterPort::closeWatch()
{
    if (m_watch >= 0)
        ::close(std::exchange(m_watch, -1));
}

void NetworkPrinterPort::drop()
{
    // First, so that closing the socket below is the last close of the connection (an abort's
    // reset goes out at once).
    closeWatch();
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

QCoro::Task<bool> NetworkPrinterPort::waitUntil(QTcpSocket *socket, std::function<bool()> done, qint64 timeoutMs, int pollMs)
{
    if (done())
        co_return true;
    auto latch = std::make_shared<kit::Latch>();
    // Connections and the deadline end with this object, when the wait ends.
    auto guard = std::make_unique<QObject>();
    const auto check = [latch, done] {
        if (done())
            latch->open();
    };
    const auto stop = [latch] { latch->open(); };
    connect(socket, &QTcpSocket::connected, guard.get(), check);
    connect(socket, &QTcpSocket::bytesWritten, guard.get(), check);
    connect(socket, &QTcpSocket::disconnected, guard.get(), stop);
    connect(socket, &QTcpSocket::errorOccurred, guard.get(), stop);
    connect(socket, &QObject::destroyed, guard.get(), stop);
    // Only an abort of this wait's own socket ends it: dropping the aborted socket can end its
    // job at once, and the next job may be waiting on a new socket before the abort is told.
    connect(this, &NetworkPrinterPort::aborted, guard.get(), [stop, socket](QTcpSocket *aborted) {
        if (aborted == socket)
            stop();
    });
    if (pollMs > 0) {
        auto *poll = new QTimer(guard.get());
        connect(poll, &QTimer::timeout, guard.get(), check);
        poll->start(pollMs);
    }
    kit::Clock::TimerId deadline = 0;
    if (timeoutMs > 0)
        deadline = kit::Clock::instance().schedule(timeoutMs, guard.get(), stop);
    co_await latch->wait();
    if (deadline)
        kit::Clock::instance().cancel(deadline);
    co_return done();
}

QCoro::Task<bool> NetworkPrinterPort::connectTo(QString host, int port, qint64 timeoutMs)
{
    drop();
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    socket->connectToHost(host, quint16(port));
    // The port forgets the socket when it is aborted; a forgotten socket counts as failed.
    const std::function<bool()> isConnected = [this, socket] {
        return m_socket == socket && socket->state() == QAbstractSocket::ConnectedState;
    };
    const bool connected = co_await waitUntil(socket, isConnected, timeoutMs);
    if (!connected && m_socket == socket)
        drop();
    co_return connected;
}

QString NetworkPrinterPort::failureOf(QTcpSocket *socket) const
{
    if (m_socket != socket)
        return QStringLiteral("the job was stopped");
    if (!socket || socket->error() == QAbstractSocket::UnknownSocketError)
        return QStringLiteral("the connection closed before the printer took the job");
    return socket->errorString();
}

QCoro::Task<bool> NetworkPrinterPort::send(QByteArray bytes)
{
    m_lastError.clear();
    QTcpSocket *socket = m_socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        m_lastError = QStringLiteral("not connected");
        co_return false;
    }
    // The port's own descriptor of the connection: Qt closes its descriptor as soon as the
    // printer closes or resets the connection, and what the printer acknowledged before that is
    // still to be read. It also holds the connection open until the port is done with it.
    closeWatch();
    m_watch = ::fcntl(int(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    // The count starts before the job: the opening of the connection counts as one.
    bool closed = true;
    m_acknowledgedBefore = acknowledgedCount(&closed).value_or(0);
    if (socket->write(bytes) != bytes.size()) {
        m_lastError = failureOf(socket);
        closeWatch();
        co_return false;
    }
    const std::function<bool()> isWritten = [this, socket] { return m_socket == socket && socket->bytesToWrite() == 0; };
    if (!co_await waitUntil(socket, isWritten, 0)) {
        m_lastError = failureOf(socket);
        if (m_socket == socket) // an aborted job's watch is gone, and the next job's is not its own
            closeWatch();
        co_return false;
    }
    // The system holds the bytes now, but the job is the printer's only once it has
    // acknowledged every one: a printer that resets the connection first has not taken it. Once
    // it has, its closing or resetting the connection is no failure of the job.
    const qint64 size = bytes.size();
    const std::function<bool()> isSettled = [this, socket, size] {
        return m_socket != socket || socket->state() != QAbstractSocket::ConnectedState
            || acknowledgement(size) != Acknowledgement::pending;
    };
    co_await waitUntil(socket, isSettled, 0, kAcknowledgePollMs);
    if (m_socket != socket || acknowledgement(size) != Acknowledgement::all) {
        m_lastError = failureOf(socket);
        if (m_socket == socket)
            closeWatch();
        co_return false;
    }
    closeWatch();
    socket->disconnectFromHost();
    const std::function<bool()> isClosed = [this, socket] {
        return m_socket != socket || socket->state() == QAbstractSocket::UnconnectedState;
    };
    co_await waitUntil(socket, isClosed, 0);
    if (m_socket == socket)
        drop();
    co_return true;
}

bool NetworkPrinterPort::close()
{
    drop();
    return true;
}

void NetworkPrinterPort::abort()
{
    // Reset the connection rather than close it: a plain close would leave the unsent bytes
    // queued in the system, to reach the printer ahead of the next job.
    QTcpSocket *socket = m_socket;
    if (socket && socket->socketDescriptor() >= 0) {
        const linger reset{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    drop();
    if (socket)
        Q_EMIT aborted(socket);
}
