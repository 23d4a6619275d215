#pragma once
// A list of texts filtered by a search text (case-insensitive, anywhere in the text), for
// pickers that search. Rows keep the order of `labels`; sourceRow() maps a shown row back.
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QtQml/qqmlregistration.h>

namespace kit {

class TextFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList labels READ labels WRITE setLabels NOTIFY labelsChanged)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit TextFilterModel(QObject *parent = nullptr);

    QStringList labels() const { return m_source.stringList(); }
    void setLabels(const QStringList &labels);
    QString filterText() const { return m_filterText; }
    void setFilterText(const QString &text);
    int count() const { return rowCount(); }
    QHash<int, QByteArray> roleNames() const override { return {{Qt::DisplayRole, "label"}}; }

    // The row in `labels` of the shown row, or -1.
    Q_INVOKABLE int sourceRow(int row) const;

Q_SIGNALS:
    void labelsChanged();
    void filterTextChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QStringListModel m_source;
    QString m_filterText;
};

} // namespace kit
