// One sale from the cashier controller to paper: the business server names a cashier printer
// and a kitchen printer (a brand linked to it), the cashier screen's start-up takes them into
// the registry, and the sale prints the full Arabic receipt on the cashier printer, then the
// kitchen ticket on the kitchen printer, each job whole and exactly as the templates draw it.
// The invoice discount the cashier saw is the one on paper.
#include "app/core/functions/number_format.h"
#include "app/core/localization/my_translation.h"
#include "app/core/printing/renderers/raster_receipt_renderer.h"
#include "app/core/printing/templates/kot_ticket_template.h"
#include "app/core/services/kot_printing_service.h"
#include "app/modules/pos/sale/controllers/print/pos_print_documents.h"
#include "app/modules/pos/sale/controllers/print/pos_print_fixture.h"
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"

#include <gtest/gtest.h>

namespace {

// Sells one item through the cashier controller against canned server answers, then compares what
// two network printers received with bytes rebuilt from the same templates. The constructor
// registers the answers first, because the start-up reads the printers and createSale() reads the
// /sales reply. A test then calls startSelling(), fills the cart, sets the payment, creates the
// sale and waits for the jobs. receiptOf() rebuilds the receipt's parameters from the created sale
// and from the layout the controller has cached, so it is of use only after the sale has gone
// through.
class PosSalePrintingFlowTest : public test::PosPrintFixture
{
protected:
    PosSalePrintingFlowTest()
    {
        serveOpenRegister();
        const kit::Json printers = {{"success", true},
                                    {"data",
                                     {{{"id", 1}, {"name", "كاشير"}, {"type", "network"}, {"address", "127.0.0.1"},
                                       {"port", cashierPrinter.port()}, {"paperSize", 80}},
                                      {{"id", 2}, {"name", "مطبخ"}, {"type", "network"}, {"address", "127.0.0.1"},
                                       {"port", kitchenPrinter.port()}, {"paperSize", 80}}}}};
        answer("GET", "/printers", printers);
        // The brand map ties brand 12 to printer 2. The tea sold below carries brand 12, and that
        // is what sends its ticket to the kitchen printer instead of the cashier's.
        answer("GET", "/printers/settings", {{"success", true}, {"data", {{"cashier_printer_id", 1}, {"brand_map", {{"map", {{"12", "2"}}}}}}}});
        answer("GET", "/invoice-layout",
               {{"success", true}, {"data", {{"header_text", "مطعم الواحة"}, {"footer_text", "شكراً لزيارتكم"}, {"show_logo", false}}}});
        // The figures have to agree with the cart the first test fills: 2 x 11.50 is 23, of which
        // 2 x 1.50 is tax, leaving 20 before tax.
        answer("POST", "/sales", kit::Json::parse(R"({"success": true, "data": {
            "id": 77, "invoice_no": "INV-77", "transaction_date": "2026-01-01 09:00:00", "final_total": 23, "tax_amount": 3,
            "total_before_tax": 20, "qr_code": "AQ5NYWluIEJyYW5jaA==",
            "location": {"id": 1, "name": "Main Branch", "tax_number": "300123"},
            "contact": {"id": 1, "name": "Walk-In Customer"},
            "sell_lines": [{"id": 1, "quantity": 2, "unit_price": 10, "unit_price_inc_tax": 11.5, "item_tax": 1.5, "line_total": 23,
                            "product": {"id": 1001, "name": "شاي أخضر"}, "variation": {"id": 1, "name": "DUMMY"}}],
            "payment_lines": [{"id": 1, "method": "cash", "amount": 23}]}})"));
    }

    // The full Arabic receipt the cashier printer gets for `created`.
    HighFidelityReceiptParams receiptOf(const PosSaleModel &created)
    {
        HighFidelityReceiptParams receipt;
        receipt.address = QString();
        receipt.vatNumber = QStringLiteral("300123");
        // Key 1 is the id of the location in the /sales replies. A layout the controller did not
        // fetch leaves nothing useful here, so the first test asserts it before drawing.
        receipt.layout = sale->printing()->invoiceLayoutCache().value(1);
        receipt.qrText = created.qrCode;
        receipt.templateMode = QStringLiteral("arabic");
        receipt.sale = created;
        return receipt;
    }

