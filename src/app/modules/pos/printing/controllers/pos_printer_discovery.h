#pragma once
// Finding receipt printers on the shop's network: every address of the machine's /24 network
// is tried on the raw printing port, and what answers is listed next to what the connector's
// device stream reports. A found printer can then be made the cashier or the default kitchen
// printer in one step: it is looked up on the server (or created there), kept in the local
// registry under the server's id and chosen for the role.
#include "app/core/printing/models/saved_printer.h"
#include "kit/list_model.h"

#include <QMetaObject>
#include <QPointer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// A device as its source reports it.
struct DiscoveredDevice {
    QString name;
    QString address;
};

struct DiscoveredPrinter {
    DiscoveredDevice device;
    // network for the LAN scan, bluetooth for the device stream.
    PrinterConnectionType type = PrinterConnectionType::network;

    QString name() const { return device.name; }
};

// The connector's device-discovery stream. This desktop has no Bluetooth side, so the stream
// never reports a device; the LAN scan fills the list.
class PrinterDeviceStream : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void deviceFound(const DiscoveredDevice &device);
    void errorOccurred(const QString &error);
};

// Roles: name, address, isBluetooth.
class DiscoveredPrinterListModel : public kit::RecordListModel<DiscoveredPrinter>
{
public:
    explicit DiscoveredPrinterListModel(QObject *parent = nullptr);
};

class PosPrinterDiscovery : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
    Q_PROPERTY(kit::ListModelBase *discoveredPrinters READ discoveredPrintersModel CONSTANT)
    Q_PROPERTY(bool isDiscovering READ isDiscovering NOTIFY isDiscoveringChanged)
public:
    static constexpr int kPrinterPort = 9100;
    static constexpr qint64 kProbeTimeoutMs = 250;
    static constexpr int kMaxProbesInFlight = 30;
    static constexpr int kLastHost = 254;
    static constexpr qint64 kScanBoundMs = 8000;
    static constexpr qint64 kDiscoveryWindowMs = 7000;

    // The address whose /24 network is scanned; none when the machine has no usable one.
    using AddressSource = std::function<std::optional<QString>()>;
    // Chooses the printer with that server id for a role on the server and locally; true when
    // the server accepted it.
    using RoleSave = std::function<QCoro::Task<bool>(QString printerId)>;

    explicit PosPrinterDiscovery(QObject *parent = nullptr);
    ~PosPrinterDiscovery() override;

    // Where the scan looks and which port it tries (tests point both at loopback listeners).
    void setAddressSource(AddressSource source) { m_addressSource = std::move(source); }
    void setProbePort(int port) { m_probePort = port; }
    void setDeviceStream(PrinterDeviceStream *stream) { m_stream = stream; }
    void setRoleSaves(RoleSave cashier, RoleSave kitchen);

    kit::ListModelBase *discoveredPrintersModel() { return &m_printers; }
    const QList<DiscoveredPrinter> &discoveredPrinters() const { return m_printers.items(); }
    bool isDiscovering() const { return m_isDiscovering; }
    bool isNetworkScanning() const { return m_isNetworkScanning; }

    // Empties the list, listens to the device stream, starts the LAN scan and waits the
    // discovery window; never fails.
    QCoro::Task<void> discoverPrinters();
    Q_INVOKABLE void discover() { discoverPrinters(); }
    // Probes prefix.1 to prefix.254 with at most 30 probes at a time; ends when every address
    // has answered or after 8 seconds. Probes still in flight then add nothing.
    QCoro::Task<void> safeNetworkScan();
    // The first address starting "192.", "10." or "172.", in the given order.
    static std::optional<QString> pickLocalIpv4(const QStringList &addresses);
    // The machine's IPv4 addresses, without loopback and link-local ones, through pickLocalIpv4.
    static std::optional<QString> getLocalIpv4();
    // True when a TCP connection to the probe port opens within 250 ms.
    QCoro::Task<bool> probePort(QString host);
    // Appends the device unless its address is blank or already listed.
    void addDiscoveredDevice(const DiscoveredDevice &device, PrinterConnectionType type);

    // The server id of the found printer, created on the server when no printer of the same
    // address and type is there; "" when the address is blank or a request fails.
    QCoro::Task<QString> ensureDiscoveredPrinterOnServer(DiscoveredPrinter entry);
    // Saves the found printer in the registry under `id`, in place of the entry of the same
    // type and address, or appended.
    void upsertPrinterLocallyFromDiscovered(const DiscoveredPrinter &entry, const QString &id);
    // The menu of a listed printer: `role` "cashier" or "kitchen". True when the printer was
    // put on the server and the role saved; the success message follows only then.
    QCoro::Task<bool> assignDiscoveredPrinter(int row, QString role);
    Q_INVOKABLE void assign(int row, const QString &role) { assignDiscoveredPrinter(row, role); }

    // Stops listening to the device stream (a running scan ends by its own bound).
    void close();

Q_SIGNALS:
    void isDiscoveringChanged();

private:
    struct Scan;
    static QCoro::Task<bool> probe(QString host, int port);
    // As ensureDiscoveredPrinterOnServer; `told` is set when the user was told what became of an
    // add whose outcome gives no id (in doubt, found made, nothing sent).
    QCoro::Task<QString> ensureOnServer(DiscoveredPrinter entry, bool *told);
    static QCoro::Task<void> runProbe(QPointer<PosPrinterDiscovery> self, std::shared_ptr<Scan> scan, QString host);
    static void launch(QPointer<PosPrinterDiscovery> self, const std::shared_ptr<Scan> &scan);
    void setIsDiscovering(bool value);
    void cancelSubscription();

    DiscoveredPrinterListModel m_printers;
    bool m_isDiscovering = false;
    bool m_isNetworkScanning = false;
    AddressSource m_addressSource;
    int m_probePort = kPrinterPort;
    PrinterDeviceStream m_ownStream;
    PrinterDeviceStream *m_stream = &m_ownStream;
    QList<QMetaObject::Connection> m_subscription;
    RoleSave m_saveCashier;
    RoleSave m_saveKitchen;
    // A found printer is being put on the server (see assignDiscoveredPrinter).
    bool m_assigning = false;
};
