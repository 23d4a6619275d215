/*
 * Shows the rows of its own string list that contain the search text, in the list's order. New
 * labels reset the inner list and a new text reruns the filter; both end in countChanged, which
 * keeps bindings on count current.
 */
#include "kit/text_filter_model.h"

namespace kit {

TextFilterModel::TextFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setSourceModel(&m_source);
    // count is just rowCount(), so its signal is tied to the ways the shown rows can change.
    connect(this, &QAbstractItemModel::rowsInserted, this, &TextFilterModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &TextFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &TextFilterModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &TextFilterModel::countChanged);
}

void TextFilterModel::setLabels(const QStringList &labels)
{
    if (labels == m_source.stringList())
        return;
    m_source.setStringList(labels);
    Q_EMIT labelsChanged();
}

void TextFilterModel::setFilterText(const QString &text)
{
    if (m_filterText == text)
        return;
    m_filterText = text;
    invalidateFilter();
    Q_EMIT filterTextChanged();
    Q_EMIT countChanged();
}

int TextFilterModel::sourceRow(int row) const
{
    const QModelIndex shown = index(row, 0);
    // A row outside the shown ones has no valid index and gives -1.
    return shown.isValid() ? mapToSource(shown).row() : -1;
}

bool TextFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // A blank search shows everything; " AB " finds "cabin".
    if (m_filterText.trimmed().isEmpty())
        return true;
    const QString label = m_source.index(sourceRow, 0, sourceParent).data().toString();
    return label.contains(m_filterText.trimmed(), Qt::CaseInsensitive);
}

} // namespace kit
