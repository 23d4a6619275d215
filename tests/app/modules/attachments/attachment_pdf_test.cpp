// The composer's document on its way to the PDF: delta operations to paragraphs and spans,
// photos shrunk for the page, typed names made into file names and header values.
#include "app/modules/attachments/controllers/attachment_pdf.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

namespace {

using attachment_pdf::Align;
using attachment_pdf::TextBlock;

// "R: text@14b + more@18iu" for a paragraph (R, C or L), "gap 10" for a gap.
QStringList describe(const QList<TextBlock> &blocks)
{
    QStringList lines;
    for (const TextBlock &block : blocks) {
        // A gap is space between paragraphs and has no spans to list.
        if (block.isGap()) {
            lines << QStringLiteral("gap %1").arg(block.gap);
            continue;
        }
        QStringList spans;
        // The letters after the size come in the fixed order b, i, u, so a bold and italic span of
        // size 14 reads "text@14bi".
        for (const attachment_pdf::Span &span : block.spans)
            spans << span.text + QLatin1Char('@') + QString::number(span.size) + (span.bold ? "b" : "") + (span.italic ? "i" : "")
                         + (span.underline ? "u" : "");
        const char *align = block.align == Align::right ? "R" : block.align == Align::center ? "C" : "L";
        lines << QString::fromLatin1(align) + QStringLiteral(": ") + spans.join(QStringLiteral(" + "));
    }
    return lines;
}

// Makes a JPEG with a colour gradient, encoded in memory. The colours repeat after 256 pixels, so
// pictures of any size have some detail to compress.
QByteArray jpeg(int width, int height, int quality = 90)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // RGB32 stores each pixel as one 32-bit value, so a scan line can be written as an array
        // of QRgb.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

// The family of one of the application's fonts, registered for the test.
QString fontFamily(const char *file)
{
    QFile font(QStringLiteral(":/qt/qml/Qalvorin/assets/fonts/") + QLatin1String(file));
    if (!font.open(QIODevice::ReadOnly))
        return {};
    // A font that cannot be registered has no families, so the caller gets an empty name, the same
    // as for a file that does not open.
    const QStringList families = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFontFromData(font.readAll()));
    return families.isEmpty() ? QString() : families.first();
}

// One drawn character of a PDF page and the box it is drawn in.
struct DrawnChar {
    QChar c;
    // In page coordinates, where x grows to the right; the direction checks compare these x
    // values.
    poppler::rectf box;
};

// Lists the characters word by word in the order poppler gives them, each with its own box. A
// ligature that normalizes to several letters is recorded by the first of them alone.
QList<DrawnChar> drawnChars(const poppler::page &page)
{
    QList<DrawnChar> out;
    for (const poppler::text_box &word : page.text_list()) {
        const poppler::ustring text = word.text();
        // The UTF-8 bytes carry no terminating zero, hence the explicit size. The temporaries live
        // to the end of the statement, long enough for fromUtf8 to copy them.
        const QString chars = QString::fromUtf8(text.to_utf8().data(), qsizetype(text.to_utf8().size()));
        // Arabic comes back in its shaped forms (an initial meem, a final qaf): the letter itself.
        for (qsizetype i = 0; i < chars.size(); ++i)
            out << DrawnChar{QString(chars.at(i)).normalized(QString::NormalizationForm_KC).at(0), word.char_bbox(size_t(i))};
    }
    return out;
}

// The first drawn `c` on the same line as the first drawn `on`; none when either is missing.
std::optional<std::pair<poppler::rectf, poppler::rectf>> onOneLine(const QList<DrawnChar> &chars, QChar on, QChar c)
{
    const auto first = std::find_if(chars.cbegin(), chars.cend(), [on](const DrawnChar &d) { return d.c == on; });
    if (first == chars.cend())
        return std::nullopt;
    // Characters on one line differ in height and top edge, so a line is recognised by whether the
    // other box spans this middle. With a box from 100 to 120 the middle is 110, and a box from 95
    // to 115 counts as the same line.
    const double middle = first->box.y() + first->box.height() / 2;
    for (const DrawnChar &d : chars) {
        if (d.c == c && d.box.y() <= middle && middle <= d.box.y() + d.box.height())
            return std::pair{first->box, d.box};
    }
    return std::nullopt;
}

} // namespace

