#include "kit/store_paths.h"

#include "kit/json_file.h"
#include "kit/log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <utility>

namespace kit {

namespace {
QString &overrideDir()
{
    static QString dir;
    return dir;
}

// The data folder is its user's alone: made owner-only (0700), and a folder found open to others
// (made by an earlier version, or under a wide umask) is narrowed to its owner, the owner's own
// bits kept as they are (a folder its owner made read-only stays so). The folder alone: the
// folders above it are not the application's.
void keepToItsOwner(const QString &dir)
{
    constexpr QFileDevice::Permissions kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = QFile::permissions(dir);
    if (!(now & kOthers) || QFile::setPermissions(dir, now & kOwner))
        return;
    // Told once a folder (a folder of another user's, say), not at every store's look-up.
    static QString told;
    if (std::exchange(told, dir) != dir)
        KIT_LOG(lcStores, QStringLiteral("⚠️ The data folder cannot be kept to its owner: ") + dir);
}
} // namespace

QString StorePaths::directory()
{
    QString dir = overrideDir();
    if (dir.isEmpty())
        dir = qEnvironmentVariable("QALVORIN_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (QDir().mkpath(dir))
        keepToItsOwner(dir);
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
