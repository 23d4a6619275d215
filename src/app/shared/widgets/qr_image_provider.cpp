#include "app/shared/widgets/qr_image_provider.h"

#include "app/core/functions/qr_code.h"

namespace {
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
    const int side = requestedSize.width() > 0 ? requestedSize.width() : kDefaultSize;
    QImage image = qr::draw(payloadOf(id), side, side / 15, Qt::transparent).value_or(QImage());
    if (size)
        *size = image.size();
    return image;
}
