#include "kit/folder_lock.h"

#include <QDir>

namespace kit {

FolderLock::FolderLock(const QString &folder, const QString &name) : m_path(QDir(folder).filePath(name)), m_lock(m_path)
{
    // However long a process holds it, its lock is its own while it runs: age never makes it stale.
    m_lock.setStaleLockTime(0);
}

FolderLock::Taken FolderLock::take()
{
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return Taken::held;
    return m_lock.error() == QLockFile::LockFailedError ? Taken::inUse : Taken::notTaken;
}

qint64 FolderLock::holder() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return m_lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}

} // namespace kit
