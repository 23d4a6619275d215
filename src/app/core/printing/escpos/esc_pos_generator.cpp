/*
 * Builds ESC/POS byte strings, which the caller appends and sends. Text and columns are encoded
 * first, then placed with positioned, and get their style from styleChange. That method compares
 * the wanted style with m_current, the style the printer is taken to have after the bytes returned
 * so far. The results must therefore reach the printer in the order of the calls, with none left
 * out.
 */
#include "app/core/printing/escpos/esc_pos_generator.h"

#include "app/core/printing/print_error.h"

#include <cmath>

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;
constexpr char LF = 0x0A;

QByteArray positioned(int x)
{
    QByteArray out;
    out += ESC;
    out += '$';
    out += char(x & 0xFF);
    out += char((x >> 8) & 0xFF);
    return out;
}

} // namespace

EscPosProfile EscPosProfile::load(const QString &name)
{
    if (name != QLatin1String("default"))
        throw PrintError(QStringLiteral("Unknown printer profile: ") + name);
    return EscPosProfile{name, {{0, QStringLiteral("CP437")}, {16, QStringLiteral("CP1252")}}};
}

EscPosGenerator::EscPosGenerator(EscPosPaper paper, EscPosProfile profile, int spaceBetweenRows)
    : m_paper(paper), m_profile(std::move(profile)), m_spaceBetweenRows(spaceBetweenRows)
{
}

// Gives one byte for each UTF-16 unit, which the width sums in column and row rely on.
// Replacements come before the range check, so ’ (U+2019) passes as an apostrophe, while an Arabic
// letter throws and can reach the paper only as a picture through image.
QByteArray EscPosGenerator::encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case 0x2019:  // ’
        case 0x00B4:  // ´
            out += '\'';
            continue;
        case 0x00BB:  // »
            out += '"';
            continue;
        case 0x00A0:  // no-break space
            out += ' ';
            continue;
        case 0x2022:  // •
            out += '.';
            continue;
        default:
            break;
        }
        if (c.unicode() > 0xFF)
            throw PrintError(QStringLiteral("Character \"%1\" (U+%2) cannot be printed in the printer's font")
                                 .arg(QString(c), QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
        out += char(c.unicode());
    }
    return out;
}

QByteArray EscPosGenerator::styleChange(const EscPosStyles &styles)
{
    QByteArray out;
    if (styles.align != m_current.align) {
        out += ESC;
        out += 'a';
        out += styles.align == EscPosAlign::left ? '0' : styles.align == EscPosAlign::center ? '1' : '2';
    }
    if (styles.bold != m_current.bold) {
        out += ESC;
        out += 'E';
        out += char(styles.bold ? 1 : 0);
    }
    if (styles.width != m_current.width || styles.height != m_current.height) {
        out += GS;
        out += '!';
        // Width goes in the high four bits and height in the low four, each less one: double width
        // and double height give 17, or 0x11.
        out += char((styles.width - 1) * 16 + (styles.height - 1));
    }
    // FS . leaves the printer's Kanji mode, in which high bytes would be read in pairs; it is sent
    // even when the style is unchanged.
    out += FS;
    out += '.';
    m_current = styles;
    return out;
}

QByteArray EscPosGenerator::text(const QString &text, const EscPosStyles &styles)
{
    // Encode first, so a character the printer cannot print fails before any state changes.
    const QByteArray encoded = encode(text);
    QByteArray out = positioned(0);
    out += styleChange(styles);
    out += encoded;
    out += LF;
    return out;
}

QByteArray EscPosGenerator::hr(QChar ch)
{
    return text(QString(charsPerLine(), ch));
}

// Places the text between the dots start and end, keeping m_spaceBetweenRows dots free at the
// right end. With the default gap of 5 on 80 mm paper, "10.00" right-aligned between 287 and 575
// is 5 * 12 = 60 dots wide and starts at 575 - 5 - 60 = 510.
QByteArray EscPosGenerator::column(int start, int end, const QString &text, const EscPosStyles &styles)
{
    const double charWidth = double(dotsPerLine()) / charsPerLine() * styles.width;
    const double width = text.size() * charWidth;
    double x = start;
    if (styles.align == EscPosAlign::right)
        x = end - m_spaceBetweenRows - width;
    else if (styles.align == EscPosAlign::center)
        x = start + (end - m_spaceBetweenRows - start) / 2.0 - width / 2;
    if (x < 0)
        x = 0;
    const QByteArray encoded = encode(text);
    QByteArray out = positioned(int(std::lround(x)));
    out += styleChange(styles);
    out += encoded;
    return out;
}

