// The receipt-HTML cache in virtual time: its keys, its 24 hours, and what it never touches.
#include "app/core/services/receipt_cache_service.h"

#include "kit/preferences_store.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class ReceiptCacheServiceTest : public ::testing::Test
{
protected:
    std::optional<QString> read(qint64 sale, qint64 location, std::optional<QString> design = std::nullopt)
    {
        return test::run(cache.getCachedReceipt(sale, location, std::move(design)));
    }
    void write(qint64 sale, qint64 location, std::optional<QString> design, const QString &html)
    {
        test::run(cache.cacheReceipt(sale, location, std::move(design), html));
    }

    test::VirtualTime time;
    test::AppEnvironment env;
    ReceiptCacheService cache{env.dir() + QStringLiteral("/receipts")};
};

TEST_F(ReceiptCacheServiceTest, KeysAndAPrivateFileWrittenWhole)
{
    EXPECT_EQ(ReceiptCacheService::cacheKey(42, 3, std::nullopt), QStringLiteral("receipt_html_42_3_default"));
    EXPECT_EQ(ReceiptCacheService::cacheKey(42, 3, QString()), QStringLiteral("receipt_html_42_3_"));

    write(42, 3, std::nullopt, QStringLiteral("<p>فاتورة</p>"));
    // No design and "default" share one entry; the empty design is an entry of its own.
    EXPECT_EQ(read(42, 3, QStringLiteral("default")), QStringLiteral("<p>فاتورة</p>"));
    EXPECT_EQ(read(42, 3), QStringLiteral("<p>فاتورة</p>"));
    EXPECT_FALSE(read(42, 3, QString()).has_value());
    EXPECT_FALSE(read(42, 4).has_value());

    const QString path = cache.directory() + QStringLiteral("/receipt_html_42_3_default.html");
    EXPECT_EQ(env.prefs().getString(QStringLiteral("receipt_html_42_3_default")), path);
    EXPECT_EQ(env.prefs().getInt(QStringLiteral("receipt_html_42_3_default_time")), time.clock.now().toMSecsSinceEpoch());
    // Nobody but the owner may read them.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(cache.directory()).permissions() & others, QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(path).permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // A newer receipt replaces the older one.
    write(42, 3, QStringLiteral("default"), QStringLiteral("<p>2</p>"));
    EXPECT_EQ(read(42, 3), QStringLiteral("<p>2</p>"));
}

TEST_F(ReceiptCacheServiceTest, TwentyFourHoursExactlyIsExpired)
{
    test::LogCapture log;
    write(7, 1, QStringLiteral("modern"), QStringLiteral("<p/>"));
    const QString path = cache.directory() + QStringLiteral("/receipt_html_7_1_modern.html");
    time.advance(ReceiptCacheService::kLifetimeMs - 1);
    EXPECT_EQ(read(7, 1, QStringLiteral("modern")), QStringLiteral("<p/>"));
    EXPECT_TRUE(log.contains(QStringLiteral("✅ Cache hit for receipt: receipt_html_7_1_modern")));
    time.advance(1);
    EXPECT_FALSE(read(7, 1, QStringLiteral("modern")).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("⏰ Cache expired for receipt: receipt_html_7_1_modern")));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(env.prefs().containsKey(QStringLiteral("receipt_html_7_1_modern")));
    EXPECT_FALSE(env.prefs().containsKey(QStringLiteral("receipt_html_7_1_modern_time")));
}

TEST_F(ReceiptCacheServiceTest, MissingTimeMissingFileAndAClockSetBack)
{
    // No stored time: expired at the first read.
    write(1, 1, std::nullopt, QStringLiteral("<p/>"));
    env.prefs().remove(QStringLiteral("receipt_html_1_1_default_time"));
    EXPECT_FALSE(read(1, 1).has_value());
    EXPECT_FALSE(env.prefs().containsKey(QStringLiteral("receipt_html_1_1_default")));

    // The file is gone: a miss, and the index stays as it is.
    write(2, 1, std::nullopt, QStringLiteral("<p/>"));
    QFile::remove(cache.directory() + QStringLiteral("/receipt_html_2_1_default.html"));
    EXPECT_FALSE(read(2, 1).has_value());
    EXPECT_TRUE(env.prefs().containsKey(QStringLiteral("receipt_html_2_1_default")));
    EXPECT_TRUE(env.prefs().containsKey(QStringLiteral("receipt_html_2_1_default_time")));

    // Written "in the future" (the clock was set back since): fresh.
    write(3, 1, std::nullopt, QStringLiteral("<p>3</p>"));
    env.prefs().setInt(QStringLiteral("receipt_html_3_1_default_time"), time.clock.now().toMSecsSinceEpoch() + 3'600'000);
    EXPECT_EQ(read(3, 1), QStringLiteral("<p>3</p>"));
}

TEST_F(ReceiptCacheServiceTest, HostileDesignsAndForeignPathsAreNeverTouched)
{
    // A design that would leave the directory is neither written nor read.
    write(5, 1, QStringLiteral("../../victim"), QStringLiteral("<p/>"));
    EXPECT_TRUE(env.prefs().keys().filter(QStringLiteral("receipt_html_")).isEmpty());
    EXPECT_FALSE(QFile::exists(env.dir() + QStringLiteral("/victim.html")));
    EXPECT_FALSE(read(5, 1, QStringLiteral("../../victim")).has_value());

    // An expired entry naming a file outside the cache: the file stays.
    const QString foreign = env.dir() + QStringLiteral("/keep.txt");
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("precious");
    file.close();
    env.prefs().setString(QStringLiteral("receipt_html_6_1_default"), foreign);
    env.prefs().setInt(QStringLiteral("receipt_html_6_1_default_time"), 0);
    EXPECT_FALSE(read(6, 1).has_value());
    EXPECT_TRUE(QFile::exists(foreign));
}

} // namespace
