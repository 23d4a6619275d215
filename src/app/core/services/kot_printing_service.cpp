/*
 * Prints receipts, kitchen tickets, shift reports, pictures and raw bytes on network, USB,
 * Bluetooth and Windows spooler printers. Documents become print lines through a template, then a
 * picture, then pure black and white, then ESC/POS bytes; every print ends in deliver. That takes
 * the connector's turn for the printer's side, starts runJob on its own and waits for it within a
 * time limit, while sendBytesToPrinter picks the transport. Print failures reach the caller as
 * exceptions, except in printImageDirect, which answers false.
 */
#include "app/core/services/kot_printing_service.h"

#include "app/core/class/http_transport.h"
#include "app/core/printing/print_error.h"
#include "app/core/printing/templates/cashier_receipt_template.h"
#include "app/core/printing/templates/kot_ticket_template.h"
#include "app/core/printing/templates/shift_report_template.h"
#include "app/core/printing/transport/raw_spooler.h"
#include "kit/awaitable.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/log.h"

#include <QBuffer>
#include <QPainter>
#include <QPointer>
#include <QUrl>

namespace {

Q_LOGGING_CATEGORY(lcKot, "qalvorin.printing.kot")
Q_LOGGING_CATEGORY(lcPrinterTransport, "qalvorin.printing.transport")

const QString kSpoolerPrefix = QStringLiteral("WINDOWS:");

QString yesNo(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The reason is added in brackets only when there is one, as in "Could not send to printer: X
// (offline)".
QString sendFailure(const QString &address, const QString &reason)
{
    QString text = QStringLiteral("Could not send to printer: ") + address;
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    return text;
}

// A picture with transparent parts flattened onto white paper.
QImage onWhite(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    // prepareForThermal ignores alpha, so a transparent pixel stored as black would print as black
    // without this step.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat;
}

} // namespace

const QString KotPrintingService::logoAsset = QStringLiteral("assets/images/appLogo.png");

// What deliver and runJob share. It is held by shared pointer because after a time-out the job may
// outlive the call that waited for it.
struct KotPrintingService::Delivery {
    kit::Latch done;
    // True once the job has ended, whether it succeeded or failed.
    bool finished = false;
    // Set by the deadline only while the job is unfinished; deliver reports it ahead of any error.
    bool timedOut = false;
    // Carries the job's exception over to deliver, as nobody awaits the job itself.
    std::exception_ptr error;
};

KotPrintingService::KotPrintingService(PrinterConnector &connector, QObject *parent)
    : QObject(parent), m_connector(connector)
{
}

void KotPrintingService::registerLazily()
{
    kit::Container::instance().lazyPut<KotPrintingService>([] { return std::make_unique<KotPrintingService>(); }, true);
}

QString KotPrintingService::logTag(const QString &prefix, const SavedPrinter &printer)
{
    // The prefix brings its own open bracket: "[KOT_RASTER][" gives "[KOT_RASTER][TYPE][ADDRESS]".
    return prefix + connectionTypeName(printer.type) + QStringLiteral("][") + printer.address + QLatin1Char(']');
}

const EscPosProfile &KotPrintingService::getProfile()
{
    // Loaded at first use and then kept; if loading throws, nothing is stored and the next call
    // tries again.
    if (!m_profile)
        m_profile = EscPosProfile::load(QStringLiteral("default"));
    return *m_profile;
}

QImage KotPrintingService::prepareForThermal(const QImage &picture)
{
    // These two formats store red, green, blue and a fourth byte in that order on every machine,
    // which the loop below counts on when it reads in[0] to in[2] and steps by 4.
    const QImage source = picture.format() == QImage::Format_RGBA8888 || picture.format() == QImage::Format_RGBX8888
        ? picture
        : picture.convertToFormat(QImage::Format_RGBA8888);
    QImage out(source.size(), QImage::Format_Grayscale8);
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        // The row pointers are fetched anew for each row, because a row may have padding bytes at
        // its end.
        const uchar *in = source.constScanLine(y);
        uchar *line = out.scanLine(y);
        for (int x = 0; x < width; ++x, in += 4) {
            // Grey in whole steps, exactly as an 8-bit channel stores it; after the 1.5
            // contrast the 0.6 threshold falls between grey 144 (black) and 145 (white).
            const int grey = (299 * in[0] + 587 * in[1] + 114 * in[2]) / 1000;
            // Pure red gives grey 76 and prints black; pure green gives 149 and stays white;
            // yellow gives 225 and stays white.
            line[x] = grey <= 144 ? 0 : 255;
        }
    }
    return out;
}

