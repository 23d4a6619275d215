#pragma once
// Stand-ins for the platform's share sheet, print dialog and link opener: they record what
// they were given and answer at once.
#include "app/core/services/print_service.h"
#include "app/core/services/share_service.h"
#include "app/core/services/url_launcher.h"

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

// Opens every link (recording it as sent) but those of the schemes no application takes;
// with `desktopOpens` false the desktop refuses whatever it is handed (no viewer on the
// machine), and nothing is recorded.
class RecordingLauncher : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &url) const override { return !refusedSchemes.contains(url.scheme()); }
    bool launch(const QUrl &url) override
    {
        if (desktopOpens)
            launched << url.toEncoded();
        return desktopOpens;
    }
    QStringList refusedSchemes;
    bool desktopOpens = true;
    QList<QByteArray> launched;
};

} // namespace test
