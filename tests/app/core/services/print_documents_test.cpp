// Every document on the raster road, as the printer receives it: the feed before the cut by
// document and printer, the kitchen ticket groups, the log lines, and a bilingual full
// receipt from a sale and layout served over HTTP whose bands decode to the picture the
// renderer drew.
#include "app/core/localization/my_translation.h"
#include "app/data/models/pos/pos_cart_item.h"
#include "app/data/repositories/pos/pos_sale_repository.h"
#include "printing_fixture.h"
#include "services/api/pos_api_service.h"
#include "support/loopback_server.h"

#include <cstring>
#include <memory>

namespace {

class PrintDocumentsTest : public PrintingTest
{
protected:
    PrintDocumentsTest()
    {
        MyTranslation::install(translations);
        translations.setLocale(QStringLiteral("ar"));
    }
    ~PrintDocumentsTest() override { MyTranslation::uninstall(translations); }

    const PosCartItem *item(const QString &name, double quantity)
    {
        PosProductModel product;
        product.name = name;
        m_items.push_back(std::make_unique<PosCartItem>(product, 10, quantity));
        return m_items.back().get();
    }

    // The feed before the cut at the end of a raster job.
    static int feedBeforeCut(const QByteArray &bytes)
    {
        const QByteArray cut = QByteArray(5, '\n') + hex("1d5630");
        if (!bytes.endsWith(cut) || bytes.size() < cut.size() + 3)
            return -1;
        const QByteArray feed = bytes.mid(bytes.size() - cut.size() - 3, 3);
        return feed.startsWith(hex("1b64")) ? uchar(feed[2]) : -1;
    }

    kit::Translations translations;
    std::vector<std::unique_ptr<PosCartItem>> m_items;
};

TEST_F(PrintDocumentsTest, FeedBeforeTheCutByDocumentAndPrinter)
{
    KotTicketParams ticket;
    ticket.items = {item(QStringLiteral("برجر"), 1)};
    ticket.title = QStringLiteral("طلب مطبخ");
    CashierReceiptParams receipt;
    receipt.items = ticket.items;
    receipt.storeName = QStringLiteral("متجر");
    receipt.invoiceNo = QStringLiteral("INV-1");

    const SavedPrinter spooler = spoolerPrinter(QStringLiteral("WINDOWS:Kitchen"), {QStringLiteral("Kitchen")});
    finish(service.printKotDirectRaster(ticket, spooler));
    finish(service.printCashierRasterReceipt(receipt, spooler));
    ASSERT_EQ(spooled.size(), 2);
    EXPECT_EQ(feedBeforeCut(spooled[0].bytes), 8);
    EXPECT_EQ(feedBeforeCut(spooled[1].bytes), 2);

    finish(service.printKotDirectRaster(ticket, networkPrinter(58)));
    ASSERT_TRUE(printer.waitForJobs(1));
    const QByteArray network = printer.jobs()[0];
    EXPECT_EQ(feedBeforeCut(network), 2);
    EXPECT_TRUE(network.contains(hex("1b2a21") + char(384 & 0xff) + char(384 >> 8)));  // 58 mm: 384 dots
}

TEST_F(PrintDocumentsTest, KitchenGroupsPrintInOrderAndSkipEmptyOnes)
{
    test::LogCapture log;
    KotTicketParams common;
    common.title = QStringLiteral("طلب مطبخ");
    common.receiptTemplate = QStringLiteral("arabic_english");
    finish(service.printKotGroupsRaster({}, common));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.printing.kot: ⚠️ No KOT groups to print")));

    const SavedPrinter bar = spoolerPrinter(QStringLiteral("WINDOWS:Bar"), {QStringLiteral("Bar")});
    finish(service.printKotGroupsRaster({{bar, {}}, {networkPrinter(), {item(QStringLiteral("شاي"), 2)}}}, common));
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_TRUE(spooled.isEmpty());
    const QString tag = QStringLiteral("qalvorin.printing.kot: [KOT_RASTER][network][127.0.0.1][template=arabic_english]");
    EXPECT_EQ(log.count(tag + QStringLiteral(" render start")), 1);
    EXPECT_EQ(log.count(tag + QStringLiteral(" render done")), 1);
    EXPECT_TRUE(log.contains(tag + QStringLiteral(" send bytes len=") + QString::number(printer.jobs()[0].size())));
    EXPECT_TRUE(log.contains(tag + QStringLiteral(" ✅ printed")));

    // The first failure ends the run: the next group is not printed.
    const SavedPrinter missing = spoolerPrinter(QStringLiteral("WINDOWS:Gone"), {});
    EXPECT_EQ(failureOf(service.printKotGroupsRaster({{missing, {item(QStringLiteral("أ"), 1)}}, {networkPrinter(), {item(QStringLiteral("ب"), 1)}}},
                                                     common)),
              QStringLiteral("Windows printer not found: Gone"));
    test::processEvents(50);
    EXPECT_EQ(printer.connections().size(), 1);
}

TEST_F(PrintDocumentsTest, ShiftReportPrintsAsAPicture)
{
    test::LogCapture log;
    QString error;
    const auto details = PosShiftDetailsModel::fromJson(kit::Json::parse(R"({"status": "open", "open_time": "08:00"})"), &error);
    ASSERT_TRUE(details) << error.toStdString();
    finish(service.printShiftReport(networkPrinter(), *details));
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_TRUE(printer.jobs()[0].startsWith(hex("1b61311c2e1b3300")));
    EXPECT_EQ(feedBeforeCut(printer.jobs()[0]), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("[SHIFT_RASTER][network][127.0.0.1] ✅ printed")));
    EXPECT_FALSE(log.contains(QStringLiteral("[SHIFT_RASTER][network][127.0.0.1] send bytes")));
}

