#pragma once
// The USB side of the printer connector on Linux: the printers the usblp driver exposes.
// The port lists them itself from sysfs and opens one chosen by its name; a name only
// selects among the listed devices and is never used as a path.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class QSocketNotifier;

class UsbPrinterPort : public QObject
{
    Q_OBJECT
public:
    struct Device {
        QString node;          // the device file, /dev/usb/lpN
        QString manufacturer;
        QString product;
        int vendorId = 0;
        int productId = 0;
        // "<manufacturer> <product>", or the product alone.
        QString displayName() const;
    };

    // `classRoot` holds one folder per usblp device (lp0, lp1 ...), `deviceRoot` their
    // device files; tests point both at a folder of their own.
    explicit UsbPrinterPort(QString classRoot = QStringLiteral("/sys/class/usbmisc"),
                            QString deviceRoot = QStringLiteral("/dev/usb"), QObject *parent = nullptr);
    ~UsbPrinterPort() override;

    QList<Device> devices() const;
    // Opens the device whose product or display name equals `name` (trimmed, any case);
    // false when none matches or it cannot be opened.
    bool open(const QString &name);
    // Writes every byte to the opened printer; false when none is open, writing fails or
    // the port is aborted first; lastError() then says why.
    QCoro::Task<bool> send(QByteArray bytes);
    QString lastError() const { return m_error; }
    bool close();
    void abort();

Q_SIGNALS:
    void progressed();

private:
    void writeSome();

    QString m_classRoot;
    QString m_deviceRoot;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_pending;
    bool m_failed = false;
    QString m_error;
};
