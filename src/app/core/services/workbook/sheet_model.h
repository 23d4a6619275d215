#pragma once
// An in-memory sheet: cells with their value, style, font size and alignment, and merged
// title ranges. A layout fills it; the writer measures it once and writes it in row order.
#include <QString>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace workbook {

enum class CellStyle { plain, header, text, number, total };

struct Cell {
    std::variant<std::monostate, QString, double> value;
    CellStyle style = CellStyle::plain;
    bool bold = false;
    int fontSize = 0; // 0: the default
    bool centred = false;
};

// Row and column numbers from 1 (column 1 is A).
class SheetModel
{
public:
    explicit SheetModel(QString name) : m_name(std::move(name)) {}

    void setText(int row, int column, const QString &text, CellStyle style);
    // A number or total cell keeps the value rounded to the cent ("#,##0.00" shows it whole).
    void setNumber(int row, int column, double value, CellStyle style);
    // Makes the cell bold (with a font size when given) without changing its value or style.
    void emphasise(int row, int column, int fontSize = 0);
    // The text in `row` over columns 1..lastColumn, merged and centred; bold with a size for
    // titles.
    void setMerged(int row, int lastColumn, const QString &text, bool bold, int fontSize);

    const QString &name() const { return m_name; }
    const std::map<int, std::map<int, Cell>> &rows() const { return m_rows; }
    // The last column of the merge that starts at (row, 1), if one does.
    std::optional<int> mergeEnd(int row) const;
    // Widths in characters of columns 1..count over the used range: the shown text measured
    // once per cell; a merged cell widens nothing.
    std::vector<double> fittedWidths(int count) const;

private:
    Cell &cell(int row, int column) { return m_rows[row][column]; }

    QString m_name;
    std::map<int, std::map<int, Cell>> m_rows;
    std::map<int, int> m_merges; // row -> last column
};

// "#,##0.00" as a spreadsheet shows it.
QString shownNumber(double value);

} // namespace workbook
