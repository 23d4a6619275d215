// The HTML receipt screen's controller against the loopback server and a loopback printer,
// with the browser engine scripted: its arguments, the cache and the error texts of a load,
// the arrows among the location's sales, and the native-then-picture print.
#include "app/core/printing/renderers/raster_receipt_renderer.h"
#include "app/core/services/html_to_raster_service.h"
#include "app/core/services/kot_printing_service.h"
#include "app/core/services/receipt_cache_service.h"
#include "app/modules/pos/printing/services/receipt_html_service.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/printing/controllers/pos_receipt_html_controller.h"
#include "app/modules/pos/printing/services/receipt_html_presentation.h"
#include "app/routes/app_pages.h"
#include "kit/container.h"
#include "kit/router.h"
#include "support/auth_fixture.h"
#include "support/loopback_printer.h"
#include "support/loopback_server.h"
#include "support/scripted_rasterizer.h"
#include "support/test_env.h"

#include <QRegularExpression>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// Runs the receipt controller with its services over a loopback server, a loopback printer and a
// scripted page engine. opened() loads the location's sales and then the receipt, which comes from
// the cache when an entry exists. printToThermal() first tries a native receipt built from freshly
// fetched data, and turns to a picture of the HTML on screen when that data cannot be had. Tests
// replace a server reply before the call it should affect, then read the outcome from the
// controller, the notices, the log and the printer's jobs.
const QByteArray kReceipt = R"({"success":true,"data":{"html_content":"<h1>فاتورة</h1>","invoice_no":"INV-11","qr_code":"QR-11"}})";
// The order matters: the arrows go by place in this list, where "next" is the entry before the
// current one and "previous" the entry after it.
const QByteArray kSales = R"({"success":true,"data":[{"id":12},{"id":11},{"id":10}]})";
// The amounts agree with each other: 2 x 11.5 = 23, paid by one cash payment of 23, with 20 before
// tax.
const QByteArray kSale = R"({"success":true,"data":{"id":11,"invoice_no":"INV-11","final_total":23,"total_before_tax":20,
    "business":{"name":"متجر النخيل"},
    "sell_lines":[{"product":{"name":"قهوة"},"quantity":2,"unit_price_inc_tax":11.5,"line_total":23}],
    "payment_lines":[{"amount":23,"method":"cash"}]}})";

// Controllers made in one test share the cache, the printer and the page script below, so what one
// stores or prints is seen by the next.
class PosReceiptHtmlControllerTest : public ::testing::Test
{
protected:
    PosReceiptHtmlControllerTest()
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), 200, kSales);
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/11/receipt-html"), 200, kReceipt);
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/11"), 200, kSale);
        // The invoice layout fails in every test, and the native receipt has to print all the
        // same.
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/invoice-layout"), 500, "{}");
    }

    // Builds the controller without starting it, so nothing is requested yet. The arguments pass
    // through read(), so a test can give them as a route would.
    std::unique_ptr<PosReceiptHtmlController> make(const QVariantMap &arguments)
    {
        auto controller = std::make_unique<PosReceiptHtmlController>(PosReceiptHtmlArguments::read(arguments), html, cache, raster,
                                                                     printing, PosSaleRepository());
        return controller;
    }
    // Sale 11 at location 3, its list and receipt loaded.
    std::unique_ptr<PosReceiptHtmlController> opened(qint64 sale = 11)
    {
        // The location is always 3, so the cache entry a test looks for is the one for sale 11 and
        // location 3.
        auto controller = make({{QStringLiteral("sale_id"), sale}, {QStringLiteral("location_id"), 3}});
        test::run(controller->start());
        return controller;
    }
    int requestsTo(const QString &path) const
    {
        int n = 0;
        for (const test::RecordedRequest &r : server.requests())
            n += r.path == path;
        return n;
    }
    // Saves the loopback printer and gives it the cashier role; printing needs both. Calling it
    // again replaces the printer, which is how a test changes the paper width.
    void cashierPrinter(int paperSize = 80)
    {
        PosPrinterStorage storage(env.prefs());
        storage.savePrinters({SavedPrinter(QStringLiteral("p1"), QStringLiteral("Front"), PrinterConnectionType::network,
                                           QStringLiteral("127.0.0.1"), printer.port(), paperSize)});
        storage.setCashierPrinterId(QStringLiteral("p1"));
    }

    // The order of these members matters: the environment takes the server's address, the cache
    // takes the environment's folder, and the rasterizer takes the page script, so each must be
    // declared after what it uses.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    test::NoticeCapture notices;
    test::LoopbackPrinter printer;
    test::PageScript page;
    ReceiptHtmlService html;
    ReceiptCacheService cache{env.dir() + QStringLiteral("/receipts")};
    HtmlToRasterService raster{std::make_unique<test::ScriptedRasterizer>(page)};
    KotPrintingService printing;
};