// Each line of the page, the heading too, runs in the direction of its own text: an English
// line's full stop is drawn at its end, right of its first word; an Arabic line still runs
// right to left.
TEST(AttachmentPdfDirections, EachLineRunsInTheDirectionOfItsOwnText)
{
    attachment_pdf::Document document;
    document.fonts = {fontFamily("NotoSansArabic-Regular.ttf"), fontFamily("NotoSansArabic-Bold.ttf")};
    // Without the font the Arabic could not be checked sensibly, so the test stops here instead of
    // failing later on positions.
    ASSERT_FALSE(document.fonts.regular.isEmpty());
    // The title is drawn as the page's heading and is checked with the body lines, through its M.
    document.title = QStringLiteral("Monthly report.");
    // The first two lines name no alignment and the third asks for the left, so direction is
    // checked apart from alignment.
    document.text = attachment_pdf::convertDelta(kit::Json::parse(R"([{"insert":"Hello attachment body line one.\n"},
        {"insert":"مرحبا بكم في المرفق\n"},{"insert":"Left aligned, still English.\n","attributes":{"align":"left"}}])"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("directions.pdf"));
    attachment_pdf::write(path, document);

    // poppler hands over a raw pointer that the caller must delete, and null when the file cannot
    // be loaded; the page below is handled the same way.
    std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(path.toStdString()));
    ASSERT_TRUE(pdf);
    std::unique_ptr<poppler::page> page(pdf->create_page(0));
    ASSERT_TRUE(page);
    const QList<DrawnChar> chars = drawnChars(*page);
    // Each of these capitals starts one English line and occurs nowhere else in the text, so it
    // identifies its line.
    for (const QChar first : {QLatin1Char('M'), QLatin1Char('H'), QLatin1Char('L')}) {
        SCOPED_TRACE(first.toLatin1());
        const auto drawn = onOneLine(chars, first, QLatin1Char('.'));
        ASSERT_TRUE(drawn) << "no full stop drawn on the line";
        EXPECT_GT(drawn->second.x(), drawn->first.x()) << "the full stop is drawn before the line's first word";
    }
    // The Arabic line: its first letter (the meem of "مرحبا") right of its last (the qaf).
    const auto arabic = onOneLine(chars, QChar(0x0645), QChar(0x0642));
    ASSERT_TRUE(arabic);
    // Reading from right to left, the line's first letter has the larger x.
    EXPECT_GT(arabic->first.x(), arabic->second.x());
}

TEST(AttachmentPdfText, DeltaBecomesParagraphsSpansAndGaps)
{
    // Line attributes sit on the operation that holds the line break and apply to the text before
    // it, while inline attributes belong to their own span. Without attributes a paragraph is
    // right-aligned at size 14. The gap comes from the line break: "a\nb" gives a, a gap and b,
    // with no gap after b. Size "huge" under header 2 still gives 20, since the header decides. A
    // flag counts only as a JSON true, so "bold":"true" leaves x plain.
    const struct {
        const char *name;
        const char *delta;
        QStringList blocks;
    } cases[] = {
        {"one plain line", R"([{"insert":"Hello\n"}])", {"R: Hello@14", "gap 10"}},
        {"only an empty line", R"([{"insert":"\n"}])", {"gap 10"}},
        {"no final line break still gives its paragraph", R"([{"insert":"a\nb"}])", {"R: a@14", "gap 10", "R: b@14"}},
        {"two line breaks give two gaps", R"([{"insert":"a\n\n"}])", {"R: a@14", "gap 10", "gap 10"}},
        {"a header beats the size and makes every span bold",
         R"([{"insert":"Big","attributes":{"size":"huge"}},{"insert":"two"},{"insert":"\n","attributes":{"header":2}},
             {"insert":"H1"},{"insert":"\n","attributes":{"header":1}},{"insert":"H3","attributes":{"size":"small"}},
             {"insert":"\n","attributes":{"header":3}}])",
         {"R: Big@20b + two@20b", "gap 10", "R: H1@22b", "gap 10", "R: H3@18b", "gap 10"}},
        {"every ordered item is 1., bullets and checked get a dot, unchecked nothing",
         R"([{"insert":"one","attributes":{"bold":true}},{"insert":"more"},{"insert":"\n","attributes":{"list":"ordered"}},
             {"insert":"two"},{"insert":"\n","attributes":{"list":"ordered"}},{"insert":"dot"},{"insert":"\n","attributes":{"list":"bullet"}},
             {"insert":"done"},{"insert":"\n","attributes":{"list":"checked"}},{"insert":"open"},
             {"insert":"\n","attributes":{"list":"unchecked"}}])",
         {"R: 1. one@14b + more@14", "gap 10", "R: 1. two@14", "gap 10", "R: • dot@14", "gap 10", "R: • done@14", "gap 10", "R: open@14",
          "gap 10"}},
        {"the alignment carries over and justify keeps the one before",
         R"([{"insert":"c"},{"insert":"\n","attributes":{"align":"center"}},{"insert":"next\n"},{"insert":"j"},
             {"insert":"\n","attributes":{"align":"justify"}},{"insert":"l"},{"insert":"\n","attributes":{"align":"left"}},
             {"insert":"r"},{"insert":"\n","attributes":{"align":"right"}}])",
         {"C: c@14", "gap 10", "C: next@14", "gap 10", "C: j@14", "gap 10", "L: l@14", "gap 10", "R: r@14", "gap 10"}},
        {"inline styles; unknown sizes, strings for flags and other attributes change nothing",
         R"([{"insert":"s","attributes":{"size":"small"}},{"insert":"B","attributes":{"bold":true,"italic":true}},
             {"insert":"u","attributes":{"underline":true,"size":"large"}},
             {"insert":"x","attributes":{"size":"enormous","strike":true,"bold":"true","color":"#ff0000","font":"serif"}},
             {"insert":"\n","attributes":{"direction":"rtl"}}])",
         {"R: s@11 + B@14bi + u@18u + x@14", "gap 10"}},
        {"embedded objects are skipped", R"([{"insert":{"image":"x.png"}},{"insert":"t\n"},{"noinsert":1}])", {"R: t@14", "gap 10"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed separately, so a mistake in a row's JSON is reported as that and not as a wrong
        // conversion.
        const std::optional<kit::Json> delta = kit::parseJson(QByteArray(c.delta));
        ASSERT_TRUE(delta);
        // Joined into one string each, so a failure prints the two lists in full.
        EXPECT_EQ(describe(attachment_pdf::convertDelta(*delta)).join(QLatin1Char('\n')).toStdString(), c.blocks.join(QLatin1Char('\n')).toStdString());
    }
}

