#pragma once
// The add-printer dialog's inputs and its save step: a printer's name, kind, paper width and
// address (or, for a USB printer, its vendor and product ids). Saving checks the inputs,
// warns about what is missing and hands a new printer, under a provisional id, to the screen.
#include "app/core/printing/models/saved_printer.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class AddPrinterDialogState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the printer settings screen")
    Q_PROPERTY(QString name MEMBER m_name NOTIFY changed)
    // One input for every kind: IP address, MAC address or Windows printer name.
    Q_PROPERTY(QString address MEMBER m_address NOTIFY changed)
    Q_PROPERTY(QString port MEMBER m_port NOTIFY changed)
    Q_PROPERTY(QString vendorId MEMBER m_vendorId NOTIFY changed)
    Q_PROPERTY(QString productId MEMBER m_productId NOTIFY changed)
    // "network", "bluetooth", "windows" or "usb".
    Q_PROPERTY(QString kind MEMBER m_kind NOTIFY changed)
    Q_PROPERTY(int paperSize MEMBER m_paperSize NOTIFY changed)
    Q_PROPERTY(bool isBle MEMBER m_isBle NOTIFY changed)
    Q_PROPERTY(bool autoConnect MEMBER m_autoConnect NOTIFY changed)
public:
    using Sink = std::function<void(SavedPrinter)>;
    using IdSource = std::function<QString()>;

    AddPrinterDialogState(IdSource newId, Sink sink, QObject *parent = nullptr);

    // The start values: empty inputs, port "9100", a network printer on 80 mm paper, both
    // switches on.
    Q_INVOKABLE void reset();
    // The printer the inputs describe; none, with the warning shown, when they are incomplete.
    std::optional<SavedPrinter> buildPrinter() const;
    // Hands the printer on; true when the dialog may close.
    Q_INVOKABLE bool save();

    // A USB id as typed: "0x4B43", "VID_4B43" and "4b43" read as hexadecimal, digits alone as
    // decimal; none when blank or not a whole number.
    static std::optional<int> parseUsbId(const QString &text);

Q_SIGNALS:
    void changed();

private:
    IdSource m_newId;
    Sink m_sink;
    QString m_name;
    QString m_address;
    QString m_port;
    QString m_vendorId;
    QString m_productId;
    QString m_kind;
    int m_paperSize = 80;
    bool m_isBle = true;
    bool m_autoConnect = true;
};
