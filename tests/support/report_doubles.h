#pragma once
// Stand-ins for the platform's share sheet and print dialog: they record what they were
// given and answer at once.
#include "app/core/services/print_service.h"
#include "app/core/services/share_service.h"

#include <QStringList>

namespace test {

class RecordingShareService : public ShareService
{
public:
    QCoro::Task<void> shareFile(QString path) override
    {
        shared << path;
        co_return;
    }
    QStringList shared;
};

class RecordingPrintService : public PrintService
{
public:
    QCoro::Task<bool> printInvoice(kit::Json printMap, PdfPageFormat format) override
    {
        // The real layout runs, so its errors reach the caller as they would from the dialog.
        PdfGeneratorService generator(printMap, format);
        pdf = generator.generateInvoicePdf();
        maps << printMap;
        formats << format;
        co_return true;
    }
    QList<kit::Json> maps;
    QList<PdfPageFormat> formats;
    QByteArray pdf;
};

} // namespace test
