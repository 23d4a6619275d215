/*
 * Draws the image for a payload carried in the image address. sourceFor() encodes the text, and
 * requestImage() reverses that through payloadOf() and then paints either the decoded picture or a
 * QR code on a transparent square.
 */
#include "app/shared/widgets/qr_image_provider.h"

#include "app/core/functions/qr_code.h"
#include "app/core/printing/renderers/raster_receipt_renderer.h"

#include <QPainter>

namespace {
// Shared by both directions, which must match. This alphabet has no "+" or "/", and the "="
// padding is dropped, so the payload adds no separators to the address.
constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
}

QrImageProvider::QrImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QString QrImageProvider::sourceFor(const QString &payload)
{
    return QStringLiteral("image://qr/") + QString::fromLatin1(payload.toUtf8().toBase64(kEncoding));
}

QString QrImageProvider::payloadOf(const QString &id)
{
    return QString::fromUtf8(QByteArray::fromBase64(id.toLatin1(), kEncoding));
}

QImage QrImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // The image is square, so the requested height is ignored.
    const int side = requestedSize.width() > 0 ? requestedSize.width() : kDefaultSize;
    const QString payload = payloadOf(id);
    QImage image;
    // A payload that is a picture (a code the server drew) is that picture, as on paper.
    if (const std::optional<QImage> picture = RasterReceiptRenderer::decodeBase64Image(payload)) {
        const int quiet = side / 15;
        image = QImage(side, side, QImage::Format_RGBA8888);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // With side 150 the margin is 10, leaving 130: a 200 by 100 picture becomes 130 by 65,
        // drawn at (10, 42).
        const QSize fitted = picture->size().scaled(side - 2 * quiet, side - 2 * quiet, Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted), *picture);
    } else {
        image = qr::draw(payload, side, side / 15, Qt::transparent).value_or(QImage());
    }
    if (size)
        *size = image.size();
    return image;
}
