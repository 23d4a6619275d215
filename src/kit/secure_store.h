#pragma once
// The encrypted credential store: the system keyring where one answers, otherwise a file
// that only the owner may read, beside the other stores. Both keep every value in memory
// and write through.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace kit {

class SecureStore
{
public:
    virtual ~SecureStore() = default;
    virtual std::optional<QString> read(const QString &key) const = 0;
    virtual bool write(const QString &key, const QString &value) = 0;
    virtual bool remove(const QString &key) = 0;
    virtual QStringList keys() const = 0;
    // Whether the system keyring holds the values (encrypted at rest, released to this user
    // only) rather than a plain file.
    virtual bool isKeyring() const { return false; }

    // The keyring when QALVORIN_SECURE_STORE is "keyring" or a session bus offers one and
    // it answers within three seconds of process-clock time; otherwise openFile().
    static QCoro::Task<std::unique_ptr<SecureStore>> open();
    // The owner-only file `secure.json` in the store directory.
    static std::unique_ptr<SecureStore> openFile();
};

class FileSecureStore : public SecureStore
{
public:
    explicit FileSecureStore(QString path);
    std::optional<QString> read(const QString &key) const override;
    bool write(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;
    QStringList keys() const override;

private:
    bool flush();
    QString m_path;
    QHash<QString, QString> m_values;
};

} // namespace kit