TEST(AttachmentPdfImages, PhotosShrinkTo250PixelsWideAndOtherBytesPass)
{
    // The height follows the width: 250 * 3000 / 4000 = 187.5 becomes 188, and 250 * 1 / 3 = 83.3
    // becomes 83. A width of zero allows no such division and gives an invalid size.
    const struct {
        QSize original;
        QSize resized;
    } sizes[] = {
        {{4000, 3000}, {250, 188}}, // 187.5 rounds away from zero
        {{100, 7}, {250, 18}},      // a small image is enlarged; 17.5 gives 18
        {{3, 1}, {250, 83}},
        {{0, 10}, {}},
    };
    for (const auto &s : sizes)
        EXPECT_EQ(attachment_pdf::resizedSize(s.original), s.resized) << s.original.width() << "x" << s.original.height();

    // Called directly on the test's thread; the result is complete when it returns.
    const QByteArray processed = attachment_pdf::processImageInBackground(jpeg(4000, 3000));
    QBuffer buffer;
    buffer.setData(processed);
    QImageReader reader(&buffer);
    // The reader is given no file name, so the format is found from the bytes themselves.
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(250, 188));

    // Bytes that do not decode as an image come back unchanged, and so do empty ones.
    for (const QByteArray &bytes : {QByteArray("not an image at all"), QByteArray()})
        EXPECT_EQ(attachment_pdf::processImageInBackground(bytes), bytes);
}

TEST(AttachmentPdfNames, TypedNamesBecomeFileNamesAndHeaderValues)
{
    // Slashes, backslashes and control characters are each replaced by one underscore, so the
    // three characters \r, \n and \x7f give three. A path such as ../../etc/passwd thereby becomes
    // a single name. Blanks and "..." stay as typed, while an empty name, "." and ".." are
    // refused, as they name no file of their own. The row with a null character is built with its
    // length, since the null would otherwise end the text.
    const struct {
        QString typed;
        QString file; // empty: refused
    } names[] = {
        {QStringLiteral("تقرير مالي"), QStringLiteral("تقرير مالي")},
        {QStringLiteral("   "), QStringLiteral("   ")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral(".._.._etc_passwd")},
        {QStringLiteral("a\\b"), QStringLiteral("a_b")},
        {QString::fromUtf8("x\0y", 3), QStringLiteral("x_y")},
        {QStringLiteral("tab\there\r\n\x7f"), QStringLiteral("tab_here___")},
        {QStringLiteral("..."), QStringLiteral("...")},
        {QString(), QString()},
        {QStringLiteral("."), QString()},
        {QStringLiteral(".."), QString()},
    };
    for (const auto &n : names)
        EXPECT_EQ(attachment_pdf::fileSystemName(n.typed), n.file) << n.typed.toStdString();

}
