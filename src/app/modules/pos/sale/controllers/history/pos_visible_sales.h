#pragma once
// What the sales list shows of the loaded sales: the search text (invoice number, customer
// name or mobile), the status and payment-status filters and the two day bounds, applied to
// the pages already loaded. The same filters also go to the server with every load.
#include "app/data/models/pos/pos_sale_model.h"

#include <QDate>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class PosHistoryLogic;

namespace pos {

// The calendar day of an ISO-8601 date, or date and time, as people type it: a month or day
// beyond its range rolls over into the next month or year ("2025-02-30" is 2 March), hours
// past 23 into the next day. None for text that does not read as a date.
std::optional<QDate> lenientIsoDay(const QString &text);

} // namespace pos

// The filters of the sales list, read once per change of the history's filters.
struct PosSalesFilter {
    QString search;                        // trimmed, lower case
    std::optional<QString> status;         // lower case
    std::optional<QString> paymentStatus;  // lower case
    std::optional<QDate> from;
    std::optional<QDate> to;

    static PosSalesFilter of(const PosHistoryLogic &history);
    bool accepts(const PosSaleModel &sale) const;
};

class PosVisibleSalesModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    // The sales history (the cashier controller's `history` part) whose loaded sales and filters are shown.
    Q_PROPERTY(QObject *history READ history WRITE setHistory NOTIFY historyChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit PosVisibleSalesModel(QObject *parent = nullptr);

    QObject *history() const;
    void setHistory(QObject *history);
    int count() const { return rowCount(); }
    // The sale of a shown row.
    const PosSaleModel *saleAt(int row) const;

    // The entries of a sale's actions menu: "view_details", "add_payment" for a due or
    // partial sale (any letter case), "process_return", "print_cashier_receipt".
    Q_INVOKABLE static QStringList menuEntries(const QString &paymentStatus);

Q_SIGNALS:
    void historyChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void refilter();

    QPointer<PosHistoryLogic> m_history;
    PosSalesFilter m_filter;
};
