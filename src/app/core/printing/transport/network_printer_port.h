#pragma once
// The network side of the printer connector: one TCP connection per job, opened within a
// time-out on the process clock, written to in full, flushed and closed. A job counts as
// sent only once the printer has acknowledged every byte: a printer that resets the
// connection before that has not taken it.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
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
    // connection. False when the connection fails, is reset or is aborted first; lastError()
    // then says why.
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
    // Why `socket` failed a send.
    QString failureOf(QTcpSocket *socket) const;

    QPointer<QTcpSocket> m_socket;
    QString m_lastError;
};