    test::FrozenNow now; // the kitchen ticket prints the time it is built
};

TEST_F(PosSalePrintingFlowTest, ASalePrintsTheFullReceiptThenTheKitchenTicket)
{
    startSelling();
    // The server sends the id as a number, while the controller hands it out as text.
    ASSERT_EQ(sale->printing()->cashierPrinterId(), "1") << "the start-up took the server's printers";
    ASSERT_EQ(registry().loadBrandPrinterMap().printerIdForBrand(12), QString("2"));

    PosProductModel tea = test::brandProduct(1, 12, QStringLiteral("شاي أخضر"));
    // With 15 % tax the price of 11.50 is 10.00 plus 1.50, the same split as in the served sell
    // line.
    tea.taxRate = 15;
    tea.taxId = 1;
    tea.sellingPriceIncTax = 11.5;
    test::run(sale->cart()->addProductToCart(tea));
    sale->cart()->updateProductQuantity(0, 2);
    // The payment row takes the cart's total at this moment, so it comes after the quantity
    // change; set earlier it would hold 11.50 instead of 23.
    sale->cart()->setPayments({sale->payments()->paymentRowFor("cash", 11, sale->cart()->finalTotal())});
    // The capture must exist before the sale is made, or the printing lines compared below would
    // be missed.
    test::LogCapture log;
    const std::optional<PosSaleModel> created = test::run(sale->createSale());
    ASSERT_TRUE(created);

    // The jobs arrive over a socket, so their bytes are read only after both printers report one.
    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
    const int receiptOut = test::lineOf(log, {"[HIGH_FIDELITY]", "✅ printed"});
    const int ticketStart = test::lineOf(log, {"[KOT_RASTER]", "render start"});
    // A negative position would satisfy the comparison below, so the receipt's line has to be
    // found first.
    ASSERT_GE(receiptOut, 0);
    EXPECT_LT(receiptOut, ticketStart) << "the kitchen ticket starts after the receipt is out";

    // Exactly the documents the templates draw, each whole.
    KotPrintingService service;
    const RasterReceiptRenderer renderer;
    const HighFidelityReceiptParams receipt = receiptOf(*created);
    ASSERT_TRUE(receipt.layout) << "the location's layout was fetched";
    // The same steps as the printing road: build the lines, render them, reduce the picture for
    // thermal paper, encode it. The width of 80 must match the paperSize the server gave for the
    // printer.
    const QByteArray expectedReceipt =
        service.rasterBytes(KotPrintingService::prepareForThermal(renderer.render(HighFidelityReceiptTemplate::build(receipt, 80), 80)), 80, 2);
    ASSERT_EQ(cashierPrinter.jobs().size(), 1);
    EXPECT_TRUE(cashierPrinter.jobs().first() == expectedReceipt) << "the full Arabic receipt, whole";

    // The ticket's item comes from the snapshot the controller kept of the sale, not from the
    // server's reply.
    const PrintSnapshot &snapshot = *sale->printing()->lastPrintSnapshot();
    KitchenTicketDocument ticket;
    ticket.invoiceNo = QStringLiteral("INV-77");
    ticket.items = {pos_print::kitchenTicketItem(*snapshot.items.first())};
    ticket.title = QStringLiteral("طلب مطبخ");
    // The ticket carries the time it is built, so the two byte arrays can be equal only because
    // the fixture's clock is frozen.
    const QByteArray expectedTicket =
        service.rasterBytes(KotPrintingService::prepareForThermal(renderer.render(KotTicketTemplate::build(ticket, 80), 80)), 80, 2);
    ASSERT_EQ(kitchenPrinter.jobs().size(), 1);
    EXPECT_TRUE(kitchenPrinter.jobs().first() == expectedTicket) << "the kitchen ticket, whole";

    // The on-screen receipt's print action prints the same receipt again.
    server.clearRequests();
    test::run(sale->printing()->printCashierReceiptManual(77));
    // The printer still holds the first job, so the reprint is the second one, at index 1.
    ASSERT_TRUE(cashierPrinter.waitForJobs(2, test::kPrintWaitMs));
    EXPECT_TRUE(cashierPrinter.jobs()[1] == expectedReceipt);
    EXPECT_TRUE(requestsTo("GET", "/sales/77").isEmpty()) << "the sale was kept when it was made";
}

