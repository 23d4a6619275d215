/*
 * Collects sales page by page into one growing list and keeps the selected sale. The next page
 * number moves on only after a successful load, so a failed page is requested again by the next
 * call.
 */
#include "app/modules/pos/controllers/parts/pos_history_logic.h"

#include "app/modules/pos/controllers/pos_controller.h"
#include "app/modules/pos/controllers/pos_lookup.h"
#include "kit/log.h"

#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcSale, "qalvorin.pos.sale_history")
}

PosHistoryLogic::PosHistoryLogic(kit::Container &container, QObject *parent)
    : PosCartLogic(container, parent), m_saleRepository(registeredOrDefault<PosSaleRepository>(container))
{
}

void PosHistoryLogic::setSelectedSale(std::optional<PosSaleModel> sale)
{
    m_selectedSale = std::move(sale);
    Q_EMIT selectedSaleChanged();
}

QCoro::Task<void> PosHistoryLogic::loadSalesList(bool refresh)
{
    // The object may be destroyed while the request is pending; this pointer is checked before any
    // member is touched again.
    QPointer<PosHistoryLogic> self(this);
    if (refresh) {
        m_nextPage = 1;
        // An already empty list is not announced as changed.
        if (!m_sales.isEmpty()) {
            m_sales.clear();
            Q_EMIT salesListChanged();
        }
    }
    const PosController *context = m_container.find<PosController>();
    const int location = context ? int(context->locationId()) : 1;
    const int page = m_nextPage;
    const Result<QList<PosSaleModel>> result = co_await m_saleRepository.getSalesList(location, page, kSalesPerPage);
    if (!self)
        co_return;
    if (result.isFailure()) {
        KIT_LOG(lcSale, QStringLiteral("❌ Error loading sales: ") + statusText(result.failure()));
        co_return;
    }
    m_sales += result.value();
    m_nextPage = page + 1;
    Q_EMIT salesListChanged();
}
