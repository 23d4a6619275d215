#pragma once
// One line (or block) of a raster document: a text, a picture or a QR code, with its style,
// placement and the space left below it. Templates build lists of them; the raster renderer
// draws them.
#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

enum class PrintAlign { left, center, right };

struct PrintTextStyle {
    // Pixel size in printer dots.
    int fontSize = 14;
    // 100 to 900.
    int weight = 400;
    // Line box height as a multiple of the font size; 0 keeps the font's own line height.
    double lineHeight = 0;
    QColor color = Qt::black;
};

struct PrintLine {
    QString text;
    PrintTextStyle style;
    PrintAlign align = PrintAlign::left;
    // Dots of empty space below the line.
    double gapAfter = 0;
    // Limit of wrapped lines; none means no limit.
    std::optional<int> maxLines;
    QString ellipsis = QStringLiteral("…");
    // Drawn instead of the text when set.
    QImage image;
    // Drawn instead of the text when not empty: a base64 picture, else a QR code of the text.
    std::optional<QString> qrData;
    // The base direction of the text; LayoutDirectionAuto: that of its own first letter
    // (left to right when it has none).
    Qt::LayoutDirection textDirection = Qt::LayoutDirectionAuto;
};

// A text line as the templates write them: by default it runs in the direction of its own text,
// so an English line reads left to right on an Arabic receipt and an Arabic one right to left.
inline PrintLine printLine(const QString &text, const PrintTextStyle &style, PrintAlign align, double gapAfter,
                           Qt::LayoutDirection direction = Qt::LayoutDirectionAuto, std::optional<int> maxLines = std::nullopt)
{
    PrintLine line;
    line.text = text;
    line.style = style;
    line.align = align;
    line.gapAfter = gapAfter;
    line.textDirection = direction;
    line.maxLines = maxLines;
    return line;
}
