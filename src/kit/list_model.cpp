/*
 * Derives countChanged() from the model's own row signals, so subclasses need not emit it, and
 * hands out a row as a map.
 */
#include "kit/list_model.h"

namespace kit {

ListModelBase::ListModelBase(QObject *parent) : QAbstractListModel(parent)
{
    connect(this, &QAbstractListModel::rowsInserted, this, &ListModelBase::noteCount);
    connect(this, &QAbstractListModel::rowsRemoved, this, &ListModelBase::noteCount);
    connect(this, &QAbstractListModel::modelReset, this, &ListModelBase::noteCount);
}

void ListModelBase::noteCount()
{
    const int now = rowCount();
    // A reset that swaps three rows for three others leaves the count at 3, so nothing is emitted.
    if (now == m_lastCount)
        return;
    m_lastCount = now;
    Q_EMIT countChanged();
}

QVariantMap ListModelBase::get(int row) const
{
    QVariantMap out;
    if (row < 0 || row >= rowCount())
        return out;
    const QModelIndex i = index(row);
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        out.insert(QString::fromUtf8(it.value()), data(i, it.key()));
    return out;
}

} // namespace kit
