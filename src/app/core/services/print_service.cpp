#include "app/core/services/print_service.h"

#include "app/core/functions/user_feedback.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// The dialog's own buttons in the interface language (Qt names them in English, or cuts a
// word it has no room for), each at least as wide as its word.
void nameButtons(QPrintDialog &dialog)
{
    auto *box = dialog.findChild<QDialogButtonBox *>();
    if (!box)
        return;
    const std::pair<QDialogButtonBox::StandardButton, const char *> names[] = {{QDialogButtonBox::Ok, "print"}, {QDialogButtonBox::Cancel, "cancel"}};
    for (const auto &[which, key] : names)
        if (QPushButton *button = box->button(which)) {
            button->setText(feedback::translate(QString::fromLatin1(key)));
            button->setMinimumWidth(button->sizeHint().width());
        }
}

} // namespace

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
    nameButtons(dialog);
    if (dialog.exec() != QDialog::Accepted)
        co_return false;
    printer.setPageLayout(layout);
    paint(&printer);
    co_return true;
}
