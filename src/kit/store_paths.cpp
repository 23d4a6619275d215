#include "kit/store_paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace kit {

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString StorePaths::directory()
{
    QString dir = overrideDir();
    if (dir.isEmpty())
        dir = qEnvironmentVariable("QALVORIN_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return dir;
}

void StorePaths::setDirectory(const QString &dir) { overrideDir() = dir; }

QString StorePaths::file(const QString &name) { return QDir(directory()).filePath(name); }

QString StorePaths::privateDirectory(const QString &name)
{
    const QString path = QDir(directory()).filePath(name);
    return makePrivateDirectory(path) ? path : QString();
}

bool StorePaths::makePrivateDirectory(const QString &path)
{
    return QDir().mkpath(path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace kit
