#pragma once
// One process at a time on a folder: a lock file in the folder, held while the object lives and
// released when it goes (or when its process ends, however it ends). A lock no running process
// holds is taken over, whatever its file says (a process that is gone, killed or crashed; an
// empty or unreadable file left by a power cut); one held by a running process never is.
#include <QLockFile>
#include <QString>

namespace kit {

class FolderLock
{
public:
    // The lock of `folder` (which must exist), kept in the file `name` there.
    explicit FolderLock(const QString &folder, const QString &name = QStringLiteral("instance.lock"));

    enum class Taken {
        held,     // this process holds the folder now
        inUse,    // another running process holds it
        notTaken, // the lock file cannot be made, nor one nobody holds taken over (a folder that
                  // cannot be written): nobody holds it
    };
    Taken take();
    // Lets the folder go (nothing when it was not held).
    void release() { m_lock.unlock(); }

    const QString &path() const { return m_path; }
    // The process that holds the folder as its lock file names it; 0 when unknown.
    qint64 holder() const;

private:
    // Held: its file made its user's alone (0600).
    Taken keptToItsOwner();

    QString m_path;
    QLockFile m_lock;
};

} // namespace kit
