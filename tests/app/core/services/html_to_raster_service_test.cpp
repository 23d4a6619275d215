// HTML to PNG: the conversion's steps and bounds with a scripted page in virtual time, and
// one Arabic receipt through the real browser engine.
#include "app/core/services/html_to_raster_service.h"
#include "app/core/services/web_engine_rasterizer.h"

#include "support/scripted_rasterizer.h"
#include "support/test_env.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using test::PageScript;
using test::ScriptedRasterizer;

// Runs the service on a scripted page instead of a browser. A test sets up the script, starts a
// conversion, then moves the virtual clock to the step it wants to see.
class HtmlToRasterServiceTest : public ::testing::Test
{
protected:
    using Task = QCoro::Task<std::optional<QByteArray>>;

    // Starts the conversion and returns without waiting; the task makes progress when the clock is
    // advanced.
    Task convert(double width = 576) { return service.convertHtmlToImage(QStringLiteral("<p>فاتورة</p>"), width); }
    // Consumes the finished task. No result becomes a null image, whose size matches none of the
    // expected ones.
    static QImage imageOf(Task &&task)
    {
        const std::optional<QByteArray> png = test::run(std::move(task));
        return png ? QImage::fromData(*png, "PNG") : QImage();
    }
    // Events run after the timers have fired, so the work they queued, such as disposing of a
    // page, is done before the next check.
    void advance(qint64 ms)
    {
        time.advance(ms);
        test::processEvents();
    }

    // The clock and the script come before the service, so they outlive it. The rasterizer works
    // on this same script, which is why later changes to it take effect.
    test::VirtualTime time;
    PageScript script;
    HtmlToRasterService service{std::make_unique<ScriptedRasterizer>(script)};
};

// Steps through one conversion to the millisecond: load, settle, measure, resize, settle again,
// take the picture.
TEST_F(HtmlToRasterServiceTest, MeasuresResizesAndTakesThePictureAtPaperWidth)
{
    // A height of 612.4 is rounded up to 613 so that the last line is not cut off, and a height
    // that cannot be read as a number falls back to 1000.
    const struct {
        double width;
        QVariant height;
        qreal pixelRatio;
        QSize expected;
    } cases[] = {
        {576, 1400, 1, {576, 1400}},
        {384, QStringLiteral("612.4"), 1, {384, 613}},
        {576, QStringLiteral("not a number"), 1, {576, 1000}},
        // A screen at twice the pixels still gives a picture as wide as the paper.
        {576, 800, 2, {576, 800}},
    };
    for (const auto &c : cases) {
        // A fresh script also empties the recorded sizes and pages, so index 0 belongs to this
        // round.
        script = PageScript{};
        script.height = c.height;
        script.pixelRatio = c.pixelRatio;
        Task task = convert(c.width);
        // The scripted load takes 50 ms and the settle time is 800 ms, so this stops at 849 ms,
        // one before the page is measured.
        advance(50 + HtmlToRasterService::kSettleMs - 1);
        EXPECT_EQ(script.sizes.size(), 1);  // not measured before 800 ms
        advance(1);
        ASSERT_EQ(script.sizes.size(), 2);
        EXPECT_EQ(script.sizes[1], c.expected);
        advance(HtmlToRasterService::kResizeSettleMs - 1);
        EXPECT_FALSE(task.isReady());
        advance(1);
        ASSERT_TRUE(task.isReady());
        EXPECT_EQ(imageOf(std::move(task)).size(), c.expected);
        // Before the height is known, the page is laid out at paper width and 1000 high.
        EXPECT_EQ(script.sizes[0], QSize(int(c.width), 1000));
        test::processEvents();
        EXPECT_EQ(script.alive, 0);
    }
    // The wrapper: paper width with one decimal, the HTML unchanged inside the container.
    EXPECT_TRUE(script.pages[0].contains(QStringLiteral("width: 576.0px")));
    // The loop leaves the last case's script in place, which is why the width here is 576.
    EXPECT_TRUE(script.pages[0].contains(QStringLiteral("img, table { max-width: 576.0px !important; height: auto !important; }")));
    EXPECT_TRUE(script.pages[0].contains(QStringLiteral("<div id=\"capture-container\"><p>فاتورة</p></div>")));
}

// Three ways to fail, one after the other on the same service. They end at different times, but
// each gives no value, logs its reason and leaves no page alive.
TEST_F(HtmlToRasterServiceTest, LoadErrorsTimeOutsAndFailedCapturesGiveNoneAndDisposeThePage)
{
    test::LogCapture log;
    script.load = PageScript::Load::Fails;
    Task failed = convert();
    advance(50);
    ASSERT_TRUE(failed.isReady());  // at once, not after 15 seconds
    EXPECT_FALSE(test::run(std::move(failed)).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("❌ WebView Error: net::ERR_FAILED")));
    EXPECT_EQ(script.alive, 0);

    script.load = PageScript::Load::Never;
    Task hung = convert();
    // The page never finishes loading, so the time-out alone ends this conversion, and not a
    // millisecond early.
    advance(HtmlToRasterService::kTimeoutMs - 1);
    EXPECT_FALSE(hung.isReady());
    advance(1);
    ASSERT_TRUE(hung.isReady());
    EXPECT_FALSE(test::run(std::move(hung)).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("⏰ HTML to Image timeout (Capture failed)")));
    EXPECT_EQ(script.alive, 0);

    script.load = PageScript::Load::Finishes;
    script.nullShot = true;
    Task blank = convert();
    // Longer than the 50 + 800 + 200 = 1050 ms a conversion takes, so the page has been asked for
    // its picture and has given a null one.
    advance(2000);
    ASSERT_TRUE(blank.isReady());
    EXPECT_FALSE(test::run(std::move(blank)).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("❌ Error during capture process: the page gave no picture")));
    EXPECT_EQ(script.alive, 0);
    EXPECT_EQ(service.activePages(), 0);
}

