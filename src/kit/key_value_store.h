#pragma once
// The JSON-file key-value store (language, dark mode, currency, reminders, token).
// Values are any JSON; the `token` key is kept in the SecureStore, never in the file.
#include "kit/json.h"

#include <QObject>
#include <QString>

namespace kit {

class SecureStore;

class KeyValueStore : public QObject
{
    Q_OBJECT
public:
    KeyValueStore(QString filePath, SecureStore *secure, QObject *parent = nullptr);

    // null when absent.
    Json read(const QString &key) const;
    bool hasData(const QString &key) const { return !read(key).is_null(); }
    bool write(const QString &key, Json value);
    bool remove(const QString &key);
    bool erase();

    QString readString(const QString &key, const QString &fallback = {}) const;
    bool readBool(const QString &key, bool fallback = false) const;

Q_SIGNALS:
    void changed(const QString &key);

private:
    bool isSecure(const QString &key) const { return key == QLatin1String("token"); }
    bool flush();

    QString m_path;
    SecureStore *m_secure;
    Json m_values;
};

} // namespace kit