// 10 % off three items at 1.65: the figure is 0.495, held as 0.49499999999999994. The cart, the
// payment bar and the printed receipt all read it as 0.50.
TEST_F(PosSalePrintingFlowTest, TheInvoiceDiscountOnPaperIsTheOneOnTheScreen)
{
    // This reply has to stand in for the constructor's /sales answer. Here discount_amount is the
    // rate, not money: 3 x 1.65 is 4.95, 10 % of it prints as 0.50, and 4.45 is left to pay.
    answer("POST", "/sales", kit::Json::parse(R"({"success": true, "data": {
        "id": 78, "invoice_no": "INV-78", "transaction_date": "2026-01-01 09:00:00", "final_total": 4.45, "tax_amount": 0,
        "total_before_tax": 4.95, "discount_type": "percentage", "discount_amount": 10,
        "location": {"id": 1, "name": "Main Branch", "tax_number": "300123"}, "contact": {"id": 1, "name": "Walk-In Customer"},
        "sell_lines": [{"id": 1, "quantity": 3, "unit_price": 1.65, "unit_price_inc_tax": 1.65, "item_tax": 0, "line_total": 4.95,
                        "product": {"id": 1001, "name": "ماء"}, "variation": {"id": 1, "name": "DUMMY"}}],
        "payment_lines": [{"id": 1, "method": "cash", "amount": 4.45}]}})"));
    startSelling();
    PosProductModel water = test::makeProduct(1, 1.65);
    water.name = QStringLiteral("ماء");
    test::run(sale->cart()->addProductToCart(water));
    sale->cart()->updateProductQuantity(0, 3);
    sale->cart()->applyOverallDiscount(QStringLiteral("percentage"), 10);
    // What the cart and the payment bar show.
    const QString onScreen = sale->formatAmount(sale->cart()->invoiceDiscountAmount());
    // Plain two-decimal formatting of 0.49499999999999994 would give 0.49, so this fails if the
    // rounding step is lost. The next check holds the second formatter to the same text.
    EXPECT_EQ(onScreen, QStringLiteral("0.50"));
    EXPECT_EQ(NumberFormat::fixed2(sale->cart()->invoiceDiscountAmount()), onScreen);

    // Set after the discount, so that the cash row covers the reduced total.
    sale->cart()->setPayments({sale->payments()->paymentRowFor("cash", 11, sale->cart()->finalTotal())});
    const std::optional<PosSaleModel> created = test::run(sale->createSale());
    ASSERT_TRUE(created);
    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));

    // These lines serve twice: their text is checked for the discount, and their picture is
    // compared with the printed job. Together the two checks show that the figure read here is the
    // one on paper.
    const QList<PrintLine> lines = HighFidelityReceiptTemplate::build(receiptOf(*created), 80);
    const QString label = MyTranslation::tr(QStringLiteral("total_discount"));
    QStringList discountRows;
    for (const PrintLine &line : lines)
        if (line.text.startsWith(label))
            discountRows << line.text;
    // Comparing whole lists also fails when the discount row is missing or printed twice.
    EXPECT_EQ(discountRows, QStringList{label + QStringLiteral(":  ") + numbers::withSign(QStringLiteral("- "), onScreen)});
    KotPrintingService service;
    const QByteArray printed =
        service.rasterBytes(KotPrintingService::prepareForThermal(RasterReceiptRenderer().render(lines, 80)), 80, 2);
    EXPECT_TRUE(cashierPrinter.jobs().first() == printed) << "the receipt on paper is the one drawn";
}

} // namespace
