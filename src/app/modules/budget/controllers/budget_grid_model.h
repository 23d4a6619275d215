#pragma once
// The budget grid's cells: one row per budget row, the account's name, twelve month inputs
// and the server's yearly figure. The month texts live here, keyed by account, so a cell
// keeps what was typed however the view recycles its delegates; rows of one account share
// one set of twelve texts.
#include "app/data/models/accounting/budget/budget_models.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QtQml/qqmlregistration.h>
#include <array>

class BudgetGridModel : public QAbstractTableModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the budget controller")
public:
    enum Role { TextRole = Qt::UserRole + 1, EditableRole, InvalidRole, KindRole };
    static constexpr int kNameColumn = 0;
    static constexpr int kTotalColumn = 13;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;
    // The translation key of each column's heading.
    Q_INVOKABLE QString headingKey(int column) const;
    Q_INVOKABLE bool setCell(int row, int column, const QString &text);

    // Rebuilds the cells from the loaded rows (none: an empty grid).
    void reset(const QList<BudgetRow> &rows);
    // A month text that cannot be saved: not empty and not a plain decimal number.
    static bool isInvalid(const QString &text);
    bool hasInvalidCells() const;
    QString cell(qint64 accountId, int month) const;
    // One entry per account, in the order the accounts were first listed.
    QList<QPair<qint64, BudgetSaveEntry>> entries() const;

private:
    QList<BudgetRow> m_rows;
    QList<qint64> m_accountOrder;
    QHash<qint64, std::array<QString, 12>> m_cells;
};