QByteArray KotPrintingService::rasterBytes(const QImage &prepared, int paperSize, int feed)
{
    EscPosGenerator generator(EscPosGenerator::paperFor(paperSize), getProfile());
    QByteArray bytes = generator.image(prepared);
    // The feed has to come before the cut: it moves the end of the picture on so that the blade
    // does not go through it.
    bytes += generator.feed(feed);
    bytes += generator.cut();
    return bytes;
}

// The common road of the document prints. Rendering and encoding run before the first wait, so an
// error there surfaces before any turn at a printer is taken.
QCoro::Task<void> KotPrintingService::printLines(QList<PrintLine> lines, SavedPrinter printer, QString tag, int feed,
                                                 bool logLength, QString renderNote)
{
    KIT_LOG(lcKot, tag + QStringLiteral(" render start") + renderNote);
    const QImage prepared = prepareForThermal(m_renderer.render(lines, printer.paperSize));
    KIT_LOG(lcKot, tag + QStringLiteral(" render done"));
    const QByteArray bytes = rasterBytes(prepared, printer.paperSize, feed);
    if (logLength)
        KIT_LOG(lcKot, tag + QStringLiteral(" send bytes len=") + QString::number(bytes.size()));
    co_await deliver(bytes, printer);
    KIT_LOG(lcKot, tag + QStringLiteral(" ✅ printed"));
}

QCoro::Task<void> KotPrintingService::printCashierRasterReceipt(CashierReceiptDocument document, SavedPrinter printer)
{
    // The same paper size goes to the template and, in printLines, to the renderer and the
    // generator; the three must agree for the lines to fit the paper.
    QList<PrintLine> lines = CashierReceiptTemplate::build(document, printer.paperSize);
    co_await printLines(std::move(lines), printer, logTag(QStringLiteral("[CASHIER_RASTER]["), printer), 2, true);
}

QCoro::Task<void> KotPrintingService::printKotDirectRaster(KitchenTicketDocument document, SavedPrinter printer)
{
    QList<PrintLine> lines = KotTicketTemplate::build(document, printer.paperSize);
    const QString tag = logTag(QStringLiteral("[KOT_RASTER]["), printer) + QStringLiteral("[template=") + document.receiptTemplate + QLatin1Char(']');
    // A spooler address gets a longer feed, 8 instead of 2. Only the address prefix decides, not
    // the connection type.
    const int feed = printer.address.startsWith(kSpoolerPrefix) ? 8 : 2;
    co_await printLines(std::move(lines), printer, tag, feed, true);
}

QCoro::Task<void> KotPrintingService::printKotGroupsRaster(KotGroups groups, KitchenTicketDocument common)
{
    if (groups.isEmpty()) {
        KIT_LOG(lcKot, QStringLiteral("⚠️ No KOT groups to print"));
        co_return;
    }
    // The service may be deleted while a ticket is being sent. The groups live in the coroutine's
    // own frame, so the loop stays valid, but the service must be checked before it is used again.
    const QPointer<KotPrintingService> self(this);
    // Tickets go out one after another, and the first that fails ends the loop with its exception,
    // leaving the later groups unprinted.
    for (const auto &[printer, items] : groups) {
        if (items.isEmpty())
            continue;
        // Throws instead of returning quietly, so that the caller does not take a partly printed
        // order for a complete one.
        if (!self)
            throw PrintError(QStringLiteral("The print service was closed before every kitchen ticket was printed"));
        // A fresh copy for each printer: the common fields stay and only the items are replaced.
        KitchenTicketDocument ticket = common;
        ticket.items = items;
        co_await self->printKotDirectRaster(std::move(ticket), printer);
    }
}

QCoro::Task<void> KotPrintingService::printShiftReport(SavedPrinter printer, ShiftReportDocument report)
{
    QList<PrintLine> lines = ShiftReportTemplate::build(printer.paperSize, report);
    co_await printLines(std::move(lines), printer, logTag(QStringLiteral("[SHIFT_RASTER]["), printer), 2);
}

