/*
 * Hands the crop page its ready-made choices and sends the chosen area back as the route's result,
 * in whole pixels.
 */
#include "app/modules/attachments/controllers/image_crop_session.h"

#include "app/core/functions/app_navigation.h"

#include <QVariantMap>
#include <cmath>

ImageCropSession::ImageCropSession(const QString &file, QSize imageSize, QObject *parent)
    : QObject(parent), m_source(QUrl::fromLocalFile(file)), m_size(imageSize)
{
}

QString ImageCropSession::title() const { return QStringLiteral("تعديل الصورة"); }

QVariantList ImageCropSession::presets() const
{
    const auto preset = [](const QString &label, double ratio) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("ratio"), ratio}};
    };
    // The height test keeps an image without height from dividing by zero; it then counts as
    // square. An image of 1200 by 800 gives 1.5.
    const double own = m_size.height() > 0 ? double(m_size.width()) / m_size.height() : 1.0;
    return {preset(QStringLiteral("الأصلية"), own), preset(QStringLiteral("مربع"), 1.0), preset(QStringLiteral("3:2"), 3.0 / 2.0),
            preset(QStringLiteral("4:3"), 4.0 / 3.0), preset(QStringLiteral("16:9"), 16.0 / 9.0), preset(QStringLiteral("حر"), 0.0)};
}

void ImageCropSession::finish(double x, double y, double width, double height)
{
    // std::lround rounds halves away from zero, so 10.5 becomes 11. The four values are rounded
    // separately, and the opener reads them from the map by these keys.
    nav::back(QVariantMap{{QStringLiteral("x"), int(std::lround(x))},
                          {QStringLiteral("y"), int(std::lround(y))},
                          {QStringLiteral("width"), int(std::lround(width))},
                          {QStringLiteral("height"), int(std::lround(height))}});
}

void ImageCropSession::cancel() { nav::back(); }
