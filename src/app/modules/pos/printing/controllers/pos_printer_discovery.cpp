/*
 * Finds printers over Bluetooth and the local network, and assigns a chosen one to the cashier or
 * the kitchen. discoverPrinters() feeds both sources into one list through addDiscoveredDevice().
 * assignDiscoveredPrinter() takes a row of that list, has ensureOnServer() find or create it on
 * the server and store it locally, then runs the role save, which setRoleSaves() must have
 * supplied before. The object can be destroyed while a coroutine waits, so the code holds a
 * QPointer and tests it before touching members again.
 */
#include "app/modules/pos/printing/controllers/pos_printer_discovery.h"

#include "app/core/class/left_change.h"
#include "app/core/class/saves.h"
#include "app/core/printing/transport/network_printer_port.h"
#include "app/core/services/my_services.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "kit/awaitable.h"
#include "kit/clock.h"
#include "kit/log.h"
#include "kit/property.h"
#include "services/api/pos_api_service.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace {

Q_LOGGING_CATEGORY(lcDiscovery, "qalvorin.pos.printer_discovery")

// A member converted to text and trimmed; "" when missing or null.
QString trimmedText(const kit::Json &object, const char *key)
{
    // A value that is no object also gives "", so callers can pass any part of a reply and read ""
    // as no match or no id.
    if (!object.is_object() || !object.contains(key) || object[key].is_null())
        return {};
    return kit::jsonToText(object[key]).trimmed();
}

} // namespace

DiscoveredPrinterListModel::DiscoveredPrinterListModel(QObject *parent)
    : kit::RecordListModel<DiscoveredPrinter>(
          {
              {"name", [](const DiscoveredPrinter &p) { return QVariant(p.name()); }},
              {"address", [](const DiscoveredPrinter &p) { return QVariant(p.device.address); }},
              {"isBluetooth", [](const DiscoveredPrinter &p) { return QVariant(p.type == PrinterConnectionType::bluetooth); }},
          },
          parent)
{
}

// The state of one LAN scan, shared by its probes: they may outlive the scan's wait.
struct PosPrinterDiscovery::Scan {
    // The first three parts of the local address, such as "192.168.1"; the host number is appended
    // for each probe.
    QString prefix;
    int port = kPrinterPort;
    // The next host number to hand out; it only grows, so no host is probed twice in one scan.
    int nextHost = 1;
    // Probes started and not yet finished. The scan is complete when this is 0 and nextHost has
    // passed kLastHost.
    int inFlight = 0;
    // Opened by the last probe, by the time bound or by launch() when the scan is no longer
    // wanted; whichever comes first ends the wait in safeNetworkScan().
    kit::Latch done;
};

PosPrinterDiscovery::PosPrinterDiscovery(QObject *parent) : QObject(parent), m_addressSource(&PosPrinterDiscovery::getLocalIpv4) {}

PosPrinterDiscovery::~PosPrinterDiscovery() { cancelSubscription(); }

void PosPrinterDiscovery::setRoleSaves(RoleSave cashier, RoleSave kitchen)
{
    m_saveCashier = std::move(cashier);
    m_saveKitchen = std::move(kitchen);
}

void PosPrinterDiscovery::setIsDiscovering(bool value) { kit::assign(this, m_isDiscovering, value, &PosPrinterDiscovery::isDiscoveringChanged); }

// Cuts the Bluetooth stream's signals only; a running network scan is governed by its own flag and
// latch.
void PosPrinterDiscovery::cancelSubscription()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_subscription))
        disconnect(connection);
    m_subscription.clear();
}

void PosPrinterDiscovery::close() { cancelSubscription(); }

