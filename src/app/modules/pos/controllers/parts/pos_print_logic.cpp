/*
 * Copies cart lines for printing, holds the last print snapshot and reads two print settings from
 * the preferences. The sync, warm-up and receipt coroutines write a log entry and complete without
 * waiting for anything.
 */
#include "app/modules/pos/controllers/parts/pos_print_logic.h"

#include "app/core/services/my_services.h"
#include "kit/log.h"
#include "kit/preferences_store.h"

namespace {

Q_LOGGING_CATEGORY(lcSale, "qalvorin.pos.sale_print")

} // namespace

PosPrintLogic::PosPrintLogic(QObject *parent) : QObject(parent) {}

// The list holds handles to line objects, so copying the list alone would share them with the
// cart. makeLine builds a separate line from each one's current values, in the same order.
QList<PosCartLine> PosPrintLogic::snapshotCart(const QList<PosCartLine> &lines)
{
    QList<PosCartLine> copies;
    copies.reserve(lines.size());
    for (const PosCartLine &line : lines)
        copies << PosCartLinesModel::makeLine(line->product(), line->unitPriceBeforeDiscount(), line->quantity(),
                                              line->lineDiscountAmount(), line->modifiers());
    return copies;
}

void PosPrintLogic::setLastPrintSnapshot(PrintSnapshot snapshot)
{
    // The snapshot is replaced whole before the signal, so listeners read the new one.
    m_lastPrintSnapshot = std::move(snapshot);
    Q_EMIT lastPrintSnapshotChanged();
}

QCoro::Task<void> PosPrintLogic::loadPrintSettings()
{
    // Without a preferences store both switches keep their present values and no signal is sent.
    if (kit::PreferencesStore *prefs = MyServices::preferences()) {
        m_kitchenTicketsEnabled = prefs->getBool(QStringLiteral("pos_enable_kot")).value_or(true);
        m_autoPrint = prefs->getBool(QStringLiteral("pos_auto_print_after_sale_v1")).value_or(true);
        Q_EMIT printSettingsChanged();
    }
    // Stands outside the condition, so the task completes in either case.
    co_return;
}

QCoro::Task<void> PosPrintLogic::syncPrintersFromServer()
{
    KIT_LOG(lcSale, QStringLiteral("🖨️ PRINT: printer sync waits for the print engine"));
    co_return;
}

QCoro::Task<void> PosPrintLogic::syncPrinterSettingsFromServer(qint64 locationId)
{
    // Location 0 is passed over without a log entry.
    if (locationId != 0)
        KIT_LOG(lcSale, QStringLiteral("🖨️ PRINT: printer settings of location ") + QString::number(locationId)
                               + QStringLiteral(" wait for the print engine"));
    co_return;
}

QCoro::Task<void> PosPrintLogic::warmUpReceiptPrintData(PosSaleModel sale)
{
    KIT_LOG(lcSale, QStringLiteral("🖨️ PRINT: receipt data of sale ") + QString::number(sale.id) + QStringLiteral(" noted"));
    co_return;
}

QCoro::Task<void> PosPrintLogic::handlePostSalePrinting(PosSaleModel sale, PrintSnapshot snapshot)
{
    // Sale and snapshot arrive by value, so the coroutine has its own copies whatever the caller
    // does with the originals.
    KIT_LOG(lcSale, QStringLiteral("🖨️ PRINT: handlePostSalePrinting for sale ") + QString::number(sale.id) + QStringLiteral(" with ")
                           + QString::number(snapshot.lines.size()) + QStringLiteral(" lines"));
    co_return;
}

QCoro::Task<void> PosPrintLogic::printCashierReceiptWithPreference(qint64 saleId, std::optional<PosSaleModel> sale)
{
    Q_UNUSED(sale);
    KIT_LOG(lcSale, QStringLiteral("🖨️ PRINT: cashier receipt of sale ") + QString::number(saleId));
    co_return;
}

void PosPrintLogic::closePrinting() {}
