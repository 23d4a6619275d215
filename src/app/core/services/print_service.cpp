#include "app/core/services/print_service.h"

#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

QCoro::Task<bool> PrintService::printInvoice(kit::Json printMap, PdfPageFormat format)
{
    PdfGeneratorService generator(std::move(printMap), format);
    // The page of the invoice's own format; the format the dialog proposes is not used.
    const QSizeF size = generator.pageSizePoints();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    printer.setFullPage(true);
    QPrintDialog dialog(&printer);
    if (dialog.exec() != QDialog::Accepted)
        co_return false;
    printer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    generator.paint(&printer);
    co_return true;
}
