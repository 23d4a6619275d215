#pragma once
// The sales-history part of the cashier controller: the sales of the current location, 20 a
// page, with the status, payment-status and date filters sent to the server and the search
// text the sales list applies to what is loaded; the selected sale; the server's receipt
// data and a location's invoice layout; deleting a sale. Every POS screen sees the same
// state through the one PosSaleController that owns it.
#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/pos/pos_invoice_layout_model.h"
#include "app/data/models/pos/pos_sale_model.h"
#include "app/data/repositories/pos/pos_sale_repository.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class PosSaleListModel : public kit::RecordListModel<PosSaleModel>
{
public:
    explicit PosSaleListModel(QObject *parent = nullptr);
};

class PosHistoryLogic : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int loadedSalesCount READ loadedSalesCount NOTIFY salesListChanged)
    Q_PROPERTY(kit::ListModelBase *salesList READ salesListModel CONSTANT)
    Q_PROPERTY(StatusRequestNs::StatusRequest salesStatus READ salesStatus NOTIFY salesStatusChanged)
    Q_PROPERTY(QString salesSearchText READ salesSearchText WRITE setSalesSearchText NOTIFY filtersChanged)
    // Empty for none.
    Q_PROPERTY(QString statusFilter READ statusFilterText WRITE setStatusFilterText NOTIFY filtersChanged)
    Q_PROPERTY(QString paymentStatusFilter READ paymentStatusFilterText WRITE setPaymentStatusFilterText NOTIFY filtersChanged)
    Q_PROPERTY(QString startDateFilter READ startDateFilterText WRITE setStartDateFilterText NOTIFY filtersChanged)
    Q_PROPERTY(QString endDateFilter READ endDateFilterText WRITE setEndDateFilterText NOTIFY filtersChanged)
    Q_PROPERTY(int salesPage READ salesPage NOTIFY pagingChanged)
    Q_PROPERTY(bool hasMoreSales READ hasMoreSales NOTIFY pagingChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest saleDetailsStatus READ saleDetailsStatus NOTIFY saleDetailsStatusChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest receiptStatus READ receiptStatus NOTIFY receiptChanged)
    Q_PROPERTY(QVariant receiptData READ receiptDataVariant NOTIFY receiptChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest invoiceLayoutStatus READ invoiceLayoutStatus NOTIFY invoiceLayoutChanged)
    // A deletion in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *deletionNotice READ deletionNotice CONSTANT)
