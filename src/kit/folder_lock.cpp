#include "kit/folder_lock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kit {

namespace {

// A process that holds a lock file locks it natively (flock) the moment it has made it, before
// it writes its name there. A lock file that nobody locks so is held by no running process,
// whatever it says (nothing at all after a power cut, a process that is gone, another
// machine's name). An empty file made this very moment may be one whose maker has not locked it
// yet: it counts as held.
enum class Left {
    held,    // held by a running process, or may be
    removed, // held by nobody, and removed: the lock can be taken
    stays,   // held by nobody, and it cannot be removed (a folder that cannot be written)
};

Left heldByNobody(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return Left::held;
    if (info.size() == 0) {
        const QDateTime made = info.lastModified();
        if (!made.isValid() || qAbs(made.secsTo(QDateTime::currentDateTime())) < 2)
            return Left::held;
    }
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        // A file this user may not read, in a folder of theirs: readable again, it tells.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return Left::held;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Left::held;
    }
    // Removed while locked, so that no other start takes it away at the same time.
    const bool removed = ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed ? Left::removed : Left::stays;
}

} // namespace

FolderLock::FolderLock(const QString &folder, const QString &name) : m_path(QDir(folder).filePath(name)), m_lock(m_path)
{
    // However long a process holds it, its lock is its own while it runs: age never makes it stale.
    m_lock.setStaleLockTime(0);
}

FolderLock::Taken FolderLock::take()
{
    if (m_lock.isLocked())
        return Taken::held;
    if (m_lock.tryLock(0))
        return keptToItsOwner();
    if (m_lock.error() != QLockFile::LockFailedError)
        return Taken::notTaken;
    // A lock file no running process holds (one it could not read as stale) is taken over. One
    // that cannot be removed is held by nobody all the same: the folder cannot be written.
    switch (heldByNobody(m_path)) {
    case Left::held:
        break;
    case Left::stays:
        return Taken::notTaken;
    case Left::removed:
        if (m_lock.tryLock(0))
            return keptToItsOwner();
        break;
    }
    return m_lock.error() == QLockFile::LockFailedError ? Taken::inUse : Taken::notTaken;
}

FolderLock::Taken FolderLock::keptToItsOwner()
{
    // It names this process and its machine: the user's alone, as everything in their data folder.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return Taken::held;
}

qint64 FolderLock::holder() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return m_lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}

} // namespace kit
