#pragma once
#include "kit/json.h"

#include <QFileDevice>
#include <QLoggingCategory>
#include <QString>

namespace kit {

// The stores: files that cannot be read or written, and the keyring.
Q_DECLARE_LOGGING_CATEGORY(lcStores)

// A JSON object kept in one file. Writes go to a temporary file that replaces the old one,
// so a crash never leaves half a file. A file that does not parse is moved aside (its name
// gains ".corrupt-<time>", and a number when that name is taken) and the store starts empty,
// so a bad file never stops a launch and no copy is lost. The file is its user's alone unless
// told otherwise: written owner-only (0600) whatever the umask, and narrowed to its permissions
// from its first read on when found wider. No permissions: the file is left as it comes (a file
// the application only reads, kept by someone else).
class JsonFile
{
public:
    static constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    explicit JsonFile(QString path, QFileDevice::Permissions permissions = ownerOnly);
    // The object in the file; an empty object when the file is missing or was moved aside.
    Json load();
    bool save(const Json &object);
    const QString &path() const { return m_path; }
    // The last load found a file it could not use (unreadable, or not a JSON object), and where
    // it moved it (empty when it could not be moved: the file is still in place then).
    bool damaged() const { return m_damaged; }
    const QString &setAside() const { return m_setAside; }

private:
    QString m_path;
    QFileDevice::Permissions m_permissions;
    bool m_damaged = false;
    QString m_setAside;
};

} // namespace kit
