// The full receipt on the raster road: a bilingual receipt from a sale and layout served over
// HTTP reaches the printer as bands that decode to the picture the renderer drew, with its
// log lines.
#include "app/core/localization/my_translation.h"
#include "app/core/printing/renderers/raster_receipt_renderer.h"
#include "app/core/services/printing_fixture.h"
#include "app/data/repositories/pos/pos_sale_repository.h"
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"
#include "app/core/printing/print_lines_support.h"
#include "services/api/pos_api_service.h"
#include "support/loopback_server.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Prints full receipts to a loopback printer, decodes the captured bands back into a picture and
// checks that picture against the template's lines. The first test fetches its sale and layout
// over HTTP and compares the whole picture pixel by pixel; the second parses a sale directly and
// measures the glyphs of a single row. Both rebuild the lines from the same parameters they
// printed with, so the parameters must not change between printing and checking. The Arabic
// translations are installed for the life of the fixture, because the template's labels are looked
// up through them.
class FullReceiptOverHttpTest : public PrintingTest
{
protected:
    FullReceiptOverHttpTest()
    {
        MyTranslation::install(translations);
        translations.setLocale(QStringLiteral("ar"));
    }
    // The destructor body runs before the members are destroyed, so the translations are taken out
    // of use while they still exist.
    ~FullReceiptOverHttpTest() override { MyTranslation::uninstall(translations); }

    kit::Translations translations;
    test::LoopbackServer server;
    // Members are initialised in the order they are declared. The server has to stay above this
    // line, since its address is read here.
    test::AppEnvironment env{server.baseUrl()};
};

TEST_F(FullReceiptOverHttpTest, BilingualReceiptBandsDecodeToTheRenderedPicture)
{
    // The lines add up to the total: 69 for the coffee and 46 for the cake (1.5 x 30.67 is 46.005)
    // make 115, paid as 100 in cash and 15 by card. The location has no tax number, so the VAT
    // number looked for below can come only from the business.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/77"), 200, R"({"success": true, "data": {
        "id": 77, "invoice_no": "INV-2024-0077", "transaction_date": "2024-03-05 10:07:00", "status": "final",
        "payment_status": "paid", "final_total": 115, "total_before_tax": 100, "tax_amount": 15, "discount_amount": 5,
        "business": {"id": 1, "name": "Qalvorin Café", "tax_number_1": "312345678900003"},
        "location": {"id": 3, "name": "فرع العليا - Olaya"},
        "contact": {"id": 4, "name": "عميل تجريبي - Test Customer", "mobile": "0500000000"},
        "res_table": {"id": 2, "name": "T2"}, "service_staff": {"id": 5, "full_name": "سالم"},
        "invoice_note": "بضاعة مباعة لا ترد", "qr_code": "AQ1TZWxsZXICDzMxMjM0NTY3ODkwMDAwMw==",
        "sell_lines": [
          {"product": {"id": 1, "name": "قهوة عربية", "name_en": "Arabic coffee", "sku": "C1", "unit": "كوب"},
           "variation": {"name": "كبير"}, "quantity": 2, "unit_price_inc_tax": 34.5, "line_total": 69},
          {"product": {"id": 2, "name": "كيك", "name_en": "Cake"}, "quantity": 1.5, "unit_price_inc_tax": 30.67, "line_total": 46}],
        "payment_lines": [{"amount": 100, "method": "cash", "note": "نقداً"}, {"amount": 15, "method": "card"}]}})");
    // The flags arrive in mixed forms, a number for show_logo and the text "1" for show_sku; the
    // test checks below that the latter reads as true. The \n in the header and footer is a JSON
    // escape, so both hold two lines.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/invoice-layout"), 200, R"({"success": true, "data": {
        "id": 3, "name": "Olaya", "show_logo": 1, "header_text": "أهلاً وسهلاً\nWelcome",
        "footer_text": "شكراً لزيارتكم\nThank you for visiting", "invoice_layout_settings": {"show_sku": "1"}}})");

    const auto sale = test::run(PosSaleRepository().getSaleDetails(77));
    ASSERT_TRUE(sale.isSuccess());
    const auto layoutReply = test::run(PosApiService::getInvoiceLayout(3));
    ASSERT_TRUE(layoutReply.isSuccess());
    // Must follow the layout call directly, because it looks at the latest request the server saw.
    EXPECT_EQ(server.lastRequest().query, QStringLiteral("location_id=3"));

    HighFidelityReceiptParams params;
    params.sale = sale.value();
    params.layout = PosInvoiceLayoutModel::fromJson(layoutReply.value());
    params.logo = *service.loadAssetImage();
    params.address = QStringLiteral("الرياض - حي العليا");
    params.cashierName = QStringLiteral("أحمد");
    params.templateMode = QStringLiteral("arabic_english");
    EXPECT_TRUE(params.layout->showSku);

    // Opened before printing starts, so that the render line is caught.
    test::LogCapture log;
    finish(printHighFidelityRasterReceipt(service, params, networkPrinter()));
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_TRUE(log.contains(QStringLiteral("[HIGH_FIDELITY][network][127.0.0.1] render start | template=arabic_english")));
    const QByteArray bytes = printer.jobs()[0];
    EXPECT_EQ(feedBeforeCut(bytes), 2);

    // What the renderer draws for the same sale, after the one-bit rule, padded to whole bands.
    const QList<PrintLine> lines = HighFidelityReceiptTemplate::build(params, 80);
    const QImage drawn = KotPrintingService::prepareForThermal(RasterReceiptRenderer().render(lines, 80));
    int bands = 0;
    const QImage decoded = decodeBands(bytes, &bands);
    // The division drops the remainder and one band is added. A height of 1000 gives 42 bands, or
    // 1008 rows; an exact 960 gives 41, the last of them blank.
    EXPECT_EQ(bands, drawn.height() / 24 + 1);
    QImage expected(576, bands * 24, QImage::Format_Grayscale8);
    // White stands for bare paper, so the rows below the drawing compare equal to the padding of
    // the last band.
    expected.fill(255);
    // At one byte per pixel, 576 bytes are one full row of the 80 mm picture.
    for (int y = 0; y < drawn.height(); ++y)
        std::memcpy(expected.scanLine(y), drawn.constScanLine(y), 576);
    ASSERT_EQ(decoded.size(), expected.size());
    EXPECT_TRUE(decoded == expected);
    // A real picture: some of it prints, most of it is paper.
    int dark = 0;
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = 0; x < decoded.width(); ++x)
            dark += decoded.constScanLine(y)[x] == 0 ? 1 : 0;
    // Two blank pictures would also compare equal. The bounds ask for more than 2 % and less than
    // 50 % dark pixels.
    EXPECT_GT(dark, decoded.width() * decoded.height() / 50);
    EXPECT_LT(dark, decoded.width() * decoded.height() / 2);

    // The lines it was drawn from: the server's data in both languages.
    QStringList texts;
    for (const PrintLine &line : lines)
        texts << printtest::read(line.text);
    // These lines cover different parts of the reply: the SKU and variation joined to the name,
    // the English name on a line of its own, the table, the waiter and both languages of the
    // header.
    for (const QString &text : {QStringLiteral("أهلاً وسهلاً"), QStringLiteral("Welcome"), QStringLiteral("فرع العليا - Olaya"),
                                QStringLiteral("Invoice No: INV-2024-0077"), QStringLiteral("[C1] قهوة عربية - كبير"),
                                QStringLiteral("Arabic coffee"), QStringLiteral("Table: T2"), QStringLiteral("Waiter: سالم"),
                                QStringLiteral("VAT No: 312345678900003"), QStringLiteral("Thank you for visiting")})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();
}

