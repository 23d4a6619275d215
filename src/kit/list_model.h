#pragma once
// List models for views: a count the view can bind to, and a model over a list of values
// that announces each change as the rows it touches (inserted, removed or changed), never as
// a reset, so delegates that still show a row keep their state.
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <utility>

namespace kit {

class ListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return size(); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : size(); }

Q_SIGNALS:
    void countChanged();

protected:
    virtual int size() const = 0;
};

template <class T>
class ValueListModel : public ListModel
{
public:
    // A role's name for the view and how it reads a value.
    using Role = std::pair<QByteArray, std::function<QVariant(const T &)>>;

    explicit ValueListModel(QList<Role> roles, QObject *parent = nullptr) : ListModel(parent), m_roles(std::move(roles)) {}

    const QList<T> &items() const { return m_items; }
    const T &at(int row) const { return m_items.at(row); }
    bool isEmpty() const { return m_items.isEmpty(); }

    void append(T value)
    {
        const int row = int(m_items.size());
        beginInsertRows(QModelIndex(), row, row);
        m_items.append(std::move(value));
        endInsertRows();
        Q_EMIT countChanged();
    }

    void replace(int row, T value)
    {
        m_items[row] = std::move(value);
        changed(row);
    }

    void removeAt(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        m_items.removeAt(row);
        endRemoveRows();
        Q_EMIT countChanged();
    }

    void clear() { assign({}); }

    // The new content: rows that stay are announced as changed, the rest as inserted at or
    // removed from the end.
    void assign(QList<T> values)
    {
        const int before = int(m_items.size());
        const int after = int(values.size());
        if (after < before) {
            beginRemoveRows(QModelIndex(), after, before - 1);
            m_items.resize(after);
            endRemoveRows();
        }
        const int kept = std::min(before, after);
        for (int row = 0; row < kept; ++row)
            m_items[row] = values[row];
        if (kept > 0)
            Q_EMIT dataChanged(index(0), index(kept - 1));
        if (after > before) {
            beginInsertRows(QModelIndex(), before, after - 1);
            for (int row = before; row < after; ++row)
                m_items.append(std::move(values[row]));
            endInsertRows();
        }
        if (after != before)
            Q_EMIT countChanged();
    }

    // A value to change in place; nothing is announced until changed(row).
    T &valueAt(int row) { return m_items[row]; }
    void changed(int row) { Q_EMIT dataChanged(index(row), index(row)); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int r = role - Qt::UserRole;
        if (!index.isValid() || index.row() >= m_items.size() || r < 0 || r >= m_roles.size())
            return {};
        return m_roles.at(r).second(m_items.at(index.row()));
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (int r = 0; r < m_roles.size(); ++r)
            names.insert(Qt::UserRole + r, m_roles.at(r).first);
        return names;
    }

protected:
    int size() const override { return int(m_items.size()); }

private:
    QList<Role> m_roles;
    QList<T> m_items;
};

} // namespace kit
