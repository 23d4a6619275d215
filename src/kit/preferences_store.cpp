/*
 * Keeps preferences in a JSON object in memory and saves the whole object after each change to an
 * ordinary key. Keys in secureKeys() take another path, straight to the secure store under a
 * prefixed name. The typed getters read through value() and the setters write through set(), so
 * both kinds of key look the same to callers.
 */
#include "kit/preferences_store.h"

#include "kit/json_file.h"
#include "kit/secure_store.h"

namespace kit {

PreferencesStore::PreferencesStore(QString filePath, SecureStore *secure, QObject *parent)
    : QObject(parent), m_path(std::move(filePath)), m_secure(secure)
{
    m_values = JsonFile(m_path).load();
    // A file written before tokens moved to the secure store: move them now.
    bool moved = false;
    for (const QString &key : secureKeys()) {
        const std::string k = toStd(key);
        if (m_values.contains(k)) {
            if (m_values[k].is_string() && m_secure)
                m_secure->write(secureKey(key), fromStd(m_values[k].get<std::string>()));
            m_values.erase(k);
            moved = true;
        }
    }
    // Saving here takes the moved keys out of the file as well, not just out of memory.
    if (moved)
        flush();
}

const QSet<QString> &PreferencesStore::secureKeys()
{
    static const QSet<QString> keys{QStringLiteral("token"), QStringLiteral("access_token")};
    return keys;
}

Json PreferencesStore::value(const QString &key) const
{
    if (secureKeys().contains(key)) {
        const auto secret = m_secure ? m_secure->read(secureKey(key)) : std::nullopt;
        return secret ? Json(toStd(*secret)) : Json();
    }
    const std::string k = toStd(key);
    // Absence is reported as JSON null, which the typed getters turn into nullopt because it
    // matches none of their types.
    return m_values.contains(k) ? m_values[k] : Json();
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    const Json v = value(key);
    return v.is_string() ? std::optional(fromStd(v.get<std::string>())) : std::nullopt;
}

std::optional<qint64> PreferencesStore::getInt(const QString &key) const
{
    const Json v = value(key);
    // No conversion happens here: a stored 2.5 or "2" gives nullopt. getDouble() is wider and also
    // accepts an integer, so 2 reads as 2.0.
    return v.is_number_integer() ? std::optional(v.get<qint64>()) : std::nullopt;
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const
{
    const Json v = value(key);
    return v.is_boolean() ? std::optional(v.get<bool>()) : std::nullopt;
}

std::optional<double> PreferencesStore::getDouble(const QString &key) const
{
    const Json v = value(key);
    return v.is_number() ? std::optional(v.get<double>()) : std::nullopt;
}

bool PreferencesStore::setString(const QString &key, const QString &value) { return set(key, toStd(value)); }
bool PreferencesStore::setInt(const QString &key, qint64 value) { return set(key, value); }
bool PreferencesStore::setBool(const QString &key, bool value) { return set(key, value); }
bool PreferencesStore::setDouble(const QString &key, double value) { return set(key, value); }

bool PreferencesStore::set(const QString &key, Json value)
{
    bool ok;
    if (secureKeys().contains(key)) {
        // The secure store takes text, so a value that is not a string goes in as its JSON text
        // and value() returns it as a string. With no secure store the call reports failure.
        ok = m_secure && m_secure->write(secureKey(key), value.is_string() ? fromStd(value.get<std::string>()) : jsonToText(value));
    } else {
        m_values[toStd(key)] = std::move(value);
        ok = flush();
    }
    Q_EMIT changed(key);
    return ok;
}

bool PreferencesStore::containsKey(const QString &key) const { return !value(key).is_null(); }

bool PreferencesStore::remove(const QString &key)
{
    bool ok = true;
    if (secureKeys().contains(key)) {
        ok = !m_secure || m_secure->remove(secureKey(key));
    } else {
        // Removing an absent ordinary key succeeds without a save or a signal.
        if (!m_values.contains(toStd(key)))
            return true;
        m_values.erase(toStd(key));
        ok = flush();
    }
    Q_EMIT changed(key);
    return ok;
}

bool PreferencesStore::clear()
{
    // The names are collected before anything is erased, since the signals at the end need them.
    const QStringList all = keys();
    bool ok = true;
    for (const QString &key : secureKeys())
        if (m_secure)
            ok = m_secure->remove(secureKey(key)) && ok;
    m_values = Json::object();
    ok = flush() && ok;
    for (const QString &key : all)
        Q_EMIT changed(key);
    return ok;
}

QStringList PreferencesStore::keys() const
{
    QStringList result = jsonKeys(m_values);
    for (const QString &key : secureKeys())
        if (containsKey(key))
            result << key;
    return result;
}

bool PreferencesStore::flush() { return JsonFile(m_path).save(m_values); }

} // namespace kit
