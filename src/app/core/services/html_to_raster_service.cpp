/*
 * Lays HTML out in an off-screen page of a given width, measures its full height, takes its
 * picture and returns it as PNG bytes. convertHtmlToImage sets up a Conversion, starts the load
 * and then waits on the conversion's latch; loadFinished starts capture, which runs beside it and
 * delivers the picture. The picture, a failure, the time-out and onClose all end in
 * Conversion::complete, where the first outcome wins. The page may vanish at any wait, so capture
 * looks at it again after each one.
 */
#include "app/core/services/html_to_raster_service.h"

#include "app/core/services/web_engine_rasterizer.h"
#include "kit/awaitable.h"
#include "kit/clock.h"
#include "kit/log.h"

#include <QBuffer>
#include <cmath>
#include <stdexcept>

namespace {
Q_LOGGING_CATEGORY(lcHtmlRaster, "qalvorin.printing.html_raster")

// The largest of the page's heights, the capture container's included.
const QString kHeightScript = QStringLiteral(
    "Math.max(document.body.scrollHeight, document.body.offsetHeight,"
    " document.documentElement.clientHeight, document.documentElement.scrollHeight,"
    " document.documentElement.offsetHeight,"
    " (document.getElementById('capture-container') || {offsetHeight: 0}).offsetHeight)");
} // namespace

// One conversion: its page, its one-shot outcome and its time-out. Shared by the waiting
// conversion and its capture step, so whichever ends last frees it.
struct HtmlToRasterService::Conversion {
    // Null once dispose() or onClose() has taken the page away; capture reads that as the sign to
    // stop.
    std::unique_ptr<HtmlRasterPage> page;
    int width = 0;
    // Keeps a second loadFinished from starting a second capture on the same page.
    bool captureStarted = false;
    bool completed = false;
    std::optional<QByteArray> result;
    kit::Latch done;
    // Zero means no timer is pending.
    kit::Clock::TimerId timeout = 0;
    // Receiver of the page's signals. Being declared last it is destroyed first, so the
    // connections are gone before the page is.
    QObject context;

    // The first outcome counts; later ones are dropped.
    void complete(std::optional<QByteArray> outcome)
    {
        if (completed)
            return;
        completed = true;
        result = std::move(outcome);
        // The id is zeroed as it is handed to cancel, so it cannot be cancelled twice.
        if (timeout)
            kit::Clock::instance().cancel(std::exchange(timeout, 0));
        done.open();
    }
    // Later, not now: this may run inside one of the page's own signals.
    void dispose()
    {
        // release() empties the pointer at once, so code that resumes later sees no page, while
        // the object itself lives until the event loop deletes it.
        if (page)
            page.release()->deleteLater();
    }
};

HtmlToRasterService::HtmlToRasterService(std::unique_ptr<HtmlRasterizer> rasterizer, QObject *parent)
    : QObject(parent), m_rasterizer(std::move(rasterizer))
{
}

HtmlToRasterService::~HtmlToRasterService()
{
    // A close that already happened left the list empty, so this second call then does nothing.
    onClose();
}

HtmlRasterizer &HtmlToRasterService::rasterizer()
{
    if (!m_rasterizer)
        m_rasterizer = std::make_unique<WebEngineRasterizer>();
    return *m_rasterizer;
}

void HtmlToRasterService::onClose()
{
    // The list is moved out first: a conversion that resumes and calls removeOne then changes the
    // emptied member and not the list being walked.
    const QList<std::shared_ptr<Conversion>> running = std::exchange(m_conversions, {});
    for (const std::shared_ptr<Conversion> &conversion : running) {
        // Pages go before the engine that made them.
        conversion->page.reset();
        // A capture still asleep holds its own shared pointer; when it wakes it finds no page and
        // returns.
        conversion->complete(std::nullopt);
    }
}

// The width is written with one decimal, so 576 becomes "576.0px". The receipt is joined on after
// arg() has run; put in before it, a "%1" in the receipt's own text would be replaced by the
// width.
QString HtmlToRasterService::wrapperPage(const QString &html, double width)
{
    const QString w = QString::number(width, 'f', 1);
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, maximum-scale=1.0, user-scalable=no\">"
               "<style>"
               "body { margin: 0; padding: 0; width: %1px; background-color: white; overflow-x: hidden;"
               " -webkit-print-color-adjust: exact; }"
               "* { box-sizing: border-box; word-wrap: break-word; max-width: 100%; }"
               "img, table { max-width: %1px !important; height: auto !important; }"
               "</style></head><body><div id=\"capture-container\">")
               .arg(w)
        + html + QStringLiteral("</div></body></html>");
}

int HtmlToRasterService::measuredHeight(const QVariant &value)
{
    // Reading through a string accepts both a number and numeric text. 1234.2 gives 1235, so the
    // last partial row is kept; an invalid value, NaN, infinity or anything below 1 gives
    // kInitialHeight.
    bool ok = false;
    const double height = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(height) || height < 1)
        return kInitialHeight;
    return int(std::ceil(height));
}

