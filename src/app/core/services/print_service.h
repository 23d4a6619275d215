#pragma once
// Prints documents: the desktop body opens the system print dialog and paints the
// document's layout (the tax invoice's, or another's) on the chosen printer.
#include "app/core/services/pdf_generator_service.h"

#include <QObject>
#include <QSizeF>
#include <functional>
#include <qcoro/qcorotask.h>

class QPagedPaintDevice;

class PrintService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // False when the user cancelled; throws what the layout throws.
    virtual QCoro::Task<bool> printInvoice(kit::Json printMap, PdfPageFormat format);
    // Any document: pages of `pageSizePoints` that `paint` draws on the chosen printer. False
    // when the user cancelled; throws what `paint` throws.
    virtual QCoro::Task<bool> printDocument(QSizeF pageSizePoints, std::function<void(QPagedPaintDevice *)> paint);
};
