#pragma once
// The sales-history part of the cashier controller, as far as the sale engine needs it: the
// loaded sales of the current location (20 a page) and the selected sale. The back office
// grows it into the sales history.
#include "app/data/models/pos/pos_sale_model.h"
#include "app/data/repositories/pos/pos_sale_repository.h"
#include "app/modules/pos/controllers/parts/pos_cart_logic.h"

#include <QList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class PosHistoryLogic : public PosCartLogic
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int loadedSalesCount READ loadedSalesCount NOTIFY salesListChanged)
public:
    static constexpr int kSalesPerPage = 20;

    explicit PosHistoryLogic(kit::Container &container, QObject *parent = nullptr);

    const QList<PosSaleModel> &salesList() const { return m_sales; }
    int loadedSalesCount() const { return int(m_sales.size()); }
    const std::optional<PosSaleModel> &selectedSale() const { return m_selectedSale; }
    void setSelectedSale(std::optional<PosSaleModel> sale);

    // With `refresh` the list restarts at page 1 and is emptied at once, before the request;
    // otherwise the next page is added. Reports its own errors; completes when the page is in.
    QCoro::Task<void> loadSalesList(bool refresh = false);

Q_SIGNALS:
    void salesListChanged();
    void selectedSaleChanged();

protected:
    void initHistoryPagination() {}
    void disposeHistoryPagination() {}
    PosSaleRepository m_saleRepository;

private:
    QList<PosSaleModel> m_sales;
    std::optional<PosSaleModel> m_selectedSale;
    int m_nextPage = 1;
};
