// Printer discovery against listeners on 127.0.0.x (never a real network) and the loopback
// business server.
#include "app/core/class/change_guard.h"
#include "app/core/class/saves.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/printing/controllers/pos_printer_discovery.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "support/pos_fixture.h"
#include "support/record_book.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace test;

namespace {

// Printers answering on one port at several loopback addresses.
class LoopbackPrinters
{
public:
    // The first listener asks for port 0 and the system picks a free one. The others then take the
    // same number on their own addresses, because a scan probes a single port across the whole
    // subnet.
    explicit LoopbackPrinters(const QStringList &hosts)
    {
        for (const QString &host : hosts) {
            auto server = std::make_unique<QTcpServer>();
            // Does not stop the test, but names the address that could not be opened.
            EXPECT_TRUE(server->listen(QHostAddress(host), quint16(m_port))) << host.toStdString();
            m_port = server->serverPort();
            m_servers.push_back(std::move(server));
        }
    }
    int port() const { return m_port; }

private:
    int m_port = 0;
    // Keeps the listeners open for as long as this object lives. Leaving its scope is how a test
    // makes the printers disappear.
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
};

// Drives a discovery with two clocks: the sockets are real and need real waiting, while the
// time-outs and the discovery window run on virtual time that the test moves on.
class PosPrinterDiscoveryTest : public PosFixture
{
protected:
    // Scans 127.0.0.0/24 on the printers' port and waits the discovery window out.
    void discoverOn(int port)
    {
        discovery.setAddressSource([] { return std::optional<QString>(QStringLiteral("127.0.0.7")); });
        discovery.setProbePort(port);
        auto task = discovery.discoverPrinters();
        ASSERT_TRUE(discovery.isDiscovering());
        // The probes must be over before the virtual time moves. Advancing earlier could run their
        // time-out and drop a printer that was about to answer.
        ASSERT_TRUE(waitUntil([&] { return !discovery.isNetworkScanning(); }, 10000));
        time.advance(PosPrinterDiscovery::kDiscoveryWindowMs);
        // Two separate states: the network scan ends with its last probe, but the discovery goes
        // on until its window has passed.
        EXPECT_FALSE(discovery.isDiscovering());
    }

    QStringList names() const
    {
        QStringList out;
        for (const DiscoveredPrinter &p : discovery.discoveredPrinters())
            out << p.name() + QLatin1Char('|') + p.device.address;
        return out;
    }

    // Declared before the discovery, so it is in place when the discovery is built and is
    // destroyed after it.
    VirtualTime time;
    PosPrinterDiscovery discovery;
};

} // namespace

TEST_F(PosPrinterDiscoveryTest, ScansTheSlash24AndNamesWhatAnswers)
{
    LoopbackPrinters printers({QStringLiteral("127.0.0.50"), QStringLiteral("127.0.0.60")});
    discoverOn(printers.port());
    QStringList found = names();
    // The printers are listed as they answer, and that order is not fixed.
    found.sort();
    EXPECT_EQ(found, QStringList({QStringLiteral("Network Printer (127.0.0.50)|127.0.0.50"),
                                  QStringLiteral("Network Printer (127.0.0.60)|127.0.0.60")}));
    for (const DiscoveredPrinter &p : discovery.discoveredPrinters())
        EXPECT_EQ(p.type, PrinterConnectionType::network);
}

TEST_F(PosPrinterDiscoveryTest, ASecondRunEmptiesTheListFirst)
{
    // Kept outside the block, since the second run must probe the same port after the listeners
    // have closed.
    int port = 0;
    {
        LoopbackPrinters printers({QStringLiteral("127.0.0.50")});
        port = printers.port();
        discoverOn(port);
        ASSERT_EQ(discovery.discoveredPrinters().size(), 1);
    }
    // The printer is gone: the second run lists nothing, and shows it empty from its start.
    auto task = discovery.discoverPrinters();
    // Checked before the event loop runs again, so the list has to be emptied in the first step of
    // discoverPrinters() and not when the new results come in.
    EXPECT_TRUE(discovery.discoveredPrinters().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !discovery.isNetworkScanning(); }, 10000));
    time.advance(PosPrinterDiscovery::kDiscoveryWindowMs);
    EXPECT_TRUE(discovery.discoveredPrinters().isEmpty());
}

