// The invoice on paper and from a scan: its Excel file, its PDF printed, and a scanned
// invoice's data taken into the editor.
#include "app/modules/invoice/controllers/invoice_controller.h"

#include "app/core/functions/user_feedback.h"
#include "app/core/services/excel_export_service.h"
#include "app/core/services/print_service.h"
#include "app/core/services/share_service.h"
#include "app/core/services/snackbar_service.h"
#include "app/modules/scan_invoice/controllers/scan_invoice_controller.h"
#include "kit/container.h"
#include "kit/decimal.h"
#include "kit/log.h"

#include <QPointer>
#include <qcoro/qcorotask.h>

namespace {
Q_LOGGING_CATEGORY(lcInvoice, "qalvorin.invoice.controller")
} // namespace

// Exports in two steps: the workbook is written first, then its path is offered for sharing. The
// checks run before the status turns to loading, so a refused export leaves saveStatus as it was.
QCoro::Task<void> InvoiceController::exportInvoiceToExcel()
{
    // The coroutine can outlive the controller while sharing is awaited. This pointer turns null
    // when the controller is destroyed, which is the only way to tell afterwards whether members
    // may still be touched.
    QPointer<InvoiceController> self(this);
    if (!m_selectedCustomer) {
        feedback::warningSnackbar(QStringLiteral("تحذير"), QStringLiteral("يرجى اختيار عميل أولاً"));
        co_return;
    }
    // The customer is already known to be chosen here, so a failure means there are no lines or a
    // line has no product.
    if (!canExport()) {
        feedback::warningSnackbar(QStringLiteral("تحذير"), QStringLiteral("يرجى إضافة أصناف للفاتورة أولاً"));
        co_return;
    }
    if (const std::optional<QString> refusal = figuresRefusal()) {
        feedback::warningSnackbar(QStringLiteral("تحذير"), *refusal);
        co_return;
    }
    setSaveStatus(StatusRequest::loading);
    const std::optional<QString> path = m_excel->exportInvoice(invoiceExportMap());
    if (!path) {
        feedback::errorSnackbar(QStringLiteral("خطأ"), QStringLiteral("فشل تصدير الفاتورة"));
    } else {
        co_await m_share->shareFile(*path);
        // Resetting the status below would write to a destroyed object without this return.
        if (!self)
            co_return;
        feedback::successSnackbar(QStringLiteral("نجح"), QStringLiteral("تم تصدير الفاتورة بنجاح"));
    }
    setSaveStatus(StatusRequest::none);
}

void InvoiceController::pickImages()
{
    auto *scanner = kit::Container::instance().find<ScanInvoiceController>();
    if (!scanner)
        return;
    // The scanner's signal is relayed as this controller's own, so bindings on isBatchProcessing
    // are read again. Connecting before the pick starts lets the first change through, and the
    // unique connection keeps repeated presses from stacking relays.
    connect(scanner, &ScanInvoiceController::isBatchProcessingChanged, this, &InvoiceController::isBatchProcessingChanged, Qt::UniqueConnection);
    scanner->pickMultipleImages();
}

bool InvoiceController::isBatchProcessing() const
{
    // The container is asked for the scanner only when it reports one live; otherwise the answer
    // is simply false.
    const auto *scanner = kit::Container::instance().isLive<ScanInvoiceController>() ? kit::Container::instance().find<ScanInvoiceController>() : nullptr;
    return scanner && scanner->isBatchProcessing();
}

void InvoiceController::showTemplateNotice()
{
    feedback::warningSnackbar(QStringLiteral("under_construction"), QStringLiteral("feature_coming_soon"));
}

void InvoiceController::print(int format)
{
    const PdfPageFormat formats[] = {PdfPageFormat::a4(), PdfPageFormat::roll80(), PdfPageFormat::roll58()};
    // The limit follows the length of the array above, so a further format needs both changed.
    // Other indexes are ignored silently.
    if (format < 0 || format > 2)
        return;
    // The task is not awaited: a QCoro task starts at once and runs on after its handle is
    // dropped, so print returns at the first suspension.
    exportAndPrintPdf(formats[format]);
}

