#pragma once
// The network side of the printer connector: one TCP connection per job, opened within a
// time-out on the process clock, written to in full, flushed and closed.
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
    // Writes every byte, waits until the system has taken them all, then closes the
    // connection. False when the connection fails or is aborted first.
    QCoro::Task<bool> send(QByteArray bytes);
    // Drops a connection that send() has not closed.
    bool close();
    // Ends whatever the port is doing at once, discarding unsent bytes.
    void abort();

Q_SIGNALS:
    void aborted();

private:
    // Waits until `done()` holds; false when the socket fails or closes, the port is
    // aborted or `timeoutMs` (when above 0) passes first.
    QCoro::Task<bool> waitUntil(QTcpSocket *socket, std::function<bool()> done, qint64 timeoutMs);
    void drop();

    QPointer<QTcpSocket> m_socket;
};
