/*
 * Passes what a sales screen asks for on to the history logic of a sale controller, and announces
 * that logic's changes as its own signals. The controller has to be handed to setHistory first:
 * until then the filter, detail and sale actions do nothing and the view of the selected sale is
 * empty. Status filters are written first and the list refreshed after, so that the refresh works
 * with the new values. Actions given a sale id for a return or a receipt find the sale among those
 * loaded in the list, while the others without an id work on the sale the history holds as
 * selected.
 */
#include "app/modules/pos/returns/controllers/pos_sale_actions.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/printing/utils/print_format.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/returns/controllers/pos_return_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"

namespace {
// Choosing the value already set clears it: "final" over "final" gives none, "final" over "draft"
// gives "final". With none set, the value is taken.
std::optional<QString> toggled(const std::optional<QString> &current, const QString &value)
{
    return current == value ? std::nullopt : std::optional<QString>(value);
}
// Text of spaces alone counts as no value, so a blanked field removes its filter instead of
// filtering by an empty string.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}
} // namespace

PosSaleActions::PosSaleActions(QObject *parent) : QObject(parent) {}

QObject *PosSaleActions::history() const { return m_sales; }

// An object of another type, like null, casts to null and so detaches the current history. Handing
// over the same controller again returns early, which keeps its signals from being connected
// twice.
void PosSaleActions::setHistory(QObject *history)
{
    auto *sales = qobject_cast<PosSaleController *>(history);
    if (sales == m_sales)
        return;
    // Without this, the former controller would go on announcing its changes through this object.
    if (m_sales)
        disconnect(m_sales, nullptr, this, nullptr);
    m_sales = sales;
    if (m_sales) {
        connect(m_sales->history(), &PosHistoryLogic::filtersChanged, this, &PosSaleActions::filtersChanged);
        connect(m_sales->history(), &PosHistoryLogic::selectedSaleChanged, this, &PosSaleActions::selectedSaleChanged);
    }
    // All three are emitted even when the history is now null, since the filters and the selected
    // sale are read through it and have changed with it.
    Q_EMIT historyChanged();
    Q_EMIT filtersChanged();
    Q_EMIT selectedSaleChanged();
}

// A search text of spaces alone does not count as a filter.
bool PosSaleActions::hasActiveFilters() const
{
    return m_sales
           && (m_sales->history()->statusFilter() || m_sales->history()->paymentStatusFilter() || m_sales->history()->startDateFilter() || m_sales->history()->endDateFilter()
               || !m_sales->history()->salesSearchText().trimmed().isEmpty());
}

// Clears the two status filters only: dates and search text stay, so hasActiveFilters may still be
// true afterwards.
void PosSaleActions::showAll()
{
    if (!m_sales)
        return;
    m_sales->history()->setStatusFilter(std::nullopt);
    m_sales->history()->setPaymentStatusFilter(std::nullopt);
    m_sales->history()->refreshSales();
}

void PosSaleActions::toggleStatus(const QString &status)
{
    if (!m_sales)
        return;
    m_sales->history()->setStatusFilter(toggled(m_sales->history()->statusFilter(), status));
    m_sales->history()->refreshSales();
}

void PosSaleActions::togglePaymentStatus(const QString &paymentStatus)
{
    if (!m_sales)
        return;
    m_sales->history()->setPaymentStatusFilter(toggled(m_sales->history()->paymentStatusFilter(), paymentStatus));
    m_sales->history()->refreshSales();
}

// Takes "search", "status", "payment_status", "from" or "to". Any other name leaves the filters
// alone and asks for no refresh.
void PosSaleActions::removeFilter(const QString &which)
{
    if (!m_sales)
        return;
    if (which == QLatin1String("search")) {
        // The search leaves before the refresh below, which serves the other four filters.
        m_sales->history()->setSalesSearchText(QString());
        return;
    }
    if (which == QLatin1String("status"))
        m_sales->history()->setStatusFilter(std::nullopt);
    else if (which == QLatin1String("payment_status"))
        m_sales->history()->setPaymentStatusFilter(std::nullopt);
    else if (which == QLatin1String("from"))
        m_sales->history()->setStartDateFilter(std::nullopt);
    else if (which == QLatin1String("to"))
        m_sales->history()->setEndDateFilter(std::nullopt);
    else
        return;
    m_sales->history()->refreshSales();
}