TEST_F(PosReceiptHtmlControllerTest, ArgumentsReadEitherSpellingTruncatedWithDefaults)
{
    // Numbers lose their fraction (5.9 gives 5, 2.5 gives 2) and absent ids give 0. A sale_id that
    // is the text "5" is passed over in favour of saleId 8. A design of 12 becomes the text "12",
    // while a null one counts as not given.
    const struct {
        QVariantMap arguments;
        qint64 sale;
        qint64 location;
        std::optional<QString> design;
    } cases[] = {
        {{}, 0, 0, std::nullopt},
        {{{"sale_id", 5.9}, {"location_id", 3}}, 5, 3, std::nullopt},
        {{{"saleId", 7}, {"locationId", 2.5}, {"design", "modern"}}, 7, 2, QStringLiteral("modern")},
        {{{"sale_id", "5"}, {"saleId", 8}, {"design", 12}}, 8, 0, QStringLiteral("12")},
        {{{"design", QVariant()}}, 0, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        const PosReceiptHtmlArguments read = PosReceiptHtmlArguments::read(c.arguments);
        EXPECT_EQ(read.saleId, c.sale);
        EXPECT_EQ(read.locationId, c.location);
        EXPECT_EQ(read.design, c.design);
    }
}

// Scripts never run in the receipt, so a code left to one shows as its payload: the screen
// shows the code instead, the very picture the paper draws, and every date reads as written
// beside right-to-left text. Scripts, styles and attributes keep the payload as it was.
TEST_F(PosReceiptHtmlControllerTest, TheReceiptShowsTheCodeThePaperDrawsAndItsDatesAsWritten)
{
    // The payload stands in three places in the page below: an attribute, the visible text of a
    // div, and a script. Only the visible one may be replaced, hence the two that are counted
    // later.
    const QString payload = QStringLiteral("AQVTYXJhaA==");
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/11/receipt-html"), 200,
              kit::dumpJson({{"success", true},
                             {"data",
                              {{"html_content", R"(<html><head><style>.d{content:"2026-12-16 13:40:48"}</style></head>)"
                                                R"(<body dir="rtl"><p>التاريخ: 2026-12-16 13:40:48</p><p>الوقت 13:40 16/12/2026</p>)"
                                                R"(<div id="qr" data-qr="AQVTYXJhaA=="> AQVTYXJhaA== </div>)"
                                                R"(<script>make("AQVTYXJhaA==", "2026-12-16 13:40:48")</script></body></html>)"},
                               {"invoice_no", "INV-11"},
                               {"zatca_qr", kit::toStd(payload)}}}}));
    auto controller = opened();
    const QString shown = controller->htmlContent();
    EXPECT_EQ(shown.count(payload), 2) << "only the attribute and the script keep the payload";
    EXPECT_TRUE(shown.contains(QStringLiteral(R"(data-qr="AQVTYXJhaA==")")));
    // The date inside the script is checked along with the payload, since wrapping it would change
    // a string the script uses.
    EXPECT_TRUE(shown.contains(QStringLiteral(R"(make("AQVTYXJhaA==", "2026-12-16 13:40:48"))")));
    EXPECT_TRUE(shown.contains(QStringLiteral(R"(content:"2026-12-16 13:40:48")")));
    // The visible date is enclosed in U+2066 and U+2069, the Unicode left-to-right isolate and its
    // end, which keep its parts in order inside Arabic text. The escape takes exactly four hex
    // digits, so the 2026 after it is the year.
    EXPECT_TRUE(shown.contains(QStringLiteral("التاريخ: \u20662026-12-16 13:40:48\u2069")));
    // The same holds when the time comes first and the date is written day first; both are
    // enclosed as one run.
    EXPECT_TRUE(shown.contains(QStringLiteral("الوقت \u206613:40 16/12/2026\u2069")));

    // The raw string needs its own delimiter because the pattern contains a bracket followed by a
    // quote. The group captures the base64 text of the picture that took the payload's place, with
    // the spaces around it kept.
    static const QRegularExpression image(QStringLiteral(R"re(<div id="qr"[^>]*> <img [^>]*src="data:image/png;base64,([^"]+)"> </div>)re"));
    const QRegularExpressionMatch drawn = image.match(shown);
    ASSERT_TRUE(drawn.hasMatch()) << shown.toStdString();
    // Decoded back to pixels, so the check is on the picture and not on how the PNG was encoded.
    const QImage code = QImage::fromData(QByteArray::fromBase64(drawn.captured(1).toLatin1()));
    const std::optional<QImage> paper = RasterReceiptRenderer::qrPicture(payload);
    ASSERT_TRUE(paper);
    // Both sides are brought to one pixel format first, since an image read back from PNG may have
    // another format than the one drawn.
    EXPECT_EQ(code.convertToFormat(QImage::Format_RGBA8888), paper->convertToFormat(QImage::Format_RGBA8888));

    // Shown again from the cache, the same; a text that is no code's is left as it is.
    ASSERT_TRUE(test::waitUntil([&] { return test::run(cache.getCachedReceipt(11, 3)).has_value(); }));
    // Equality also shows that a receipt from the cache is not treated twice, with dates enclosed
    // again.
    EXPECT_EQ(opened()->htmlContent(), shown);
    // The code given does not occur in the text, so nothing is replaced.
    EXPECT_EQ(receipt_html::present(QStringLiteral("<p>QR-11</p>"), QStringLiteral("QR-12")), QStringLiteral("<p>QR-11</p>"));
    // With no code at all, a plain quantity must not be taken for a date or a time.
    EXPECT_EQ(receipt_html::present(QStringLiteral("<p>1.5 x 2</p>"), std::nullopt), QStringLiteral("<p>1.5 x 2</p>"));
}

TEST_F(PosReceiptHtmlControllerTest, LoadsFromTheServerThenFromTheCacheAndRetryBypassesIt)
{
    auto first = opened();
    EXPECT_EQ(first->status(), StatusRequest::success);
    EXPECT_EQ(first->htmlContent(), QStringLiteral("<h1>فاتورة</h1>"));
    EXPECT_EQ(first->titleId(), QStringLiteral("INV-11"));
    EXPECT_FALSE(first->loading());
    // The receipt is the last thing asked for, after the sales list, and its request carries the
    // location.
    EXPECT_EQ(server.lastRequest().target, QStringLiteral("/api/pos/v1/sales/11/receipt-html?location_id=3"));
    // The entry is waited for, because the load can be over before it is written, and the next
    // opening depends on it.
    ASSERT_TRUE(test::waitUntil([&] { return test::run(cache.getCachedReceipt(11, 3)).has_value(); }));

    // The same receipt again comes from the cache: no request, and the title shows the sale id.
    auto second = opened();
    EXPECT_EQ(requestsTo(QStringLiteral("/api/pos/v1/sales/11/receipt-html")), 1);
    EXPECT_EQ(second->htmlContent(), QStringLiteral("<h1>فاتورة</h1>"));
    EXPECT_EQ(second->titleId(), QStringLiteral("11"));

    // Retry asks the server and rewrites the entry.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/11/receipt-html"), 200,
              R"({"success":true,"data":{"html_content":"<p>new</p>"}})");
    // The false tells the load to pass over the cache; the entry for this sale exists, so with it
    // allowed no request would go out.
    test::run(second->loadReceipt(false));
    EXPECT_EQ(requestsTo(QStringLiteral("/api/pos/v1/sales/11/receipt-html")), 2);
    EXPECT_EQ(second->titleId(), QString());  // the reply named no invoice: "#" ends the title
    // Waits for the new text and not merely for an entry, since the old one would satisfy that at
    // once.
    ASSERT_TRUE(test::waitUntil([&] { return test::run(cache.getCachedReceipt(11, 3)) == QStringLiteral("<p>new</p>"); }));
}

TEST_F(PosReceiptHtmlControllerTest, AFailedLoadSaysWhyByItsStatus)
{
    // A reply can fail in four ways: data of the wrong type, a refusal by status, a refusal by the
    // success flag, and a server error. Each has its own status, and the key is the text shown for
    // it.
    const struct {
        int status;
        QByteArray body;
        StatusRequest expected;
        const char *key;
    } cases[] = {
        {200, R"({"success":true,"data":"<p/>"})", StatusRequest::serverException, "server_exception"},
        {403, "{}", StatusRequest::forbidden, "error_loading_receipt"},
        {200, R"({"success":false})", StatusRequest::failure, "failed_to_load_receipt"},
        {500, "{}", StatusRequest::serverfailure, "server_error"},
    };
    for (const auto &c : cases) {
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/11/receipt-html"), c.status, c.body);
        // Every case opens the same sale, so a failed load must leave no cache entry, or the next
        // case would be served from it.
        auto controller = opened();
        EXPECT_EQ(controller->status(), c.expected) << c.key;
        EXPECT_TRUE(controller->hasError());
        EXPECT_EQ(controller->errorMessageText(), feedback::translate(QString::fromLatin1(c.key)));
        EXPECT_EQ(controller->htmlContent(), QString());
        EXPECT_FALSE(controller->loading());
    }
}

TEST_F(PosReceiptHtmlControllerTest, AReplyWithoutAReceiptIsNotLoadedShownOrPrinted)
{
    // A working printer is set up so that the print can be refused for the receipt alone and not
    // for a missing printer.
    cashierPrinter(80);
    // Null data, an empty text and a text of white space only all count as no receipt, although
    // each reply reports success.
    for (const QByteArray &body : {QByteArray(R"({"success":true,"data":null})"), QByteArray(R"({"success":true,"data":{"html_content":""}})"),
                                   QByteArray(R"({"success":true,"data":{"html_content":"\n  "}})")}) {
        SCOPED_TRACE(body.constData());
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/11/receipt-html"), 200, body);
        auto controller = opened();
        EXPECT_EQ(controller->status(), StatusRequest::failure);
        EXPECT_EQ(controller->errorMessageText(), feedback::translate(QStringLiteral("failed_to_load_receipt")));
        // Compared after trimming, so white space from the reply does not matter here.
        EXPECT_TRUE(controller->htmlContent().trimmed().isEmpty());
        test::run(controller->printToThermal());
        EXPECT_TRUE(notices.has(Kind::warningSnackbar, feedback::translate(QStringLiteral("warning")),
                                feedback::translate(QStringLiteral("receipt_not_loaded"))));
    }
    // Nothing should happen now, so there is no event to wait for; the pause gives a late cache
    // write or print time to show itself.
    test::processEvents(50);
    EXPECT_FALSE(test::run(cache.getCachedReceipt(11, 3)).has_value());
    EXPECT_TRUE(printer.connections().isEmpty());
    EXPECT_EQ(page.made, 0);

    // Shown from a good reply, then printed while the server answers without the receipt: the
    // native receipt has no data to mirror, and the print falls back to the picture of the
    // receipt on screen.
    test::LogCapture log;
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/11/receipt-html"), 200, kReceipt);
    // No entry was cached by the replies above, so this opening does ask the server and gets the
    // good receipt.
    auto shown = opened();
    ASSERT_EQ(shown->htmlContent(), QStringLiteral("<h1>فاتورة</h1>"));
    // Changed after loading: the receipt stays on screen, while the print's own request for its
    // data comes back empty.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/11/receipt-html"), 200, R"({"success":true,"data":null})");
    test::run(shown->printToThermal());
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ Failed to fetch metadata for native mirror: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Printed to thermal successfully (Raster)")));
    // One page was made in the whole test, and it is the receipt that was on screen, not the empty
    // reply.
    ASSERT_EQ(page.made, 1);
    EXPECT_TRUE(page.pages.first().contains(QStringLiteral("<h1>فاتورة</h1>")));
}

TEST_F(PosReceiptHtmlControllerTest, ArrowsFollowThePlaceAmongTheLocationsSales)
{
    // Sale 12 is first in the list and has no next, 10 is last and has no previous, and 99 is not
    // listed, so it has neither.
    const struct {
        qint64 sale;
        bool previous;
        bool next;
    } cases[] = {{12, true, false}, {11, true, true}, {10, false, true}, {99, false, false}};
    for (const auto &c : cases) {
        // The server has a receipt for sale 11 only, so the other rows show that the arrows do not
        // depend on the receipt having loaded.
        auto controller = opened(c.sale);
        EXPECT_EQ(controller->previousAvailable(), c.previous) << c.sale;
        EXPECT_EQ(controller->nextAvailable(), c.next) << c.sale;
    }
    for (const test::RecordedRequest &r : server.requests())
        if (r.path == QStringLiteral("/api/pos/v1/sales")) {
            // The list is asked for as one page of up to 200 sales of this location.
            EXPECT_EQ(r.query, QStringLiteral("page=1&location_id=3&per_page=200"));
        }

    // A failed list only disables the arrows: the receipt still loads.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), 500, "{}");
    auto controller = opened(11);
    EXPECT_FALSE(controller->previousAvailable());
    EXPECT_FALSE(controller->nextAvailable());
    EXPECT_EQ(controller->status(), StatusRequest::success);
}

TEST_F(PosReceiptHtmlControllerTest, MovingReplacesTheRouteKeepingLocationAndDesign)
{
    // Here the route creates the controller through the container, so moving is tested with the
    // application's own routes and not with make().
    kit::Container &di = kit::Container::instance();
    kit::Router *router = di.put(std::make_unique<kit::Router>(di));
    router->setRoutes(AppPages::routes());
    // The arguments go in with one spelling and are checked below with the other, because moving
    // writes sale_id and location_id.
    const QVariantMap arguments{{QStringLiteral("saleId"), 11}, {QStringLiteral("locationId"), 3}, {QStringLiteral("design"), "modern"}};
    ASSERT_TRUE(router->toNamed(QStringLiteral("/pos/sales/11/receipt-html"), arguments));
    // A QPointer turns null when its object is destroyed, so the check at the end is valid where a
    // plain pointer would dangle.
    QPointer<PosReceiptHtmlController> first = di.find<PosReceiptHtmlController>();
    ASSERT_TRUE(first);
    ASSERT_TRUE(test::waitUntil([&] { return first->status() == StatusRequest::success; }));
    // Asserted because the move below needs a next sale, which is known only once the list has
    // loaded.
    ASSERT_TRUE(first->nextAvailable());

    first->goToNextInvoice();
    // The depth stays at 1 because the route is replaced; had it been pushed, going back would
    // step through every receipt viewed.
    EXPECT_EQ(router->depth(), 1);
    EXPECT_EQ(router->current()->path, QStringLiteral("/pos/sales/12/receipt-html"));
    const QVariantMap moved = router->current()->arguments.toMap();
    EXPECT_EQ(moved.value(QStringLiteral("sale_id")).toLongLong(), 12);
    EXPECT_EQ(moved.value(QStringLiteral("location_id")).toLongLong(), 3);
    EXPECT_EQ(moved.value(QStringLiteral("design")).toString(), QStringLiteral("modern"));
    PosReceiptHtmlController *second = di.find<PosReceiptHtmlController>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->saleId(), 12);
    EXPECT_EQ(second->design(), QStringLiteral("modern"));
    // Gives the event loop a turn, so that the old controller's deletion can be carried out before
    // it is checked.
    test::processEvents();
    EXPECT_FALSE(first);  // the previous screen's controller went with it
}

TEST_F(PosReceiptHtmlControllerTest, PrintRefusalsBeforeAnythingIsSent)
{
    const QString warning = feedback::translate(QStringLiteral("warning"));
    // Never started, so it holds no receipt, and that is the refusal given even though no printer
    // is set up either.
    auto empty = make({{QStringLiteral("sale_id"), 11}});
    test::run(empty->printToThermal());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, warning, feedback::translate(QStringLiteral("receipt_not_loaded"))));
    EXPECT_FALSE(empty->loading());

    auto controller = opened();
    // The receipt is loaded now, so the next refusal is reached: no cashier printer has been
    // chosen.
    test::run(controller->printToThermal());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, warning, QStringLiteral("حدد طابعة الكاشير أولاً من الإعدادات")));
    // A role may name a printer that is no longer saved; this has its own text, unlike having no
    // choice at all.
    PosPrinterStorage(env.prefs()).setCashierPrinterId(QStringLiteral("gone"));
    test::run(controller->printToThermal());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, warning, QStringLiteral("الطابعة المحددة غير موجودة")));
    // A refused print must also leave no busy flag behind, or later presses would be ignored.
    EXPECT_FALSE(controller->loading());
    EXPECT_FALSE(controller->printing());
    EXPECT_TRUE(printer.connections().isEmpty());
}