// A device that takes no new connection: a listener whose queue of pending connections is
// full, so the system drops further attempts and they neither open nor fail.
class SilentDevice
{
public:
    // Uses the system's socket calls because the queue has to stay full: nothing here ever accepts
    // a connection, whereas a QTcpServer takes them in as the event loop runs.
    SilentDevice(const char *host, int port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(port));
        ::inet_pton(AF_INET, host, &address.sin_addr);
        // On Linux a queue length of 0 still leaves room for one connection. The filler below
        // takes that place, and later attempts are then dropped without a reply.
        m_ok = ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(m_fd, 0) == 0;
        m_filler.connectToHost(QString::fromLatin1(host), quint16(port));
        m_filler.waitForConnected(1000);
    }
    ~SilentDevice() { ::close(m_fd); }
    // Listening is not enough: unless the filler is connected the queue is not full, and a probe
    // would get through.
    bool ok() const { return m_ok && m_filler.state() == QAbstractSocket::ConnectedState; }

private:
    int m_fd = -1;
    bool m_ok = false;
    QTcpSocket m_filler;
};

TEST_F(PosPrinterDiscoveryTest, AnAddressThatDoesNotAnswerIsGivenUpAfter250ms)
{
    LoopbackPrinters printers({QStringLiteral("127.0.0.50")});
    SilentDevice silent("127.0.0.77", printers.port());
    // Systems treat a full queue differently, so the test is skipped where this cannot be set up.
    if (!silent.ok())
        GTEST_SKIP() << "no listener with a full queue on this system";
    discovery.setAddressSource([] { return std::optional<QString>(QStringLiteral("127.0.0.7")); });
    discovery.setProbePort(printers.port());
    auto task = discovery.discoverPrinters();
    // Every other address has answered; the silent one holds the scan until its time-out.
    test::processEvents(300);
    // The real time spent above does not count towards the time-out, so the probe is still open.
    // Only the virtual advance below ends it.
    EXPECT_TRUE(discovery.isNetworkScanning());
    time.advance(PosPrinterDiscovery::kProbeTimeoutMs);
    ASSERT_TRUE(waitUntil([&] { return !discovery.isNetworkScanning(); }));
    time.advance(PosPrinterDiscovery::kDiscoveryWindowMs);
    // The silent address is given up without an entry, and the printer that answered earlier stays
    // in the list.
    EXPECT_EQ(names(), QStringList{QStringLiteral("Network Printer (127.0.0.50)|127.0.0.50")});
}

TEST_F(PosPrinterDiscoveryTest, NoUsableAddressMeansNoScan)
{
    // Without an address there is no subnet to scan. The run must still end with its window, with
    // an empty list.
    discovery.setAddressSource([] { return std::optional<QString>(); });
    auto task = discovery.discoverPrinters();
    EXPECT_FALSE(discovery.isNetworkScanning());
    time.advance(PosPrinterDiscovery::kDiscoveryWindowMs);
    EXPECT_FALSE(discovery.isDiscovering());
    EXPECT_TRUE(discovery.discoveredPrinters().isEmpty());
}

