#pragma once
// The composed attachment as a PDF: the editor's delta operations turned into paragraphs of
// styled spans, the photos shrunk for the page, and the A4 document (each line in the direction
// of its own text) that shows
// them under the title repeated on every page.
#include "kit/json.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

class QPagedPaintDevice;

namespace attachment_pdf {

// One run of text of a paragraph, as it is drawn.
struct Span {
    QString text;
    double size = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Span &) const = default;
};

enum class Align { right, center, left };

// A paragraph of spans placed by its alignment, or empty space of `gap` points.
struct TextBlock {
    QList<Span> spans; // empty for a gap
    Align align = Align::right;
    double gap = 0;
    bool isGap() const { return spans.isEmpty(); }
    bool operator==(const TextBlock &) const = default;
};

// The span of `text` with the inline and line attributes of `attributes`: size, weight,
// style, underline, and the list mark in front of the text.
Span buildTextSpan(const QString &text, const kit::Json &attributes);

// The delta's text operations as paragraphs and gaps, in order: every line break closes a
// paragraph (when the line has text) followed by a 10-point gap; the alignment carries over
// from one line to the next until an operation sets another. Embedded objects are skipped.
QList<TextBlock> convertDelta(const kit::Json &operations);

// The size a photo is shrunk to: 250 pixels wide, the height kept in proportion (rounded
// half away from zero).
QSize resizedSize(QSize original);
// Decodes the bytes, shrinks them to resizedSize and encodes them as JPEG at quality 85; bytes
// that do not decode come back unchanged. Safe to run on any thread.
QByteArray processImageInBackground(const QByteArray &bytes);

// The font families the document is drawn with; empty when the face is not loaded.
struct Fonts {
    QString regular;
    QString bold;
};

struct Document {
    QString title;            // the heading of every page; "مستند بدون عنوان" when empty
    QList<TextBlock> text;
    QList<QByteArray> images; // encoded images, in page order
    Fonts fonts;
};

// The A4 page in points.
QSizeF pageSizePoints();
// Paints the document on `device`, whose page is A4 with no margins, and gives the number of
// pages. An image that cannot be read is left out (logged); throws std::runtime_error when
// the device cannot be painted on.
int paint(QPagedPaintDevice *device, const Document &document);
// Writes the document to `path`, replacing a file of that name. Throws std::runtime_error.
void write(const QString &path, const Document &document);

// The typed name as a file name: "/", "\", NUL and the other control characters become "_".
// Empty when the name cannot be one (empty, "." or "..").
QString fileSystemName(const QString &typed);

} // namespace attachment_pdf
