#pragma once
// What the crop page shows and how it answers: the image, its size in pixels, the aspect
// presets and the title. The page goes back with the chosen area in the image's pixels, or
// with nothing when the user cancels.
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class ImageCropSession : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the composer for one crop")
    Q_PROPERTY(QUrl source READ source CONSTANT)
    Q_PROPERTY(int imageWidth READ imageWidth CONSTANT)
    Q_PROPERTY(int imageHeight READ imageHeight CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    // {label, ratio}: the image's own ratio, square, 3:2, 4:3, 16:9, then free (ratio 0).
    Q_PROPERTY(QVariantList presets READ presets CONSTANT)
public:
    ImageCropSession(const QString &file, QSize imageSize, QObject *parent = nullptr);

    QUrl source() const { return m_source; }
    int imageWidth() const { return m_size.width(); }
    int imageHeight() const { return m_size.height(); }
    QString title() const;
    QVariantList presets() const;

    // The page is done: the area chosen, in the image's pixels.
    Q_INVOKABLE void finish(double x, double y, double width, double height);
    // The page is closed without a crop.
    Q_INVOKABLE void cancel();

private:
    QUrl m_source;
    QSize m_size;
};
