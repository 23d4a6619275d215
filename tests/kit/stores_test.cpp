/*
 * Checks the file-backed settings stores against real files in temporary folders: values keep
 * their types across a reopen, tokens land in the secure store instead of the plain file, broken
 * files are set aside, and files and the data folder stay closed to other users. PreferencesStore
 * and KeyValueStore take a path and a pointer to a SecureStore, so the secure store is declared
 * first and outlives them. Tests write through a store, then read the raw file or its mode, or
 * open a second store on the same path. The umask, the environment and the StorePaths directory
 * belong to the whole process, so tests that change them put them back.
 */
#include "kit/json_file.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/secure_store.h"
#include "kit/store_paths.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as empty, so contains() on the result is false both for a
// missing file and for one without the text.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates what was there. The file is closed as the helper returns, so the whole text is on disk
// before a store opens it. It returns void because ASSERT_TRUE needs that.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Each test gets its own fixture object and so its own folder, removed with it; file names can
// repeat between tests without meeting.
class StoresTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    QTemporaryDir dir;
};

TEST_F(StoresTest, PreferencesKeepTypesAcrossAReopen)
{
    kit::FileSecureStore secure(path("secure.json"));
    {
        kit::PreferencesStore prefs(path("prefs.json"), &secure);
        // The spaces around the word must survive: the store may not trim.
        prefs.setString("user_type", " employee ");
        prefs.setInt("location_id", 5);
        prefs.setBool("is_cashier", true);
        // Without a fraction, 5.0 differs from the 5 of location_id only by how the file spells
        // it; written as a bare 5 it would come back as an integer.
        prefs.setDouble("ratio", 5.0);
    }
    // A new object on the same path, made after the first one is destroyed, so the values below
    // come from what was saved.
    kit::PreferencesStore prefs(path("prefs.json"), &secure);
    EXPECT_EQ(prefs.getString("user_type"), std::optional<QString>(" employee "));
    EXPECT_EQ(prefs.getInt("location_id"), std::optional<qint64>(5));
    EXPECT_EQ(prefs.getBool("is_cashier"), std::optional<bool>(true));
    EXPECT_EQ(prefs.getDouble("ratio"), std::optional<double>(5.0));
    // A double stays a double and an integer an integer.
    EXPECT_FALSE(prefs.getInt("ratio").has_value());
    // Asking for another type gives nullopt, not a conversion: the stored 5 is not handed out as
    // "5". A missing key gives the same nullopt, so a missing bool can be told from false.
    EXPECT_FALSE(prefs.getString("location_id").has_value());
    EXPECT_FALSE(prefs.getBool("missing").has_value());
}

