#include "app/core/printing/transport/network_printer_port.h"

#include "kit/awaitable.h"
#include "kit/clock.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#endif

namespace {

// Whether the printer has acknowledged every byte of the connection, sent or not. Not when
// the system cannot tell (the descriptor no longer answers) nor when it has closed the
// connection under the port, as a reset from the printer does: a reset throws the
// unacknowledged bytes away, so that none are counted though the printer never took them.
bool allAcknowledged(QTcpSocket *socket)
{
#ifdef Q_OS_LINUX
    const int fd = int(socket->socketDescriptor());
    if (fd < 0)
        return false;
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || info.tcpi_state == TCP_CLOSE)
        return false;
    int pending = 0;
    return ::ioctl(fd, SIOCOUTQ, &pending) == 0 && pending == 0;
#else
    Q_UNUSED(socket);
    return true;
#endif
}

// Acknowledgements come without an event: they are looked for this often.
constexpr int kAcknowledgePollMs = 2;

} // namespace

NetworkPrinterPort::NetworkPrinterPort(QObject *parent) : QObject(parent) {}

NetworkPrinterPort::~NetworkPrinterPort() { drop(); }

void NetworkPrinterPort::drop()
{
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
    if (socket->write(bytes) != bytes.size()) {
        m_lastError = failureOf(socket);
        co_return false;
    }
    const std::function<bool()> isWritten = [this, socket] { return m_socket == socket && socket->bytesToWrite() == 0; };
    if (!co_await waitUntil(socket, isWritten, 0)) {
        m_lastError = failureOf(socket);
        co_return false;
    }
    // The system holds the bytes now, but the job is the printer's only once it has
    // acknowledged every one: a printer that reads a little and resets has not taken it.
    const std::function<bool()> isAcknowledged = [this, socket] {
        return m_socket == socket && socket->state() == QAbstractSocket::ConnectedState && allAcknowledged(socket);
    };
    if (!co_await waitUntil(socket, isAcknowledged, 0, kAcknowledgePollMs)) {
        m_lastError = failureOf(socket);
        co_return false;
    }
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
