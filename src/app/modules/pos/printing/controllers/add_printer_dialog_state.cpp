/*
 * Keeps the dialog's inputs, mostly as typed text, and turns them into a SavedPrinter. QML writes
 * the members through the properties; save() calls buildPrinter(), which stops at the first
 * missing input with a warning, and passes a complete printer to the sink. Without an id source
 * the printer gets an empty id, and without a sink save() still returns true.
 */
#include "app/modules/pos/printing/controllers/add_printer_dialog_state.h"

#include "app/core/functions/user_feedback.h"

#include <QRegularExpression>

AddPrinterDialogState::AddPrinterDialogState(IdSource newId, Sink sink, QObject *parent)
    : QObject(parent), m_newId(std::move(newId)), m_sink(std::move(sink))
{
    reset();
}

// All the properties share one signal, so it is emitted once, after the last member is set, and no
// binding sees a half-reset form.
void AddPrinterDialogState::reset()
{
    m_name.clear();
    m_address.clear();
    m_port = QStringLiteral("9100");
    m_vendorId.clear();
    m_productId.clear();
    m_kind = QStringLiteral("network");
    m_paperSize = 80;
    m_isBle = true;
    m_autoConnect = true;
    Q_EMIT changed();
}

// "VID_4B43" loses its prefix and is read in base 16 as 19267, the same value as "19267" typed in
// decimal. Digits alone stay decimal: "4543" is 4543, while "0x4543" is 17731.
std::optional<int> AddPrinterDialogState::parseUsbId(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString upper = trimmed.toUpper();
    QString rest = upper;
    rest.remove(QStringLiteral("VID_")).remove(QStringLiteral("PID_")).remove(QStringLiteral("0X"));
    rest = rest.trimmed();
    if (rest.isEmpty())
        return std::nullopt;
    static const QRegularExpression hexLetter(QStringLiteral("[A-F]"));
    // The prefixes are looked for in the untouched text, as they are already gone from rest.
    const bool hex = upper.startsWith(QLatin1String("0X")) || upper.startsWith(QLatin1String("VID_"))
                     || upper.startsWith(QLatin1String("PID_")) || rest.contains(hexLetter);
    bool ok = false;
    const int value = rest.toInt(&ok, hex ? 16 : 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<SavedPrinter> AddPrinterDialogState::buildPrinter() const
{
    const QString name = m_name.trimmed();
    const QString address = m_address.trimmed();
    const bool usb = m_kind == QLatin1String("usb");
    if (name.isEmpty()) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("printer_name_required"));
        return std::nullopt;
    }
    if (!usb && address.isEmpty()) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("address_required"));
        return std::nullopt;
    }
    std::optional<int> vendorId;
    std::optional<int> productId;
    if (usb) {
        vendorId = parseUsbId(m_vendorId);
        productId = parseUsbId(m_productId);
        if (!vendorId || !productId) {
            feedback::warningSnackbar(QStringLiteral("warning"),
                                     QStringLiteral("أدخل Vendor ID و Product ID بشكل صحيح، مثل 0x4B43 أو 4B43 أو 19267"));
            return std::nullopt;
        }
    }
    const bool windows = m_kind == QLatin1String("windows");
    // Windows printers have no type of their own here: they stay "network" and are told apart by
    // the "WINDOWS:" put before the address, so "Office" is saved as "WINDOWS:Office" with port 0.
    PrinterConnectionType type = PrinterConnectionType::network;
    if (m_kind == QLatin1String("bluetooth"))
        type = PrinterConnectionType::bluetooth;
    else if (usb)
        type = PrinterConnectionType::usb;
    bool portOk = false;
    const int typedPort = m_port.trimmed().toInt(&portOk, 10);
    // Text that is no whole number, such as "91a0" or a blank, falls back to 9100.
    const int port = windows ? 0 : (portOk ? typedPort : 9100);
    QString place = address;
    if (windows)
        place = QStringLiteral("WINDOWS:") + address;
    else if (usb)
        place = QStringLiteral("usb");
    // The USB ids are empty for the other kinds, even if something was typed before the kind was
    // changed; a paper size other than 58 is saved as 80.
    return SavedPrinter(m_newId ? m_newId() : QString(), name, type, place, port, m_paperSize == 58 ? 58 : 80, m_isBle,
                        m_autoConnect, vendorId, productId);
}

bool AddPrinterDialogState::save()
{
    std::optional<SavedPrinter> printer = buildPrinter();
    if (!printer)
        return false;
    if (m_sink)
        m_sink(std::move(*printer));
    return true;
}