class FullReceiptOverHttpTest : public PrintDocumentsTest
{
protected:
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
};

TEST_F(FullReceiptOverHttpTest, BilingualReceiptBandsDecodeToTheRenderedPicture)
{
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
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/invoice-layout"), 200, R"({"success": true, "data": {
        "id": 3, "name": "Olaya", "show_logo": 1, "header_text": "أهلاً وسهلاً\nWelcome",
        "footer_text": "شكراً لزيارتكم\nThank you for visiting", "invoice_layout_settings": {"show_sku": "1"}}})");

    const auto sale = test::run(PosSaleRepository().getSaleDetails(77));
    ASSERT_TRUE(sale.isSuccess());
    const auto layoutReply = test::run(PosApiService::getInvoiceLayout(3));
    ASSERT_TRUE(layoutReply.isSuccess());
    EXPECT_EQ(server.lastRequest().query, QStringLiteral("location_id=3"));

    HighFidelityReceiptParams params;
    params.sale = sale.value();
    params.layout = PosInvoiceLayoutModel::fromJson(layoutReply.value());
    params.logo = *service.loadAssetImage();
    params.address = QStringLiteral("الرياض - حي العليا");
    params.cashierName = QStringLiteral("أحمد");
    params.templateMode = QStringLiteral("arabic_english");
    EXPECT_TRUE(params.layout->showSku);

    test::LogCapture log;
    finish(service.printHighFidelityRasterReceipt(params, networkPrinter()));
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_TRUE(log.contains(QStringLiteral("[HIGH_FIDELITY][network][127.0.0.1] render start | template=arabic_english")));
    const QByteArray bytes = printer.jobs()[0];
    EXPECT_EQ(feedBeforeCut(bytes), 2);

    // What the renderer draws for the same sale, after the one-bit rule, padded to whole bands.
    const QList<PrintLine> lines = HighFidelityReceiptTemplate::build(params, 80);
    const QImage drawn = KotPrintingService::prepareForThermal(RasterReceiptRenderer().render(lines, 80));
    int bands = 0;
    const QImage decoded = decodeBands(bytes, &bands);
    EXPECT_EQ(bands, drawn.height() / 24 + 1);
    QImage expected(576, bands * 24, QImage::Format_Grayscale8);
    expected.fill(255);
    for (int y = 0; y < drawn.height(); ++y)
        std::memcpy(expected.scanLine(y), drawn.constScanLine(y), 576);
    ASSERT_EQ(decoded.size(), expected.size());
    EXPECT_TRUE(decoded == expected);
    // A real picture: some of it prints, most of it is paper.
    int dark = 0;
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = 0; x < decoded.width(); ++x)
            dark += decoded.constScanLine(y)[x] == 0 ? 1 : 0;
    EXPECT_GT(dark, decoded.width() * decoded.height() / 50);
    EXPECT_LT(dark, decoded.width() * decoded.height() / 2);

    // The lines it was drawn from: the server's data in both languages.
    QStringList texts;
    for (const PrintLine &line : lines)
        texts << line.text;
    for (const QString &text : {QStringLiteral("أهلاً وسهلاً"), QStringLiteral("Welcome"), QStringLiteral("فرع العليا - Olaya"),
                                QStringLiteral("Invoice No: INV-2024-0077"), QStringLiteral("[C1] قهوة عربية - كبير"),
                                QStringLiteral("Arabic coffee"), QStringLiteral("Table: T2"), QStringLiteral("Waiter: سالم"),
                                QStringLiteral("VAT No: 312345678900003"), QStringLiteral("Thank you for visiting")})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();
}

} // namespace
