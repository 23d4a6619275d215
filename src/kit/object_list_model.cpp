/*
 * Serves a list of object pointers to views under a single role. Changes are announced through the
 * begin/end calls and then countChanged; removing a row drops the pointer and leaves the object
 * alive.
 */
#include "kit/object_list_model.h"

namespace kit {

QVariant ObjectListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_objects.size() || role != Qt::UserRole)
        return {};
    return QVariant::fromValue(m_objects.at(index.row()));
}

void ObjectListModel::append(QObject *object)
{
    // The new row's index is the count before the append.
    beginInsertRows({}, count(), count());
    m_objects.append(object);
    endInsertRows();
    Q_EMIT countChanged();
}

void ObjectListModel::removeAt(int row)
{
    if (row < 0 || row >= m_objects.size())
        return;
    beginRemoveRows({}, row, row);
    m_objects.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
}

void ObjectListModel::clear()
{
    if (m_objects.isEmpty())
        return;
    beginResetModel();
    m_objects.clear();
    endResetModel();
    Q_EMIT countChanged();
}

} // namespace kit