// The second conversion starts 400 ms into the first, with another width, so a shared page would
// show up as a wrong size or an early disposal.
TEST_F(HtmlToRasterServiceTest, OverlappingConversionsEachKeepTheirOwnPage)
{
    script.height = 1200;
    Task first = convert(576);
    advance(400);
    Task second = convert(384);
    EXPECT_EQ(script.alive, 2);
    // Brings the first to its full 1050 ms. The second is then at 650 ms, and the 400 ms added
    // below bring it to 1050 as well.
    advance(50 + 800 + 200 - 400);
    ASSERT_TRUE(first.isReady());
    EXPECT_EQ(imageOf(std::move(first)).size(), QSize(576, 1200));
    EXPECT_EQ(script.alive, 1);  // the second's page is untouched
    advance(400);
    ASSERT_TRUE(second.isReady());
    EXPECT_EQ(imageOf(std::move(second)).size(), QSize(384, 1200));
    EXPECT_EQ(script.alive, 0);
}

// Closing must finish the waiting task at once with no value, without the clock having to reach
// the time-out.
TEST_F(HtmlToRasterServiceTest, ClosingDisposesTheRunningConversionsPages)
{
    script.load = PageScript::Load::Never;
    Task pending = convert();
    advance(100);
    service.onClose();
    ASSERT_TRUE(pending.isReady());
    EXPECT_FALSE(test::run(std::move(pending)).has_value());
    EXPECT_EQ(script.alive, 0);
    advance(HtmlToRasterService::kTimeoutMs);  // the dropped time-out does nothing
}

// Uses the real engine in real time, without the fixture's virtual clock, and is skipped where the
// engine is not installed.
TEST(HtmlToRasterEngine, AnArabicReceiptBecomesAPngExactly576Wide)
{
    if (!WebEngineRasterizer::engineInstalled())
        GTEST_SKIP() << "the browser engine is not installed here";
    HtmlToRasterService service;
    QString lines;
    for (int i = 1; i <= 30; ++i)
        lines += QStringLiteral("<tr><td>صنف رقم %1</td><td>2</td><td>15.00</td></tr>").arg(i);
    // The image asks for 2000 px, so a result 576 wide shows that the content did not widen the
    // page. Its host name is in a reserved domain that does not resolve, so the picture has to be
    // made without it.
    const QString html = QStringLiteral("<div dir=\"rtl\" style=\"font-family: 'Noto Sans Arabic', sans-serif\">"
                                        "<h2 style=\"text-align:center\">فاتورة ضريبية مبسطة</h2>"
                                        "<table style=\"width:100%\">%1</table>"
                                        "<img src=\"https://example.invalid/tracker.png\" style=\"width:2000px\"></div>")
                             .arg(lines);
    const std::optional<QByteArray> png = test::run(service.convertHtmlToImage(html, 576));
    ASSERT_TRUE(png.has_value());
    const QImage image = QImage::fromData(*png, "PNG");
    EXPECT_EQ(image.width(), 576);
    EXPECT_GT(image.height(), 1000);  // thirty rows grow the page beyond the first view
    // Something was drawn: not every pixel is white.
    bool inked = false;
    // Looks for one pixel darker than mid-grey and stops at the first, since a blank page could
    // have the right size too.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height() && !inked; ++y)
        for (int x = 0; x < grey.width() && !inked; ++x)
            inked = grey.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(inked);
    EXPECT_EQ(service.activePages(), 0);
}

// An origin is scheme, host and port together, so a difference in any one of them is enough to
// refuse a URL.
TEST(ServerOriginGuard, OnlyTheServersOriginAndDataUrls)
{
    // The /api path plays no part in the comparison: /storage/logo.png on the same origin is
    // allowed.
    const ServerOrigin guard(QUrl(QStringLiteral("https://shop.example.com/api")));
    // Port 443 is the https default and host names ignore case, so the second row is the same
    // origin as the first. Port 8443 and plain http are not.
    const struct {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://shop.example.com/storage/logo.png", true},
        {"https://SHOP.example.com:443/x", true},
        {"data:image/png;base64,AAAA", true},
        {"http://shop.example.com/logo.png", false},
        {"https://shop.example.com:8443/x", false},
        {"https://evil.example.com/x", false},
        {"file:///etc/passwd", false},
        {"ftp://shop.example.com/x", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(guard.allows(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
    // Without a server address there is no origin to match, so even an ordinary https URL is
    // refused.
    EXPECT_FALSE(ServerOrigin(QUrl()).allows(QUrl(QStringLiteral("https://shop.example.com/x"))));
}

} // namespace
