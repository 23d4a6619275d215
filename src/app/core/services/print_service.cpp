#include "app/core/services/print_service.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

QCoro::Task<bool> PrintService::printInvoice(kit::Json printMap, PdfPageFormat format)
{
    PdfGeneratorService generator(std::move(printMap), format);
    // The page of the invoice's own format; the format the dialog proposes is not used.
    const QSizeF size = generator.pageSizePoints();
    std::function<void(QPagedPaintDevice *)> paint = [&generator](QPagedPaintDevice *device) { generator.paint(device); };
    const bool printed = co_await printDocument(size, std::move(paint));
    co_return printed;
}

QCoro::Task<bool> PrintService::printDocument(QSizeF pageSizePoints, std::function<void(QPagedPaintDevice *)> paint)
{
    const QPageLayout layout(QPageSize(pageSizePoints, QPageSize::Point), QPageLayout::Portrait, QMarginsF());
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    printer.setFullPage(true);
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted)
        co_return false;
    printer.setPageLayout(layout);
    paint(&printer);
    co_return true;
}
