// Printing again for a sale that already exists: the cashier receipt (from the completion
// dialog, the on-screen receipt, the sales list and the returns) and its kitchen ticket.
#include "app/modules/pos/sale/controllers/print/pos_print_logic.h"

#include "app/core/printing/print_error.h"
#include "app/core/services/kot_printing_service.h"
#include "app/data/repositories/pos/pos_sale_repository.h"
#include "app/modules/pos/sale/controllers/print/pos_print_documents.h"
#include "app/modules/pos/sale/controllers/print/pos_print_logic_support.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"

#include <QPointer>

using namespace print_logic;

namespace {

// Used when every source of the sale has come up empty: as an error by the cashier path, as a
// warning by the kitchen path.
const QString kNoSaleData = QStringLiteral("تعذر جلب بيانات الفاتورة للطباعة");

// A sold line as a kitchen line: the product's name, the quantity and the modifiers' names.
PosCartLine kitchenLineOf(const PosSaleLineModel &sold)
{
    // With a variation, id and variationId both take the variation's id. Without one, id falls
    // back to the product's own id and variationId is 0.
    PosProductModel product;
    product.id = sold.variation ? sold.variation->id : sold.product.id;
    product.productId = sold.product.id;
    product.variationId = sold.variation ? sold.variation->id : 0;
    product.name = sold.product.name;
    product.nameEn = sold.product.nameEn;
    QList<PosModifierVariation> modifiers;
    for (const PosSaleLineModifierModel &soldModifier : sold.modifiers) {
        PosModifierVariation modifier;
        modifier.id = soldModifier.variationId;
        modifier.name = soldModifier.name;
        modifier.sellPrice = soldModifier.unitPrice;
        modifier.parentSetName = soldModifier.setName.value_or(QString());
        modifiers << modifier;
    }
    return PosCartLinesModel::makeLine(product, sold.unitPriceBeforeDiscount, sold.quantity, 0, modifiers);
}

} // namespace

// Looks in the cache first and then asks the server, storing the answer so that the next reprint
// of the same sale needs no request. The printer is resolved before either, so nothing is fetched
// when none is chosen.
QCoro::Task<void> PosPrintLogic::printCashierReceiptManual(qint64 saleId)
{
    const std::optional<SavedPrinter> printer = resolveCurrentCashierPrinter();
    if (!printer) {
        warn(kSelectCashierPrinter);
        co_return;
    }
    if (m_saleCache.contains(saleId)) {
        // A copy, because the cache entry may be replaced or removed while the print below is
        // suspended.
        const PosSaleModel cached = m_saleCache.value(saleId);
        co_await printCashierUltraFastReceipt(*printer, cached);
        co_return;
    }
    // The object can be destroyed while the request is pending. The weak pointer is taken before
    // the wait and tested right after it, before m_saleCache or any other member is touched.
    QPointer<PosPrintLogic> self(this);
    const PosSaleRepository repository = registeredOrDefault<PosSaleRepository>(m_container);
    const Result<PosSaleModel> result = co_await repository.getSaleDetails(int(saleId));
    if (!self)
        co_return;
    if (result.isFailure()) {
        fail(QStringLiteral("error"), QStringLiteral("error"));
        co_return;
    }
    m_saleCache.insert(saleId, result.value());
    printCashierUltraFastReceipt(*printer, result.value());
}

// Takes the sale from the first source that has it: the argument, the cache, the server, and last
// the snapshot of the latest print. The snapshot counts only if it belongs to this saleId.
QCoro::Task<void> PosPrintLogic::printCashierReceiptWithPreference(qint64 saleId, std::optional<PosSaleModel> sale)
{
    const std::optional<SavedPrinter> printer = resolvePrinterById(m_cashierPrinterId);
    if (!printer) {
        warn(kSelectCashierPrinter);
        co_return;
    }
    QPointer<PosPrintLogic> self(this);
    if (!sale && m_saleCache.contains(saleId))
        sale = m_saleCache.value(saleId);
    if (!sale) {
        const PosSaleRepository repository = registeredOrDefault<PosSaleRepository>(m_container);
        const Result<PosSaleModel> result = co_await repository.getSaleDetails(int(saleId));
        if (!self)
            co_return;
        if (result.isFailure()) {
            // Reports the failure but does not return: sale stays empty, so the snapshot below
            // still gets its chance to print.
            fail(QStringLiteral("error"), statusText(result.failure()));
        } else {
            m_saleCache.insert(saleId, result.value());
            sale = result.value();
        }
    }
    if (sale) {
        co_await printCashierUltraFastReceipt(*printer, *sale);
    } else if (m_lastPrintSnapshot && m_lastPrintSnapshot->saleId == saleId) {
        // Copied for the same reason as a cached sale: another print may replace the member during
        // the wait.
        const PrintSnapshot snapshot = *m_lastPrintSnapshot;
        co_await printFinalSnapshotFallback(*printer, snapshot);
    } else {
        fail(QStringLiteral("error"), kNoSaleData);
    }
}