QCoro::Task<void> PosPrinterDiscovery::discoverPrinters()
{
    QPointer<PosPrinterDiscovery> self(this);
    setIsDiscovering(true);
    m_printers.clear();
    // Old connections go before new ones are made, otherwise a repeated search would handle each
    // found device twice.
    cancelSubscription();
    if (m_stream) {
        m_subscription << connect(m_stream, &PrinterDeviceStream::deviceFound, this,
                                  [this](const DiscoveredDevice &device) { addDiscoveredDevice(device, PrinterConnectionType::bluetooth); });
        m_subscription << connect(m_stream, &PrinterDeviceStream::errorOccurred, this,
                                  [](const QString &error) { KIT_LOG(lcDiscovery, QStringLiteral("⚠️ BT discovery error: ") + error); });
    }
    // Deliberately not awaited: a QCoro task starts at once and goes on when the returned task is
    // dropped, so the scan runs alongside the Bluetooth window.
    safeNetworkScan();
    co_await kit::sleep(kDiscoveryWindowMs);
    if (!self)
        co_return;
    // Ends the search as the screen sees it; the network scan keeps its own flag and may still add
    // printers until its own bound.
    setIsDiscovering(false);
    cancelSubscription();
}

std::optional<QString> PosPrinterDiscovery::pickLocalIpv4(const QStringList &addresses)
{
    for (const QString &address : addresses) {
        if (address.startsWith(QLatin1String("192.")) || address.startsWith(QLatin1String("10."))
            || address.startsWith(QLatin1String("172.")))
            return address;
    }
    return std::nullopt;
}

std::optional<QString> PosPrinterDiscovery::getLocalIpv4()
{
    QStringList addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // The scan builds its hosts from a dotted address of four parts, so IPv6 is left out;
            // loopback and link-local addresses do not lead to the shop's network.
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback() && !ip.isLinkLocal())
                addresses << ip.toString();
        }
    }
    return pickLocalIpv4(addresses);
}

QCoro::Task<bool> PosPrinterDiscovery::probePort(QString host) { return probe(std::move(host), m_probePort); }

QCoro::Task<bool> PosPrinterDiscovery::probe(QString host, int port)
{
    // The connector's own network side makes the connection; it is dropped at once.
    NetworkPrinterPort socket;
    const bool open = co_await socket.connectTo(host, port, kProbeTimeoutMs);
    socket.close();
    co_return open;
}

void PosPrinterDiscovery::addDiscoveredDevice(const DiscoveredDevice &device, PrinterConnectionType type)
{
    const QString address = device.address.trimmed();
    if (address.isEmpty())
        return;
    // The first find wins: a device whose address is already listed is dropped, even when its name
    // or connection type differs.
    for (const DiscoveredPrinter &listed : m_printers.items())
        if (listed.device.address == device.address)
            return;
    m_printers.append(DiscoveredPrinter{device, type});
}

QCoro::Task<void> PosPrinterDiscovery::safeNetworkScan()
{
    QPointer<PosPrinterDiscovery> self(this);
    // Raised before launch(), which starts nothing and opens the latch at once when it finds the
    // flag down.
    m_isNetworkScanning = true;
    const std::optional<QString> address = m_addressSource ? m_addressSource() : std::nullopt;
    const QStringList parts = address ? address->split(QLatin1Char('.')) : QStringList();
    // Covers a missing address too: it leaves an empty list, so the scan ends before any probe.
    if (parts.size() != 4) {
        m_isNetworkScanning = false;
        co_return;
    }
    auto scan = std::make_shared<Scan>();
    scan->prefix = parts.mid(0, 3).join(QLatin1Char('.'));
    scan->port = m_probePort;
    launch(self, scan);
    // launch() may have opened the latch already, when the probes ended without suspending; then
    // there is nothing to wait for and no timer is set.
    if (!scan->done.isOpen()) {
        // The bound: the wait simply ends; late probes find the flag down and add nothing.
        QObject guard;
        const auto bound = kit::Clock::instance().schedule(kScanBoundMs, &guard, [scan] { scan->done.open(); });
        co_await scan->done.wait();
        // When the probes finish first, the timer is still pending and has to be withdrawn.
        kit::Clock::instance().cancel(bound);
    }
    if (self)
        self->m_isNetworkScanning = false;
}

// Tops the running probes up to kMaxProbesInFlight. safeNetworkScan() calls it once to start and
// runProbe() again after a finished probe, so a freed slot goes to the next host.
void PosPrinterDiscovery::launch(QPointer<PosPrinterDiscovery> self, const std::shared_ptr<Scan> &scan)
{
    if (!self || !self->m_isNetworkScanning) {
        scan->done.open();
        return;
    }
    while (scan->inFlight < kMaxProbesInFlight && scan->nextHost <= kLastHost) {
        const QString host = scan->prefix + QLatin1Char('.') + QString::number(scan->nextHost++);
        // Counted before the probe starts, because a probe that ends at once lowers the count and
        // re-enters launch() before runProbe() returns.
        ++scan->inFlight;
        runProbe(self, scan, host);
    }
    if (scan->inFlight == 0 && scan->nextHost > kLastHost)
        scan->done.open();
}

