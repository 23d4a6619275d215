#pragma once
// ESC/POS commands for 58 mm and 80 mm thermal printers: styled Latin-1 text lines, rows of
// columns in twelfths of the line, one-bit pictures in 24-dot bands, feeds and the cut.
// The initialise command is never sent; the generator starts from the printer's default
// style (left, not bold, normal size) and sends only the style changes each command needs.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

enum class EscPosPaper { mm58, mm80 };

// What the generator knows of a printer model: its name and code pages. Only the
// "default" profile exists.
struct EscPosProfile {
    QString name;
    QList<QPair<int, QString>> codePages;

    // Fails for an unknown profile name.
    static EscPosProfile load(const QString &name);
};

enum class EscPosAlign { left, center, right };

struct EscPosStyles {
    EscPosAlign align = EscPosAlign::left;
    bool bold = false;
    int width = 1;   // 1 to 8
    int height = 1;  // 1 to 8

    bool operator==(const EscPosStyles &) const = default;
};

struct EscPosColumn {
    QString text;
    int width = 1;  // twelfths of the line
    EscPosStyles styles;
};

class EscPosGenerator
{
public:
    EscPosGenerator(EscPosPaper paper, EscPosProfile profile, int spaceBetweenRows = 5);

    // 80 for paper size 80, 58 for every other.
    static EscPosPaper paperFor(int paperSize) { return paperSize == 80 ? EscPosPaper::mm80 : EscPosPaper::mm58; }

    int dotsPerLine() const { return m_paper == EscPosPaper::mm80 ? 576 : 384; }
    int charsPerLine() const { return m_paper == EscPosPaper::mm80 ? 48 : 32; }

    // ESC $ 0 0, the style change, the text in Latin-1 and LF.
    QByteArray text(const QString &text, const EscPosStyles &styles = {});
    // One default-style text line of `ch` across the paper.
    QByteArray hr(QChar ch = QLatin1Char('-'));
    // Columns whose widths add up to 12; text too long for its column continues in a
    // follow-up row.
    QByteArray row(const QList<EscPosColumn> &columns);
    // The picture as a centred bit image: a dark pixel (luminance below 128) prints a dot.
    QByteArray image(const QImage &picture);
    // ESC d n, for n from 0 to 255; nothing for any other n.
    QByteArray feed(int lines);
    // Five LF, then a full cut.
    QByteArray cut();

    // The text in Latin-1 after the printer-safe replacements; fails on any other character.
    static QByteArray encode(const QString &text);

private:
    QByteArray styleChange(const EscPosStyles &styles);
    QByteArray column(int start, int end, const QString &text, const EscPosStyles &styles);

    EscPosPaper m_paper;
    EscPosProfile m_profile;
    int m_spaceBetweenRows;
    EscPosStyles m_current;
};
