/*
 * Holds string secrets in a hash in memory and saves the complete set as one JSON object after a
 * change. Reads are answered from that hash, so the file or keyring entry is read only while a
 * store is being opened. open() tries the keyring first when that is compiled in and wanted, and
 * falls back to the file when tryOpen() gives back nothing. The two stores differ in how they
 * report a save: the file store returns the outcome of save(), while the keyring store starts a
 * job and logs an error when it finishes.
 */
#include "kit/secure_store.h"

#include "kit/json_file.h"
#include "kit/log.h"
#include "kit/store_paths.h"

#ifdef QALVORIN_HAVE_KEYCHAIN
#include "kit/awaitable.h"

#include <qt6keychain/keychain.h>
#endif

namespace kit {

FileSecureStore::FileSecureStore(QString path) : m_path(std::move(path))
{
    // Values that are not strings are skipped here, and since flush() builds its object from
    // m_values alone, the next save leaves them out of the file.
    const Json object = JsonFile(m_path).load();
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().is_string())
            m_values.insert(fromStd(it.key()), fromStd(it.value().get<std::string>()));
}

std::optional<QString> FileSecureStore::read(const QString &key) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? std::nullopt : std::optional(*it);
}

bool FileSecureStore::write(const QString &key, const QString &value)
{
    m_values.insert(key, value);
    return flush();
}

bool FileSecureStore::remove(const QString &key)
{
    // Removing a key that is not there counts as success and leaves the file untouched.
    if (!m_values.remove(key))
        return true;
    return flush();
}

QStringList FileSecureStore::keys() const { return m_values.keys(); }

bool FileSecureStore::flush()
{
    Json object = Json::object();
    QStringList keys = m_values.keys();
    // QHash gives its keys in no fixed order; sorting them makes the same content go into the
    // object in the same order at each save.
    keys.sort();
    for (const QString &key : keys)
        object[toStd(key)] = toStd(m_values.value(key));
    return JsonFile(m_path).save(object);
}

#ifdef QALVORIN_HAVE_KEYCHAIN
namespace {

// All secrets live in one keyring entry holding a JSON object.
class KeyringSecureStore : public SecureStore
{
public:
    // The keyring's entry, or nullptr when no keyring answers within three seconds.
    static QCoro::Task<std::unique_ptr<KeyringSecureStore>> tryOpen()
    {
        // Released later: a keyring that answers after the wait still finishes the job.
        auto *job = new QKeychain::ReadPasswordJob(service());
        // A QKeychain job deletes itself after finishing by default, but its error and text are
        // still needed once the wait is over.
        job->setAutoDelete(false);
        job->setKey(entry());
        // The wait is set up before start() so that the answer cannot come before anyone listens.
        // The cast gives the job the type that declares finished.
        SignalOrTimeout answered(static_cast<QKeychain::Job *>(job), &QKeychain::Job::finished, 3000);
        job->start();
        const bool finished = co_await answered;
        // The deletion happens from the event loop, and nothing below suspends, so the job can
        // still be read here.
        job->deleteLater();
        // EntryNotFound means a keyring did answer but holds nothing yet: the result is an empty
        // keyring store, not the fallback to the file.
        if (!finished || (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound))
            co_return std::unique_ptr<KeyringSecureStore>();
        auto store = std::unique_ptr<KeyringSecureStore>(new KeyringSecureStore);
        if (auto parsed = parseJson(job->textData().toUtf8()); parsed && parsed->is_object())
            for (auto it = parsed->begin(); it != parsed->end(); ++it)
                if (it.value().is_string())
                    store->m_values.insert(fromStd(it.key()), fromStd(it.value().get<std::string>()));
        co_return store;
    }

    std::optional<QString> read(const QString &key) const override
    {
        const auto it = m_values.constFind(key);
        return it == m_values.constEnd() ? std::nullopt : std::optional(*it);
    }
    bool write(const QString &key, const QString &value) override
    {
        m_values.insert(key, value);
        return flush();
    }
    bool remove(const QString &key) override
    {
        m_values.remove(key);
        return flush();
    }
    QStringList keys() const override { return m_values.keys(); }
    bool isKeyring() const override { return true; }

private:
    static QString service() { return QStringLiteral("Qalvorin"); }
    static QString entry() { return QStringLiteral("credentials"); }
    bool flush()
    {
        Json object = Json::object();
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            object[toStd(it.key())] = toStd(it.value());
        // Auto-deletion stays on for this job, as nobody reads it after its finished signal.
        auto *job = new QKeychain::WritePasswordJob(service());
        job->setKey(entry());
        job->setTextData(dumpJsonText(object));
        // The lambda captures nothing and has the job as its context, so the store may be
        // destroyed while a write is still running.
        QObject::connect(job, &QKeychain::Job::finished, job, [](QKeychain::Job *j) {
            if (j->error() != QKeychain::NoError)
                KIT_LOG(lcStores, QStringLiteral("❌ Keyring write failed: ") + j->errorString());
        });
        job->start();
        return true;
    }
    QHash<QString, QString> m_values;
};

} // namespace
#endif

QCoro::Task<std::unique_ptr<SecureStore>> SecureStore::open()
{
#ifdef QALVORIN_HAVE_KEYCHAIN
    const QString choice = qEnvironmentVariable("QALVORIN_SECURE_STORE");
    // Any other non-empty choice, such as "file", skips the keyring even when a session bus
    // address is set.
    const bool wantKeyring = choice == QLatin1String("keyring")
        || (choice.isEmpty() && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    if (wantKeyring) {
        std::unique_ptr<KeyringSecureStore> keyring = co_await KeyringSecureStore::tryOpen();
        if (keyring)
            co_return keyring;
        KIT_LOG(lcStores, QStringLiteral("⚠️ No keyring answered; using the owner-only file"));
    }
#endif
    co_return openFile();
}

std::unique_ptr<SecureStore> SecureStore::openFile()
{
    // Looking up the path also creates the data directory when it is missing, so that is done
    // before the first save.
    return std::make_unique<FileSecureStore>(StorePaths::file(QStringLiteral("secure.json")));
}

} // namespace kit
