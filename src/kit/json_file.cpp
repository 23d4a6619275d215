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
    QFile file(m_path);
    if (!file.exists())
        return Json::object();
    if (!file.open(QIODevice::ReadOnly)) {
        KIT_LOG(lcStores, QStringLiteral("⚠️ Cannot read ") + m_path + QStringLiteral(": ") + file.errorString());
        return Json::object();
    }
    const QByteArray text = file.readAll();
    file.close();
    auto parsed = parseJson(text);
    if (parsed && parsed->is_object())
        return *parsed;
    const QString aside = m_path + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::remove(aside);
    QFile::rename(m_path, aside);
    KIT_LOG(lcStores, QStringLiteral("⚠️ Store file did not parse; moved aside to ") + aside
        + QStringLiteral(", starting empty"));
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
    if (m_permissions)
        file.setPermissions(m_permissions);
    file.write(dumpJson(object));
    if (!file.commit()) {
        KIT_LOG(lcStores, QStringLiteral("❌ Cannot write ") + m_path + QStringLiteral(": ") + file.errorString());
        return false;
    }
    return true;
}

} // namespace kit