public:
    static constexpr int kSalesPerPage = 20;
    // A scroll position this close to the end asks for the next page.
    static constexpr double kPagingThreshold = 200;

    // What the owner does when the history opens a sale, runs a server operation or has read
    // a page of a location's sales, and where the invoice layout it loads is kept (the
    // printing part prints with it). Empty calls do nothing and read no layout.
    struct Hooks {
        std::function<void(qint64 saleId)> saleOpened;
        std::function<void(StatusRequest)> requestStatus;
        std::function<std::optional<PosInvoiceLayoutModel>()> invoiceLayout;
        std::function<void(std::optional<PosInvoiceLayoutModel>)> setInvoiceLayout;
        std::function<void(qint64 locationId, const QList<PosSaleModel> &sales)> salesRead;
    };

    explicit PosHistoryLogic(kit::Container &container, Hooks hooks = {}, QObject *parent = nullptr);
    ChangeNotice *deletionNotice() { return &m_deletionNotice; }

    const QList<PosSaleModel> &salesList() const { return m_sales.items(); }
    kit::ListModelBase *salesListModel() { return &m_sales; }
    int loadedSalesCount() const { return m_sales.size(); }
    StatusRequest salesStatus() const { return m_salesStatus; }
    int salesPage() const { return m_salesPage; }
    bool hasMoreSales() const { return m_hasMoreSales; }

    QString salesSearchText() const { return m_salesSearchText; }
    void setSalesSearchText(const QString &text);
    const std::optional<QString> &statusFilter() const { return m_statusFilter; }
    const std::optional<QString> &paymentStatusFilter() const { return m_paymentStatusFilter; }
    const std::optional<QString> &startDateFilter() const { return m_startDateFilter; }
    const std::optional<QString> &endDateFilter() const { return m_endDateFilter; }
    void setStatusFilter(std::optional<QString> value);
    void setPaymentStatusFilter(std::optional<QString> value);
    void setStartDateFilter(std::optional<QString> value);
    void setEndDateFilter(std::optional<QString> value);
    QString statusFilterText() const { return m_statusFilter.value_or(QString()); }
    QString paymentStatusFilterText() const { return m_paymentStatusFilter.value_or(QString()); }
    QString startDateFilterText() const { return m_startDateFilter.value_or(QString()); }
    QString endDateFilterText() const { return m_endDateFilter.value_or(QString()); }
    void setStatusFilterText(const QString &text) { setStatusFilter(noneWhenEmpty(text)); }
    void setPaymentStatusFilterText(const QString &text) { setPaymentStatusFilter(noneWhenEmpty(text)); }
    void setStartDateFilterText(const QString &text) { setStartDateFilter(noneWhenEmpty(text)); }
    void setEndDateFilterText(const QString &text) { setEndDateFilter(noneWhenEmpty(text)); }

    const std::optional<PosSaleModel> &selectedSale() const { return m_selectedSale; }
    void setSelectedSale(std::optional<PosSaleModel> sale);
    StatusRequest saleDetailsStatus() const { return m_saleDetailsStatus; }
    const std::optional<kit::Json> &receiptData() const { return m_receiptData; }
    QVariant receiptDataVariant() const;
    StatusRequest receiptStatus() const { return m_receiptStatus; }
    StatusRequest invoiceLayoutStatus() const { return m_invoiceLayoutStatus; }

    // With `refresh` the list restarts at page 1 and is emptied at once, before the request;
    // otherwise the next page is appended. Only the newest load counts: a reply that arrives
    // after a later load was started is dropped. Reports its own errors.
    QCoro::Task<void> loadSalesList(bool refresh = false);
    // Appends the sales of page `page` as one insertion; a full page means more may follow.
    void takeSalesPage(QList<PosSaleModel> sales, int page);
    Q_INVOKABLE void refreshSales() { loadSalesList(true); }
    // The sales list's scroll position: within 200 pixels of the end, with nothing loading and
    // more pages to come, the next page is asked for.
    Q_INVOKABLE void onScrolled(double pixels, double maxExtent);
    // True only when the server confirmed the deletion. A loaded sale that is not a draft is
    // refused here, before anything is sent.
    QCoro::Task<bool> deleteSale(int saleId);
    QCoro::Task<void> loadSaleDetails(int saleId);
    QCoro::Task<void> loadReceipt(int saleId);
    QCoro::Task<void> loadInvoiceLayout(int locationId);
    // Loads page 1 when the list is empty.
    QCoro::Task<void> ensureSalesLoadedForNavigation();

Q_SIGNALS:
    void salesListChanged();
    void salesStatusChanged();
    void filtersChanged();
    void pagingChanged();
    void selectedSaleChanged();
    void saleDetailsStatusChanged();
    void receiptChanged();
    void invoiceLayoutChanged();

private:
    static std::optional<QString> noneWhenEmpty(const QString &text);
    void setSalesStatus(StatusRequest status);
    void setPaging(int page, bool hasMore);
    void setSaleDetailsStatus(StatusRequest status);
    void setReceipt(std::optional<kit::Json> data, StatusRequest status);
    void setInvoiceLayout(std::optional<PosInvoiceLayoutModel> layout, StatusRequest status);
    std::optional<PosInvoiceLayoutModel> invoiceLayout() const;
    void setRequestStatus(StatusRequest status);
    // The deletions' doubts: they outlive the screen that made them.
    ChangeGuard &deletions() { return changeGuardOf(*this, saves::guard::saleDeletions); }

    kit::Container &m_container;
    Hooks m_hooks;
    PosSaleRepository m_saleRepository;

    PosSaleListModel m_sales;
    StatusRequest m_salesStatus = StatusRequest::none;
    QString m_salesSearchText;
    std::optional<QString> m_statusFilter;
    std::optional<QString> m_paymentStatusFilter;
    std::optional<QString> m_startDateFilter;
    std::optional<QString> m_endDateFilter;
    int m_salesPage = 1;
    bool m_hasMoreSales = true;
    quint64 m_salesGeneration = 0;

    std::optional<PosSaleModel> m_selectedSale;
    StatusRequest m_saleDetailsStatus = StatusRequest::none;
    std::optional<kit::Json> m_receiptData;
    StatusRequest m_receiptStatus = StatusRequest::none;
    StatusRequest m_invoiceLayoutStatus = StatusRequest::none;
    ChangeNotice m_deletionNotice{deletions()};
};
