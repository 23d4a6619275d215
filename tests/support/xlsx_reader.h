#pragma once
// Reads a written workbook back: the cells of its first sheet (strings inline or shared),
// their style index, the merged ranges, and the styles' fonts, fills and number formats.
#include <QMap>
#include <QString>
#include <QStringList>

namespace test {

struct XlsxCell {
    QString type;  // "s" shared string, "inlineStr", "n" number (empty type)
    QString text;  // the string, or the number's text
    int style = 0; // index into the cell formats
    bool isNumber() const { return type.isEmpty() || type == QLatin1String("n"); }
};

struct XlsxStyle {
    bool bold = false;
    double fontSize = 11;
    QString fontColour; // "FFFFFFFF"
    QString fill;       // "FF4472C4", empty without a fill
    QString numberFormat;
    QString horizontal;
};

class XlsxWorkbook
{
public:
    // Empty (ok() false) when the file is not a readable workbook.
    explicit XlsxWorkbook(const QString &path);
    bool ok() const { return m_ok; }
    QString sheetName() const { return m_sheetName; }
    // "A1" -> the cell; absent cells are not in the map.
    const QMap<QString, XlsxCell> &cells() const { return m_cells; }
    QString text(const QString &ref) const { return m_cells.value(ref).text; }
    double number(const QString &ref) const { return m_cells.value(ref).text.toDouble(); }
    bool has(const QString &ref) const { return m_cells.contains(ref); }
    XlsxStyle style(const QString &ref) const;
    QStringList merges() const { return m_merges; }
    // The width given to each column ("1" -> 12.5), from the sheet's <cols>.
    QMap<int, double> widths() const { return m_widths; }
    QString sheetXml() const { return m_sheetXml; }

private:
    bool m_ok = false;
    QString m_sheetName;
    QString m_sheetXml;
    QMap<QString, XlsxCell> m_cells;
    QStringList m_merges;
    QMap<int, double> m_widths;
    QList<XlsxStyle> m_styles;
};

} // namespace test
