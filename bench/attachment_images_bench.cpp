// The composer's photos on their way into the PDF: a 12-megapixel camera JPEG read and shrunk
// to 250 pixels wide (under 250 ms an image), and how long the event loop goes without a turn
// while five of them are processed one after another (under 50 ms: the work is off the loop).
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "bench_main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <qcoro/qcorotask.h>

namespace {

// A 4000 × 3000 JPEG with detail everywhere, as a camera gives it.
QString cameraPhoto(const QTemporaryDir &dir)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y) % 256, (y * 3 + x / 5) % 256, (x ^ y) % 256);
    }
    const QString path = QDir(dir.path()).filePath(QStringLiteral("photo.jpg"));
    image.save(path, "JPEG", 90);
    return path;
}

void BM_ProcessImageForPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString photo = cameraPhoto(dir);
    AttachmentsController controller;
    for (auto _ : state) {
        const AttachmentsController::ProcessedImage image = QCoro::waitFor(controller.processImageForPdf(photo));
        benchmark::DoNotOptimize(image.bytes.size());
    }
}
BENCHMARK(BM_ProcessImageForPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

QCoro::Task<void> processFive(AttachmentsController &controller, QString photo)
{
    for (int i = 0; i < 5; ++i)
        co_await controller.processImageForPdf(photo);
}

// The longest time between two turns of a 1 ms timer while five photos are processed.
void BM_EventLoopGapWhileProcessingFive(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString photo = cameraPhoto(dir);
    AttachmentsController controller;
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        tick.start();
        QCoro::waitFor(processFive(controller, photo));
        longest = std::max(longest, clock.elapsed() - last);
    }
    state.counters["longest_gap_ms"] = double(longest);
}
BENCHMARK(BM_EventLoopGapWhileProcessingFive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Text documents need a GUI application; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarks<QGuiApplication>(argc, argv);
}
