#pragma once
// A print service aimed at a loopback printer, in virtual time.
#include "app/core/printing/transport/printer_connector.h"
#include "app/core/printing/transport/raw_spooler.h"
#include "app/core/printing/transport/usb_printer_port.h"
#include "app/core/services/kot_printing_service.h"
#include "support/loopback_printer.h"
#include "support/test_env.h"

#include <QDeadlineTimer>
#include <QRect>
#include <utility>
#include <gtest/gtest.h>

inline QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// The feed before the cut at the end of a raster job; -1 when the job does not end so.
inline int feedBeforeCut(const QByteArray &bytes)
{
    const QByteArray cut = QByteArray(5, '\n') + hex("1d5630");
    if (!bytes.endsWith(cut) || bytes.size() < cut.size() + 3)
        return -1;
    const QByteArray feed = bytes.mid(bytes.size() - cut.size() - 3, 3);
    return feed.startsWith(hex("1b64")) ? uchar(feed[2]) : -1;
}

// The one-bit picture a bit image encodes: width from its header, one row per dot row.
inline QImage decodeBands(const QByteArray &bytes, int *bandCount = nullptr)
{
    const QByteArray start = hex("1b2a21");
    QList<QByteArray> bands;
    int width = 0;
    for (qsizetype at = bytes.indexOf(start); at >= 0; at = bytes.indexOf(start, at + 1)) {
        width = uchar(bytes[at + 3]) + 256 * uchar(bytes[at + 4]);
        bands << bytes.mid(at + 5, 3 * width);
        EXPECT_EQ(bytes[at + 5 + 3 * width], '\n');
        at += 5 + 3 * width;
    }
    if (bandCount)
        *bandCount = int(bands.size());
    QImage picture(width, int(bands.size()) * 24, QImage::Format_Grayscale8);
    picture.fill(255);
    for (int b = 0; b < bands.size(); ++b) {
        for (int x = 0; x < width; ++x) {
            for (int r = 0; r < 24; ++r) {
                if (uchar(bands[b][3 * x + r / 8]) & (0x80 >> (r % 8)))
                    picture.scanLine(b * 24 + r)[x] = 0;
            }
        }
    }
    return picture;
}

// The glyphs printed between the rows `top` and `bottom` (not included) of a decoded picture,
// left to right: each the box of a run of columns with ink, ended by a column without.
inline QList<QRect> glyphsIn(const QImage &picture, int top, int bottom)
{
    QList<QRect> glyphs;
    QRect glyph;
    for (int x = 0; x <= picture.width(); ++x) {
        int first = -1;
        int last = -1;
        for (int y = std::max(0, top); x < picture.width() && y < std::min(bottom, picture.height()); ++y) {
            if (picture.pixelColor(x, y).lightness() < 128) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        if (first >= 0)
            glyph = glyph.united(QRect(x, first, 1, last - first + 1));
        else if (!glyph.isNull())
            glyphs << std::exchange(glyph, QRect());
    }
    return glyphs;
}

// Whether the glyph is a minus: a short stroke, wider than it is tall, far lower than `digit`.
inline bool isMinus(const QRect &glyph, const QRect &digit) { return glyph.width() > glyph.height() && glyph.height() * 3 < digit.height(); }

// A spooler with a fixed list of installed printers that records what it is given.
class FakeSpooler : public RawSpooler
{
public:
    struct Job {
        QString printer;
        QByteArray bytes;
    };
    // With `accepts` false every job is refused (and not recorded).
    explicit FakeSpooler(QStringList installed, QList<Job> *jobs, bool accepts = true)
        : m_installed(std::move(installed)), m_jobs(jobs), m_accepts(accepts)
    {
    }
    // A copy: co_return of an lvalue would move the list away.
    QCoro::Task<QStringList> installedPrinters() override { co_return QStringList(m_installed); }
    QCoro::Task<bool> submitRaw(QString printerName, QByteArray bytes, QString) override
    {
        if (!m_accepts)
            co_return false;
        m_jobs->append({printerName, bytes});
        co_return true;
    }

private:
    QStringList m_installed;
    QList<Job> *m_jobs;
    bool m_accepts;
};

class PrintingTest : public ::testing::Test
{
protected:
    ~PrintingTest() override
    {
        PrinterConnector::instance().setSpooler(std::make_unique<CupsRawSpooler>());
        PrinterConnector::instance().setUsb(std::make_unique<UsbPrinterPort>());
    }

    SavedPrinter networkPrinter(int paperSize = 80, const QString &name = QStringLiteral("Front")) const
    {
        return SavedPrinter(QStringLiteral("1"), name, PrinterConnectionType::network, QStringLiteral("127.0.0.1"),
                            printer.port(), paperSize);
    }

    // The spooler printer "WINDOWS:<name>" on a fake spooler that has `installed`.
    SavedPrinter spoolerPrinter(const QString &address, const QStringList &installed, int paperSize = 80, bool accepts = true)
    {
        PrinterConnector::instance().setSpooler(std::make_unique<FakeSpooler>(installed, &spooled, accepts));
        return SavedPrinter(QStringLiteral("2"), QStringLiteral("Kitchen"), PrinterConnectionType::network, address, 9100, paperSize);
    }

    // Moves virtual time on in small steps, while real sockets work, until the task ends.
    template <class T>
    void drive(QCoro::Task<T> &task, qint64 stepMs = 20, int maxSeconds = 20)
    {
        QDeadlineTimer deadline(maxSeconds * 1000);
        while (!task.isReady() && !deadline.hasExpired()) {
            test::processEvents(1);
            time.advance(stepMs);
        }
        EXPECT_TRUE(task.isReady()) << "the print job did not end";
    }

    // The result of a task that does not fail.
    template <class T>
    T finish(QCoro::Task<T> &&task)
    {
        drive(task);
        return test::run(std::move(task));
    }

    // Runs a job that must succeed.
    void finish(QCoro::Task<void> &&task)
    {
        drive(task);
        const std::optional<QString> error = test::run(errorOf(std::move(task)));
        EXPECT_FALSE(error.has_value()) << error.value_or(QString()).toStdString();
    }

    // The failure text of a job that must fail.
    QString failureOf(QCoro::Task<void> &&task)
    {
        drive(task);
        const std::optional<QString> error = test::run(errorOf(std::move(task)));
        EXPECT_TRUE(error.has_value()) << "the job did not fail";
        return error.value_or(QString());
    }

    // A failed task's text; waiting on a failed task directly would never return.
    static QCoro::Task<std::optional<QString>> errorOf(QCoro::Task<void> task)
    {
        try {
            co_await task;
        } catch (const std::exception &e) {
            co_return QString::fromUtf8(e.what());
        }
        co_return std::nullopt;
    }

    test::VirtualTime time;
    test::LoopbackPrinter printer;
    QList<FakeSpooler::Job> spooled;
    KotPrintingService service;
};