TEST_F(FullReceiptOverHttpTest, TheDiscountsMinusIsPrintedBesideItsDigits)
{
    // An Arabic line: the minus of its amount belongs left of the digits, not between them and
    // the label.
    const std::optional<PosSaleModel> sale = PosSaleModel::fromJson(kit::Json::parse(R"({"id": 9, "invoice_no": "INV-9",
        "transaction_date": "2024-03-05 10:07:00", "final_total": 75, "total_before_tax": 69.57, "tax_amount": 10.43,
        "discount_type": "fixed", "discount_amount": 5, "status": "final", "payment_status": "paid",
        "sell_lines": [{"product": {"id": 1, "name": "قهوة"}, "quantity": 2, "unit_price_inc_tax": 40, "line_total": 80}],
        "payment_lines": [{"amount": 75, "method": "cash"}]})"));
    ASSERT_TRUE(sale);
    // The printer keeps the jobs of both rounds, so the count to wait for grows from 1 to 2 and
    // the newest job is the last.
    int jobs = 0;
    for (const int paper : {80, 58}) {
        SCOPED_TRACE(paper);
        HighFidelityReceiptParams params;
        params.sale = *sale;
        finish(printHighFidelityRasterReceipt(service, params, networkPrinter(paper)));
        ASSERT_TRUE(printer.waitForJobs(++jobs));
        const QImage printed = decodeBands(printer.jobs().last());

        // Where the discount row lies on the paper.
        const QList<PrintLine> lines = HighFidelityReceiptTemplate::build(params, paper);
        // Laying out the same lines at the same width gives the pixel rows of the printed picture,
        // so the discount can be found by position without reading the image.
        const RasterReceiptRenderer::Layout layout = RasterReceiptRenderer().layOut(lines, paper);
        const QString label = MyTranslation::tr(QStringLiteral("total_discount"));
        const auto row = std::find_if(layout.lines.cbegin(), layout.lines.cend(),
                                      [&](const RasterReceiptRenderer::ProcessedLine &l) { return l.line->text.startsWith(label); });
        ASSERT_NE(row, layout.lines.cend());
        // The top is rounded down and the bottom up, so that a row starting or ending inside a
        // pixel is not clipped.
        const QList<QRect> glyphs = glyphsIn(printed, int(row->rect.top()), int(std::ceil(row->rect.bottom())));
        // The amount alone gives five glyphs: the minus, 5, the point, 0 and 0. With fewer, the
        // positions read below would mean nothing.
        ASSERT_GE(glyphs.size(), 5);
        // Position 0 is the leftmost glyph. If the minus had moved between the digits and the
        // label, a digit would stand here.
        EXPECT_TRUE(isMinus(glyphs.at(0), glyphs.at(1))) << "the leftmost glyph is " << glyphs.at(0).width() << "x" << glyphs.at(0).height();
        // "5.00": the digits follow it, none of them a stroke.
        EXPECT_FALSE(isMinus(glyphs.at(1), glyphs.at(2)));
    }
}

} // namespace
