#pragma once
// The POS reports of the current location, each with its own request state: the daily
// summary, the top products, the sales trend and the recent transactions. All four load in
// parallel at start (only for a location above 0) and on every refresh.
#include "app/core/class/status_request.h"
#include "app/data/models/pos/pos_report_models.h"
#include "app/data/repositories/pos/pos_report_repository.h"
#include "kit/container.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class PosController;

class PosReportController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
    Q_PROPERTY(StatusRequestNs::StatusRequest dailySummaryStatus READ dailySummaryStatus NOTIFY dailySummaryChanged)
    Q_PROPERTY(bool hasDailySummary READ hasDailySummary NOTIFY dailySummaryChanged)
    // totalSales, totalTax, totalReturn and paymentMethods [{method, total}].
    Q_PROPERTY(QVariantMap dailySummary READ dailySummaryView NOTIFY dailySummaryChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest productPerformanceStatus READ productPerformanceStatus NOTIFY productPerformanceChanged)
    // [{rank, productName, quantityText, totalSalesValue}]
    Q_PROPERTY(QVariantList productPerformance READ productPerformanceView NOTIFY productPerformanceChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest salesTrendStatus READ salesTrendStatus NOTIFY salesTrendChanged)
    // [{date, totalSales}]
    Q_PROPERTY(QVariantList salesTrend READ salesTrendView NOTIFY salesTrendChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest recentTransactionsStatus READ recentTransactionsStatus NOTIFY recentTransactionsChanged)
    // [{invoiceNo, transactionDate, finalTotal (text)}]
    Q_PROPERTY(QVariantList recentTransactions READ recentTransactionsView NOTIFY recentTransactionsChanged)
public:
    explicit PosReportController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    void onInit() override;

    StatusRequest dailySummaryStatus() const { return m_dailySummaryStatus; }
    const std::optional<PosDailySummaryModel> &dailySummary() const { return m_dailySummary; }
    bool hasDailySummary() const { return m_dailySummary.has_value(); }
    QVariantMap dailySummaryView() const;
    StatusRequest productPerformanceStatus() const { return m_productPerformanceStatus; }
    const QList<PosProductPerformanceModel> &productPerformance() const { return m_productPerformance; }
    QVariantList productPerformanceView() const;
    StatusRequest salesTrendStatus() const { return m_salesTrendStatus; }
    const QList<PosSalesTrendModel> &salesTrend() const { return m_salesTrend; }
    QVariantList salesTrendView() const;
    StatusRequest recentTransactionsStatus() const { return m_recentTransactionsStatus; }
    const QList<kit::Json> &recentTransactions() const { return m_recentTransactions; }
    QVariantList recentTransactionsView() const;

    QCoro::Task<void> loadDailySummary(int locationId);
    QCoro::Task<void> loadProductPerformance(int locationId);
    QCoro::Task<void> loadSalesTrend(int locationId);
    QCoro::Task<void> loadRecentTransactions(int locationId);
    // The screen's refresh: all four, with the current location whatever it is.
    Q_INVOKABLE void refreshAll();

    // A transaction's `final_total` as text: a text as sent, a number as its shortest text,
    // "0" when absent.
    static QString finalTotalText(const kit::Json &transaction);

Q_SIGNALS:
    void dailySummaryChanged();
    void productPerformanceChanged();
    void salesTrendChanged();
    void recentTransactionsChanged();

private:
    void loadAll(int locationId);
    int currentLocationId() const;

    kit::Container &m_container;
    PosReportRepository m_repository;
    QPointer<PosController> m_posController;

    std::optional<PosDailySummaryModel> m_dailySummary;
    StatusRequest m_dailySummaryStatus = StatusRequest::none;
    QList<PosProductPerformanceModel> m_productPerformance;
    StatusRequest m_productPerformanceStatus = StatusRequest::none;
    QList<PosSalesTrendModel> m_salesTrend;
    StatusRequest m_salesTrendStatus = StatusRequest::none;
    QList<kit::Json> m_recentTransactions;
    StatusRequest m_recentTransactionsStatus = StatusRequest::none;
};