QCoro::Task<bool> KotPrintingService::printImageDirect(QByteArray encoded, SavedPrinter printer)
{
    const QString tag = logTag(QStringLiteral("[IMAGE_DIRECT]["), printer);
    // Bytes that are no picture give false before anything is sent and without a log entry.
    const QImage decoded = QImage::fromData(encoded);
    if (decoded.isNull())
        co_return false;
    try {
        // Transparency has to be flattened before the threshold. Nothing in these steps scales the
        // picture, so it enters the generator at its own width.
        const QByteArray bytes = rasterBytes(prepareForThermal(onWhite(decoded)), printer.paperSize, 2);
        co_await deliver(bytes, printer);
        KIT_LOG(lcKot, tag + QStringLiteral(" ✅ printed"));
        co_return true;
    } catch (...) {
        // The error ends here: it is logged, and the caller learns only that the print failed.
        KIT_LOG(lcKot, tag + QStringLiteral(" ❌ error: ") + kit::describeException(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<void> KotPrintingService::testPrinter(SavedPrinter printer, QString title)
{
    // Built from the printer's text commands and not from a rendered picture, so it exercises the
    // connection and delivery without the templates or the renderer.
    EscPosGenerator generator(EscPosGenerator::paperFor(printer.paperSize), getProfile());
    QByteArray bytes = generator.text(title, EscPosStyles{EscPosAlign::center, true, 2, 2});
    bytes += generator.feed(1);
    bytes += generator.text(QStringLiteral("Printer: ") + printer.name);
    bytes += generator.text(QStringLiteral("Type: ") + connectionTypeName(printer.type));
    bytes += generator.text(QStringLiteral("Address: ") + printer.address);
    bytes += generator.hr(QLatin1Char('-'));
    bytes += generator.text(QStringLiteral("If you can read this, printing works."));
    bytes += generator.feed(2);
    bytes += generator.cut();
    co_await deliver(bytes, printer);
}

QCoro::Task<void> KotPrintingService::sendRawBytes(QByteArray bytes, SavedPrinter printer)
{
    // The bytes go out exactly as given; feed and cut are the caller's to include.
    co_await deliver(bytes, printer);
}

// ---- image utilities -------------------------------------------------------------------

std::optional<QImage> KotPrintingService::loadAssetImage() const
{
    const QImage image(QStringLiteral(":/qt/qml/Qalvorin/") + logoAsset);
    if (image.isNull()) {
        KIT_LOG(lcKot, QStringLiteral("Error loading asset image (") + logoAsset + QStringLiteral("): the asset is missing or not a picture"));
        return std::nullopt;
    }
    return image;
}

QCoro::Task<std::optional<QImage>> KotPrintingService::loadNetworkImage(QString url) const
{
    // Every failure below goes through this: it logs the address with the reason and gives none,
    // so a missing picture raises no exception here.
    const auto failed = [url](const QString &error) -> std::optional<QImage> {
        KIT_LOG(lcKot, QStringLiteral("Error loading network image (") + url + QStringLiteral("): ") + error);
        return std::nullopt;
    };
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    // A server value must not make the receipt read local files or resources.
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || address.host().isEmpty())
        co_return failed(QStringLiteral("only http and https addresses are loaded"));
    HttpRequest request;
    request.verb = "GET";
    request.url = address;
    request.deadlineMs = 30000;
    const HttpResponse response = co_await sendHttp(request);
    if (!response.answered())
        co_return failed(response.errorString);
    // Only 2xx counts; a redirect that reaches this point as a 3xx is a failure too.
    if (response.status < 200 || response.status >= 300)
        co_return failed(QStringLiteral("HTTP status ") + QString::number(response.status));
    // The format is recognised from the bytes themselves; the reply's content type is not
    // consulted.
    const QImage image = QImage::fromData(response.body);
    if (image.isNull())
        co_return failed(QStringLiteral("the reply is not a picture"));
    co_return image;
}

QImage KotPrintingService::decodeUiImageFromBytes(const QByteArray &encoded)
{
    const QImage image = QImage::fromData(encoded);
    // Unlike the loaders above, this one throws, so a returned image is never null.
    if (image.isNull())
        throw PrintError(QStringLiteral("Could not decode the image"));
    return image;
}

QByteArray KotPrintingService::resizeUiImage(const QImage &image, int width)
{
    QByteArray png;
    {
        // The inner block ends the buffer's life before its bytes are read back.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "PNG") || png.isEmpty())
            throw PrintError(QStringLiteral("Failed to convert ui.Image to PNG bytes"));
    }
    const QImage decoded = QImage::fromData(png, "PNG");
    if (decoded.isNull())
        throw PrintError(QStringLiteral("Failed to decode ui.Image PNG bytes"));
    // The height follows the width in proportion: 800 x 601 at width 384 gives 288.48, rounded to
    // 288. The floor of 1 matters for very flat pictures: 2000 x 1 at 384 rounds to 0, and scaling
    // to height 0 would give a null image.
    const int height = std::max(1, int(std::lround(double(decoded.height()) * width / decoded.width())));
    // The proportion is already in `height`, so the scaler is told to take both sides as they are.
    const QImage resized = decoded.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    resized.save(&buffer, "PNG");
    return out;
}

// ---- delivery ----------------------------------------------------------------------------

PrinterSide KotPrintingService::sideFor(const SavedPrinter &printer)
{
    // The tests run in the same order as in sendBytesToPrinter: Bluetooth, then the spooler
    // prefix, then the rest. Keep the two alike, or a job would hold the turn of one side while
    // using another.
    if (printer.type == PrinterConnectionType::bluetooth)
        return PrinterSide::bluetooth;
    if (printer.address.startsWith(kSpoolerPrefix))
        return PrinterSide::spooler;
    return printer.type == PrinterConnectionType::usb ? PrinterSide::usb : PrinterSide::network;
}

QCoro::Task<void> KotPrintingService::deliver(QByteArray bytes, SavedPrinter printer)
{
    // Taken into a local before the first wait, so the rest of this coroutine does not read the
    // service's members after a pause.
    PrinterConnector &connector = m_connector;
    const PrinterSide side = sideFor(printer);
    // Time spent queueing here is not counted: the deadline is set only once the turn is held.
    PrinterConnector::Turn turn = co_await connector.waitTurn(side);

    // The job runs on by itself and keeps its turn until it has really ended; this waits
    // for it at most 25 seconds from the turn.
    auto delivery = std::make_shared<Delivery>();
    // The returned task is dropped on purpose; the coroutine goes on by itself and owns the turn
    // from here.
    runJob(connector, std::move(turn), delivery, bytes, printer);
    // A job that ended without ever pausing is already finished when runJob returns, and then
    // needs neither timer nor wait.
    if (!delivery->finished) {
        // The timer's context object; it lives only as long as this wait.
        const auto guard = std::make_unique<QObject>();
        const kit::Clock::TimerId deadline = kit::Clock::instance().schedule(sendLimitMs, guard.get(), [delivery, &connector, side] {
            if (delivery->finished)
                return;
            // Set before abort(), so if the abort makes the job end with an error of its own, the
            // caller is still told of the time-out.
            delivery->timedOut = true;
            connector.abort(side);
            // Frees the waiting caller at once, even if the job needs longer to stop; the turn
            // stays with the job until then.
            delivery->done.open();
        });
        co_await delivery->done.wait();
        kit::Clock::instance().cancel(deadline);
    }
    if (delivery->timedOut)
        throw PrintError(QStringLiteral("Timed out after 25 seconds sending to printer: ") + printer.address);
    if (delivery->error)
        std::rethrow_exception(delivery->error);
}

QCoro::Task<void> KotPrintingService::runJob(PrinterConnector &connector, PrinterConnector::Turn turn,
                                             std::shared_ptr<Delivery> delivery, QByteArray bytes, SavedPrinter printer)
{
    try {
        co_await sendBytesToPrinter(connector, bytes, printer);
    } catch (...) {
        // Everything is caught, since no caller awaits this coroutine and an escaping exception
        // would be lost.
        delivery->error = std::current_exception();
    }
    delivery->finished = true;
    // Released after failures as well, and before the latch opens, so a caller that resumes and
    // prints again does not find its own old job in the way.
    turn.release();
    delivery->done.open();
}

// Called once Bluetooth and spooler printers have been dealt with, so whatever is not USB is
// reached over the network by address and port.
PrinterConnectionInput KotPrintingService::buildDevice(const SavedPrinter &printer)
{
    if (printer.type != PrinterConnectionType::usb)
        return NetworkConnectionInput{printer.address, printer.port, 5000};
    // Both ids must be present or the job ends before any connection is tried. They are checked
    // and logged, but the connection input itself carries only the printer's name.
    if (!printer.vendorId || !printer.productId)
        throw PrintError(QStringLiteral("USB printer requires vendorId and productId"));
    KIT_LOG(lcPrinterTransport, QStringLiteral("USB CONNECT => name=%1, vendorId(dec)=%2, productId(dec)=%3, vendorId(hex)=%4, productId(hex)=%5")
                                    .arg(printer.name)
                                    .arg(*printer.vendorId)
                                    .arg(*printer.productId)
                                    .arg(QString::number(*printer.vendorId, 16).toUpper(), QString::number(*printer.productId, 16).toUpper()));
    return UsbConnectionInput{printer.name};
}

QCoro::Task<void> KotPrintingService::sendBytesToPrinter(PrinterConnector &connector, QByteArray bytes, SavedPrinter printer)
{
    if (printer.type == PrinterConnectionType::bluetooth) {
        co_await sendBluetoothAuto(connector, bytes, printer);
        co_return;
    }
    if (printer.address.startsWith(kSpoolerPrefix)) {
        // "WINDOWS: Kitchen" gives "Kitchen": the prefix is cut off and the spaces around the name
        // are dropped.
        const QString name = printer.address.mid(kSpoolerPrefix.size()).trimmed();
        KIT_LOG(lcPrinterTransport, QStringLiteral("WINDOWS PRINTER DETECTED => ") + name);
        co_await printViaWindowsPrinter(connector, bytes, name);
        co_return;
    }

    const PrinterConnectionInput input = buildDevice(printer);
    KIT_LOG(lcPrinterTransport, QStringLiteral("USB TRY CONNECT => type=%1, name=%2, address=%3, bytes=%4")
                                    .arg(connectionTypeName(printer.type), printer.name, printer.address)
                                    .arg(bytes.size()));
    const bool connected = co_await connector.connect(input, printer.type);
    KIT_LOG(lcPrinterTransport, QStringLiteral("USB CONNECT RESULT => ") + yesNo(connected));
    // Thrown ahead of the block that disconnects, which serves only connections that were made.
    if (!connected)
        throw PrintError(QStringLiteral("Could not connect to printer: ") + printer.address);

    // Kept aside because a coroutine may not co_await inside a catch handler, and the disconnect
    // has to be awaited first.
    std::exception_ptr failure;
    try {
        // A printer that did not take every byte has not printed the job: the job fails, so
        // the caller can fall back or tell the cashier.
        if (!co_await connector.send(bytes, printer.type))
            throw PrintError(sendFailure(printer.address, connector.sendError(printer.type)));
        // Time for the printer to take the job in before the connection goes.
        qint64 settle = 200;
        // On the network 30000 bytes wait 400 ms, 40000 wait 800 and 80000 or more wait 1200; a
        // USB printer keeps the 200.
        if (printer.type == PrinterConnectionType::network)
            settle = bytes.size() < 40000 ? 400 : bytes.size() < 80000 ? 800 : 1200;
        co_await kit::sleep(settle);
    } catch (...) {
        failure = std::current_exception();
    }
    // An error while disconnecting is dropped: it must neither turn a sent job into a failed one
    // nor hide the failure already held.
    try {
        co_await connector.disconnect(printer.type);
    } catch (...) {
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> KotPrintingService::printViaWindowsPrinter(PrinterConnector &connector, QByteArray bytes, QString name)
{
    // Asked again for every job, so a printer added or removed since the last one is noticed.
    const QStringList installed = co_await connector.spooler().installedPrinters();
    KIT_LOG(lcPrinterTransport, QStringLiteral("WINDOWS INSTALLED PRINTERS => [") + installed.join(QStringLiteral(", ")) + QLatin1Char(']'));
    const QString wanted = name.trimmed();
    for (const QString &printer : installed) {
        // Case and surrounding spaces do not matter: a saved "kitchen" finds an installed "Kitchen
        // ".
        if (printer.trimmed().toLower() == wanted.toLower()) {
            if (!co_await connector.spooler().submitRaw(wanted, bytes, QStringLiteral("Qalvorin")))
                throw PrintError(QStringLiteral("Windows printer refused the job: ") + wanted);
            co_return;
        }
    }
    throw PrintError(QStringLiteral("Windows printer not found: ") + wanted);
}

// Tries twice over Bluetooth: first the whole job in one send, then, if connecting or sending
// failed, again from the first byte in small pieces with pauses. Only a failure of the second try
// reaches the caller; that of the first is just logged.
QCoro::Task<void> KotPrintingService::sendBluetoothAuto(PrinterConnector &connector, QByteArray bytes, SavedPrinter printer)
{
    const QString tag = QStringLiteral("[BT_AUTO][") + printer.address + QLatin1Char(']');
    KIT_LOG(lcKot, tag + QStringLiteral(" try SPP..."));
    std::exception_ptr sppFailure;
    try {
        // A false answer leaves sppFailure empty and goes straight on to the second try;
        // connectBluetooth has already tidied up if connecting threw.
        if (co_await connectBluetooth(connector, printer)) {
            if (!co_await connector.send(bytes, PrinterConnectionType::bluetooth))
                throw PrintError(sendFailure(printer.address, connector.sendError(PrinterConnectionType::bluetooth)));
            // The connection stays open a moment after the send, so the data can drain before it
            // is closed.
            co_await kit::sleep(250);
            co_await disconnectBluetoothSafe(connector);
            KIT_LOG(lcKot, tag + QStringLiteral(" ✅ printed via SPP"));
            co_return;
        }
    } catch (...) {
        // Only stored here, since the clean-up below has to be awaited and that is not allowed
        // inside a catch handler.
        sppFailure = std::current_exception();
    }
    if (sppFailure) {
        KIT_LOG(lcKot, tag + QStringLiteral(" SPP failed: ") + kit::describeException(sppFailure));
        co_await disconnectBluetoothSafe(connector);
    }

    KIT_LOG(lcKot, tag + QStringLiteral(" try BLE..."));
    std::exception_ptr bleFailure;
    try {
        // The same connect call as in the first try; what differs from here on is the longer waits
        // and the small pieces.
        if (!co_await connectBluetooth(connector, printer))
            throw PrintError(QStringLiteral("BLE connect failed: ") + printer.address);
        co_await kit::sleep(500);
        co_await sendBleChunked(connector, bytes);
        co_await kit::sleep(900);
        co_await disconnectBluetoothSafe(connector);
        KIT_LOG(lcKot, tag + QStringLiteral(" ✅ printed via BLE"));
    } catch (...) {
        bleFailure = std::current_exception();
    }
    if (bleFailure) {
        KIT_LOG(lcKot, tag + QStringLiteral(" BLE failed: ") + kit::describeException(bleFailure));
        co_await disconnectBluetoothSafe(connector);
        // Rethrown only after the disconnect, so the next job does not start with this connection
        // still open.
        std::rethrow_exception(bleFailure);
    }
}

// Turns both a refusal and an exception into false. After an exception it also disconnects and
// waits 600 ms, so that the next attempt starts afresh.
QCoro::Task<bool> KotPrintingService::connectBluetooth(PrinterConnector &connector, SavedPrinter printer)
{
    bool failed = false;
    try {
        const PrinterConnectionInput input = BluetoothConnectionInput{printer.name};
        if (co_await connector.connect(input, PrinterConnectionType::bluetooth))
            co_return true;
    } catch (...) {
        failed = true;
    }
    if (failed) {
        co_await disconnectBluetoothSafe(connector);
        co_await kit::sleep(600);
    }
    co_return false;
}

QCoro::Task<void> KotPrintingService::sendBleChunked(PrinterConnector &connector, QByteArray bytes)
{
    // 300 bytes go as 120, 120 and 60, since mid() stops at the end of the data. The pauses add
    // up: 40000 bytes make 334 pieces and about 10 seconds of waiting, all within deliver's time
    // limit. Empty input sends nothing and succeeds.
    for (qsizetype offset = 0; offset < bytes.size(); offset += 120) {
        // One refused piece ends the job; the pieces after it are not sent.
        if (!co_await connector.send(bytes.mid(offset, 120), PrinterConnectionType::bluetooth))
            throw PrintError(QStringLiteral("Could not send to the Bluetooth printer"));
        co_await kit::sleep(30);
    }
}

QCoro::Task<void> KotPrintingService::disconnectBluetoothSafe(PrinterConnector &connector)
{
    // Errors are swallowed because this runs as clean-up, also after a successful print, where a
    // failed disconnect must not change the outcome.
    try {
        co_await connector.disconnect(PrinterConnectionType::bluetooth);
    } catch (...) {
    }
}
