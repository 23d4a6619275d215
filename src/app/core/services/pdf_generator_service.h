#pragma once
// The tax invoice as a right-to-left PDF: A4 pages with an items table, or an endless 80 mm
// or 58 mm roll with one block per item. One layout paints on any paged device, so printing
// and the PDF bytes share it. Nothing is written to disk.
#include "kit/json.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;

// A page format in points (72 to the inch).
struct PdfPageFormat {
    double width = 0;
    double height = 0; // 0: an endless roll, as high as its content
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;

    static PdfPageFormat a4();
    static PdfPageFormat roll80();
    static PdfPageFormat roll58();
    // A4 with 2 cm margins in all six values.
    bool isA4() const;
    bool operator==(const PdfPageFormat &) const = default;
};

class PdfGeneratorService
{
public:
    // `invoiceData`: the print map (items, subtotal, discount, tax, grandTotal; sellerName,
    // buyerName, buyerId and invoiceNumber when given).
    PdfGeneratorService(kit::Json invoiceData, PdfPageFormat pageFormat);

    // The encoded PDF; throws std::runtime_error when the font is missing or a value of the
    // map has the wrong kind.
    QByteArray generateInvoicePdf();
    // The page size a device must take for this format (a roll's height measured first).
    QSizeF pageSizePoints();
    // Paints the document on `device`, whose page size is already set to pageSizePoints().
    void paint(QPagedPaintDevice *device);

    static QString fontFamily();

private:
    kit::Json m_invoiceData;
    PdfPageFormat m_pageFormat;
};