TEST(PosPrinterDiscoveryAddress, TheFirstAddressWithAPrivateLookingPrefix)
{
    struct Case {
        QStringList addresses;
        std::optional<QString> expected;
    };
    const QList<Case> cases = {
        {{QStringLiteral("10.1.2.3"), QStringLiteral("192.168.1.4")}, QStringLiteral("10.1.2.3")},
        {{QStringLiteral("8.8.8.8"), QStringLiteral("172.99.0.1")}, QStringLiteral("172.99.0.1")},
        {{QStringLiteral("192.0.2.1")}, QStringLiteral("192.0.2.1")},
        {{QStringLiteral("8.8.8.8"), QStringLiteral("100.64.0.1")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PosPrinterDiscovery::pickLocalIpv4(c.addresses), c.expected) << c.addresses.join(u',').toStdString();
}

// The address alone identifies a device. B is dropped although its type differs, A keeps its place
// as the first one, and an address of two spaces counts as blank.
TEST(PosPrinterDiscoveryList, OneEntryPerAddressAndNoBlankAddress)
{
    PosPrinterDiscovery discovery;
    discovery.addDiscoveredDevice({QStringLiteral("A"), QStringLiteral("10.0.0.5")}, PrinterConnectionType::network);
    discovery.addDiscoveredDevice({QStringLiteral("B"), QStringLiteral("10.0.0.5")}, PrinterConnectionType::bluetooth);
    discovery.addDiscoveredDevice({QStringLiteral("C"), QStringLiteral("  ")}, PrinterConnectionType::bluetooth);
    ASSERT_EQ(discovery.discoveredPrinters().size(), 1);
    EXPECT_EQ(discovery.discoveredPrinters().at(0).name(), QStringLiteral("A"));
}

// ---- assigning a found printer ----------------------------------------------------------------

namespace {

// Starts with one found printer at index 0, so no scan is needed. The role saves are replaced by
// recorders, which show the id that an assignment ends with and for which role.
class PosDiscoveryAssignTest : public PosFixture
{
protected:
    PosDiscoveryAssignTest()
    {
        // The spaces around the name are there on purpose: the tests expect it trimmed in the
        // store and in the request.
        discovery.addDiscoveredDevice({QStringLiteral(" Network Printer (10.0.0.50) "), QStringLiteral("10.0.0.50")},
                                      PrinterConnectionType::network);
        // Each callback notes the id before it gives its result, so a save that fails is recorded
        // as well. The id is taken by value, which gives the coroutine its own copy.
        discovery.setRoleSaves(
            [this](QString id) -> QCoro::Task<bool> {
                cashierSaves << id;
                co_return roleSaveSucceeds;
            },
            [this](QString id) -> QCoro::Task<bool> {
                kitchenSaves << id;
                co_return roleSaveSucceeds;
            });
    }

    PosPrinterStorage storage() { return PosPrinterStorage(env.prefs()); }

    PosPrinterDiscovery discovery;
    QStringList cashierSaves;
    QStringList kitchenSaves;
    // Read when a role save runs, so a test can switch it between two assignments.
    bool roleSaveSucceeds = true;
};

} // namespace

TEST_F(PosDiscoveryAssignTest, AServerPrinterOfTheSameAddressAndTypeIsReused)
{
    // The same device as saved earlier, under another id and with spaces around its address. It
    // must be recognised by address, or the store would end with two entries.
    storage().savePrinters({SavedPrinter(QStringLiteral("old"), QStringLiteral("Front"), PrinterConnectionType::network,
                                         QStringLiteral(" 10.0.0.50 "), 9101, 58)});
    // Each entry tests one condition: 3 has the address but another type, 12 has the type but
    // another address, and 5 has both, so 5 is chosen.
    answer("GET", QStringLiteral("/printers"),
           envelope({{{"id", 3}, {"address", "10.0.0.50"}, {"type", "windows"}},
                     {{"id", 12}, {"address", "10.0.0.51"}, {"type", "network"}},
                     {{"id", 5}, {"address", "10.0.0.50"}, {"type", "network"}}}));
    EXPECT_TRUE(run(discovery.assignDiscoveredPrinter(0, QStringLiteral("kitchen"))));
    // A match on the server means that nothing is created there.
    EXPECT_TRUE(requestsTo("POST", QStringLiteral("/printers")).isEmpty());
    EXPECT_EQ(kitchenSaves, QStringList{QStringLiteral("5")});
    EXPECT_TRUE(cashierSaves.isEmpty());
    const QList<SavedPrinter> saved = storage().loadPrinters();
    ASSERT_EQ(saved.size(), 1);  // replaced, not added
    EXPECT_EQ(saved[0].id, QStringLiteral("5"));
    EXPECT_EQ(saved[0].name, QStringLiteral("Network Printer (10.0.0.50)"));
    // The port and the paper size come from the new assignment. The 9101 and 58 of the replaced
    // entry are not carried over.
    EXPECT_EQ(saved[0].port, 9100);
    EXPECT_EQ(saved[0].paperSize, 80);
    EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, QStringLiteral("تم"), QStringLiteral("تم تعيين الطابعة بنجاح")));
}

TEST_F(PosDiscoveryAssignTest, AnUnlistedPrinterIsCreatedOnTheServer)
{
    // The one printer listed has the right address but the type "windows", so it does not count as
    // a match and a new one is created.
    answer("GET", QStringLiteral("/printers"), envelope({{{"id", 3}, {"address", "10.0.0.50"}, {"type", "windows"}}}));
    answer("POST", QStringLiteral("/printers"), {{"success", true}, {"data", {{"id", 41}}}});
    EXPECT_TRUE(run(discovery.assignDiscoveredPrinter(0, QStringLiteral("cashier"))));
    const QList<RecordedRequest> posts = requestsTo("POST", QStringLiteral("/printers"));
    ASSERT_EQ(posts.size(), 1);
    // Compared as text, so the order of the keys is checked along with their values.
    EXPECT_EQ(kit::dumpJson(bodyOf(posts[0])),
              QByteArray(R"j({"name":"Network Printer (10.0.0.50)","type":"network","address":"10.0.0.50","port":9100,)j"
                         R"j("paperSize":80,"isBle":true,"autoConnect":true})j"));
    // The role is given the id from the server's answer, which is also the id kept in the store.
    EXPECT_EQ(cashierSaves, QStringList{QStringLiteral("41")});
    ASSERT_EQ(storage().loadPrinters().size(), 1);
    EXPECT_EQ(storage().loadPrinters()[0].id, QStringLiteral("41"));
}

