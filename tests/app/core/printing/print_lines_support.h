#pragma once
// Looking into a template's lines by their texts as they read: the marks that set a date or a
// value apart from its label (bidi isolates) are no part of the words.
#include "app/core/printing/models/print_line.h"
#include "app/core/printing/renderers/raster_receipt_renderer.h"

#include <QGlyphRun>
#include <QList>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <span>

namespace printtest {

inline QString read(QString text)
{
    text.remove(QChar(0x2066)).remove(QChar(0x2067)).remove(QChar(0x2068)).remove(QChar(0x2069));
    return text;
}

inline QStringList texts(const QList<PrintLine> &lines)
{
    QStringList out;
    for (const PrintLine &line : lines)
        out << read(line.text);
    return out;
}

// The first line with exactly this text; nullptr when there is none.
inline const PrintLine *find(const QList<PrintLine> &lines, const QString &text)
{
    for (const PrintLine &line : lines) {
        if (read(line.text) == text)
            return &line;
    }
    return nullptr;
}

// Where the renderer draws the character at `index` of a laid-out line: the left edge of its
// glyphs, in dots from the line's left.
inline double drawnAt(const RasterReceiptRenderer::ProcessedLine &line, qsizetype index)
{
    double x = std::numeric_limits<double>::max();
    for (int i = 0; i < line.wrappedLines; ++i) {
        for (const QGlyphRun &run : line.text->lineAt(i).glyphRuns(int(index), 1)) {
            for (const QPointF &at : run.positions())
                x = std::min(x, at.x());
        }
    }
    return x;
}

// In the first line of a document that holds `line`, the last `left` is drawn left of the last
// `right`.
struct DrawnOrder {
    const char *line;
    const char *left;
    const char *right;
};

// Each order holds in every document that has its line, and at least one document has it.
inline void expectDrawnInOrder(std::span<const QList<PrintLine>> documents, std::span<const DrawnOrder> orders)
{
    QList<RasterReceiptRenderer::Layout> layouts;
    for (const QList<PrintLine> &lines : documents) {
        layouts << RasterReceiptRenderer().layOut(lines, 80);
        // For looking at: the paper beside the screenshots.
        if (const QString shots = qEnvironmentVariable("QALVORIN_SCREENSHOTS"); !shots.isEmpty())
            RasterReceiptRenderer().paint(layouts.last())
                .save(QStringLiteral("%1/paper_%2_%3.png")
                          .arg(shots, QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                          .arg(layouts.size()));
    }
    for (const DrawnOrder &order : orders) {
        int seen = 0;
        const QString marker = QString::fromUtf8(order.line);
        for (const RasterReceiptRenderer::Layout &layout : layouts) {
            const auto line = std::find_if(layout.lines.cbegin(), layout.lines.cend(), [&](const RasterReceiptRenderer::ProcessedLine &l) {
                return l.text && read(l.line->text).contains(marker);
            });
            if (line == layout.lines.cend())
                continue;
            ++seen;
            SCOPED_TRACE(read(line->line->text).toStdString());
            const qsizetype left = line->line->text.lastIndexOf(QString::fromUtf8(order.left));
            const qsizetype right = line->line->text.lastIndexOf(QString::fromUtf8(order.right));
            ASSERT_GE(left, 0);
            ASSERT_GE(right, 0);
            EXPECT_LT(drawnAt(*line, left), drawnAt(*line, right)) << order.left << " is not drawn left of " << order.right;
        }
        EXPECT_GT(seen, 0) << "no line holds " << order.line;
    }
}

} // namespace printtest
