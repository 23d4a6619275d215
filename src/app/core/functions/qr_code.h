#pragma once
// QR codes drawn as pictures (libqrencode): error correction level L, the version chosen by
// the payload's length, square black modules whose edges fall on whole pixels.
#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

namespace qr {

// A `size` x `size` picture of the code of `text` (UTF-8 bytes) inside `quiet` pixels of
// margin on `background`; none when the text cannot be encoded.
std::optional<QImage> draw(const QString &text, int size, int quiet = 0, const QColor &background = Qt::white);

} // namespace qr
