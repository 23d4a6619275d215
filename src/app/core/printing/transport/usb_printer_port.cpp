/*
 * Finds usblp printers through sysfs and writes to one of them without blocking the event loop.
 * open() picks a node from devices() and keeps its descriptor; send() fills m_pending, and
 * writeSome() drains it, at first directly and then whenever the notifier reports room.
 * progressed() brings the outcome back to the waiting send(), also when abort() ends the job. The
 * port has one pending buffer and one failure flag, so a send() must end before the next one
 * starts.
 */
#include "app/core/printing/transport/usb_printer_port.h"

#include "kit/awaitable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

QString readAttribute(const QDir &dir, const QString &name)
{
    // An attribute that cannot be read counts as empty. Sysfs ends its values with a newline,
    // which would spoil the name comparison in open() if it were not trimmed.
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace

QString UsbPrinterPort::Device::displayName() const
{
    return manufacturer.isEmpty() ? product : manufacturer + QLatin1Char(' ') + product;
}

UsbPrinterPort::UsbPrinterPort(QString classRoot, QString deviceRoot, QObject *parent)
    : QObject(parent), m_classRoot(std::move(classRoot)), m_deviceRoot(std::move(deviceRoot))
{
}

UsbPrinterPort::~UsbPrinterPort() { close(); }

QList<UsbPrinterPort::Device> UsbPrinterPort::devices() const
{
    QList<Device> found;
    const QDir classDir(m_classRoot);
    const QStringList entries = classDir.entryList({QStringLiteral("lp*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        // "device" is the USB interface; the USB device with its descriptors is its parent.
        const QString interface = QFileInfo(classDir.filePath(entry + QStringLiteral("/device"))).canonicalFilePath();
        // The path is empty when the link leads nowhere, as when the printer has just been
        // unplugged.
        if (interface.isEmpty())
            continue;
        const QDir usbDevice = QFileInfo(interface).dir();
        Device device;
        device.node = QDir(m_deviceRoot).filePath(entry);
        device.manufacturer = readAttribute(usbDevice, QStringLiteral("manufacturer"));
        device.product = readAttribute(usbDevice, QStringLiteral("product"));
        // Sysfs writes the ids as bare hexadecimal: "00ff" gives 255, a missing id 0.
        device.vendorId = readAttribute(usbDevice, QStringLiteral("idVendor")).toInt(nullptr, 16);
        device.productId = readAttribute(usbDevice, QStringLiteral("idProduct")).toInt(nullptr, 16);
        found.append(device);
    }
    return found;
}

bool UsbPrinterPort::open(const QString &name)
{
    close();
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return false;
    // Of two printers with the same name, the first in node name order is taken; if it cannot be
    // opened, no other is tried.
    for (const Device &device : devices()) {
        if (device.product.compare(wanted, Qt::CaseInsensitive) != 0
            && device.displayName().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray path = QFile::encodeName(device.node);
        // Without O_NONBLOCK a busy printer would stall the calling thread in write() instead of
        // answering EAGAIN.
        m_fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        return m_fd >= 0;
    }
    return false;
}

void UsbPrinterPort::writeSome()
{
    while (!m_pending.isEmpty() && m_fd >= 0) {
        const ssize_t written = ::write(m_fd, m_pending.constData(), size_t(m_pending.size()));
        if (written > 0) {
            // The device may take only a part: when it accepts 400 of 1000 bytes, the other 600 go
            // into the next round.
            m_pending.remove(0, qsizetype(written));
            continue;
        }
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // No progressed() on this way out: the job is neither done nor failed, and the
            // notifier calls this method again once there is room.
            if (m_notifier)
                m_notifier->setEnabled(true);
            return;
        }
        if (written < 0 && errno == EINTR)
            continue;
        m_failed = true;
        m_error = written < 0 ? QString::fromLocal8Bit(::strerror(errno)) : QStringLiteral("the printer took no bytes");
        break;
    }
    // An enabled notifier would keep firing for as long as the device can take bytes, even with
    // nothing left to write.
    if (m_notifier)
        m_notifier->setEnabled(false);
    Q_EMIT progressed();
}

QCoro::Task<bool> UsbPrinterPort::send(QByteArray bytes)
{
    m_error.clear();
    if (m_fd < 0) {
        m_error = QStringLiteral("not open");
        co_return false;
    }
    m_failed = false;
    m_pending = bytes;
    if (!m_notifier) {
        m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Write, this);
        m_notifier->setEnabled(false);
        connect(m_notifier, &QSocketNotifier::activated, this, &UsbPrinterPort::writeSome);
    }
    // A small job may finish or fail right here, before anyone listens to progressed(); the check
    // ahead of the wait covers that case.
    writeSome();
    auto latch = std::make_shared<kit::Latch>();
    // The connection lives as long as this object, so it goes away with the coroutine and later
    // jobs do not reach an old latch.
    auto guard = std::make_unique<QObject>();
    connect(this, &UsbPrinterPort::progressed, guard.get(), [this, latch] {
        if (m_pending.isEmpty() || m_failed || m_fd < 0)
            latch->open();
    });
    if (!m_pending.isEmpty() && !m_failed)
        co_await latch->wait();
    // An empty buffer alone does not prove success, because close() empties it too.
    co_return m_fd >= 0 && !m_failed && m_pending.isEmpty();
}

bool UsbPrinterPort::close()
{
    // The notifier goes before the descriptor it watches, whose number the system may give to
    // another file once it is closed.
    delete m_notifier;
    m_notifier = nullptr;
    m_pending.clear();
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    return true;
}

void UsbPrinterPort::abort()
{
    close();
    // Set before the signal, since the waiting send() reads the flag when it wakes.
    m_failed = true;
    m_error = QStringLiteral("the job was stopped");
    Q_EMIT progressed();
}
