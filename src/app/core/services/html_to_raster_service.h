#pragma once
// Turns a receipt the business server rendered in HTML into a PNG exactly as wide as the
// printer's paper (576 or 384 dots), for the raster print road.
//
// Each conversion has a page of its own: it is laid out at W x 1000, measured 800 ms after it
// has loaded, resized to its full height and taken 200 ms later. The whole conversion is
// bounded by 15 seconds; its page is disposed when the picture is taken, when loading
// fails, at the time-out and when the service closes. Nothing is ever thrown: every failure
// gives none.
#include "app/core/services/html_rasterizer.h"
#include "kit/container.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class HtmlToRasterService : public QObject, public kit::Lifecycle
{
    Q_OBJECT
public:
    static constexpr qint64 kTimeoutMs = 15000;
    static constexpr qint64 kSettleMs = 800;
    static constexpr qint64 kResizeSettleMs = 200;
    static constexpr int kInitialHeight = 1000;

    // Without a rasterizer the browser engine's is made at the first conversion.
    explicit HtmlToRasterService(std::unique_ptr<HtmlRasterizer> rasterizer = nullptr, QObject *parent = nullptr);
    ~HtmlToRasterService() override;

    // The PNG of `html` at `width` logical pixels (the image is exactly that many pixels wide,
    // whatever the screen's pixel ratio), or none.
    QCoro::Task<std::optional<QByteArray>> convertHtmlToImage(QString html, double width);

    // Disposes the pages of conversions still running; they give none.
    void onClose() override;

    // The page placed around the receipt's HTML at width W.
    static QString wrapperPage(const QString &html, double width);
    // The height script's value as a number of pixels: 1000 when it is no number.
    static int measuredHeight(const QVariant &value);
    // PNG bytes of `shot` made exactly `width` pixels wide (scaled when the pixel ratio is not 1).
    static QByteArray toPaperWidthPng(const QImage &shot, int width);

    // Pages in use now (tests).
    int activePages() const { return int(m_conversions.size()); }

private:
    struct Conversion;
    static QCoro::Task<void> capture(std::shared_ptr<Conversion> conversion);
    HtmlRasterizer &rasterizer();

    std::unique_ptr<HtmlRasterizer> m_rasterizer;
    QList<std::shared_ptr<Conversion>> m_conversions;
};