QCoro::Task<void> PosPrintLogic::printKitchenReceiptManual(qint64 saleId)
{
    std::optional<SavedPrinter> printer = resolveCurrentKitchenPrinter();
    if (!printer)
        printer = resolveCurrentCashierPrinter();
    if (!printer) {
        warn(QStringLiteral("حدد طابعة المطبخ الافتراضية أو الكاشير"));
        co_return;
    }
    KitchenTicketDocument params;
    params.title = kKitchenTicketTitle;
    params.receiptTemplate = m_receiptTemplate;
    QList<PosCartLine> lines;
    // The snapshot is used only for the same sale and only when it has items; an empty one would
    // give a blank ticket, so that case goes on to the stored sale.
    if (m_lastPrintSnapshot && m_lastPrintSnapshot->saleId == saleId && !m_lastPrintSnapshot->items.isEmpty()) {
        lines = m_lastPrintSnapshot->items;
        params.invoiceNo = m_lastPrintSnapshot->invoiceNo;
        params.tableName = m_lastPrintSnapshot->tableName.value_or(QString());
        params.waiterName = m_lastPrintSnapshot->waiterName.value_or(QString());
    } else {
        // An older sale prints its own lines as the server keeps them, never the open cart.
        std::optional<PosSaleModel> sale;
        if (m_saleCache.contains(saleId)) {
            sale = m_saleCache.value(saleId);
        } else {
            QPointer<PosPrintLogic> self(this);
            const PosSaleRepository repository = registeredOrDefault<PosSaleRepository>(m_container);
            const Result<PosSaleModel> result = co_await repository.getSaleDetails(int(saleId));
            if (!self)
                co_return;
            if (!result.isFailure()) {
                sale = result.value();
                m_saleCache.insert(saleId, *sale);
            }
        }
        if (!sale) {
            warn(kNoSaleData);
            co_return;
        }
        for (const PosSaleLineModel &sold : sale->sellLines)
            lines << kitchenLineOf(sold);
        // The ticket needs a number to be called by: sale 512 with an empty invoiceNo prints
        // "512".
        params.invoiceNo = sale->invoiceNo.isEmpty() ? QString::number(saleId) : sale->invoiceNo;
        params.tableName = sale->table ? sale->table->name : QString();
        params.waiterName = sale->serviceStaff ? sale->serviceStaff->fullName : QString();
    }
    // Reached only with lines in hand. The exception goes to whoever awaits this task;
    // printKitchenReceipt catches it.
    KotPrintingService *service = kotService();
    if (!service)
        throw PrintError(QStringLiteral("The print service is not registered"));
    params.items = pos_print::kitchenTicketItems(lines);
    co_await service->printKotDirectRaster(params, *printer);
}

void PosPrintLogic::printKitchenReceipt(qint64 saleId)
{
    // Starts the reprint without waiting for it. The lambda captures nothing and takes its values
    // as parameters, since those are copied into the coroutine frame, while captures would die
    // with the temporary lambda at the first suspension. Nobody awaits the task, so the catch is
    // the one place where a failure becomes visible.
    [](QPointer<PosPrintLogic> self, qint64 id) -> QCoro::Task<void> {
        try {
            if (self)
                co_await self->printKitchenReceiptManual(id);
        } catch (...) {
            say(QStringLiteral("❌ kitchen reprint failed: ") + errorText(std::current_exception()));
        }
    }(QPointer<PosPrintLogic>(this), saleId);
}
