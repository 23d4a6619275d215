/*
 * Tells the user that scanning is unavailable and, on a separate path, flattens the items of
 * several invoices into one list, totals them and passes the result to the invoice editor.
 */
#include "app/modules/invoice/controllers/scan_invoice_controller.h"

#include "app/core/functions/user_feedback.h"
#include "app/modules/invoice/controllers/invoice_controller.h"
#include "kit/container.h"
#include "kit/log.h"

namespace {
Q_LOGGING_CATEGORY(lcScanInvoice, "qalvorin.invoice.scan")
}

void ScanInvoiceController::pickMultipleImages()
{
    if (m_batchBusy)
        return;
    KIT_LOG(lcScanInvoice, QStringLiteral("ℹ️ Invoice scanning is not available in this build"));
    feedback::warningSnackbar(QStringLiteral("under_construction"), QStringLiteral("feature_coming_soon"));
}

void ScanInvoiceController::processCombinedInvoice(const QVariantList &invoices)
{
    QVariantList items;
    double subtotal = 0;
    for (const QVariant &invoice : invoices) {
        for (const QVariant &item : invoice.toMap().value(QStringLiteral("items")).toList()) {
            const QVariantMap line = item.toMap();
            // A missing or unreadable price or quantity counts as 0. Two at 10 and one at 5 give a
            // subtotal of 25, a tax of 3.75 and a grand total of 28.75.
            subtotal += line.value(QStringLiteral("price")).toDouble() * line.value(QStringLiteral("quantity")).toDouble();
            items << line;
        }
    }
    const double tax = 0.15 * subtotal;
    const QVariantMap merged{{QStringLiteral("items"), items},
                             {QStringLiteral("subtotal"), subtotal},
                             {QStringLiteral("tax"), tax},
                             {QStringLiteral("grandTotal"), subtotal + tax}};
    // With no editor registered the merged result is dropped.
    if (auto *editor = kit::Container::instance().find<InvoiceController>())
        editor->applyCombinedInvoice(merged);
}
