#pragma once
// The network side of the printer connector: one TCP connection per job, opened within a
// time-out on the process clock, written to in full, flushed and closed. A job counts as
// sent only once the printer has acknowledged every byte: a printer that resets the
// connection before that has not taken it, and one that closes or resets it after that has.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QTcpSocket;

class NetworkPrinterPort : public QObject
{
    Q_OBJECT
public:
    explicit NetworkPrinterPort(QObject *parent = nullptr);
    ~NetworkPrinterPort() override;

    // False when no connection is made within `timeoutMs` (or the port is aborted).
    QCoro::Task<bool> connectTo(QString host, int port, qint64 timeoutMs);
    // Writes every byte, waits until the printer has acknowledged them all, then closes the
    // connection. False when the connection fails, is closed, is reset or is aborted before
    // every byte is acknowledged; lastError() then says why.
    QCoro::Task<bool> send(QByteArray bytes);
    QString lastError() const { return m_lastError; }
    // Drops a connection that send() has not closed.
    bool close();
    // Ends whatever the port is doing at once, discarding unsent bytes.
    void abort();

Q_SIGNALS:
    // `socket` was dropped by abort(); it is no longer valid to use.
    void aborted(QTcpSocket *socket);

private:
    // Waits until `done()` holds; false when the socket fails or closes, the port is
    // aborted or `timeoutMs` (when above 0) passes first. With `pollMs` above 0 `done()` is
    // also asked that often, for a state no signal announces.
    QCoro::Task<bool> waitUntil(QTcpSocket *socket, std::function<bool()> done, qint64 timeoutMs, int pollMs = 0);
    void drop();
    void closeWatch();
    enum class Acknowledgement { pending, all, lost };
    // Whether the printer has acknowledged the first `bytes` bytes of the connection, read
    // through the port's own descriptor of it: lost once the connection is closed short of
    // them (a reset, a failure) or when the system cannot tell.
    Acknowledgement acknowledgement(qint64 bytes) const;
    // The count of the connection's acknowledged bytes, none when the system gives none;
    // `closed` says whether the connection is closed (reset, failed), or cannot be told about.
    std::optional<quint64> acknowledgedCount(bool *closed) const;
    // Why `socket` failed a send.
    QString failureOf(QTcpSocket *socket) const;

    QPointer<QTcpSocket> m_socket;
    // A duplicate of the connection's descriptor while a job is sent, -1 otherwise.
    int m_watch = -1;
    // acknowledgedCount() when the job began.
    quint64 m_acknowledgedBefore = 0;
    QString m_lastError;
};