TEST_F(PosReceiptHtmlControllerTest, PrintsTheNativeReceiptAndFallsBackToThePicture)
{
    // Both ways of printing end in a job at the printer, so the log is what tells which one was
    // taken.
    test::LogCapture log;
    cashierPrinter(80);
    auto controller = opened();
    test::run(controller->printToThermal());
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Printed using High-Fidelity Native Mirror")));
    // The native receipt needs no page engine.
    EXPECT_EQ(page.made, 0);  // no picture was needed
    EXPECT_FALSE(controller->loading());

    // The full sale cannot be fetched: the HTML as a picture, at the 58 mm printer's 384 dots.
    cashierPrinter(58);
    // Only the full sale fails; the receipt's own data is still served, so this is another way to
    // the fallback than an empty receipt reply.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/11"), 500, "{}");
    test::run(controller->printToThermal());
    // Jobs add up over the test, so 2 means one more than before.
    ASSERT_TRUE(printer.waitForJobs(2));
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ Failed to fetch full sale for native mirror: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Printed to thermal successfully (Raster)")));
    ASSERT_EQ(page.made, 1);
    // The page is laid out at the width of the paper, so the picture needs no scaling to fit.
    EXPECT_EQ(page.sizes.first().width(), 384);
    EXPECT_TRUE(page.pages.first().contains(QStringLiteral("<h1>فاتورة</h1>")));

    // The picture cannot be made either: the error, and nothing more is sent.
    page.load = test::PageScript::Load::Fails;
    // The sale still answers 500, so with the picture failing too there is nothing left to send.
    test::run(controller->printToThermal());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, feedback::translate(QStringLiteral("error_title")),
                            QStringLiteral("فشل تحويل الفاتورة لصورة للطباعة")));
    // Still the two connections of the earlier prints: the printer is not contacted until there is
    // something to send.
    EXPECT_EQ(printer.connections().size(), 2);
    EXPECT_FALSE(controller->printing());
}

TEST_F(PosReceiptHtmlControllerTest, ASecondPressWhileAPrintRunsIsIgnored)
{
    cashierPrinter(80);
    // Sends the print down the picture way, so a second run would show both as a second page and
    // as a second connection.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/11"), 500, "{}");
    auto controller = opened();
    // print() starts the work and returns, and the busy flag must already be up, since it is what
    // stops the next press.
    controller->print();
    EXPECT_TRUE(controller->printing());
    controller->print();
    ASSERT_TRUE(printer.waitForJobs(1));
    ASSERT_TRUE(test::waitUntil([&] { return !controller->printing(); }));
    // A second job would come late if at all, so some time is given for it before counting.
    test::processEvents(300);
    EXPECT_EQ(page.made, 1);
    EXPECT_EQ(printer.connections().size(), 1);
    // One request for the sale shows that the second press stopped at once, before it fetched
    // anything.
    EXPECT_EQ(requestsTo(QStringLiteral("/api/pos/v1/sales/11")), 1);
}

} // namespace
