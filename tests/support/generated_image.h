#pragma once
// A small picture written for a test that needs an image file to pick or send.
#include <QDir>
#include <QImage>
#include <QString>

namespace test {

// A white picture of `size` (40 × 30 unless given) saved as `folder`/`name` (its format from
// the name's ending); the path, empty when it could not be written.
inline QString writeImage(const QString &folder, const QString &name, QSize size = QSize(40, 30))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString path = QDir(folder).filePath(name);
    return picture.save(path) ? path : QString();
}

} // namespace test
