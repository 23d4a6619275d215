/*
 * Reads one worksheet of an .xlsx file into cells, merges, column widths and styles that tests
 * look up by cell reference, such as "B2". The file is a zip of XML parts: the constructor copies
 * four of them into memory, closes the archive, then parses each in one forward pass. Shared
 * strings are parsed before the sheet because its cells refer to them by index. Cells also keep a
 * style index, which style() resolves against the list built from the styles part.
 */
#include "support/xlsx_reader.h"

#include <QXmlStreamReader>
#include <zip.h>

namespace test {

namespace {

// Unpacks one archive entry whole. A missing entry, one that does not open and a short read all
// give an empty array, so callers need only test isEmpty().
QByteArray entry(zip_t *archive, const char *name)
{
    zip_stat_t st;
    if (zip_stat(archive, name, 0, &st) != 0)
        return {};
    zip_file_t *file = zip_fopen(archive, name, 0);
    if (!file)
        return {};
    QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), st.size);
    zip_fclose(file);
    return read == zip_int64_t(st.size) ? bytes : QByteArray();
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString &path)
{
    int error = 0;
    zip_t *archive = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY, &error);
    if (!archive)
        return;
    const QByteArray sheet = entry(archive, "xl/worksheets/sheet1.xml");
    const QByteArray shared = entry(archive, "xl/sharedStrings.xml");
    const QByteArray styles = entry(archive, "xl/styles.xml");
    const QByteArray book = entry(archive, "xl/workbook.xml");
    zip_close(archive);
    // Shared strings may be absent, as in a workbook that writes its text inline; the other three
    // parts are required. Returning here leaves m_ok unset.
    if (sheet.isEmpty() || styles.isEmpty() || book.isEmpty())
        return;
    m_sheetXml = QString::fromUtf8(sheet);

    QStringList strings;
    for (QXmlStreamReader x(shared); !x.atEnd();) {
        x.readNext();
        // Each "si" adds an entry, even an empty one, so list positions match the indexes the
        // cells use. Rich text splits one string into several "t" runs, which are joined: "Ab" and
        // "cd" give "Abcd".
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            strings << QString();
        if (x.isStartElement() && x.name() == QLatin1String("t") && !strings.isEmpty())
            strings.last() += x.readElementText();
    }
    for (QXmlStreamReader x(book); !x.atEnd();) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("sheet")) {
            m_sheetName = x.attributes().value(QLatin1String("name")).toString();
            break;
        }
    }

    // Points into m_cells, where a later insertion could move the cell; it is reassigned right
    // after each insertion, so the old pointer is not used again.
    XlsxCell *current = nullptr;
    for (QXmlStreamReader x(sheet); !x.atEnd();) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("c")) {
            XlsxCell &cell = m_cells[a.value(QLatin1String("r")).toString()];
            cell.type = a.value(QLatin1String("t")).toString();
            // A cell without an "s" attribute gets 0, the first style.
            cell.style = a.value(QLatin1String("s")).toInt();
            current = &cell;
        } else if (x.name() == QLatin1String("v") && current) {
            const QString v = x.readElementText();
            // For type "s" the value is a zero-based index, so 3 means the fourth shared string;
            // an index out of range gives empty text. Other types keep the value as written.
            current->text = current->type == QLatin1String("s") ? strings.value(v.toInt()) : v;
        } else if (x.name() == QLatin1String("t") && current) {
            // Inline text, appended because it too may come in several runs.
            current->text += x.readElementText();
        } else if (x.name() == QLatin1String("mergeCell")) {
            m_merges << a.value(QLatin1String("ref")).toString();
        } else if (x.name() == QLatin1String("col")) {
            const int min = a.value(QLatin1String("min")).toInt();
            const int max = a.value(QLatin1String("max")).toInt();
            // One "col" element covers an inclusive range: min 2, max 4 and width 12.5 give
            // columns 2, 3 and 4 that width.
            for (int c = min; c <= max; ++c)
                m_widths[c] = a.value(QLatin1String("width")).toDouble();
        }
    }

    QMap<int, QString> numberFormats{{0, QString()}};
    QList<XlsxStyle> fonts;
    QStringList fills;
    // The section being read. The same element names occur elsewhere in the styles part: "xf" also
    // in cellStyleXfs, "font" and "fill" also in dxfs. Counting those would shift the indexes that
    // cells and formats rely on.
    enum { none, inFonts, inFills, inCellXfs } part = none;
    for (QXmlStreamReader x(styles); !x.atEnd();) {
        x.readNext();
        if (x.isEndElement() && (x.name() == QLatin1String("fonts") || x.name() == QLatin1String("fills") || x.name() == QLatin1String("cellXfs")))
            part = none;
        if (!x.isStartElement())
            continue;
        const auto a = x.attributes();
        const auto n = x.name();
        if (n == QLatin1String("numFmt"))
            numberFormats[a.value(QLatin1String("numFmtId")).toInt()] = a.value(QLatin1String("formatCode")).toString();
        else if (n == QLatin1String("fonts"))
            part = inFonts;
        else if (n == QLatin1String("fills"))
            part = inFills;
        else if (n == QLatin1String("cellXfs"))
            part = inCellXfs;
        else if (part == inFonts && n == QLatin1String("font"))
            fonts << XlsxStyle{};
        else if (part == inFonts && n == QLatin1String("b"))
            fonts.last().bold = true;
        else if (part == inFonts && n == QLatin1String("sz"))
            fonts.last().fontSize = a.value(QLatin1String("val")).toDouble();
        else if (part == inFonts && n == QLatin1String("color"))
            fonts.last().fontColour = a.value(QLatin1String("rgb")).toString();
        else if (part == inFills && n == QLatin1String("fill"))
            fills << QString();
        else if (part == inFills && n == QLatin1String("fgColor"))
            fills.last() = a.value(QLatin1String("rgb")).toString();
        else if (part == inCellXfs && n == QLatin1String("xf")) {
            // Starts from a copy of the font's bold, size and colour, then adds the rest. This
            // works in one pass because number formats, fonts and fills stand before cellXfs in
            // the part.
            XlsxStyle s = fonts.value(a.value(QLatin1String("fontId")).toInt());
            s.fill = fills.value(a.value(QLatin1String("fillId")).toInt());
            const int numFmt = a.value(QLatin1String("numFmtId")).toInt();
            // Built-in formats are used by id without being declared in the file, so 4 gets its
            // code here unless the file declares one; other undeclared ids give an empty format.
            s.numberFormat = numberFormats.value(numFmt, numFmt == 4 ? QStringLiteral("#,##0.00") : QString());
            m_styles << s;
        } else if (part == inCellXfs && n == QLatin1String("alignment") && !m_styles.isEmpty()) {
            // "alignment" is a child of "xf", so it belongs to the style appended last.
            m_styles.last().horizontal = a.value(QLatin1String("horizontal")).toString();
        }
    }
    m_ok = true;
}

// An unknown reference is looked up as a default-constructed cell, and a style index out of range
// gives a default style.
XlsxStyle XlsxWorkbook::style(const QString &ref) const { return m_styles.value(m_cells.value(ref).style); }

} // namespace test
