#pragma once
// One configured printer of the machine's printer registry, with its local JSON form and
// the form sent to the server. A printer of the Windows spooler is a network printer whose
// address is "WINDOWS:" followed by its installed name; only the JSON forms say "windows".
#include "kit/json.h"

#include <QString>
#include <optional>

// The transports of the printer connector, in the order of their index.
enum class PrinterConnectionType { bluetooth, usb, network };

// "bluetooth", "usb" or "network".
QString connectionTypeName(PrinterConnectionType type);

struct SavedPrinter {
    SavedPrinter() = default;
    SavedPrinter(QString id, QString name, PrinterConnectionType type, QString address, int port = 9100,
                 int paperSize = 80, bool isBle = true, bool autoConnect = true,
                 std::optional<int> vendorId = std::nullopt, std::optional<int> productId = std::nullopt);

    // One element of the registry list; every member may be missing or of any kind.
    static SavedPrinter fromJson(const kit::Json &json);
    // One element of the server's printer list, read by the same rules.
    static SavedPrinter fromApiJson(const kit::Json &json);
    // A spooler address wins over the stored type; unknown words give network.
    static PrinterConnectionType parseType(const kit::Json &rawType, const QString &address);

    // id, name, type, address, port, paperSize, isBle, autoConnect, vendorId, productId.
    kit::Json toJson() const;
    // name, type, address, port (null for a spooler printer), paperSize, vendorId, productId.
    kit::Json toApiJson() const;
    SavedPrinter copyWith(const QString &id) const;

    bool isWindowsPrinter() const;
    // "windows" for a spooler printer, else the connection type's name.
    QString displayTypeName() const;
    bool isRealNetworkPrinter() const;
    // The installed name of a spooler printer; "" for any other printer.
    QString windowsPrinterName() const;

    QString id;
    QString name;
    PrinterConnectionType type = PrinterConnectionType::network;
    QString address;
    int port = 9100;
    int paperSize = 80;
    bool isBle = true;
    bool autoConnect = true;
    std::optional<int> vendorId;
    std::optional<int> productId;
};
