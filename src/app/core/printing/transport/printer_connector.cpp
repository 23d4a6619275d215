/*
 * Passes print jobs to the USB or the network port and lets one job at a time use each side. A job
 * takes a Turn with waitTurn(), then connects, sends and disconnects, and gives the side back by
 * releasing the Turn. Nothing in connect() or send() checks that a Turn is held, so that order is
 * up to the caller. Bluetooth is refused with an exception.
 */
#include "app/core/printing/transport/printer_connector.h"

#include "app/core/printing/print_error.h"
#include "app/core/printing/transport/network_printer_port.h"
#include "app/core/printing/transport/raw_spooler.h"
#include "app/core/printing/transport/usb_printer_port.h"
#include "kit/awaitable.h"

namespace {

[[noreturn]] void refuseBluetooth()
{
    throw PrintError(QStringLiteral("Bluetooth printers are not supported on this system"));
}

} // namespace

// Gives up the turn already held before taking over the other one, while m_side still names the
// old side. The other Turn is left empty, so one turn is never released twice. Without the
// self-check, assigning a Turn to itself would give its side away.
PrinterConnector::Turn &PrinterConnector::Turn::operator=(Turn &&other) noexcept
{
    if (this != &other) {
        release();
        m_connector = std::exchange(other.m_connector, nullptr);
        m_side = other.m_side;
    }
    return *this;
}

// Clears the pointer first, which makes a second call do nothing.
void PrinterConnector::Turn::release()
{
    if (PrinterConnector *connector = std::exchange(m_connector, nullptr))
        connector->release(m_side);
}

PrinterConnector::PrinterConnector()
    : m_network(std::make_unique<NetworkPrinterPort>()), m_usb(std::make_unique<UsbPrinterPort>()),
      m_spooler(std::make_unique<CupsRawSpooler>())
{
}

PrinterConnector::~PrinterConnector() = default;

PrinterConnector &PrinterConnector::instance()
{
    // Never destroyed: its sockets must not outlive the application object at exit.
    static auto *connector = new PrinterConnector;
    return *connector;
}

// The previous spooler is destroyed by this assignment, so replace it only while no job is using
// it.
void PrinterConnector::setSpooler(std::unique_ptr<RawSpooler> spooler) { m_spooler = std::move(spooler); }

void PrinterConnector::setUsb(std::unique_ptr<UsbPrinterPort> usb) { m_usb = std::move(usb); }

QCoro::Task<bool> PrinterConnector::connect(PrinterConnectionInput input, PrinterConnectionType type)
{
    // The type and the input are separate arguments, so either one can ask for Bluetooth. Past
    // this check the input alone picks the port, whereas send() and disconnect() go by the type:
    // the caller must keep the two in agreement.
    if (type == PrinterConnectionType::bluetooth || std::holds_alternative<BluetoothConnectionInput>(input))
        refuseBluetooth();
    if (const auto *usb = std::get_if<UsbConnectionInput>(&input))
        co_return m_usb->open(usb->name);
    const auto &network = std::get<NetworkConnectionInput>(input);
    co_return co_await m_network->connectTo(network.host, network.port, network.timeoutMs);
}

QCoro::Task<bool> PrinterConnector::send(QByteArray bytes, PrinterConnectionType type)
{
    if (type == PrinterConnectionType::bluetooth)
        refuseBluetooth();
    if (type == PrinterConnectionType::usb)
        co_return co_await m_usb->send(bytes);
    co_return co_await m_network->send(bytes);
}

QString PrinterConnector::sendError(PrinterConnectionType type) const
{
    // Returns an empty text where send() would throw, so asking for the reason of a failure does
    // not raise another error.
    if (type == PrinterConnectionType::bluetooth)
        return QString();
    return type == PrinterConnectionType::usb ? m_usb->lastError() : m_network->lastError();
}

QCoro::Task<bool> PrinterConnector::disconnect(PrinterConnectionType type)
{
    if (type == PrinterConnectionType::bluetooth)
        refuseBluetooth();
    co_return type == PrinterConnectionType::usb ? m_usb->close() : m_network->close();
}

QCoro::Task<PrinterConnector::Turn> PrinterConnector::waitTurn(PrinterSide side)
{
    Queue &queue = m_queues[side];
    // Jobs are served in order of arrival. If A holds the side while B and C wait, A's release
    // wakes B and leaves busy set, so a newcomer D lines up behind C. That is why the waiting
    // branch does not set busy itself.
    if (queue.busy) {
        auto latch = std::make_shared<kit::Latch>();
        queue.waiting.push_back(latch);
        co_await latch->wait();
    } else {
        queue.busy = true;
    }
    co_return Turn(this, side);
}

void PrinterConnector::release(PrinterSide side)
{
    Queue &queue = m_queues[side];
    if (queue.waiting.empty()) {
        queue.busy = false;
        return;
    }
    // The side stays busy: the turn passes straight to the next job in line.
    const std::shared_ptr<kit::Latch> next = queue.waiting.front();
    // Taken off the line before it is opened, so a release that follows at once finds the next job
    // and not this one again.
    queue.waiting.pop_front();
    next->open();
}

// Stops the port's current work but leaves the queue alone: the side is free again only when the
// job holding the Turn releases it. Other sides are ignored.
void PrinterConnector::abort(PrinterSide side)
{
    if (side == PrinterSide::network)
        m_network->abort();
    else if (side == PrinterSide::usb)
        m_usb->abort();
}