// Takes its arguments by value so the coroutine holds its own copies: the host string in launch()
// is gone by the time the probe answers.
QCoro::Task<void> PosPrinterDiscovery::runProbe(QPointer<PosPrinterDiscovery> self, std::shared_ptr<Scan> scan, QString host)
{
    const bool open = co_await probe(host, scan->port);
    // An answer counts only while the scan is still on; one that arrives after the bound is
    // dropped, so it cannot slip into the list of a later search.
    if (open && self && self->m_isNetworkScanning && !scan->done.isOpen())
        self->addDiscoveredDevice(DiscoveredDevice{QStringLiteral("Network Printer (") + host + QLatin1Char(')'), host},
                                  PrinterConnectionType::network);
    --scan->inFlight;
    if (scan->done.isOpen())
        co_return;
    // While hosts remain or other probes run, launch() decides what comes next, and it also ends
    // the scan if the object is gone. Otherwise this was the last probe.
    if (scan->nextHost <= kLastHost || scan->inFlight > 0)
        launch(self, scan);
    else
        scan->done.open();
}

// Gives "" both for a failure and for an add whose result is in doubt; only the told flag of
// ensureOnServer() separates the two.
QCoro::Task<QString> PosPrinterDiscovery::ensureDiscoveredPrinterOnServer(DiscoveredPrinter entry)
{
    return ensureOnServer(std::move(entry), nullptr);
}

// Looks for the printer in the server's list first and creates it only when no record matches, so
// assigning the same one again reuses its id. A failed listing ends the attempt, since adding
// blindly could create a duplicate.
QCoro::Task<QString> PosPrinterDiscovery::ensureOnServer(DiscoveredPrinter entry, bool *told)
{
    const QString address = entry.device.address.trimmed();
    if (address.isEmpty())
        co_return QString();
    QPointer<PosPrinterDiscovery> self(this);
    const JsonResult listed = co_await PosApiService::getPrinters();
    if (!self || listed.isFailure())
        co_return QString();
    const QString typeName = connectionTypeName(entry.type);
    // A reply without "data" becomes a null value here, so the search is skipped and the code goes
    // on to add the printer.
    const kit::Json &data = listed.value().contains("data") ? listed.value()["data"] : kit::Json();
    if (data.is_array()) {
        for (const kit::Json &element : data) {
            if (!element.is_object())
                continue;
            const QString id = trimmedText(element, "id");
            // Address and type must both agree, so a Bluetooth and a network record are never
            // taken for each other. A record without an id is passed over, as a role could not be
            // assigned to it.
            if (trimmedText(element, "address") == address && trimmedText(element, "type") == typeName && !id.isEmpty()) {
                upsertPrinterLocallyFromDiscovered(entry, id);
                co_return id;
            }
        }
    }
    const QString name = entry.device.name.trimmed();
    // The same defaults as the local copy made in upsertPrinterLocallyFromDiscovered(); change
    // them together, or the server and the device will describe the printer differently.
    kit::Json body = kit::Json::object();
    body["name"] = kit::toStd(name);
    body["type"] = kit::toStd(typeName);
    body["address"] = kit::toStd(address);
    body["port"] = kPrinterPort;
    body["paperSize"] = 80;
    body["isBle"] = true;
    body["autoConnect"] = true;
    // A new printer goes out as the form's add does: one request per press, and an answer lost
    // keeps it in doubt, looked for before the next add.
    const ChangeProbe<ListedRecords> probe = PosPrinterSettingsController::addedPrinterProbe(name, address);
    const auto sendPrinter = [body]() { return PosApiService::createPrinter(body); };
    // Uses the area of the settings form's add together with the name, so both ways of adding a
    // printer of that name meet under one key.
    const ChangeKey key(PosPrinterSettingsController::kPrinterAddArea, name);
    const GuardedChange<JsonResult> change = co_await lastingChangeGuard(saves::guard::printerAdds).send(key, probe, sendPrinter);
    // Checked before the answer is read: only a change that was done or refused goes on, and a
    // refused one then ends as a failure below.
    if (change.keptBack || (change.outcome != ChangeOutcome::done && change.outcome != ChangeOutcome::refused)) {
        // Nothing tells the printer's id: what became of it is told, never a failure.
        left_change::toldByOutcome(change, left_change::named(QStringLiteral("change_kind_printer"), name));
        // Lets assignDiscoveredPrinter() stay silent, since the user has just been shown a
        // message.
        if (told)
            *told = true;
        co_return QString();
    }
    if (!self || change.answer.isFailure())
        co_return QString();
    const kit::Json &reply = change.answer.value();
    const QString id = reply.is_object() && reply.contains("data") ? trimmedText(reply["data"], "id") : QString();
    if (!id.isEmpty())
        upsertPrinterLocallyFromDiscovered(entry, id);
    co_return id;
}

