#pragma once
// "image://qr/<payload>": a QR code of the payload for Image items, black modules on a
// transparent background with a quiet margin of a fifteenth of the side; a payload that is a
// base64 picture is that picture inside the margin, as the paper draws it. The payload travels
// in the address as base64url (sourceFor builds the address), so any text survives it.
#include <QQuickImageProvider>
#include <QString>

class QrImageProvider : public QQuickImageProvider
{
public:
    static constexpr int kDefaultSize = 150;

    QrImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The image address of `payload`'s code.
    static QString sourceFor(const QString &payload);
    static QString payloadOf(const QString &id);
};
