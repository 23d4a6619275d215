#pragma once
// The one printer connector of the process: a network side, a USB side and the spooler,
// chosen by the printer type given with each call. This desktop has no Bluetooth side:
// Bluetooth calls are refused.
//
// Jobs on one side take turns: waitTurn() queues a job behind the ones that asked before
// it, so two jobs never share a connection and their bytes never mix.
#include "app/core/printing/models/saved_printer.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>
#include <variant>

class NetworkPrinterPort;
class RawSpooler;
class UsbPrinterPort;
namespace kit {
class Latch;
}

struct NetworkConnectionInput {
    QString host;
    int port = 9100;
    qint64 timeoutMs = 5000;
};

struct UsbConnectionInput {
    QString name;
};

struct BluetoothConnectionInput {
    QString name;
};

using PrinterConnectionInput = std::variant<NetworkConnectionInput, UsbConnectionInput, BluetoothConnectionInput>;

// The queues of jobs: one per transport side, the spooler's included.
enum class PrinterSide { network, usb, bluetooth, spooler };

class PrinterConnector
{
public:
    // A job's turn on its side; the next job in line starts when it is released.
    class Turn
    {
    public:
        Turn() = default;
        Turn(PrinterConnector *connector, PrinterSide side) : m_connector(connector), m_side(side) {}
        Turn(Turn &&other) noexcept { *this = std::move(other); }
        Turn &operator=(Turn &&other) noexcept;
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;
        ~Turn() { release(); }
        void release();

    private:
        PrinterConnector *m_connector = nullptr;
        PrinterSide m_side = PrinterSide::network;
    };

    PrinterConnector();
    ~PrinterConnector();
    PrinterConnector(const PrinterConnector &) = delete;
    PrinterConnector &operator=(const PrinterConnector &) = delete;

    static PrinterConnector &instance();

    // Bluetooth inputs are refused with an error (no Bluetooth side on this desktop).
    QCoro::Task<bool> connect(PrinterConnectionInput input, PrinterConnectionType type);
    QCoro::Task<bool> send(QByteArray bytes, PrinterConnectionType type);
    // Why the last send of that side gave false.
    QString sendError(PrinterConnectionType type) const;
    QCoro::Task<bool> disconnect(PrinterConnectionType type);

    QCoro::Task<Turn> waitTurn(PrinterSide side);
    // Ends what the side is doing now: its connection is dropped and unsent bytes discarded.
    void abort(PrinterSide side);

    RawSpooler &spooler() { return *m_spooler; }
    void setSpooler(std::unique_ptr<RawSpooler> spooler);
    UsbPrinterPort &usb() { return *m_usb; }
    void setUsb(std::unique_ptr<UsbPrinterPort> usb);

private:
    struct Queue {
        bool busy = false;
        std::deque<std::shared_ptr<kit::Latch>> waiting;
    };
    void release(PrinterSide side);

    std::unique_ptr<NetworkPrinterPort> m_network;
    std::unique_ptr<UsbPrinterPort> m_usb;
    std::unique_ptr<RawSpooler> m_spooler;
    std::map<PrinterSide, Queue> m_queues;
};
