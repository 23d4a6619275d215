#pragma once
// List models for the lists views show. A model holds plain records and exposes each field
// as a role; every change is reported with the finest signal that describes it (rows
// inserted, removed, one row changed, or a reset when the whole list is replaced), so a view
// redraws only what changed.
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace kit {

// The value, or a null QVariant for none.
template <class T>
QVariant variantOf(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// What every list model of the program offers to views: its size and a row as a map.
class ListModelBase : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit ListModelBase(QObject *parent = nullptr);

    int count() const { return rowCount(); }
    // Every role of the row, by role name; an empty map for a row outside the list.
    Q_INVOKABLE QVariantMap get(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    void noteCount();
    int m_lastCount = 0;
};

// A list of records of type T; `roles` name the fields views read.
template <class T>
class RecordListModel : public ListModelBase
{
public:
    struct Role {
        QByteArray name;
        std::function<QVariant(const T &)> value;
    };

    explicit RecordListModel(QList<Role> roles, QObject *parent = nullptr) : ListModelBase(parent), m_roles(std::move(roles)) {}
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_items.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const int r = role - Qt::UserRole;
        if (!index.isValid() || index.row() >= m_items.size() || r < 0 || r >= m_roles.size())
            return {};
        return m_roles[r].value(m_items[index.row()]);
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (int i = 0; i < m_roles.size(); ++i)
            names.insert(Qt::UserRole + i, m_roles[i].name);
        return names;
    }

    const QList<T> &items() const { return m_items; }
    const T &at(int row) const { return m_items.at(row); }
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    bool contains(int row) const { return row >= 0 && row < m_items.size(); }

    // Replaces the whole list (one reset).
    void replace(QList<T> items)
    {
        beginResetModel();
        for (const T &item : m_items)
            detach(item);
        m_items = std::move(items);
        for (const T &item : m_items)
            attach(item);
        endResetModel();
    }
    void clear()
    {
        if (!m_items.isEmpty())
            replace({});
    }
    void insert(int row, T item)
    {
        beginInsertRows(QModelIndex(), row, row);
        m_items.insert(row, std::move(item));
        attach(m_items.at(row));
        endInsertRows();
    }
    void append(T item) { insert(int(m_items.size()), std::move(item)); }
    // The records at the end, announced as one insertion.
    void append(QList<T> items)
    {
        if (items.isEmpty())
            return;
        const int first = int(m_items.size());
        beginInsertRows(QModelIndex(), first, first + int(items.size()) - 1);
        for (T &item : items) {
            m_items.append(std::move(item));
            attach(m_items.last());
        }
        endInsertRows();
    }
    void removeAt(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        detach(m_items.at(row));
        m_items.removeAt(row);
        endRemoveRows();
    }
    // Removes every record for which `pred` is true, each as its own removal.
    template <class Pred>
    int removeIf(Pred pred)
    {
        int removed = 0;
        for (int row = int(m_items.size()) - 1; row >= 0; --row) {
            if (pred(m_items.at(row))) {
                removeAt(row);
                ++removed;
            }
        }
        return removed;
    }
    // The new content, announced row by row: rows that stay are reported as changed and the
    // rest as inserted at or removed from the end, so delegates that still show a row keep
    // their state (a text field keeps its focus and cursor).
    void assign(QList<T> items)
    {
        const int before = int(m_items.size());
        const int after = int(items.size());
        if (after < before) {
            beginRemoveRows(QModelIndex(), after, before - 1);
            for (int row = after; row < before; ++row)
                detach(m_items.at(row));
            m_items.resize(after);
            endRemoveRows();
        }
        const int kept = std::min(before, after);
        for (int row = 0; row < kept; ++row) {
            detach(m_items.at(row));
            m_items[row] = std::move(items[row]);
            attach(m_items.at(row));
        }
        if (kept > 0)
            Q_EMIT dataChanged(index(0), index(kept - 1));
        if (after > before) {
            beginInsertRows(QModelIndex(), before, after - 1);
            for (int row = before; row < after; ++row) {
                m_items.append(std::move(items[row]));
                attach(m_items.at(row));
            }
            endInsertRows();
        }
    }
    // The new content matched against the shown rows by `key`: rows whose key the new list no
    // longer holds are removed, new keys inserted where they stand, a kept row that stands
    // elsewhere now is moved, and kept rows are reported as changed. Never a reset, so a view
    // keeps the delegates and the scroll position of the rows that stay.
    template <class KeyFn>
    void assignByKey(QList<T> items, KeyFn key)
    {
        using K = std::decay_t<decltype(key(std::declval<const T &>()))>;
        QHash<K, int> wanted;
        for (const T &item : items)
            ++wanted[key(item)];
        // The shown rows each key still has after the removals.
        QHash<K, int> shown;
        QList<bool> keep(m_items.size(), false);
        for (int row = 0; row < m_items.size(); ++row) {
            const K k = key(m_items.at(row));
            auto it = wanted.find(k);
            if (it != wanted.end() && it.value() > 0) {
                --it.value();
                ++shown[k];
                keep[row] = true;
            }
        }
        for (int row = int(m_items.size()) - 1; row >= 0;) {
            if (keep[row]) {
                --row;
                continue;
            }
            const int last = row;
            while (row >= 0 && !keep[row])
                --row;
            beginRemoveRows(QModelIndex(), row + 1, last);
            for (int r = row + 1; r <= last; ++r)
                detach(m_items.at(r));
            m_items.remove(row + 1, last - row);
            endRemoveRows();
        }

        int changedFrom = -1;
        auto flushChanged = [&](int end) {
            if (changedFrom >= 0 && end > changedFrom)
                Q_EMIT dataChanged(index(changedFrom), index(end - 1));
            changedFrom = -1;
        };
        auto takeInPlace = [&](int row, T &&item) {
            detach(m_items.at(row));
            m_items[row] = std::move(item);
            attach(m_items.at(row));
            if (changedFrom < 0)
                changedFrom = row;
        };
        for (int j = 0; j < items.size();) {
            const K k = key(items.at(j));
            if (j < m_items.size() && key(m_items.at(j)) == k) {
                --shown[k];
                takeInPlace(j, std::move(items[j]));
                ++j;
                continue;
            }
            flushChanged(j);
            auto it = shown.find(k);
            if (it != shown.end() && it.value() > 0) {
                // Shown further down: it comes up to its new place.
                int from = j + 1;
                while (key(m_items.at(from)) != k)
                    ++from;
                beginMoveRows(QModelIndex(), from, from, QModelIndex(), j);
                m_items.move(from, j);
                endMoveRows();
                --it.value();
                takeInPlace(j, std::move(items[j]));
                ++j;
                continue;
            }
            // A run of keys that are not shown goes in as one insertion.
            int end = j + 1;
            while (end < items.size()) {
                auto next = shown.find(key(items.at(end)));
                if (next != shown.end() && next.value() > 0)
                    break;
                ++end;
            }
            beginInsertRows(QModelIndex(), j, end - 1);
            for (int r = j; r < end; ++r) {
                m_items.insert(r, std::move(items[r]));
                attach(m_items.at(r));
            }
            endInsertRows();
            j = end;
        }
        flushChanged(int(m_items.size()));
    }
    // The record to change in place; the change is announced with rowChanged(row).
    T &valueAt(int row) { return m_items[row]; }
    // Puts `item` in place of the record at `row` and reports that row as changed.
    void set(int row, T item)
    {
        detach(m_items.at(row));
        m_items[row] = std::move(item);
        attach(m_items.at(row));
        rowChanged(row);
    }
    void rowChanged(int row)
    {
        const QModelIndex i = index(row);
        Q_EMIT dataChanged(i, i);
    }

protected:
    // Called for every record entering or leaving the list (models of live objects follow
    // their records' own change signals here).
    virtual void attach(const T &) {}
    virtual void detach(const T &) {}

private:
    QList<Role> m_roles;
    QList<T> m_items;
};

} // namespace kit
