#pragma once
// The full customer receipt of a sale as the server returns it: a simplified tax invoice
// with logo, header, store, invoice data, customer, table and waiter, notes, items, totals,
// payments, counts, a QR code and a footer. Two layouts: Arabic only (labels follow the
// interface language through the translation tables) and Arabic with English (fixed
// labels). A pure function of its inputs. It reads the point of sale's own records (the
// sale and the invoice layout the server keeps), so it lives with the point of sale.
#include "app/core/printing/models/print_line.h"
#include "app/core/printing/models/saved_printer.h"
#include "app/data/models/pos/pos_invoice_layout_model.h"
#include "app/data/models/pos/pos_sale_model.h"

#include <QImage>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class KotPrintingService;

struct HighFidelityReceiptParams {
    std::optional<QString> address;
    // When absent or empty, the sale's own numbers are used.
    std::optional<QString> vatNumber;
    std::optional<QString> cashierName;
    // None: every section on, no header, no footer text, no SKU or brand.
    std::optional<PosInvoiceLayoutModel> layout;
    QImage logo;
    // None: the sale's own QR text; empty: the fallback text.
    std::optional<QString> qrText;
    // "arabic_english" selects the bilingual layout, anything else the Arabic-only one.
    QString templateMode = QStringLiteral("arabic");
    PosSaleModel sale;
};

struct HighFidelityReceiptTemplate {
    static QList<PrintLine> build(const HighFidelityReceiptParams &params, int paperWidthMm);

    static QString fmt2(double value);
    static QString fmtQty(double value);
    // The QR payload: the given text, else the sale's, else "invoice|date|total|tax".
    static QString qrPayload(const std::optional<QString> &qrText, const PosSaleModel &sale);

private:
    static QList<PrintLine> buildArabicOnly(const HighFidelityReceiptParams &params, int paperWidthMm);
    static QList<PrintLine> buildArabicEnglish(const HighFidelityReceiptParams &params, int paperWidthMm);
};

// Prints the receipt on the service's raster road, fed 2 lines before the cut; its log lines
// are tagged "[HIGH_FIDELITY][<type>][<address>]" and name the layout at the render start.
QCoro::Task<void> printHighFidelityRasterReceipt(KotPrintingService &service, HighFidelityReceiptParams params, SavedPrinter printer);