QCoro::Task<void> InvoiceController::exportAndPrintPdf(PdfPageFormat format)
{
    if (const std::optional<QString> refusal = figuresRefusal()) {
        feedback::errorSnackbar(QStringLiteral("Invalid Data"), *refusal);
        co_return;
    }
    SnackbarService::info(QStringLiteral("Processing..."), QStringLiteral("Generating your PDF, please wait."));
    // The map is built before the await and moved into the call, so later edits don't reach this
    // print. Nothing after the await touches a member, which is why no QPointer guard is needed
    // here.
    kit::Json map = printMap();
    try {
        co_await m_print->printInvoice(std::move(map), format);
    } catch (const std::exception &error) {
        KIT_LOG(lcInvoice, QStringLiteral("❌ Printing the invoice failed: %1").arg(QString::fromUtf8(error.what())));
        feedback::errorSnackbar(QStringLiteral("Application Error"),
                                feedback::translate(QStringLiteral("An unexpected error occurred during PDF generation: ")) + QString::fromUtf8(error.what()));
    }
}

// Replaces the name, number, lines and discount. Customer and products are matched against the
// loaded lists, so those must be filled first.
void InvoiceController::applyCombinedInvoice(const QVariantMap &data)
{
    m_invoiceName = data.contains(QStringLiteral("invoiceName")) ? data.value(QStringLiteral("invoiceName")).toString() : QStringLiteral("Scanned Invoice");
    m_invoiceNumber = data.value(QStringLiteral("invoiceNumber")).toString();
    Q_EMIT headerChanged();
    const QString buyer = data.value(QStringLiteral("buyerName")).toString().toLower();
    // Every name contains the empty string, so a blank buyer would otherwise select the first
    // contact.
    if (!buyer.isEmpty()) {
        bool matched = false;
        for (const ContactModel &contact : std::as_const(m_contacts)) {
            // The contact's name must contain the scanned text, not the reverse: "delta" finds
            // "Delta Trading", but "delta trading co" does not. The first match wins.
            if (contact.name.toLower().contains(buyer)) {
                m_selectedCustomer = contact;
                matched = true;
                break;
            }
        }
        if (!matched)
            feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("No customer matches the scanned buyer; the selected customer was kept."));
        Q_EMIT selectionChanged();
    }
    clearItems();
    const QVariantList scanned = data.value(QStringLiteral("items")).toList();
    for (const QVariant &entry : scanned) {
        const QVariantMap line = entry.toMap();
        InvoiceItem *item = makeItem();
        const QString name = line.value(QStringLiteral("name")).toString().toLower();
        int match = -1;
        if (!name.isEmpty()) {
            for (int i = 0; i < m_products.size() && match < 0; ++i)
                if (m_products.at(i).name.toLower().contains(name))
                    match = i;
        }
        // A matched product is set without using the scanned price. An unmatched line keeps only
        // that price and has no product, so canExport stays false until the user picks one.
        if (match >= 0)
            item->setProduct(m_products.at(match), match);
        else
            item->setPrice(kit::formatFixed(line.value(QStringLiteral("price")).toDouble()));
        item->setQuantity(line.contains(QStringLiteral("quantity")) ? line.value(QStringLiteral("quantity")).toString() : QStringLiteral("1"));
        // The list and the model must hold the same items in the same order.
        m_items << item;
        m_itemsModel.append(item);
    }
    if (m_items.isEmpty())
        addNewItem();
    m_discountText = data.contains(QStringLiteral("discount")) ? kit::formatFixed(data.value(QStringLiteral("discount")).toDouble()) : QStringLiteral("0.00");
    // The discount shares this signal and changed after the first emission, so it must be
    // announced again.
    Q_EMIT headerChanged();
    // Runs last because the totals depend on both the new lines and the new discount.
    calculateFinalTotals();
    feedback::successSnackbar(QStringLiteral("Success"), QStringLiteral("Invoice data has been applied successfully!"));
}