TEST_F(StoresTest, TokensNeverReachThePreferencesFile)
{
    kit::FileSecureStore secure(path("secure.json"));
    kit::PreferencesStore prefs(path("prefs.json"), &secure);
    prefs.setString("token", "secret-token-1");
    prefs.setString("access_token", "secret-token-2");
    prefs.setString("role_name", "cashier");

    EXPECT_EQ(prefs.getString("token"), std::optional<QString>("secret-token-1"));
    // The key is listed by the preferences although its value lives in the other store.
    EXPECT_TRUE(prefs.keys().contains("access_token"));
    EXPECT_FALSE(readFile(path("prefs.json")).contains("secret-token"));
    EXPECT_TRUE(readFile(path("secure.json")).contains("secret-token-1"));
    EXPECT_EQ(QFile::permissions(path("secure.json")) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // Clearing the preferences must reach into the secure store too, or the token would outlast
    // them on disk.
    prefs.clear();
    EXPECT_FALSE(prefs.containsKey("token"));
    EXPECT_FALSE(readFile(path("secure.json")).contains("secret-token"));
}

TEST_F(StoresTest, TokenLeftInAnOldPreferencesFileMovesToTheSecureStore)
{
    QFile f(path("prefs.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"token":"old-token","user_type":"customer"})");
    // Flushes the buffered text; the stores made next read this file while f is still in scope.
    f.close();
    kit::FileSecureStore secure(path("secure.json"));
    kit::PreferencesStore prefs(path("prefs.json"), &secure);
    EXPECT_EQ(prefs.string("token"), "old-token");
    EXPECT_FALSE(readFile(path("prefs.json")).contains("old-token"));
}

TEST_F(StoresTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty)
{
    // Cut off on purpose: the second key has no value and the object is never closed, so parsing
    // fails though the first pair is well formed. Nothing is salvaged from it, languageCode
    // included.
    writeFile(path("storage.json"), "{\"languageCode\": \"en\", broken");
    test::LogCapture log;
    kit::FileSecureStore secure(path("secure.json"));
    kit::KeyValueStore store(path("storage.json"), &secure);
    EXPECT_TRUE(store.read("languageCode").is_null());
    EXPECT_TRUE(log.contains("moved aside"));
    const QStringList aside = QDir(dir.path()).entryList({"storage.json.corrupt-*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(readFile(path(aside.first())).contains("broken"));

    // The bad file does not block the path: the same store object goes on to write and read there.
    EXPECT_TRUE(store.write("languageCode", "ar"));
    EXPECT_EQ(store.readString("languageCode"), "ar");
}

TEST_F(StoresTest, EveryBadStartKeepsItsOwnCopy)
{
    // Starts follow one another within the same second: no copy takes the place of another.
    QStringList contents;
    for (int start = 1; start <= 3; ++start) {
        contents << QStringLiteral("{\"start\": %1, broken").arg(start);
        // Written afresh on each pass, since the load before it moved the file away.
        writeFile(path("storage.json"), contents.last().toUtf8());
        EXPECT_EQ(kit::JsonFile(path("storage.json")).load(), kit::Json::object());
    }
    QStringList kept;
    for (const QString &name : QDir(dir.path()).entryList({"storage.json.corrupt-*"}, QDir::Files, QDir::Name))
        kept << QString::fromUtf8(readFile(path(name)));
    // The order of the copies' names is not relied on. Sorting by content puts start 1, 2, 3 in
    // the order contents was filled.
    kept.sort();
    EXPECT_EQ(kept, contents);
}

TEST_F(StoresTest, ASecureFileReadableByOthersIsTheOwnersAloneOnceRead)
{
    constexpr auto kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    constexpr auto kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // One text parses and one does not, so both the file kept in place and the one moved aside are
    // checked.
    for (const QByteArray &text : {QByteArray(R"({"prefs.token": "t-1"})"), QByteArray("{\"prefs.token\": broken")}) {
        SCOPED_TRACE(text.toStdString());
        QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath("secure.json");
        writeFile(file, text);
        ASSERT_TRUE(QFile::setPermissions(file, kOwnerOnly | QFile::ReadGroup | QFile::ReadOther)); // 0644
        kit::FileSecureStore secure(file);
        // The file, or the copy a bad one was moved aside to, keeps its secrets from others.
        const QStringList files = QDir(folder.path()).entryList({"secure.json*"}, QDir::Files);
        // The pattern matches secure.json and any name that begins with it. One match means the
        // bad file was renamed rather than copied, and that opening the store left no second file.
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(QFile::permissions(QDir(folder.path()).filePath(files.first())) & kOthers, QFile::Permissions());
        EXPECT_EQ(secure.read("prefs.token"), text.contains("broken") ? std::nullopt : std::optional<QString>("t-1"));
    }
}

TEST_F(StoresTest, KeyValueStoreKeepsAnyJsonAndItsTokenInTheSecureStore)
{
    kit::FileSecureStore secure(path("secure.json"));
    {
        kit::KeyValueStore store(path("storage.json"), &secure);
        store.write("isDarkMode", true);
        // The inner pairs, each starting with a string, form an object, and array() keeps the
        // outer list an array: one element, read back below as [0]["amount"].
        store.write("reminders", kit::Json::array({{{"id", "a"}, {"amount", 5.0}}}));
        store.write("token", "kv-token");
    }
    kit::KeyValueStore store(path("storage.json"), &secure);
    EXPECT_TRUE(store.readBool("isDarkMode"));
    EXPECT_TRUE(store.read("reminders")[0]["amount"].is_number_float());
    EXPECT_EQ(store.readString("token"), "kv-token");
    EXPECT_FALSE(readFile(path("storage.json")).contains("kv-token"));
    store.remove("token");
    EXPECT_FALSE(store.hasData("token"));
}

TEST_F(StoresTest, WriteReplacesTheFileWhole)
{
    kit::JsonFile file(path("x.json"));
    ASSERT_TRUE(file.save({{"a", 1}}));
    ASSERT_TRUE(file.save({{"b", 2}}));
    // Only b is left: the second save replaces {"a": 1} instead of merging into it.
    EXPECT_EQ(file.load(), kit::Json({{"b", 2}}));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.json"});
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kModes = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
constexpr QFile::Permissions kOpenToAll = kModes & ~(QFile::WriteGroup | QFile::WriteOther); // 0755
constexpr QFile::Permissions kReadByAll = kOwnerOnly | QFile::ReadGroup | QFile::ReadOther;   // 0644

// QFile::permissions() also reports what the current user may do, as separate User flags. Masking
// them off lets the result be compared exactly with owner, group and other bits.
QFile::Permissions modeOf(const QString &path) { return QFile::permissions(path) & kModes; }

// The usual umask (022), for the life of the object: what is made is readable by all unless
// the application says otherwise.
class UsualUmask
{
public:
    // umask() returns the mask it replaces, kept for the destructor. With 022, a file asked for as
    // 0666 is made 0644.
    UsualUmask() : m_before(::umask(022)) {}
    ~UsualUmask() { ::umask(m_before); }

private:
    mode_t m_before;
};

// Under the usual umask each store writes its file for its user alone (0600), a file an earlier
// version left readable by all (0644) included.
TEST_F(StoresTest, EveryStoreWritesItsFileForItsUserAlone)
{
    const UsualUmask umask;
    const struct {
        const char *store;
        // Builds a store on file, writes one value and returns whether that worked. The store is
        // gone before the mode is checked.
        std::function<bool(const QString &file, kit::SecureStore *secure)> write;
    } stores[] = {
        {"preferences", [](const QString &file, kit::SecureStore *secure) {
             return kit::PreferencesStore(file, secure).setString(QStringLiteral("user_name"), QStringLiteral("amira"));
         }},
        {"key-value", [](const QString &file, kit::SecureStore *secure) {
             return kit::KeyValueStore(file, secure).write(QStringLiteral("languageCode"), "en");
         }},
        {"secure file", [](const QString &file, kit::SecureStore *) {
             // Is itself a secure store, so it works on the file under test and ignores the one
             // passed in.
             return kit::FileSecureStore(file).write(QStringLiteral("prefs.token"), QStringLiteral("t"));
         }},
    };
    for (const auto &store : stores) {
        for (const bool found : {false, true}) {
            SCOPED_TRACE(std::string(store.store) + (found ? ", its file found readable by all" : ", a new file"));
            QTemporaryDir folder;
            const QString file = QDir(folder.path()).filePath(QStringLiteral("store.json"));
            if (found) {
                // Valid JSON, so this is not the case of a corrupt file being moved aside.
                writeFile(file, R"({"user_email": "amira@example.com"})");
                ASSERT_TRUE(QFile::setPermissions(file, kReadByAll));
            }
            kit::FileSecureStore secure(QDir(folder.path()).filePath(QStringLiteral("secure.json")));
            ASSERT_TRUE(store.write(file, &secure));
            EXPECT_EQ(modeOf(file), kOwnerOnly);
        }
    }
}

// The data folder is made for its user alone (0700); one found open to others is narrowed to
// its owner (its owner's own bits kept: read-only stays read-only); the folder above it, not the
// application's, is left as it is.
TEST_F(StoresTest, TheDataFolderIsItsUsersAlone)
{
    const UsualUmask umask;
    const struct {
        const char *name;
        std::optional<QFile::Permissions> found; // none: made by the stores
        // The found mode without its group and other bits: 0755 becomes 0700, and 0555 becomes
        // 0500.
        QFile::Permissions after;
    } folders[] = {
        {"made", std::nullopt, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner},
        {"found open to all", kOpenToAll, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner},
        {"found read-only, open to all", kOpenToAll & ~QFile::WriteOwner, QFile::ReadOwner | QFile::ExeOwner},
    };
    // The directory is shared by the process; the guard resets it even when an ASSERT leaves the
    // test early.
    const auto back = qScopeGuard([] { kit::StorePaths::setDirectory({}); });
    for (const auto &folder : folders) {
        SCOPED_TRACE(folder.name);
        QTemporaryDir above;
        // QTemporaryDir makes its folder for the owner alone; opened to 0755, it would show any
        // narrowing that reached too far up.
        ASSERT_TRUE(QFile::setPermissions(above.path(), kOpenToAll));
        const QString data = QDir(above.path()).filePath(QStringLiteral("Qalvorin"));
        if (folder.found) {
            ASSERT_TRUE(QDir().mkpath(data));
            ASSERT_TRUE(QFile::setPermissions(data, *folder.found));
        }
        kit::StorePaths::setDirectory(data);
        // The mode is read only after a path has been asked for, so the folder must be made or
        // narrowed by the time file() returns.
        EXPECT_EQ(kit::StorePaths::file(QStringLiteral("preferences.json")), QDir(data).filePath(QStringLiteral("preferences.json")));
        EXPECT_EQ(modeOf(data), folder.after);
        EXPECT_EQ(modeOf(above.path()), kOpenToAll) << "the folder above it was changed";
        ASSERT_TRUE(QFile::setPermissions(data, kModes)); // for its removal
    }
}

} // namespace

TEST_F(StoresTest, WithoutAKeyringThatAnswersTheSecureStoreIsTheOwnerOnlyFile)
{
    // A session bus that is not there: the keyring never answers.
    const QByteArray choice = qgetenv("QALVORIN_SECURE_STORE");
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The keyring is asked for by name, so the file store that comes back is a fallback and not
    // the configured choice.
    qputenv("QALVORIN_SECURE_STORE", "keyring");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QDir(dir.path()).filePath("no-bus").toUtf8());
    kit::StorePaths::setDirectory(dir.path());
    std::unique_ptr<kit::SecureStore> store = test::run(kit::SecureStore::open());
    // Put back before the first ASSERT, which could otherwise return with the changed values still
    // set.
    qputenv("QALVORIN_SECURE_STORE", choice);
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->isKeyring());
    EXPECT_TRUE(store->write("prefs.token", "t"));
    EXPECT_TRUE(QFile::exists(path("secure.json")));
    kit::StorePaths::setDirectory({});
}