// The search text is emptied first, so that the one refresh at the end of clearFilters already
// runs without it.
void PosSaleActions::clearAll()
{
    if (!m_sales)
        return;
    m_sales->history()->setSalesSearchText(QString());
    clearFilters();
}

// Leaves the search text as it is; the list is refreshed once, after all four filters are gone.
void PosSaleActions::clearFilters()
{
    if (!m_sales)
        return;
    m_sales->history()->setStatusFilter(std::nullopt);
    m_sales->history()->setPaymentStatusFilter(std::nullopt);
    m_sales->history()->setStartDateFilter(std::nullopt);
    m_sales->history()->setEndDateFilter(std::nullopt);
    m_sales->history()->refreshSales();
}

// Blank text removes the bound. Unlike the status filters, setting a date here or in setEndDate
// does not call refreshSales.
void PosSaleActions::setStartDate(const QString &text)
{
    if (m_sales)
        m_sales->history()->setStartDateFilter(trimmedOrNone(text));
}

void PosSaleActions::setEndDate(const QString &text)
{
    if (m_sales)
        m_sales->history()->setEndDateFilter(trimmedOrNone(text));
}

void PosSaleActions::openDetails(qint64 saleId)
{
    if (!m_sales)
        return;
    m_sales->history()->loadSaleDetails(int(saleId));
    nav::toNamed(QStringLiteral("/pos/sales/") + QString::number(saleId), saleId);
}

namespace {
// Null when the sale is not in the loaded list. The pointer leads into that list, so use it at
// once and do not keep it past a change of the list.
const PosSaleModel *loadedSale(const PosSaleController &sales, qint64 saleId)
{
    for (const PosSaleModel &sale : sales.history()->salesList())
        if (sale.id == saleId)
            return &sale;
    return nullptr;
}
} // namespace

// Does nothing when the sale is not loaded or no return controller is registered.
void PosSaleActions::processReturn(qint64 saleId)
{
    const PosSaleModel *sale = m_sales ? loadedSale(*m_sales, saleId) : nullptr;
    PosReturnController *returns = kit::Container::instance().find<PosReturnController>();
    if (sale && returns)
        returns->startReturnForSale(*sale);
}

void PosSaleActions::printCashierReceipt(qint64 saleId)
{
    if (const PosSaleModel *sale = m_sales ? loadedSale(*m_sales, saleId) : nullptr)
        m_sales->printCashierReceiptFromSalesList(*sale);
}

