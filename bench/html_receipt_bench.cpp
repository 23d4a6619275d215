// The server's HTML receipt on its two roads. To paper: a 40-line Arabic receipt laid out by
// the browser engine (already started) and taken as a PNG 576 pixels wide; the conversion
// waits 1 s by design (800 ms to settle, 200 ms after the resize), and everything beyond
// that ("beyond_waits_ms") should stay under 250 ms. To screen: a cached 50 KB receipt read
// back from the cache, which should take under 2 ms.
#include "bench_main.h"

#include "app/core/services/html_to_raster_service.h"
#include "app/core/services/my_services.h"
#include "app/core/services/receipt_cache_service.h"
#include "app/core/services/web_engine_rasterizer.h"
#include "kit/container.h"
#include "kit/store_paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace {

QString receiptHtml(int lines)
{
    QString rows;
    for (int i = 1; i <= lines; ++i)
        rows += QStringLiteral("<tr><td>قهوة عربية بالهيل رقم %1</td><td>2</td><td>34.50</td><td>69.00</td></tr>").arg(i);
    return QStringLiteral("<div dir=\"rtl\" style=\"font-family: sans-serif; font-size: 22px\">"
                          "<h2 style=\"text-align:center\">مقهى العليا</h2><p>فاتورة ضريبية مبسطة INV-2024-000123</p>"
                          "<table style=\"width:100%\">%1</table><p><b>الإجمالي 2760.00</b></p></div>")
        .arg(rows);
}

void BM_HtmlReceiptToPng(benchmark::State &state)
{
    HtmlToRasterService service;
    const QString html = receiptHtml(40);
    // The engine starts with the first page; that start is not what is measured.
    if (!QCoro::waitFor(service.convertHtmlToImage(html, 576))) {
        state.SkipWithError("the browser engine gave no picture");
        return;
    }
    double beyond = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<QByteArray> png = QCoro::waitFor(service.convertHtmlToImage(html, 576));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        if (!png)
            state.SkipWithError("a conversion gave no picture");
        beyond += ms - double(HtmlToRasterService::kSettleMs + HtmlToRasterService::kResizeSettleMs);
    }
    state.counters["beyond_waits_ms"] = benchmark::Counter(beyond / double(state.iterations()));
}
BENCHMARK(BM_HtmlReceiptToPng)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CachedReceiptHit(benchmark::State &state)
{
    QTemporaryDir dir;
    kit::StorePaths::setDirectory(dir.path());
    QCoro::waitFor(openKeyValueStore());
    kit::Container::instance().put(QCoro::waitFor(MyServices::init()), true);
    const ReceiptCacheService cache(dir.path() + QStringLiteral("/receipts"));
    QString html = receiptHtml(1);
    while (html.toUtf8().size() < 50 * 1024)
        html += receiptHtml(10);
    QCoro::waitFor(cache.cacheReceipt(42, 1, std::nullopt, html));
    for (auto _ : state) {
        const std::optional<QString> hit = QCoro::waitFor(cache.getCachedReceipt(42, 1));
        if (!hit)
            state.SkipWithError("the cache missed");
        benchmark::DoNotOptimize(hit);
    }
    kit::Container::instance().reset();
}
BENCHMARK(BM_CachedReceiptHit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    initializeWebEngine();
    return runBenchmarks<QApplication>(argc, argv);
}
