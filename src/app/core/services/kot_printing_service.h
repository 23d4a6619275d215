#pragma once
// The one service through which the point of sale prints: receipts, kitchen tickets and the
// shift report as raster pictures, ready pictures, text-mode test pages and raw ESC/POS. It
// prints its own documents; the point of sale fills them.
//
// The raster road: a template gives print lines, the renderer draws them at the printer's
// dot width, the picture is reduced to black and white, the ESC/POS generator wraps it with
// a feed and a cut, and the bytes go to the printer. Jobs on one transport print one after
// another; each has 25 seconds from its turn, after which it fails and its connection is
// dropped so the next job prints whole.
#include "app/core/printing/escpos/esc_pos_generator.h"
#include "app/core/printing/models/print_line.h"
#include "app/core/printing/renderers/raster_receipt_renderer.h"
#include "app/core/printing/documents/cashier_receipt_document.h"
#include "app/core/printing/documents/kitchen_ticket_document.h"
#include "app/core/printing/documents/shift_report_document.h"
#include "app/core/printing/models/saved_printer.h"
#include "app/core/printing/transport/printer_connector.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <qcoro/qcorotask.h>

class KotPrintingService : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 sendLimitMs = 25000;
    static const QString logoAsset;

    explicit KotPrintingService(PrinterConnector &connector = PrinterConnector::instance(), QObject *parent = nullptr);

    // Registers the service in the container when it is not registered yet: built at first
    // use, built again after it was released.
    static void registerLazily();

    // Prints an encoded picture (PNG or any format Qt decodes) that is already the paper's
    // dot width. False on any failure; bytes that are no picture give false at once.
    QCoro::Task<bool> printImageDirect(QByteArray encoded, SavedPrinter printer);
    // A text-mode test page with the title and the printer's name, type and address.
    QCoro::Task<void> testPrinter(SavedPrinter printer, QString title);
    QCoro::Task<void> sendRawBytes(QByteArray bytes, SavedPrinter printer);

    // The application's own logo; none when it cannot be read.
    std::optional<QImage> loadAssetImage() const;
    // A picture fetched over http or https; none for any other address or any failure.
    QCoro::Task<std::optional<QImage>> loadNetworkImage(QString url) const;
    // Fails when the bytes are no picture.
    static QImage decodeUiImageFromBytes(const QByteArray &encoded);
    // PNG of the picture scaled to `width` with the height in proportion.
    static QByteArray resizeUiImage(const QImage &image, int width);

    // The documents of the templates, each on the raster road.
    QCoro::Task<void> printCashierRasterReceipt(CashierReceiptDocument document, SavedPrinter printer);
    // Fed 8 lines before the cut on a spooler printer ("WINDOWS:" address), else 2.
    QCoro::Task<void> printKotDirectRaster(KitchenTicketDocument document, SavedPrinter printer);
    // One ticket per printer, in order; groups without items are skipped and the first
    // failure ends the run. `common` gives everything but the items.
    using KotGroups = QList<std::pair<SavedPrinter, QList<KitchenTicketItem>>>;
    QCoro::Task<void> printKotGroupsRaster(KotGroups groups, KitchenTicketDocument common);
    QCoro::Task<void> printShiftReport(SavedPrinter printer, ShiftReportDocument report);

    // Prints the lines on the raster road: `tag` is the log tag, `feed` the lines fed before
    // the cut; `logLength` adds the " send bytes len=" line.
    QCoro::Task<void> printLines(QList<PrintLine> lines, SavedPrinter printer, QString tag, int feed,
                                 bool logLength = false, QString renderNote = {});

    // The one-bit picture: grey = 0.299 R + 0.587 G + 0.114 B (8 bits, truncated), contrast
    // 1.5 about the middle, then black below a luminance of 0.6 and white from it; so a
    // pixel prints black exactly when its grey value is 144 or less. Grayscale8, 0 or 255.
    static QImage prepareForThermal(const QImage &picture);
    // The bit image of a prepared picture, a feed and the cut.
    QByteArray rasterBytes(const QImage &prepared, int paperSize, int feed);
    // "[PREFIX][<type>][<address>]"
    static QString logTag(const QString &prefix, const SavedPrinter &printer);

private:
    struct Delivery;

    const EscPosProfile &getProfile();
    // Waits for the transport's turn, then delivers within the 25-second limit.
    QCoro::Task<void> deliver(QByteArray bytes, SavedPrinter printer);
    static PrinterSide sideFor(const SavedPrinter &printer);

    // The transport road. These use only the process-wide connector, never the service: a
    // job runs to its end even when the service is released meanwhile.
    static QCoro::Task<void> runJob(PrinterConnector &connector, PrinterConnector::Turn turn,
                                    std::shared_ptr<Delivery> delivery, QByteArray bytes, SavedPrinter printer);
    static QCoro::Task<void> sendBytesToPrinter(PrinterConnector &connector, QByteArray bytes, SavedPrinter printer);
    static PrinterConnectionInput buildDevice(const SavedPrinter &printer);
    static QCoro::Task<void> printViaWindowsPrinter(PrinterConnector &connector, QByteArray bytes, QString name);
    static QCoro::Task<void> sendBluetoothAuto(PrinterConnector &connector, QByteArray bytes, SavedPrinter printer);
    static QCoro::Task<bool> connectBluetooth(PrinterConnector &connector, SavedPrinter printer);
    static QCoro::Task<void> sendBleChunked(PrinterConnector &connector, QByteArray bytes);
    static QCoro::Task<void> disconnectBluetoothSafe(PrinterConnector &connector);

    PrinterConnector &m_connector;
    RasterReceiptRenderer m_renderer;
    std::optional<EscPosProfile> m_profile;
};
