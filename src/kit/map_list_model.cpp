/*
 * Serves a list of maps to views, translating role numbers into map keys. Each change to the rows
 * is wrapped in the matching begin/end calls, so attached views stay in step, and countChanged
 * follows once the rows are final.
 */
#include "kit/map_list_model.h"

namespace kit {

MapListModel::MapListModel(QStringList roles, QObject *parent) : QAbstractListModel(parent), m_roles(std::move(roles)) {}

int MapListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant MapListModel::data(const QModelIndex &index, int role) const
{
    // Roles count up from Qt::UserRole in m_roles order, as in roleNames(): with roles "id" and
    // "title", Qt::UserRole + 1 reads "title".
    const int key = role - Qt::UserRole;
    if (!index.isValid() || index.row() >= m_rows.size() || key < 0 || key >= m_roles.size())
        return {};
    return m_rows.at(index.row()).value(m_roles.at(key));
}

QHash<int, QByteArray> MapListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + i, m_roles.at(i).toUtf8());
    return names;
}

void MapListModel::setRows(QList<QVariantMap> rows)
{
    const int before = count();
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

void MapListModel::removeAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
}

} // namespace kit
