#include "app/core/services/pdf_generator_service.h"
#include "support/test_env.h"

#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

namespace {

// The text of every page, compared the way a reader sees it: extracted Arabic comes in
// presentation forms with direction marks, so it is folded with NFKC and the marks removed.
struct PdfRead {
    int pages = 0;
    QList<QSizeF> sizes;
    QStringList texts;
};

QString folded(QString text)
{
    text = text.normalized(QString::NormalizationForm_KC);
    static const QString marks = QStringLiteral("\u200e\u200f\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069");
    QString out;
    for (const QChar ch : text)
        if (!marks.contains(ch))
            out += ch;
    return out;
}

PdfRead readPdf(const QByteArray &bytes)
{
    PdfRead read;
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(bytes.constData(), int(bytes.size())));
    if (!doc)
        return read;
    read.pages = doc->pages();
    for (int i = 0; i < read.pages; ++i) {
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        const poppler::rectf box = page->page_rect();
        read.sizes << QSizeF(box.width(), box.height());
        const poppler::byte_array utf8 = page->text().to_utf8();
        read.texts << folded(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    }
    return read;
}

// The text rows of the first page as printed, left to right whatever the language, without
// blanks or direction marks: each row the characters whose middles lie on one height.
QStringList visualRows(const QByteArray &bytes)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(bytes.constData(), int(bytes.size())));
    if (!doc || doc->pages() < 1)
        return {};
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    struct Placed {
        QChar c;
        QRectF box;
    };
    QList<Placed> chars;
    for (const poppler::text_box &word : page->text_list()) {
        const poppler::byte_array utf8 = word.text().to_utf8();
        const QString text = folded(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
        // Presentation forms fold into more than one letter: only words of one box per letter
        // can be placed letter by letter, which every Latin word and number is.
        if (text.size() != qsizetype(word.text().size()))
            continue;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const poppler::rectf b = word.char_bbox(size_t(i));
            chars << Placed{text.at(i), QRectF(b.x(), b.y(), b.width(), b.height())};
        }
    }
    std::sort(chars.begin(), chars.end(), [](const Placed &a, const Placed &b) { return a.box.center().y() < b.box.center().y(); });
    QList<QList<Placed>> rows;
    for (const Placed &p : chars) {
        if (rows.isEmpty() || std::abs(p.box.center().y() - rows.last().first().box.center().y()) > p.box.height() / 2)
            rows.append(QList<Placed>());
        rows.last() << p;
    }
    QStringList out;
    for (QList<Placed> &row : rows) {
        std::sort(row.begin(), row.end(), [](const Placed &a, const Placed &b) { return a.box.left() < b.box.left(); });
        QString text;
        for (const Placed &p : row)
            if (!p.c.isSpace())
                text += p.c;
        out << text;
    }
    return out;
}

kit::Json line(const char *name, double quantity, double discount)
{
    return {{"name", name}, {"quantity", quantity}, {"unitPriceExTax", 20.0}, {"unitDiscountAmount", discount}, {"netUnitPriceExTax", 18.0},
            {"unitTaxAmount", 2.7}, {"finalUnitPriceIncTax", 20.7}, {"lineTotal", 41.4}};
}

// Mixed Arabic and Latin runs come out in visual order and with spaces of their own, so texts
// are compared without spaces and mixed lines piece by piece.
QString bare(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }
bool has(const QString &text, const char *fragment) { return bare(text).contains(bare(folded(QString::fromUtf8(fragment)))); }

class PdfTest : public ::testing::Test
{
protected:
    test::VirtualTime time;
};

