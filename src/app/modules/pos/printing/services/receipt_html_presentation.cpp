#include "app/modules/pos/printing/services/receipt_html_presentation.h"

#include "app/core/functions/bidi_text.h"
#include "app/core/printing/renderers/raster_receipt_renderer.h"

#include <QBuffer>
#include <QRegularExpression>

namespace receipt_html {

namespace {

// The on-screen size of the code, in CSS pixels.
constexpr int kQrCssSize = 150;

// A date, year or day first, with its time after it or before it (either may carry seconds and
// a 12-hour mark); a date alone is one run already.
const QRegularExpression &dateTimePattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"((?<![\w/.:-])(?:)"
        R"((?:\d{4}[-/.]\d{1,2}[-/.]\d{1,2}|\d{1,2}[-/.]\d{1,2}[-/.]\d{4})(?:(?:\s|&nbsp;|T)+\d{1,2}:\d{2}(?::\d{2})?(?:\s*[AaPp][Mm])?)?)"
        R"(|\d{1,2}:\d{2}(?::\d{2})?(?:\s*[AaPp][Mm])?(?:\s|&nbsp;)+(?:\d{4}[-/.]\d{1,2}[-/.]\d{1,2}|\d{1,2}[-/.]\d{1,2}[-/.]\d{4}))"
        R"()(?![\w/.:-]))"));
    return pattern;
}

QString isolateDatesIn(const QString &text)
{
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = dateTimePattern().globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.mid(from, m.capturedStart() - from) + bidi::leftToRight(m.captured());
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// The dates of the text isolated; what is isolated already (a receipt shown before) stays.
QString isolateDates(const QString &text)
{
    QString out;
    qsizetype from = 0;
    for (qsizetype open = 0; open < text.size(); ++open) {
        const char16_t c = text.at(open).unicode();
        if (c < 0x2066 || c > 0x2068)
            continue;
        qsizetype close = text.indexOf(bidi::kPopIsolate, open);
        close = close < 0 ? text.size() : close + 1;
        out += isolateDatesIn(text.mid(from, open - from)) + text.mid(open, close - open);
        from = close;
        open = close - 1;
    }
    return out + isolateDatesIn(text.mid(from));
}

// The payload as it is written in HTML text.
QString escaped(const QString &text) { return text.toHtmlEscaped(); }

// A run of text between tags: the payload's occurrences become the code, the rest has its
// dates isolated.
QString presentText(const QString &text, const QString &payload, const QString &image)
{
    if (payload.isEmpty() || image.isEmpty())
        return isolateDates(text);
    QString out;
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(payload); at >= 0; at = text.indexOf(payload, from)) {
        out += isolateDates(text.mid(from, at - from)) + image;
        from = at + payload.size();
    }
    return out + isolateDates(text.mid(from));
}

} // namespace

QString qrImageTag(const QString &payload)
{
    const std::optional<QImage> code = RasterReceiptRenderer::qrPicture(payload);
    if (!code)
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!code->save(&buffer, "PNG"))
        return {};
    return QStringLiteral(R"(<img class="receipt-qr" alt="QR" width="%1" height="%1" style="width:%1px;height:%1px" src="data:image/png;base64,%2">)")
        .arg(kQrCssSize)
        .arg(QString::fromLatin1(png.toBase64()));
}

QString present(const QString &html, const std::optional<QString> &qrPayload)
{
    const QString payload = qrPayload ? escaped(qrPayload->trimmed()) : QString();
    // Drawn only when the text shows the payload.
    const QString image = !payload.isEmpty() && html.contains(payload) ? qrImageTag(qrPayload->trimmed()) : QString();
    static const QRegularExpression rawTextElement(QStringLiteral(R"(^<\s*(script|style|textarea|title)\b)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QString out;
    out.reserve(html.size() + image.size());
    qsizetype i = 0;
    while (i < html.size()) {
        if (html.at(i) != QLatin1Char('<')) {
            qsizetype next = html.indexOf(QLatin1Char('<'), i);
            if (next < 0)
                next = html.size();
            out += presentText(html.mid(i, next - i), payload, image);
            i = next;
            continue;
        }
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QStringLiteral("-->"), i + 4);
            const qsizetype stop = end < 0 ? html.size() : end + 3;
            out += html.mid(i, stop - i);
            i = stop;
            continue;
        }
        const qsizetype end = html.indexOf(QLatin1Char('>'), i);
        if (end < 0) {
            out += html.mid(i);
            break;
        }
        const QString tag = html.mid(i, end - i + 1);
        out += tag;
        i = end + 1;
        // The text of a script or a style is no text of the page: kept as it is, to its end tag.
        if (const QRegularExpressionMatch raw = rawTextElement.match(tag); raw.hasMatch()) {
            qsizetype close = html.indexOf(QStringLiteral("</") + raw.captured(1), i, Qt::CaseInsensitive);
            if (close < 0)
                close = html.size();
            out += html.mid(i, close - i);
            i = close;
        }
    }
    return out;
}

} // namespace receipt_html