// The totals come from the sale's totals block, not from adding up the rows built here. A missing
// customer, table or waiter gives an empty name; hasCustomer tells a sale without a customer from
// one whose customer has no name.
QVariantMap PosSaleActions::selectedSaleView() const
{
    if (!m_sales || !m_sales->history()->selectedSale())
        return {};
    const PosSaleModel &sale = *m_sales->history()->selectedSale();
    const PosSaleModel::TotalsBlock block = sale.totalsBlock();
    QVariantList lines;
    for (const PosSaleLineModel &line : sale.sellLines) {
        // The add-ons sold with the line, each under it with its own amount. Each row reads as the
        // receipts print it: the quantity as the cart kept it x the unit price with tax = the
        // row's total, that price times the quantity to the cent.
        QVariantList addOns;
        for (const PosSaleLineModifierModel &addOn : line.modifiers)
            addOns << QVariantMap{{QStringLiteral("name"), addOn.name},
                                  {QStringLiteral("quantityText"), PrintFormat::quantity(addOn.quantity)},
                                  {QStringLiteral("unitPrice"), addOn.unitPriceIncTax},
                                  {QStringLiteral("lineTotal"), PrintFormat::lineAmount(addOn.quantity, addOn.unitPriceIncTax)}};
        // The line's total leaves its add-ons out: 2 at 10.00 with an add-on of 2 at 1.50 reads
        // 20.00 on the line and 3.00 on the add-on.
        lines << QVariantMap{{QStringLiteral("name"), line.product.name},
                             // "DUMMY" is the one variation of a product without variations: no name to show.
                             {QStringLiteral("variation"),
                              line.variation && line.variation->name != QLatin1String("DUMMY") ? line.variation->name : QString()},
                             {QStringLiteral("quantityText"), PrintFormat::quantity(line.quantity)},
                             {QStringLiteral("unitPrice"), line.unitPriceIncTax},
                             {QStringLiteral("lineTotal"), PrintFormat::lineAmount(line.quantity, line.unitPriceIncTax)},
                             {QStringLiteral("addOns"), addOns}};
    }
    return {{QStringLiteral("id"), sale.id},
            {QStringLiteral("invoiceNo"), sale.invoiceNo},
            {QStringLiteral("dateText"), pos::dateTimeText(sale.transactionDate)},
            {QStringLiteral("status"), sale.status},
            {QStringLiteral("paymentStatus"), sale.paymentStatus},
            {QStringLiteral("hasCustomer"), sale.contact.has_value()},
            {QStringLiteral("customerName"), sale.contact ? sale.contact->name : QString()},
            {QStringLiteral("tableName"), sale.table ? sale.table->name : QString()},
            {QStringLiteral("waiterName"), sale.serviceStaff ? sale.serviceStaff->fullName : QString()},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("subtotal"), block.beforeTax},
            {QStringLiteral("discount"), block.discount},
            {QStringLiteral("tax"), block.tax},
            {QStringLiteral("shipping"), block.shipping},
            {QStringLiteral("total"), block.total}};
}

void PosSaleActions::openReceipt()
{
    if (m_sales && m_sales->history()->selectedSale())
        nav::toNamed(QStringLiteral("/pos/sales/%1/receipt").arg(m_sales->history()->selectedSale()->id));
}

// The location is passed as an empty variant when no PosController is registered, and the design
// always is.
void PosSaleActions::openHtmlReceipt()
{
    if (!m_sales || !m_sales->history()->selectedSale())
        return;
    const qint64 id = m_sales->history()->selectedSale()->id;
    const PosController *pos = kit::Container::instance().find<PosController>();
    nav::toNamed(QStringLiteral("/pos/sales/%1/receipt-html").arg(id),
                 QVariantMap{{QStringLiteral("saleId"), id},
                             {QStringLiteral("locationId"), pos ? QVariant(pos->locationId()) : QVariant()},
                             {QStringLiteral("design"), QVariant()}});
}

// Takes the sale from the selection, so unlike processReturn it does not need the sale to be in
// the loaded list.
void PosSaleActions::returnSelectedSale()
{
    PosReturnController *returns = kit::Container::instance().find<PosReturnController>();
    if (m_sales && m_sales->history()->selectedSale() && returns)
        returns->startReturnForSale(*m_sales->history()->selectedSale());
}

void PosSaleActions::deleteAndLeave(qint64 saleId)
{
    if (!m_sales)
        return;
    // The lambda captures nothing on purpose of lifetime: its parameters are copied into the
    // coroutine and outlast this call, whereas captures would go with the temporary lambda at the
    // first suspension. The screen on top is taken before the deletion starts, so that one is left
    // even if another has opened meanwhile.
    [](QPointer<PosSaleController> sales, qint64 id, nav::Screen details) -> QCoro::Task<void> {
        // The controller may be gone once this resumes, so check the pointer before any use of it
        // after the wait. A failed deletion keeps the screen open.
        const bool deleted = co_await sales->history()->deleteSale(int(id));
        if (deleted)
            details.leave();
    }(m_sales, saleId, nav::Screen::onTop());
}

void PosSaleActions::showEditNotice()
{
    feedback::infoSnackbar(QStringLiteral("info"), QStringLiteral("edit_feature_coming_soon"));
}