// Stores the printer under its server id. A saved one with the same type and address is replaced
// in its place in the list, paper size and switches included; otherwise the printer is added at
// the end. Does nothing without an address, an id or a preferences store.
void PosPrinterDiscovery::upsertPrinterLocallyFromDiscovered(const DiscoveredPrinter &entry, const QString &id)
{
    const QString address = entry.device.address.trimmed();
    kit::PreferencesStore *prefs = MyServices::preferences();
    if (address.isEmpty() || id.trimmed().isEmpty() || !prefs)
        return;
    PosPrinterStorage storage(*prefs);
    QList<SavedPrinter> printers = storage.loadPrinters();
    const SavedPrinter printer(id, entry.device.name.trimmed(), entry.type, address, kPrinterPort, 80, true, true);
    bool replaced = false;
    for (SavedPrinter &saved : printers) {
        if (saved.type == entry.type && saved.address.trimmed() == address) {
            saved = printer;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        printers << printer;
    storage.savePrinters(printers);
}

QCoro::Task<bool> PosPrinterDiscovery::assignDiscoveredPrinter(int row, QString role)
{
    if (!m_printers.contains(row))
        co_return false;
    // One press at a time: a press while a printer is being put on the server sends nothing.
    if (m_assigning) {
        KIT_LOG(lcDiscovery, QStringLiteral("⚠️ A found printer is already being added"));
        co_return false;
    }
    // A copy, because a new search can clear the list while the server is being asked.
    const DiscoveredPrinter entry = m_printers.at(row);
    QPointer<PosPrinterDiscovery> self(this);
    // Held to the press's end, its role saved too.
    struct Claim {
        // Weak, so that the destructor, which runs at every way out from here on, lowers the flag
        // only while the object still exists.
        QPointer<PosPrinterDiscovery> discovery;
        ~Claim()
        {
            if (discovery)
                discovery->m_assigning = false;
        }
    };
    // Raised before the first wait, so a second press that comes in during the request is turned
    // away above.
    m_assigning = true;
    const Claim claim{self};
    bool told = false;
    const QString id = (co_await ensureOnServer(entry, &told)).trimmed();
    if (!self)
        co_return false;
    if (told)
        co_return false;
    if (id.isEmpty()) {
        feedback::errorSnackbar(QStringLiteral("خطأ"), QStringLiteral("فشل حفظ/جلب الطابعة من السيرفر"));
        co_return false;
    }
    // Any role other than "kitchen" selects the cashier save. It is copied, so the function being
    // awaited does not depend on this object staying alive.
    const RoleSave save = role == QLatin1String("kitchen") ? m_saveKitchen : m_saveCashier;
    // By now the printer is on the server and stored locally; only the role is left unassigned.
    if (!save) {
        KIT_LOG(lcDiscovery, QStringLiteral("❌ no role save for ") + role);
        co_return false;
    }
    // The role save shows its own error; the success message follows success only.
    const bool saved = co_await save(id);
    if (saved)
        feedback::successSnackbar(QStringLiteral("تم"), QStringLiteral("تم تعيين الطابعة بنجاح"));
    co_return saved;
}
