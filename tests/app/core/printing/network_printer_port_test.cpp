// The network printer port against real local sockets: a job is printed when the printer has
// taken every byte of it, whatever the printer does with the connection afterwards, and not
// printed when the printer gives up on the connection before reading it.
#include "app/core/printing/transport/network_printer_port.h"
#include "support/loopback_printer.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

enum class Printer { readsAllThenCloses, readsAllThenResets, closesUnread, resetsUnread };

const char *nameOf(Printer printer)
{
    switch (printer) {
    case Printer::readsAllThenCloses:
        return "reads all, then closes";
    case Printer::readsAllThenResets:
        return "reads all, then resets";
    case Printer::closesUnread:
        return "closes before reading";
    case Printer::resetsUnread:
        return "resets before reading";
    }
    return "";
}

TEST(NetworkPrinterPortTest, AJobIsPrintedExactlyWhenThePrinterHasTakenEveryByte)
{
    struct Case {
        Printer printer;
        qint64 size;
        bool printed;
    };
    const Case cases[] = {
        {Printer::readsAllThenCloses, 10, true},     {Printer::readsAllThenCloses, 64 * 1024, true},
        {Printer::readsAllThenResets, 10, true},     {Printer::readsAllThenResets, 64 * 1024, true},
        {Printer::closesUnread, 10, false},          {Printer::closesUnread, 64 * 1024, false},
        {Printer::resetsUnread, 10, false},          {Printer::resetsUnread, 64 * 1024, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.printer)) + ", " + std::to_string(c.size) + " bytes");
        const QByteArray job(c.size, 'J');
        test::LoopbackPrinter printer;
        const bool unread = c.printer == Printer::closesUnread || c.printer == Printer::resetsUnread;
        if (c.printer == Printer::readsAllThenCloses)
            printer.closeNextConnectionAfter(c.size);
        if (c.printer == Printer::readsAllThenResets)
            printer.resetNextConnectionAfter(c.size);

        NetworkPrinterPort port;
        ASSERT_TRUE(test::run(port.connectTo(QStringLiteral("127.0.0.1"), printer.port(), test::kPatienceMs)));
        if (unread) {
            // The printer gives up on the connection it has accepted before the job is written:
            // nothing of the job can reach its buffers.
            ASSERT_TRUE(test::waitUntil([&] { return printer.connections().size() == 1; }));
            printer.dropOpenConnections(c.printer == Printer::resetsUnread);
            ASSERT_TRUE(printer.waitForJobs(1));
        }
        QCoro::Task<bool> sending = port.send(job);
        const bool settled = test::waitUntil([&] { return sending.isReady(); });
        EXPECT_TRUE(settled) << "the job ends by itself";
        if (!settled)
            port.abort();
        const bool printed = test::run(std::move(sending));
        EXPECT_EQ(printed, c.printed) << port.lastError().toStdString();
        EXPECT_EQ(port.lastError().isEmpty(), c.printed);

        ASSERT_TRUE(printer.waitForJobs(1));
        EXPECT_EQ(printer.connections().size(), 1);
        EXPECT_EQ(printer.jobs().first(), unread ? QByteArray() : job);
    }
}

} // namespace
