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
// so a bad file never stops a launch and no copy is lost. A file given permissions of its
// own has them from its first read on.
class JsonFile
{
public:
    explicit JsonFile(QString path, QFileDevice::Permissions permissions = {});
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
