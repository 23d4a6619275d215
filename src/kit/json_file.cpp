/*
 * Loads a JSON object from a file and saves one back whole. load() returns an object whatever it
 * finds, so callers need no error path, and damaged() and setAside() tell an empty store from a
 * failed load. Both describe the latest load(); save() leaves them alone.
 */
#include "kit/json_file.h"

#include "kit/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>


namespace kit {

Q_LOGGING_CATEGORY(lcStores, "qalvorin.stores")

JsonFile::JsonFile(QString path, QFileDevice::Permissions permissions)
    : m_path(std::move(path)), m_permissions(permissions)
{
}

Json JsonFile::load()
{
    // Cleared first, so that a second load does not report the damage of the one before.
    m_damaged = false;
    m_setAside.clear();
    QFile file(m_path);
    if (!file.exists())
        return Json::object();
    // A file found with wider permissions than its own (copied in, or written by an older
    // version) is narrowed before it is read, not at its next write.
    constexpr QFileDevice::Permissions kModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Qt also reports what the current user may do, in bits of its own; without the mask the
    // comparison would fail even for a file with the right mode. A failure here is only logged,
    // and the read is still tried.
    if (m_permissions && (file.permissions() & kModeBits) != m_permissions && !file.setPermissions(m_permissions))
        KIT_LOG(lcStores, QStringLiteral("⚠️ Cannot narrow the permissions of ") + m_path + QStringLiteral(": ") + file.errorString());
    // An unreadable file counts as damaged but stays in place, so setAside() remains empty.
    if (!file.open(QIODevice::ReadOnly)) {
        KIT_LOG(lcStores, QStringLiteral("⚠️ Cannot read ") + m_path + QStringLiteral(": ") + file.errorString());
        m_damaged = true;
        return Json::object();
    }
    const QByteArray text = file.readAll();
    file.close();
    auto parsed = parseJson(text);
    if (parsed && parsed->is_object())
        return *parsed;
    m_damaged = true;
    // Every copy is kept: a second bad file within the same second gets a name of its own.
    const QString stamped = m_path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stamped;
    // The first free name is taken: the plain stamp, then the stamp with "-2", then "-3".
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stamped + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(m_path, aside)) {
        KIT_LOG(lcStores, QStringLiteral("⚠️ Store file did not parse and cannot be moved aside: ") + m_path
            + QStringLiteral(", starting empty"));
        return Json::object();
    }
    KIT_LOG(lcStores, QStringLiteral("⚠️ Store file did not parse; moved aside to ") + aside
        + QStringLiteral(", starting empty"));
    m_setAside = aside;
    return Json::object();
}

bool JsonFile::save(const Json &object)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        KIT_LOG(lcStores, QStringLiteral("❌ Cannot write ") + m_path + QStringLiteral(": ") + file.errorString());
        return false;
    }
    // Set before the content is written, so the text does not first sit in a temporary file with
    // wider permissions.
    if (m_permissions)
        file.setPermissions(m_permissions);
    // The result needs no check here: QSaveFile remembers a failed write, and commit() then
    // returns false and leaves the old file as it was.
    file.write(dumpJson(object));
    if (!file.commit()) {
        KIT_LOG(lcStores, QStringLiteral("❌ Cannot write ") + m_path + QStringLiteral(": ") + file.errorString());
        return false;
    }
    return true;
}

} // namespace kit