TEST_F(PdfTest, A4TableRollBlocksAndTheFallbacks)
{
    const kit::Json map = {{"items", {line("Milk", 2, 0)}}, {"subtotal", 36.0}, {"tax", 5.4}, {"grandTotal", 41.4}, {"discount", 0.0}};
    const PdfRead a4 = readPdf(PdfGeneratorService(map, PdfPageFormat::a4()).generateInvoicePdf());
    ASSERT_EQ(a4.pages, 1);
    EXPECT_NEAR(a4.sizes.first().width(), 595.28, 1);
    EXPECT_NEAR(a4.sizes.first().height(), 841.89, 1);
    const QString page = a4.texts.first();
    EXPECT_TRUE(has(page, "Your Company"));
    EXPECT_TRUE(has(page, "فاتورة ضريبية"));
    EXPECT_TRUE(has(page, "تاريخ الفاتورة"));
    EXPECT_TRUE(has(page, "2026"));
    EXPECT_TRUE(has(page, "2.0")) << page.toStdString();
    EXPECT_FALSE(has(page, "2.00 "));
    EXPECT_TRUE(has(page, "الصنف"));
    EXPECT_FALSE(has(page, "الخصم:"));
    EXPECT_TRUE(has(page, "41.40 ريال"));
    EXPECT_TRUE(has(page, "صفحة 1 من 1"));
    EXPECT_TRUE(has(page, "شكراً لتعاملكم معنا"));

    // A4 size with other margins is not A4: the roll layout.
    PdfPageFormat other = PdfPageFormat::a4();
    other.marginLeft = 10;
    const PdfRead roll = readPdf(PdfGeneratorService(map, other).generateInvoicePdf());
    ASSERT_EQ(roll.pages, 1);
    EXPECT_TRUE(has(roll.texts.first(), "2.00"));
    EXPECT_TRUE(has(roll.texts.first(), "قبل الضريبة"));

    const PdfRead narrow = readPdf(PdfGeneratorService(map, PdfPageFormat::roll58()).generateInvoicePdf());
    ASSERT_EQ(narrow.pages, 1);
    EXPECT_NEAR(narrow.sizes.first().width(), 164.41, 1);
    EXPECT_GT(narrow.sizes.first().height(), 150);
}

TEST_F(PdfTest, NoItemsAndTwoA4Pages)
{
    const PdfRead empty = readPdf(PdfGeneratorService(kit::Json::object(), PdfPageFormat::a4()).generateInvoicePdf());
    ASSERT_EQ(empty.pages, 1);
    EXPECT_TRUE(has(empty.texts.first(), "لا توجد أصناف."));

    kit::Json items = kit::Json::array();
    for (int i = 0; i < 25; ++i)
        items.push_back(line("Item", 1, 1));
    const kit::Json map = {{"sellerName", "Qalvorin Shop"}, {"items", items}, {"discount", 3.0}};
    const PdfRead two = readPdf(PdfGeneratorService(map, PdfPageFormat::a4()).generateInvoicePdf());
    ASSERT_EQ(two.pages, 2);
    EXPECT_TRUE(has(two.texts.at(0), "صفحة 1 من 2"));
    EXPECT_TRUE(has(two.texts.at(1), "صفحة 2 من 2"));
    EXPECT_TRUE(has(two.texts.at(1), "Qalvorin Shop"));
    EXPECT_TRUE(has(two.texts.at(1), "الخصم:"));
    EXPECT_TRUE(has(two.texts.at(1), "شكراً لتعاملكم معنا"));
    EXPECT_FALSE(has(two.texts.at(0), "شكراً لتعاملكم معنا"));
}

TEST_F(PdfTest, ADiscountsMinusIsPrintedBesideItsDigits)
{
    // Right to left, the minus belongs left of the digits, not between them and the label.
    const kit::Json map = {{"items", {line("Milk", 2, 1.5)}}, {"subtotal", 36.0}, {"tax", 5.4}, {"grandTotal", 38.4}, {"discount", 3.0}};
    for (const auto &[name, format] : {std::pair{"A4", PdfPageFormat::a4()}, {"80 mm roll", PdfPageFormat::roll80()}}) {
        SCOPED_TRACE(name);
        const QStringList rows = visualRows(PdfGeneratorService(map, format).generateInvoicePdf());
        const QString page = rows.join(QLatin1Char('\n'));
        EXPECT_EQ(rows.filter(QStringLiteral("-3.00")).size(), 1) << page.toStdString();
        EXPECT_TRUE(rows.filter(QStringLiteral("3.00-")).isEmpty()) << page.toStdString();
        if (QLatin1String(name) != QLatin1String("A4")) {
            // The roll's own line of the item's discount.
            EXPECT_EQ(rows.filter(QStringLiteral("-1.50")).size(), 1) << page.toStdString();
        }
    }
}

TEST_F(PdfTest, AWrongKindFails)
{
    for (const kit::Json &map : {kit::Json{{"sellerName", 5}}, kit::Json{{"tax", "5"}}, kit::Json{{"items", {3}}}}) {
        PdfGeneratorService service(map, PdfPageFormat::a4());
        EXPECT_THROW(service.generateInvoicePdf(), std::runtime_error);
    }
}

} // namespace
