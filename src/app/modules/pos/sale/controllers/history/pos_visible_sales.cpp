/*
 * Narrows the loaded sales of a history to the rows that pass its search text, status and date
 * filters. setHistory takes a snapshot of those filters and then attaches the history's list as
 * the source model. Each later filtersChanged runs refilter, which renews the snapshot and has the
 * rows tested again. Rows are tested and handed out by their index in the history's own list, so
 * the source model and that list must hold the same data.
 */
#include "app/modules/pos/sale/controllers/history/pos_visible_sales.h"

#include "app/modules/pos/sale/controllers/history/pos_history_logic.h"

#include <QRegularExpression>

namespace pos {

std::optional<QDate> lenientIsoDay(const QString &text)
{
    // Year, month and day with or without dashes, then an optional time (its zone is read
    // but the day stays the one written).
    static const QRegularExpression iso(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,]\d+)?)?)?( ?[zZ]| ?[-+]\d\d(?::?\d\d)?)?)?$)"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    // Groups missing from the text are empty and count as 0. "25:00" gives 90000 seconds, and
    // 90000 / 86400 adds one day below.
    const qint64 seconds = match.captured(4).toLongLong() * 3600 + match.captured(5).toLongLong() * 60 + match.captured(6).toLongLong();
    const QDate first(year, 1, 1);
    // QDate has no year 0, so "0000-01-01" fits the pattern but still gives none.
    if (!first.isValid())
        return std::nullopt;
    // Starting from the first of a month keeps addMonths from clamping the day. For "2025-02-30",
    // one month gives 1 February and 29 days more give 2 March.
    return first.addMonths(month - 1).addDays(day - 1 + seconds / 86400);
}

} // namespace pos

namespace {
std::optional<QString> lowered(const std::optional<QString> &value)
{
    return value ? std::optional<QString>(value->toLower()) : std::nullopt;
}
std::optional<QDate> boundOf(const std::optional<QString> &text)
{
    // Blank or unreadable text gives no bound, which leaves that side of the range open.
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    return pos::lenientIsoDay(text->trimmed());
}
} // namespace

PosSalesFilter PosSalesFilter::of(const PosHistoryLogic &history)
{
    PosSalesFilter filter;
    filter.search = history.salesSearchText().trimmed().toLower();
    filter.status = lowered(history.statusFilter());
    filter.paymentStatus = lowered(history.paymentStatusFilter());
    filter.from = boundOf(history.startDateFilter());
    filter.to = boundOf(history.endDateFilter());
    return filter;
}

bool PosSalesFilter::accepts(const PosSaleModel &sale) const
{
    if (!search.isEmpty()) {
        const bool found = sale.invoiceNo.toLower().contains(search)
                           || (sale.contact
                               && (sale.contact->name.toLower().contains(search)
                                   || (sale.contact->mobile && sale.contact->mobile->toLower().contains(search))));
        if (!found)
            return false;
    }
    if (status && sale.status.toLower() != *status)
        return false;
    if (paymentStatus && sale.paymentStatus.toLower() != *paymentStatus)
        return false;
    // Only the day counts and both bounds are inclusive: an end date of 5 March keeps a sale made
    // that evening.
    const QDate day = sale.transactionDate.date();
    if (from && day < *from)
        return false;
    if (to && day > *to)
        return false;
    return true;
}

PosVisibleSalesModel::PosVisibleSalesModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    // The count is computed from the rows on demand, so every way the rows can change has to
    // announce it.
    connect(this, &QAbstractItemModel::rowsInserted, this, &PosVisibleSalesModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &PosVisibleSalesModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &PosVisibleSalesModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &PosVisibleSalesModel::countChanged);
}

QObject *PosVisibleSalesModel::history() const { return m_history; }

void PosVisibleSalesModel::setHistory(QObject *history)
{
    // An object of another type casts to null and detaches the model like a null history.
    auto *logic = qobject_cast<PosHistoryLogic *>(history);
    if (logic == m_history)
        return;
    // Without this the previous history's filter changes would still reach refilter.
    if (m_history)
        disconnect(m_history, nullptr, this, nullptr);
    m_history = logic;
    if (m_history) {
        // The filter must be ready before the source is set, because attaching the source makes
        // the rows get tested.
        m_filter = PosSalesFilter::of(*m_history);
        connect(m_history, &PosHistoryLogic::filtersChanged, this, &PosVisibleSalesModel::refilter);
        setSourceModel(m_history->salesListModel());
    } else {
        setSourceModel(nullptr);
    }
    Q_EMIT historyChanged();
}

void PosVisibleSalesModel::refilter()
{
    m_filter = PosSalesFilter::of(*m_history);
    invalidateFilter();
    Q_EMIT countChanged();
}

bool PosVisibleSalesModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (!m_history || sourceRow >= m_history->salesList().size())
        return false;
    return m_filter.accepts(m_history->salesList().at(sourceRow));
}

const PosSaleModel *PosVisibleSalesModel::saleAt(int row) const
{
    if (!m_history)
        return nullptr;
    // A row out of range maps to an invalid index and gives null. Otherwise the pointer leads into
    // the history's list and holds only until that list changes.
    const QModelIndex source = mapToSource(index(row, 0));
    return source.isValid() ? &m_history->salesList().at(source.row()) : nullptr;
}

QStringList PosVisibleSalesModel::menuEntries(const QString &paymentStatus)
{
    QStringList entries{QStringLiteral("view_details")};
    const QString status = paymentStatus.toLower();
    if (status == QLatin1String("due") || status == QLatin1String("partial"))
        entries << QStringLiteral("add_payment");
    entries << QStringLiteral("process_return") << QStringLiteral("print_cashier_receipt");
    return entries;
}