QByteArray HtmlToRasterService::toPaperWidthPng(const QImage &shot, int width)
{
    // On a screen with pixel ratio 2 a 576 wide page gives a shot 1152 pixels wide; scaling it to
    // 576 halves the height too, so the proportions stay.
    QImage image = shot;
    if (image.width() != width)
        image = image.scaledToWidth(width, Qt::SmoothTransformation);
    image.setDevicePixelRatio(1);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Thrown inside capture's try block, where it turns into an outcome of none.
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("the picture could not be encoded as PNG");
    return png;
}

QCoro::Task<std::optional<QByteArray>> HtmlToRasterService::convertHtmlToImage(QString html, double width)
{
    std::shared_ptr<Conversion> conversion;
    try {
        conversion = std::make_shared<Conversion>();
        // Rounded to the nearest whole pixel, so 575.6 becomes 576; the page and the final PNG
        // both use this number.
        conversion->width = int(std::lround(width));
        conversion->page = rasterizer().createPage();
        if (!conversion->page)
            throw std::runtime_error("no page could be made");
        // Listed before loading starts, so that onClose can reach it from the first moment.
        m_conversions.append(conversion);
        // The conversion owns the page, and the page's connections own these lambdas; a strong
        // pointer in them would close a ring and nothing would be freed.
        const std::weak_ptr<Conversion> weak = conversion;
        connect(conversion->page.get(), &HtmlRasterPage::loadFinished, &conversion->context, [weak] {
            const std::shared_ptr<Conversion> c = weak.lock();
            if (!c || c->captureStarted || c->completed)
                return;
            c->captureStarted = true;
            // Not awaited: the coroutine goes on by itself and keeps the conversion alive through
            // its own copy of the pointer.
            capture(c);
        });
        connect(conversion->page.get(), &HtmlRasterPage::loadFailed, &conversion->context, [weak](const QString &description) {
            const std::shared_ptr<Conversion> c = weak.lock();
            if (!c || c->completed)
                return;
            KIT_LOG(lcHtmlRaster, QStringLiteral("❌ WebView Error: ") + description);
            c->complete(std::nullopt);
            c->dispose();
        });
        // Scheduled before load(), so the limit covers loading, settling and the picture together.
        conversion->timeout = kit::Clock::instance().schedule(kTimeoutMs, &conversion->context, [weak] {
            const std::shared_ptr<Conversion> c = weak.lock();
            if (!c || c->completed)
                return;
            // This timer is the one firing now, so complete() must not try to cancel it.
            c->timeout = 0;
            KIT_LOG(lcHtmlRaster, QStringLiteral("⏰ HTML to Image timeout (Capture failed)"));
            c->complete(std::nullopt);
            c->dispose();
        });
        // Last of the set-up: a page that reports its end from within load() is already being
        // listened to.
        conversion->page->load(wrapperPage(html, width), QSize(conversion->width, kInitialHeight));
    } catch (...) {
        KIT_LOG(lcHtmlRaster, QStringLiteral("❌ Exception in convertHtmlToImage: ")
                                  + kit::describeException(std::current_exception()));
        // Still null when the allocation itself failed; the page inside may be null as well, which
        // dispose() allows for.
        if (conversion) {
            m_conversions.removeOne(conversion);
            conversion->complete(std::nullopt);
            conversion->dispose();
        }
        co_return std::nullopt;
    }
    co_await conversion->done.wait();
    m_conversions.removeOne(conversion);
    co_return conversion->result;
}

QCoro::Task<void> HtmlToRasterService::capture(std::shared_ptr<Conversion> conversion)
{
    try {
        co_await kit::sleep(kSettleMs);
        // The time-out, a failed load or onClose may have removed the page during the wait, and
        // has then already set the outcome.
        if (!conversion->page)
            co_return;
        const QVariant value = co_await conversion->page->evaluate(kHeightScript);
        if (!conversion->page)
            co_return;
        // The page must be as tall as its content before the picture is taken, since the
        // screenshot shows the page at its present size.
        conversion->page->resize(QSize(conversion->width, measuredHeight(value)));
        co_await kit::sleep(kResizeSettleMs);
        if (!conversion->page)
            co_return;
        const QImage shot = conversion->page->screenshot();
        if (shot.isNull())
            throw std::runtime_error("the page gave no picture");
        // Does nothing if the time-out or a failed load has already decided the outcome.
        conversion->complete(toPaperWidthPng(shot, conversion->width));
    } catch (...) {
        KIT_LOG(lcHtmlRaster, QStringLiteral("❌ Error during capture process: ")
                                  + kit::describeException(std::current_exception()));
        conversion->complete(std::nullopt);
    }
    // Reached after success and after an error alike; the early returns skip it because their page
    // is already gone.
    conversion->dispose();
}
