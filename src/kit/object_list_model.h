#pragma once
// A list model whose rows are objects owned by someone else (each row's delegate keeps its
// object when rows above it come or go). The role "object" gives the row's object.
#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace kit {

class ObjectListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_objects.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "object"}}; }

    int count() const { return int(m_objects.size()); }
    Q_INVOKABLE QObject *at(int row) const { return m_objects.value(row); }

    void append(QObject *object);
    void removeAt(int row);
    void clear();

Q_SIGNALS:
    void countChanged();

private:
    QList<QObject *> m_objects;
};

} // namespace kit
