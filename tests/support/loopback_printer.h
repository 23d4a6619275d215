#pragma once
// A thermal printer on 127.0.0.1 for tests: it accepts TCP connections on its own thread
// and records the bytes of each connection, in the order they were accepted. It can be
// told to stop reading a connection part-way (a jammed printer), to read some of it and then
// reset it (a printer that drops the job) or close it, or to give up on the connections it
// holds without reading them.
#include "support/patience.h"
#include <QByteArray>
#include <QList>
#include <memory>

namespace test {

class LoopbackPrinter
{
public:
    LoopbackPrinter();
    ~LoopbackPrinter();

    int port() const { return m_port; }
    // The next connection stops being read once it has delivered `bytes` bytes; the printer
    // keeps it open, unread, until the other side drops it or the printer stops.
    void jamNextConnectionAfter(qint64 bytes);
    // The next connection is reset (closed at once, unread bytes thrown away) once it has
    // delivered `bytes` bytes.
    void resetNextConnectionAfter(qint64 bytes);
    // The next connection is closed in the ordinary way once it has delivered `bytes` bytes.
    void closeNextConnectionAfter(qint64 bytes);
    // Closes (or resets) every open connection at once, whatever it has not read; they count
    // as closed once the printer has done so (waitForJobs).
    void dropOpenConnections(bool reset);
    // Offline, nothing listens on the printer's port: connections are refused at once. Back
    // online it listens on the same port again. Returns once the change has taken effect.
    void setOffline(bool offline);

    struct Connection {
        QByteArray bytes;
        bool closed = false;  // the other side closed it, or dropped it
        bool reset = false;   // the printer reset it (resetNextConnectionAfter)
    };
    QList<Connection> connections() const;
    // The bytes of every closed connection, in the order they were accepted.
    QList<QByteArray> jobs() const;
    // Waits (processing Qt events) until `count` connections have closed; false on time-out.
    bool waitForJobs(int count, int timeoutMs = test::kPatienceMs) const;
    // Waits (processing Qt events) until `count` bytes have arrived in total.
    bool waitForBytes(qint64 count, int timeoutMs = test::kPatienceMs) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    int m_port = 0;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort();

} // namespace test
