/*
 * Fetches four POS reports for one location and shapes them into maps and lists for QML. Each load
 * goes through loadReport(), which gets the request, the report's own status member, a function
 * storing the data and one emitting its change signal. The reports share no state, so one can fail
 * while the others succeed. The view methods rebuild their result from the stored models on each
 * read.
 */
#include "app/modules/pos/office/controllers/pos_report_controller.h"

#include "app/core/functions/number_format.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"

#include <QLocale>

namespace {
// One report: loading, then its data and success, or its failure with the data kept; an
// exception ends as serverException.
template <class T, class Apply, class Announce>
QCoro::Task<void> loadReport(QPointer<PosReportController> self, QCoro::Task<Result<T>> request, StatusRequest &status,
                             Apply apply, Announce announce)
{
    status = StatusRequest::loading;
    announce();
    Result<T> result;
    try {
        result = co_await std::move(request);
    } catch (...) {
        // A thrown error becomes an ordinary failure; otherwise the status would stay at loading
        // and the screen would keep waiting.
        result = fail(StatusRequest::serverException);
    }
    // status refers to a member of the controller, and both callbacks use the controller too, so
    // none of them may be touched once it is gone.
    if (!self)
        co_return;
    if (result.isFailure()) {
        // The stored data is left alone, so after a failed refresh the views still return the last
        // good answer beside the failure status.
        status = result.failure();
    } else {
        // Data goes in before the announcement, so a listener never reads success together with
        // the previous data.
        apply(std::move(result).value());
        status = StatusRequest::success;
    }
    announce();
}
} // namespace

PosReportController::PosReportController(kit::Container &container, QObject *parent)
    : QObject(parent)
    , m_container(container)
    , m_repository(registeredOrDefault<PosReportRepository>(container))
    , m_posController(container.find<PosController>())
{
}

void PosReportController::onInit()
{
    const int location = currentLocationId();
    if (location > 0)
        loadAll(location);
}

int PosReportController::currentLocationId() const
{
    // Looked up again when the pointer is null, which covers a PosController registered after this
    // object was built or replaced since. With none found the location is 0, and onInit() then
    // loads nothing.
    PosController *context = m_posController ? m_posController.data() : m_container.find<PosController>();
    return context ? int(context->locationId()) : 0;
}

void PosReportController::loadAll(int locationId)
{
    // The returned tasks are dropped on purpose: a QCoro task starts when called and runs on
    // without its handle, so the four requests overlap instead of queueing.
    loadDailySummary(locationId);
    loadProductPerformance(locationId);
    loadSalesTrend(locationId);
    loadRecentTransactions(locationId);
}

void PosReportController::refreshAll() { loadAll(currentLocationId()); }

QCoro::Task<void> PosReportController::loadDailySummary(int locationId)
{
    // Not a coroutine itself; it hands back loadReport()'s task. The lambdas are stored in that
    // coroutine's frame, and their captured this is used after the wait only once the QPointer
    // check has passed.
    return loadReport<PosDailySummaryModel>(
        this, m_repository.getPosDailySummary(locationId), m_dailySummaryStatus,
        [this](PosDailySummaryModel summary) { m_dailySummary = std::move(summary); },
        [this] { Q_EMIT dailySummaryChanged(); });
}

QCoro::Task<void> PosReportController::loadProductPerformance(int locationId)
{
    return loadReport<QList<PosProductPerformanceModel>>(
        this, m_repository.getPosProductPerformance(locationId), m_productPerformanceStatus,
        [this](QList<PosProductPerformanceModel> list) { m_productPerformance = std::move(list); },
        [this] { Q_EMIT productPerformanceChanged(); });
}

QCoro::Task<void> PosReportController::loadSalesTrend(int locationId)
{
    return loadReport<QList<PosSalesTrendModel>>(
        this, m_repository.getPosSalesTrend(locationId), m_salesTrendStatus,
        [this](QList<PosSalesTrendModel> list) { m_salesTrend = std::move(list); }, [this] { Q_EMIT salesTrendChanged(); });
}

