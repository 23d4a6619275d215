/*
 * Stores receipt HTML as one file per sale, location and design, with two preference entries
 * recording its path and time of writing. Both directions check the design first and build key and
 * path through the same helpers, so a reader looks exactly where the writer wrote. Writing commits
 * the file before touching the index; reading goes from index to file and drops an expired entry
 * from both. Exceptions end in the log, and the caller gets a miss or a plain return.
 */
#include "app/core/services/receipt_cache_service.h"

#include "app/core/services/my_services.h"
#include "kit/clock.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/store_paths.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QRegularExpression>
#include <QSaveFile>
#include <stdexcept>

namespace {
Q_LOGGING_CATEGORY(lcReceiptCache, "qalvorin.printing.receipt_cache")

bool isSafeDesign(const QString &design)
{
    // The design becomes part of a file name, so path separators and dots must not pass. The star
    // also admits an empty string, which is how callers here pass a missing design.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]*$"));
    return allowed.match(design).hasMatch();
}

QString timeKey(const QString &key) { return key + QStringLiteral("_time"); }

qint64 nowMs() { return kit::Clock::instance().now().toMSecsSinceEpoch(); }

} // namespace

ReceiptCacheService::ReceiptCacheService(QString directory, QObject *parent)
    : QObject(parent), m_directory(std::move(directory))
{
}

QString ReceiptCacheService::defaultDirectory() { return kit::StorePaths::file(QStringLiteral("receipt_html_cache")); }

// Sale 5 at location 2 without a design gives receipt_html_5_2_default, the same key as a design
// named "default". An empty but present design gives receipt_html_5_2_ instead, a separate entry.
QString ReceiptCacheService::cacheKey(qint64 saleId, qint64 locationId, const std::optional<QString> &design)
{
    return QStringLiteral("receipt_html_%1_%2_").arg(saleId).arg(locationId) + design.value_or(QStringLiteral("default"));
}

QString ReceiptCacheService::pathFor(const QString &key) const
{
    return QDir(m_directory).absoluteFilePath(key + QStringLiteral(".html"));
}

QCoro::Task<std::optional<QString>> ReceiptCacheService::getCachedReceipt(qint64 saleId, qint64 locationId,
                                                                         std::optional<QString> design) const
{
    try {
        if (!isSafeDesign(design.value_or(QString())))
            co_return std::nullopt;
        kit::PreferencesStore *prefs = MyServices::preferences();
        if (!prefs)
            co_return std::nullopt;
        const QString key = cacheKey(saleId, locationId, design);
        const std::optional<QString> stored = prefs->getString(key);
        // Only our own file for this key is read; any other path the store may name is left alone.
        const QString path = pathFor(key);
        // The stored path must equal the computed one, so entries written under another directory
        // count as misses and their files stay untouched.
        if (!stored || *stored != path)
            co_return std::nullopt;
        if (!QFile::exists(path))
            co_return std::nullopt;
        // A missing time reads as 0, the epoch, which makes the entry expired and gets it cleared
        // below.
        const qint64 writtenAt = prefs->getInt(timeKey(key)).value_or(0);
        // An age of exactly 86,400,000 ms is already expired.
        if (nowMs() - writtenAt >= kLifetimeMs) {
            KIT_LOG(lcReceiptCache, QStringLiteral("⏰ Cache expired for receipt: ") + key);
            QFile::remove(path);
            prefs->remove(key);
            prefs->remove(timeKey(key));
            co_return std::nullopt;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        const QString html = QString::fromUtf8(file.readAll());
        KIT_LOG(lcReceiptCache, QStringLiteral("✅ Cache hit for receipt: ") + key);
        co_return html;
    } catch (...) {
        // The index entry survives a failed read, so the next call tries the file again.
        KIT_LOG(lcReceiptCache, QStringLiteral("Error reading cache: ") + kit::describeException(std::current_exception()));
        co_return std::nullopt;
    }
}

QCoro::Task<void> ReceiptCacheService::cacheReceipt(qint64 saleId, qint64 locationId, std::optional<QString> design,
                                                    QString html) const
{
    try {
        if (!isSafeDesign(design.value_or(QString()))) {
            KIT_LOG(lcReceiptCache, QStringLiteral("Error caching receipt: the design is not a plain name"));
            co_return;
        }
        kit::PreferencesStore *prefs = MyServices::preferences();
        if (!prefs)
            throw std::runtime_error("the preferences store is not open");
        if (!kit::StorePaths::makePrivateDirectory(m_directory))
            throw std::runtime_error("cannot create the cache directory for its owner alone");
        const QString key = cacheKey(saleId, locationId, design);
        const QString path = pathFor(key);
        // QSaveFile writes to a temporary file and replaces the target on commit. A failed write
        // makes commit fail too, which is why the result of write is not checked, and an earlier
        // receipt stays intact.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(file.errorString().toStdString());
        file.write(html.toUtf8());
        if (!file.commit())
            throw std::runtime_error(file.errorString().toStdString());
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Indexed last, so a failed write adds no entry for a file that does not exist.
        prefs->setString(key, path);
        prefs->setInt(timeKey(key), nowMs());
        KIT_LOG(lcReceiptCache, QStringLiteral("✅ Cached receipt: ") + key);
    } catch (...) {
        KIT_LOG(lcReceiptCache, QStringLiteral("Error caching receipt: ") + kit::describeException(std::current_exception()));
    }
}
