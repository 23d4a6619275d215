// Activity-log events: the reader, and the sentence, date and icon each event shows.
#include "app/core/localization/my_translation.h"
#include "app/data/models/personal_ledger/activity_log_model.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Dereferences the reader's result unchecked, so it suits only events that must be readable.
// Refusal cases call the reader directly.
ActivityLogModel read(const char *json) { return *ActivityLogModel::fromJson(*kit::parseJson(QByteArray(json))); }

// The fixture owns the translations for the sentence tests. A new one is made for each test, so a
// language set in one doesn't reach the next.
class ActivityLogModelTest : public ::testing::Test
{
protected:
    // The tables have to be installed before a sentence is built, or keys would show in place of
    // their texts.
    ActivityLogModelTest() { MyTranslation::install(translations); }
    // Sets the locale on each call, so cases in different languages can follow one another in a
    // table.
    QString sentence(const char *json, const char *language)
    {
        translations.setLocale(QString::fromLatin1(language));
        return read(json).sentence(translations);
    }
    kit::Translations translations;
};

TEST_F(ActivityLogModelTest, ReadsWithDefaultsAndRefusesOtherKinds)
{
    // An event without a usable created_at takes the current time. The exact value can't be known,
    // so the checks ask only that it be no earlier than a moment taken just before reading, with
    // one second of slack.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const ActivityLogModel bare = read("{}");
    EXPECT_EQ(bare.id, 0);
    EXPECT_EQ(bare.logKey, "logs.unknown_event");
    EXPECT_EQ(bare.type, "UNKNOWN");
    EXPECT_EQ(bare.metadata, kit::Json::object());
    EXPECT_GE(bare.createdAt, before);
    EXPECT_GE(read(R"({"created_at":"not a date"})").createdAt, before);

    // Both the T and the space form with a trailing Z must give the same UTC instant, which holds
    // whatever the machine's own zone is.
    const QDateTime utc(QDate(2026, 12, 1), QTime(9, 30), QTimeZone::utc());
    EXPECT_EQ(read(R"({"created_at":"2026-12-01T09:30:00.000000Z"})").createdAt, utc);
    EXPECT_EQ(read(R"({"created_at":"2026-12-01 09:30:00Z"})").createdAt, utc);

    // Unusable text in created_at falls back to now, but a number there refuses the event.
    // Metadata is just as strict: when absent it becomes {}, yet an empty array is not taken for
    // an empty object.
    for (const char *json : {R"({"id":"3"})", R"({"metadata":[]})", R"({"metadata":"x"})", R"({"log_key":5})", R"({"type":true})",
                             R"({"created_at":1700000000})", "[]"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(ActivityLogModel::fromJson(*kit::parseJson(QByteArray(json))));
    }
}

TEST_F(ActivityLogModelTest, TheSentenceFillsTheMetadataInBothLanguages)
{
    // Each placeholder is filled with its metadata value as written in the JSON: 12.5 stays 12.5,
    // 12 has no decimals, and the text "7" appears without quotes. The transaction type is the
    // exception, since it is replaced by a translated phrase in brackets.
    const struct {
        const char *json;
        const char *language;
        QString expected;
    } cases[] = {
        {"{}", "en", "An unknown event occurred."},
        {"{}", "ar", QStringLiteral("حدث إجراء غير معروف.")},
        {R"({"log_key":"logs.transaction_created","metadata":{"contactName":"Ali","amount":12.5,"currency":"SAR","transactionType":"debt"}})",
         "en", "Created a new transaction for 'Ali' of 12.5 SAR (Owed to you)."},
        {R"({"log_key":"logs.transaction_created","metadata":{"contactName":"علي","amount":12,"currency":"SAR","transactionType":"credit"}})",
         "ar", QStringLiteral("تم تسجيل معاملة للعميل 'علي' بمبلغ 12 SAR (دين عليك).")},
        // Any type other than "debt" is owed by the user; a real with an integral value keeps ".0".
        {R"({"log_key":"logs.transaction_updated","metadata":{"contactName":"Ali","oldAmount":5.0,"newAmount":"7","currency":"USD","transactionType":"loan"}})",
         "en", "Updated a transaction for 'Ali'. Amount changed from 5.0 to 7 USD (Owed by you)."},
        // No transaction type: its placeholder is emptied, the others stay as written.
        {R"({"log_key":"logs.transaction_deleted","metadata":{"amount":3,"currency":"SAR"}})", "en",
         "Deleted a transaction for '@contactName' that was for 3 SAR ."},
        {R"({"log_key":"logs.bulk_contact_archived","metadata":{"count":4}})", "en", "Archived 4 zero-balance contacts."},
        // A key the tables do not hold shows as written, filled the same way.
        {R"({"log_key":"logs.new_kind @count","metadata":{"count":2}})", "en", "logs.new_kind 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(sentence(c.json, c.language), c.expected);
    }
}

TEST_F(ActivityLogModelTest, DateAndIcon)
{
    ActivityLogModel log;
    // A local time, so the expected text doesn't depend on the zone. Two spaces separate date and
    // time, and 15:05 becomes 3:05 with an unpadded hour.
    log.createdAt = QDateTime(QDate(2026, 3, 7), QTime(15, 5));
    EXPECT_EQ(log.dateText("en"), "7 Mar, 2026  3:05 PM");
    // Only the text up to the marker for the half of the day is compared, so the Arabic marker
    // itself is left open.
    EXPECT_TRUE(log.dateText("ar").startsWith(QStringLiteral("7 مارس, 2026  3:05 ")));
    // The hour after midnight is written as 12, not 0, in the twelve-hour clock.
    log.createdAt = QDateTime(QDate(2026, 3, 7), QTime(0, 40));
    EXPECT_EQ(log.dateText("en"), "7 Mar, 2026  12:40 AM");

    // The icon depends on the type alone, so one event is reused and only its type changes.
    const struct {
        const char *type;
        const char *icon;
    } icons[] = {{"PersonalTransaction", "receipt"}, {"PersonalContact", "person"}, {"SYSTEM", "archive"}, {"UNKNOWN", "info"}};
    for (const auto &i : icons) {
        log.type = i.type;
        EXPECT_EQ(log.iconName(), i.icon);
    }
}

} // namespace
