/*
 * Reads printer entries from JSON that may lack members or hold odd values, and writes them in a
 * local and a server form. fromJson fetches members through printerMember and turns them into
 * fields with helpers that fall back to defaults. The address decides whether a printer belongs to
 * the Windows spooler; reading and writing both consult it before the type, so the written word
 * "windows" becomes network again when read.
 */
#include "app/core/printing/models/saved_printer.h"

#include "kit/typed_number.h"

#include <climits>

namespace {

// Returns a reference, so the null for a missing member is static to stay valid after the call. A
// found member lives only as long as the object passed in.
const kit::Json &printerMember(const kit::Json &object, const char *key)
{
    static const kit::Json null;
    if (!object.is_object())
        return null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

// Null gives `fallback`; any other value its text form.
QString printerText(const kit::Json &value, const QString &fallback)
{
    return value.is_null() ? fallback : kit::jsonToText(value);
}

// A whole number of the reply that fits an int; none for anything else.
std::optional<int> parsePrinterNumber(const QString &text)
{
    // The range is checked on 64 bits before narrowing, so 3000000000 gives none instead of a
    // wrapped int.
    const std::optional<qint64> number = kit::plainInteger(text);
    if (!number || *number < INT_MIN || *number > INT_MAX)
        return std::nullopt;
    return int(*number);
}

// Must stay in capitals, since isSpoolerAddress compares it with an upper-cased copy of the
// address.
const QString kWindowsPrefix = QStringLiteral("WINDOWS:");

bool isSpoolerAddress(const QString &address)
{
    return address.trimmed().toUpper().startsWith(kWindowsPrefix);
}

// Missing, null or a value whose text is not a whole number gives `fallback`.
int wholeNumber(const kit::Json &value, int fallback)
{
    if (value.is_null())
        return fallback;
    return parsePrinterNumber(kit::jsonToText(value)).value_or(fallback);
}

std::optional<int> optionalWholeNumber(const kit::Json &value)
{
    if (value.is_null())
        return std::nullopt;
    return parsePrinterNumber(kit::jsonToText(value));
}

// True when missing or null; otherwise only the boolean true.
bool flagDefaultTrue(const kit::Json &value)
{
    return value.is_null() || (value.is_boolean() && value.get<bool>());
}

// Writes none as an explicit null, which optionalWholeNumber reads back as none.
kit::Json optionalNumber(const std::optional<int> &value)
{
    return value ? kit::Json(*value) : kit::Json(nullptr);
}

} // namespace

QString connectionTypeName(PrinterConnectionType type)
{
    switch (type) {
    case PrinterConnectionType::bluetooth: return QStringLiteral("bluetooth");
    case PrinterConnectionType::usb: return QStringLiteral("usb");
    case PrinterConnectionType::network: break;
    }
    return QStringLiteral("network");
}

SavedPrinter::SavedPrinter(QString id, QString name, PrinterConnectionType type, QString address, int port,
                           int paperSize, bool isBle, bool autoConnect, std::optional<int> vendorId,
                           std::optional<int> productId)
    : id(std::move(id)), name(std::move(name)), type(type), address(std::move(address)), port(port),
      paperSize(paperSize), isBle(isBle), autoConnect(autoConnect), vendorId(vendorId), productId(productId)
{
}

SavedPrinter SavedPrinter::fromJson(const kit::Json &json)
{
    // The address is read first because parseType needs it as well. An empty object gives a
    // network printer with empty texts, port 9100, paper size 80 and both flags true.
    const QString address = printerText(printerMember(json, "address"), QString());
    return SavedPrinter(printerText(printerMember(json, "id"), QString()), printerText(printerMember(json, "name"), QString()),
                        parseType(printerMember(json, "type"), address), address, wholeNumber(printerMember(json, "port"), 9100),
                        wholeNumber(printerMember(json, "paperSize"), 80), flagDefaultTrue(printerMember(json, "isBle")),
                        flagDefaultTrue(printerMember(json, "autoConnect")), optionalWholeNumber(printerMember(json, "vendorId")),
                        optionalWholeNumber(printerMember(json, "productId")));
}

SavedPrinter SavedPrinter::fromApiJson(const kit::Json &json) { return fromJson(json); }

PrinterConnectionType SavedPrinter::parseType(const kit::Json &rawType, const QString &address)
{
    // Tested before the type word, so type "usb" with the address "windows:Bar" still gives
    // network.
    if (isSpoolerAddress(address))
        return PrinterConnectionType::network;
    const QString t = printerText(rawType, QString()).toLower();
    if (t == QLatin1String("bluetooth"))
        return PrinterConnectionType::bluetooth;
    if (t == QLatin1String("usb"))
        return PrinterConnectionType::usb;
    return PrinterConnectionType::network;
}

kit::Json SavedPrinter::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = kit::toStd(id);
    j["name"] = kit::toStd(name);
    j["type"] = kit::toStd(displayTypeName());
    j["address"] = kit::toStd(address);
    j["port"] = port;
    j["paperSize"] = paperSize;
    j["isBle"] = isBle;
    j["autoConnect"] = autoConnect;
    j["vendorId"] = optionalNumber(vendorId);
    j["productId"] = optionalNumber(productId);
    return j;
}

// Leaves out id, isBle and autoConnect. Read back through fromApiJson, the missing flags become
// true, the missing id becomes empty and a null port becomes 9100.
kit::Json SavedPrinter::toApiJson() const
{
    kit::Json j = kit::Json::object();
    j["name"] = kit::toStd(name);
    j["type"] = kit::toStd(displayTypeName());
    j["address"] = kit::toStd(address);
    j["port"] = isWindowsPrinter() ? kit::Json(nullptr) : kit::Json(port);
    j["paperSize"] = paperSize;
    j["vendorId"] = optionalNumber(vendorId);
    j["productId"] = optionalNumber(productId);
    return j;
}

// Changes the id only; the other fields are carried over as they are.
SavedPrinter SavedPrinter::copyWith(const QString &newId) const
{
    return SavedPrinter(newId, name, type, address, port, paperSize, isBle, autoConnect, vendorId, productId);
}

bool SavedPrinter::isWindowsPrinter() const { return isSpoolerAddress(address); }

QString SavedPrinter::displayTypeName() const
{
    return isWindowsPrinter() ? QStringLiteral("windows") : connectionTypeName(type);
}

// The type alone is not enough, because parseType gives spooler printers the network type too.
bool SavedPrinter::isRealNetworkPrinter() const
{
    return type == PrinterConnectionType::network && !isWindowsPrinter();
}

QString SavedPrinter::windowsPrinterName() const
{
    if (!isWindowsPrinter())
        return QString();
    QString rest = address;
    // Cuts the prefix in any letter case, then the spaces around the name: "windows: Bar 1" gives
    // "Bar 1".
    if (rest.startsWith(kWindowsPrefix, Qt::CaseInsensitive))
        rest = rest.mid(kWindowsPrefix.size());
    return rest.trimmed();
}