QCoro::Task<void> PosReportController::loadRecentTransactions(int locationId)
{
    return loadReport<QList<kit::Json>>(
        this, m_repository.getPosRecentTransactions(locationId), m_recentTransactionsStatus,
        [this](QList<kit::Json> list) { m_recentTransactions = std::move(list); }, [this] { Q_EMIT recentTransactionsChanged(); });
}

QVariantMap PosReportController::dailySummaryView() const
{
    // An empty map until the first success; hasDailySummary() tells this apart from a summary
    // whose totals are zero.
    if (!m_dailySummary)
        return {};
    QVariantList methods;
    for (const PosPaymentMethodSummaryModel &m : m_dailySummary->paymentMethods)
        methods << QVariantMap{{QStringLiteral("method"), m.method}, {QStringLiteral("total"), numbers::fixed2(m.total)}};
    return {{QStringLiteral("totalSales"), numbers::fixed2(m_dailySummary->totalSales)},
            {QStringLiteral("totalTax"), numbers::fixed2(m_dailySummary->totalTax)},
            {QStringLiteral("totalReturn"), numbers::fixed2(m_dailySummary->totalReturn)},
            {QStringLiteral("paymentMethods"), methods}};
}

QVariantList PosReportController::productPerformanceView() const
{
    QVariantList out;
    // The rank is simply the position in the received list, counted from 1. Nothing is sorted
    // here, so the order of the answer decides it.
    int rank = 0;
    for (const PosProductPerformanceModel &p : m_productPerformance)
        out << QVariantMap{{QStringLiteral("rank"), ++rank},
                           {QStringLiteral("productName"), p.productName},
                           {QStringLiteral("quantityText"), numbers::quantity(p.totalQuantitySold)},
                           {QStringLiteral("totalSalesValue"), numbers::fixed2(p.totalSalesValue)}};
    return out;
}

QVariantList PosReportController::salesTrendView() const
{
    QVariantList out;
    for (const PosSalesTrendModel &point : m_salesTrend)
        out << QVariantMap{{QStringLiteral("date"), point.date}, {QStringLiteral("totalSales"), numbers::fixed2(point.totalSales)}};
    return out;
}

// The amount may come as text or number. "150.50" stays "150.50", while the number 150.50 becomes
// "150.5", because only a text keeps its trailing zero.
QString PosReportController::finalTotalText(const kit::Json &transaction)
{
    // Presence is tested before the lookup, since a const JSON object cannot be indexed by a key
    // it lacks.
    if (!transaction.is_object() || !transaction.contains("final_total") || transaction["final_total"].is_null())
        return QStringLiteral("0");
    const kit::Json &value = transaction["final_total"];
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_number_integer() || value.is_number_unsigned())
        return QString::number(value.get<qint64>());
    if (value.is_number_float())
        return QString::number(value.get<double>(), 'g', QLocale::FloatingPointShortest);
    // What is left, such as a boolean, list or object, is shown as its JSON text: true gives
    // "true".
    return QString::fromStdString(value.dump());
}

QVariantList PosReportController::recentTransactionsView() const
{
    // A missing or null field gives an empty text here, not the "0" used for the total. A number
    // is written out, so invoice 1042 becomes "1042".
    auto text = [](const kit::Json &t, const char *key) {
        if (!t.contains(key) || t[key].is_null())
            return QString();
        return t[key].is_string() ? QString::fromStdString(t[key].get<std::string>()) : QString::fromStdString(t[key].dump());
    };
    QVariantList out;
    for (const kit::Json &t : m_recentTransactions)
        out << QVariantMap{{QStringLiteral("invoiceNo"), text(t, "invoice_no")},
                           {QStringLiteral("transactionDate"), text(t, "transaction_date")},
                           {QStringLiteral("finalTotal"), finalTotalText(t)}};
    return out;
}
