#pragma once
// Keeps fetched receipt HTML for 24 hours so that opening the same receipt again needs no
// request. Receipts name customers and carry their phones, so the files live in a private
// directory of their own (owner only), each written whole, and only paths inside that
// directory are ever read or deleted. The preferences store indexes them: the key holds the
// file's path, key + "_time" the time of writing (process clock, ms since the epoch).
// A design outside [A-Za-z0-9_-] is never cached. Stateless apart from the directory; never
// throws: a read problem is a miss, a write problem is logged.
#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class ReceiptCacheService : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kLifetimeMs = 86'400'000;

    explicit ReceiptCacheService(QString directory = defaultDirectory(), QObject *parent = nullptr);

    // "receipt_html_cache" beside the stores.
    static QString defaultDirectory();
    // "receipt_html_" + sale + "_" + location + "_" + design ("default" when none).
    static QString cacheKey(qint64 saleId, qint64 locationId, const std::optional<QString> &design);

    QCoro::Task<std::optional<QString>> getCachedReceipt(qint64 saleId, qint64 locationId,
                                                         std::optional<QString> design = std::nullopt) const;
    QCoro::Task<void> cacheReceipt(qint64 saleId, qint64 locationId, std::optional<QString> design, QString html) const;

    QString directory() const { return m_directory; }

private:
    QString pathFor(const QString &key) const;

    QString m_directory;
};
