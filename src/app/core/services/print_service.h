#pragma once
// Prints the tax invoice: the desktop body opens the system print dialog and paints the
// invoice's layout on the chosen printer.
#include "app/core/services/pdf_generator_service.h"

#include <QObject>
#include <qcoro/qcorotask.h>

class PrintService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // False when the user cancelled; throws what the layout throws.
    virtual QCoro::Task<bool> printInvoice(kit::Json printMap, PdfPageFormat format);
};