QByteArray EscPosGenerator::row(const QList<EscPosColumn> &columns)
{
    int total = 0;
    for (const EscPosColumn &c : columns) {
        if (c.width < 1 || c.width > 12)
            throw PrintError(QStringLiteral("Column width must be between 1..12"));
        total += c.width;
    }
    if (total != 12)
        throw PrintError(QStringLiteral("Total columns width must be equal to 12"));

    const int dots = dotsPerLine();
    QByteArray out;
    QList<EscPosColumn> next;
    bool continues = false;
    int before = 0;
    for (const EscPosColumn &c : columns) {
        // On 80 mm paper two columns of width 6 span 0 to 287 and 287 to 575, and with the default
        // gap each fits 23 normal characters of 12 dots.
        const int start = before == 0 ? 0 : before * dots / 12 - 1;
        const int end = (before + c.width) * dots / 12 - 1;
        before += c.width;
        const double charWidth = double(dots) / charsPerLine() * c.styles.width;
        const int fits = std::max(0, int(std::floor((end - m_spaceBetweenRows - start) / charWidth)));
        // The remainder keeps its width and style even when its text is empty, so the follow-up
        // row still adds up to 12 and its columns stay in place.
        EscPosColumn rest{QString(), c.width, c.styles};
        QString shown = c.text;
        if (shown.size() > fits) {
            rest.text = shown.mid(fits);
            shown = shown.left(fits);
            continues = true;
        }
        out += column(start, end, shown, c.styles);
        next.append(rest);
    }
    out += LF;
    if (continues)
        out += row(next);
    return out;
}

QByteArray EscPosGenerator::image(const QImage &picture)
{
    const QImage grey = picture.format() == QImage::Format_Grayscale8 ? picture
                                                                       : picture.convertToFormat(QImage::Format_Grayscale8);
    const int width = grey.width();
    const int height = grey.height();
    // A height of 50 gives 3 bands, the last one partly filled; 48 gives 3 as well, the last one
    // blank.
    const int bands = height / 24 + 1;

    QByteArray out;
    out.reserve(16 + bands * (6 + 3 * width));
    out += styleChange(EscPosStyles{EscPosAlign::center, m_current.bold, m_current.width, m_current.height});
    // Line spacing 0 keeps LF from leaving white gaps between the bands; ESC 2 at the end restores
    // the default spacing.
    out += ESC;
    out += '3';
    out += char(0);
    QByteArray band(3 * width, 0);
    for (int b = 0; b < bands; ++b) {
        out += ESC;
        out += '*';
        out += char(33);
        out += char(width & 0xFF);
        out += char((width >> 8) & 0xFF);
        // The loops below only set dots, so those of the previous band must be cleared first.
        band.fill(0);
        char *bytes = band.data();
        for (int r = 0; r < 24; ++r) {
            const int y = b * 24 + r;
            if (y >= height)
                break;
            const uchar *line = grey.constScanLine(y);
            // Each pixel column is three bytes from top to bottom, highest bit first: row 10 of a
            // band is bit 0x20 of the second byte.
            const char bit = char(0x80 >> (r % 8));
            char *column = bytes + r / 8;
            for (int x = 0; x < width; ++x, column += 3) {
                if (line[x] < 128)
                    *column |= bit;
            }
        }
        out += band;
        out += LF;
    }
    out += ESC;
    out += '2';
    return out;
}

QByteArray EscPosGenerator::feed(int lines)
{
    if (lines < 0 || lines > 255)
        return {};
    QByteArray out;
    out += ESC;
    out += 'd';
    out += char(lines);
    return out;
}

QByteArray EscPosGenerator::cut()
{
    // The line feeds move the last printed line past the cutter, which sits beyond the print head.
    QByteArray out(5, LF);
    out += GS;
    out += 'V';
    out += '0';
    return out;
}