TEST_F(PosDiscoveryAssignTest, FailuresSaveNothingAndShowNoSuccess)
{
    // The server cannot be reached: nothing saved, no role chosen, the error shown.
    answer("GET", QStringLiteral("/printers"), {{"message", "down"}}, 500);
    // The assignment stops at the failed list request, before the store and the role save are
    // reached.
    EXPECT_FALSE(run(discovery.assignDiscoveredPrinter(0, QStringLiteral("cashier"))));
    EXPECT_TRUE(storage().loadPrinters().isEmpty());
    EXPECT_TRUE(cashierSaves.isEmpty());
    EXPECT_TRUE(notices.has(feedback::Kind::errorSnackbar, QStringLiteral("خطأ"), QStringLiteral("فشل حفظ/جلب الطابعة من السيرفر")));

    // The role save fails: its own error stands alone, without the success message.
    notices.clear();
    answer("GET", QStringLiteral("/printers"), envelope({{{"id", 5}, {"address", "10.0.0.50"}, {"type", "network"}}}));
    roleSaveSucceeds = false;
    EXPECT_FALSE(run(discovery.assignDiscoveredPrinter(0, QStringLiteral("cashier"))));
    // The assignment did get as far as the role save, with the matching printer 5, so the failure
    // comes from there.
    EXPECT_EQ(cashierSaves, QStringList{QStringLiteral("5")});
    for (const feedback::Notice &notice : notices.notices())
        EXPECT_NE(notice.kind, feedback::Kind::successSnackbar);
}

// A found printer is added as the form adds one: two presses at once send one request, and an
// answer lost leaves it in doubt ("may have been saved", never a failure), looked for before the
// next add, so that the server holds it once.
TEST_F(PosDiscoveryAssignTest, AFoundPrinterGoesOutOncePerPressAndALostAnswerIsKeptInDoubt)
{
    // Keeps the printers as a server would: it lists them, turns each POST into a record with an
    // id, and can lose an answer before or after recording it. The number of records then shows
    // whether a printer was added twice.
    test::RecordBook book(server, QStringLiteral("/api/pos/v1/printers"), QStringLiteral("/api/pos/v1/printers"),
                          {.list = [](const kit::Json &records) { return envelope(records); },
                           .record = [](const kit::Json &body, qint64 id) {
                               return kit::Json{{"id", id}, {"name", body.value("name", "")}, {"type", "network"}, {"address", body.value("address", "")}};
                           },
                           .answer = [](const kit::Json &record) { return envelope(record); }});
    // This guard outlasts the test, so its doubts are cleared before every round and once more at
    // the end. Otherwise one round's doubt would change how the next one starts.
    ChangeGuard &adds = lastingChangeGuard(saves::guard::printerAdds);
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        book.reset();
        adds.forgetAll();
        server.clearRequests();
        notices.clear();
        cashierSaves.clear();

        book.loseNext(c.recorded, c.loss);
        auto first = discovery.assignDiscoveredPrinter(0, QStringLiteral("cashier"));
        // Started while the first press is still under way, which is the double press being
        // tested. Both end as false, but only one request goes out.
        auto second = discovery.assignDiscoveredPrinter(0, QStringLiteral("cashier"));
        EXPECT_FALSE(run(std::move(first)));
        EXPECT_FALSE(run(std::move(second)));
        EXPECT_EQ(requestsTo("POST", QStringLiteral("/printers")).size(), 1) << "one press, one request";
        EXPECT_TRUE(notices.has(feedback::Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(test::toldFailure(notices));
        // The area belongs to the printer settings controller, so a found printer left in doubt is
        // held under the same mark as one added from there.
        EXPECT_TRUE(adds.inDoubt(PosPrinterSettingsController::kPrinterAddArea));
        EXPECT_TRUE(cashierSaves.isEmpty()) << "no id to choose";

        // Pressed again: the printer the server holds is chosen, added once.
        server.clearRequests();
        // The doubt is settled by looking at the server first. If the lost change was recorded,
        // that printer is used. If it was not, it is added now. Either way the book ends with one
        // record.
        EXPECT_TRUE(run(discovery.assignDiscoveredPrinter(0, QStringLiteral("cashier"))));
        EXPECT_EQ(book.size(), 1) << "held once on the server";
        ASSERT_EQ(cashierSaves.size(), 1);
        // The expected id is read from the book, since it depends on which request made the
        // record.
        EXPECT_EQ(cashierSaves[0], QString::number(book.records()[0].value("id", qint64(0))));
    }
    adds.forgetAll();
}
