/*
 * Serves the budget table from two stores: the loaded rows give names and yearly totals, while the
 * month texts sit in a hash keyed by account. A reset fills both, edits change the texts alone,
 * and the save path first checks them for invalid input, then turns them into numbers. Month
 * columns 1 to 12 map to text positions 0 to 11.
 */
#include "app/modules/budget/controllers/budget_grid_model.h"

#include "kit/typed_number.h"

namespace {
// Indexed directly by column, so the order must follow the columns and the length must stay
// kTotalColumn + 1, here 14.
const char *const kHeadings[] = {"account", "january", "february", "march",   "april",    "may",      "june",
                                 "july",    "august",  "september", "october", "november", "december", "total"};
} // namespace

int BudgetGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int BudgetGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kTotalColumn + 1; }

QHash<int, QByteArray> BudgetGridModel::roleNames() const
{
    return {{TextRole, "text"}, {EditableRole, "editable"}, {InvalidRole, "invalid"}, {KindRole, "kind"}};
}

QString BudgetGridModel::headingKey(int column) const
{
    return column >= 0 && column <= kTotalColumn ? QString::fromLatin1(kHeadings[column]) : QString();
}

QVariant BudgetGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const BudgetRow &row = m_rows.at(index.row());
    const int column = index.column();
    const bool month = column > kNameColumn && column < kTotalColumn;
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        if (column == kNameColumn)
            return row.name;
        // The yearly figure comes from the loaded row, so typing in a month leaves it unchanged
        // until the next reset.
        if (column == kTotalColumn)
            return kit::formatFixed(row.yearly);
        return cell(row.accountId, column - 1);
    case EditableRole:
        return month;
    case InvalidRole:
        return month && isInvalid(cell(row.accountId, column - 1));
    case KindRole:
        return column == kNameColumn ? QStringLiteral("name") : month ? QStringLiteral("month") : QStringLiteral("total");
    default:
        return {};
    }
}

bool BudgetGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole && role != TextRole)
        return false;
    return index.isValid() && setCell(index.row(), index.column(), value.toString());
}

bool BudgetGridModel::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column <= kNameColumn || column >= kTotalColumn)
        return false;
    const qint64 accountId = m_rows.at(row).accountId;
    // The column check above keeps this index within 0 to 11: column 1 writes position 0 and
    // column 12 writes position 11.
    QString &stored = m_cells[accountId][column - 1];
    // Unchanged text counts as accepted but emits nothing, so the controller, which listens to
    // dataChanged, does not take it for an edit and reopen Save.
    if (stored == text)
        return true;
    stored = text;
    // Every row of the account shows the same inputs.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows.at(r).accountId == accountId)
            Q_EMIT dataChanged(index(r, column), index(r, column), {TextRole, InvalidRole, Qt::DisplayRole});
    return true;
}

// Announced as a model reset rather than through dataChanged, so loading a year does not count as
// typing in the controller.
void BudgetGridModel::reset(const QList<BudgetRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_accountOrder.clear();
    m_cells.clear();
    for (const BudgetRow &row : rows) {
        std::array<QString, 12> months;
        // Short rows are padded: with three monthly amounts, positions 3 to 11 become "0.00".
        // Amounts past the twelfth are ignored.
        for (int j = 0; j < 12; ++j)
            months[j] = j < row.monthly.size() ? kit::formatFixed(row.monthly.at(j)) : QStringLiteral("0.00");
        // A later row of the same account replaces the earlier one's amounts.
        if (!m_cells.contains(row.accountId))
            m_accountOrder << row.accountId;
        m_cells.insert(row.accountId, months);
    }
    endResetModel();
}

bool BudgetGridModel::isInvalid(const QString &text)
{
    // Blank text passes as valid, so a user may clear a month without blocking the save.
    return !text.trimmed().isEmpty() && !kit::typedDecimal(text).has_value();
}

bool BudgetGridModel::hasInvalidCells() const
{
    for (const auto &months : m_cells)
        for (const QString &text : months)
            if (isInvalid(text))
                return true;
    return false;
}

QString BudgetGridModel::cell(qint64 accountId, int month) const
{
    const auto it = m_cells.constFind(accountId);
    // The end test comes first, so the iterator is not dereferenced for an unknown account; that
    // case and a month outside 0 to 11 both give an empty string.
    return it == m_cells.constEnd() || month < 0 || month > 11 ? QString() : it->at(month);
}

QList<QPair<qint64, BudgetSaveEntry>> BudgetGridModel::entries() const
{
    QList<QPair<qint64, BudgetSaveEntry>> out;
    for (const qint64 accountId : m_accountOrder) {
        BudgetSaveEntry entry;
        const auto &months = m_cells.value(accountId);
        // A text that does not parse leaves its month unset instead of reporting an error, which
        // is why the controller calls hasInvalidCells before this. A typed 0 is still sent as a
        // value.
        for (int j = 0; j < 12; ++j)
            if (const auto amount = kit::typedDecimal(months[j]))
                entry.months[j] = amount->toDouble();
        out << qMakePair(accountId, entry);
    }
    return out;
}
