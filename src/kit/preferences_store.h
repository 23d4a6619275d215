#pragma once
// The preferences store: typed text, integer, boolean and double values in one JSON file,
// kept in memory and written through, so whatever reads right after a write sees it.
// Bearer tokens ("token", "access_token") never reach the file: they live in the
// SecureStore behind the same calls.
#include "kit/json.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

namespace kit {

class SecureStore;

class PreferencesStore : public QObject
{
    Q_OBJECT
public:
    // `secure` is not owned and must outlive the store.
    PreferencesStore(QString filePath, SecureStore *secure, QObject *parent = nullptr);

    static const QSet<QString> &secureKeys();

    std::optional<QString> getString(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;

    // Conveniences for the common "read with a default" case.
    QString string(const QString &key, const QString &fallback = {}) const { return getString(key).value_or(fallback); }
    qint64 integer(const QString &key, qint64 fallback = 0) const { return getInt(key).value_or(fallback); }
    bool boolean(const QString &key, bool fallback = false) const { return getBool(key).value_or(fallback); }

    bool setString(const QString &key, const QString &value);
    bool setInt(const QString &key, qint64 value);
    bool setBool(const QString &key, bool value);
    bool setDouble(const QString &key, double value);

    bool containsKey(const QString &key) const;
    bool remove(const QString &key);
    // Removes every key, the secure ones included.
    bool clear();
    QStringList keys() const;
    // The stored value as JSON (null when absent), whatever its type.
    Json value(const QString &key) const;

Q_SIGNALS:
    void changed(const QString &key);

private:
    bool set(const QString &key, Json value);
    bool flush();
    QString secureKey(const QString &key) const { return QStringLiteral("prefs.") + key; }

    QString m_path;
    SecureStore *m_secure;
    Json m_values;
};

} // namespace kit
