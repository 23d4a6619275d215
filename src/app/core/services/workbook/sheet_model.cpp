/*
 * Fills a sheet and measures its columns. Cells live in ordered maps, row then column, and the
 * setters create them on first use. Merges are kept apart by row, so a row has at most one,
 * starting at column 1. fittedWidths() measures what is there when called, so the sheet should be
 * filled first.
 */
#include "app/core/services/workbook/sheet_model.h"

#include "app/core/functions/number_format.h"
#include "app/shared/widgets/dashboard_format.h"

#include <algorithm>

namespace workbook {

// Bold, font size and centring are left alone, so emphasise() may come before or after this.
void SheetModel::setText(int row, int column, const QString &text, CellStyle style)
{
    Cell &c = cell(row, column);
    c.value = text;
    c.style = style;
}

void SheetModel::setNumber(int row, int column, double value, CellStyle style)
{
    Cell &c = cell(row, column);
    // A money cell holds the figure as every screen and paper shows it: rounded to the cent.
    c.value = style == CellStyle::number || style == CellStyle::total ? numbers::cents(value) : value;
    c.style = style;
}

void SheetModel::emphasise(int row, int column, int fontSize)
{
    Cell &c = cell(row, column);
    c.bold = true;
    if (fontSize > 0)
        c.fontSize = fontSize;
}

void SheetModel::setMerged(int row, int lastColumn, const QString &text, bool bold, int fontSize)
{
    Cell &c = cell(row, 1);
    c.value = text;
    c.bold = bold;
    c.fontSize = fontSize;
    c.centred = true;
    // A second call for the same row replaces the earlier merge.
    m_merges[row] = lastColumn;
}

std::optional<int> SheetModel::mergeEnd(int row) const
{
    const auto it = m_merges.find(row);
    return it == m_merges.end() ? std::nullopt : std::optional<int>(it->second);
}

QString shownNumber(double value) { return formats::amount(value); }

std::vector<double> SheetModel::fittedWidths(int count) const
{
    // One extra slot lets columns index it from 1; slot 0 stays unused.
    std::vector<qsizetype> longest(std::size_t(count) + 1, 0);
    for (const auto &[row, cells] : m_rows) {
        const bool merged = m_merges.count(row) > 0;
        for (const auto &[column, c] : cells) {
            // Only the title in column 1 of a merged row is skipped; other cells in that row still
            // count.
            if (column < 1 || column > count || (merged && column == 1))
                continue;
            qsizetype length = 0;
            if (const QString *text = std::get_if<QString>(&c.value))
                length = text->size();
            else if (const double *number = std::get_if<double>(&c.value))
                length = c.style == CellStyle::number || c.style == CellStyle::total ? shownNumber(*number).size()
                                                                                       : QString::number(*number).size();
            longest[std::size_t(column)] = std::max(longest[std::size_t(column)], length);
        }
    }
    std::vector<double> widths;
    for (int column = 1; column <= count; ++column) {
        // Ten characters give a width of 14; from 82 characters on, the cap of 100 applies.
        const qsizetype length = longest[std::size_t(column)];
        // A little room for the cell's padding; an empty column keeps a readable width.
        widths.push_back(length == 0 ? 8.43 : std::min(100.0, double(length) * 1.2 + 2));
    }
    return widths;
}

} // namespace workbook
