// The QR images of the on-screen receipt: any text survives the image address, and the code
// is black modules inside a transparent quiet margin at the asked size.
#include "app/shared/widgets/qr_image_provider.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

TEST(QrImageProvider, AnyPayloadSurvivesTheAddressAndTheCodeHasItsMargin)
{
    for (const QString &payload : {QStringLiteral("INV-11|2026-03-05|60.50|5.50"), QStringLiteral("فاتورة/١٢?#&%"),
                                   QStringLiteral("AQVTYXJhaA==")}) {
        const QString source = QrImageProvider::sourceFor(payload);
        ASSERT_TRUE(source.startsWith(QLatin1String("image://qr/")));
        EXPECT_EQ(QrImageProvider::payloadOf(source.mid(11)), payload);
    }

    QrImageProvider provider;
    QSize size;
    const QString id = QrImageProvider::sourceFor(QStringLiteral("INV-11|2026-03-05|60.50|5.50")).mid(11);
    const QImage image = provider.requestImage(id, &size, QSize(150, 150));
    ASSERT_EQ(image.size(), QSize(150, 150));
    EXPECT_EQ(size, QSize(150, 150));
    // The quiet margin (10 pixels at 150) is transparent; the finder pattern's corner just
    // inside it is black.
    EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(image.pixelColor(144, 144).alpha(), 0);
    EXPECT_EQ(image.pixelColor(11, 11), QColor(Qt::black));
    EXPECT_EQ(provider.requestImage(id, nullptr, QSize()).size(), QSize(QrImageProvider::kDefaultSize, QrImageProvider::kDefaultSize));
}

// A payload that is itself a picture (a code the server drew, as base64) is shown as that
// picture, as the paper prints it, not as a code of its text.
TEST(QrImageProvider, APicturePayloadIsShownAsThePaperDrawsIt)
{
    QImage drawn(40, 40, QImage::Format_RGB32);
    drawn.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(drawn.save(&buffer, "PNG"));
    const QString base64 = QString::fromLatin1(png.toBase64());
    for (const QString &payload : {base64, QStringLiteral("data:image/png;base64,") + base64}) {
        QrImageProvider provider;
        const QImage image = provider.requestImage(QrImageProvider::sourceFor(payload).mid(11), nullptr, QSize(150, 150));
        ASSERT_EQ(image.size(), QSize(150, 150));
        EXPECT_EQ(image.pixelColor(75, 75), QColor(Qt::red));
        EXPECT_EQ(image.pixelColor(5, 5).alpha(), 0);
    }
}
