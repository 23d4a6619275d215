/*
 * Keeps values in memory, loaded once at construction, and rewrites the whole file at each change.
 * The key "token" takes another path: read(), write() and remove() send it to the secure store
 * under a prefixed name.
 */
#include "kit/key_value_store.h"

#include "kit/json_file.h"
#include "kit/secure_store.h"

namespace kit {

namespace {
const QString kSecurePrefix = QStringLiteral("storage.");
}

KeyValueStore::KeyValueStore(QString filePath, SecureStore *secure, QObject *parent)
    : QObject(parent), m_path(std::move(filePath)), m_secure(secure)
{
    m_values = JsonFile(m_path).load();
    // A token found in the file is handed to the secure store and taken out of the file, since
    // read() looks for it only there.
    if (m_values.contains("token")) {
        if (m_values["token"].is_string() && m_secure)
            m_secure->write(kSecurePrefix + QStringLiteral("token"), fromStd(m_values["token"].get<std::string>()));
        m_values.erase("token");
        flush();
    }
}

Json KeyValueStore::read(const QString &key) const
{
    if (isSecure(key)) {
        const auto secret = m_secure ? m_secure->read(kSecurePrefix + key) : std::nullopt;
        return secret ? Json(toStd(*secret)) : Json();
    }
    const std::string k = toStd(key);
    // The const operator[] must not be given a missing key, so contains() goes first.
    return m_values.contains(k) ? m_values[k] : Json();
}

bool KeyValueStore::write(const QString &key, Json value)
{
    bool ok;
    // The secure store takes text, so a number 5 written here reads back as the string "5".
    if (isSecure(key))
        ok = m_secure && m_secure->write(kSecurePrefix + key, jsonToText(value));
    else {
        // Memory changes before the file does: after a failed save, read() still gives the new
        // value.
        m_values[toStd(key)] = std::move(value);
        ok = flush();
    }
    Q_EMIT changed(key);
    return ok;
}

bool KeyValueStore::remove(const QString &key)
{
    bool ok = true;
    // Removing a key that is not there counts as success.
    if (isSecure(key))
        ok = !m_secure || m_secure->remove(kSecurePrefix + key);
    else if (m_values.contains(toStd(key))) {
        m_values.erase(toStd(key));
        ok = flush();
    }
    Q_EMIT changed(key);
    return ok;
}

bool KeyValueStore::erase()
{
    // Unlike remove(), erase() emits no changed().
    if (m_secure)
        m_secure->remove(kSecurePrefix + QStringLiteral("token"));
    m_values = Json::object();
    return flush();
}

QString KeyValueStore::readString(const QString &key, const QString &fallback) const
{
    const Json v = read(key);
    return v.is_string() ? fromStd(v.get<std::string>()) : fallback;
}

bool KeyValueStore::readBool(const QString &key, bool fallback) const
{
    const Json v = read(key);
    return v.is_boolean() ? v.get<bool>() : fallback;
}

bool KeyValueStore::flush() { return JsonFile(m_path).save(m_values); }

} // namespace kit
