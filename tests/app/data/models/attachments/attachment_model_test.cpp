/*
 * These tests cover an attachment's path from reply to download: reading its record, building its
 * address, and finding the token stored on the device. The reader returns an empty optional and
 * names the offending key in an error text. The token lookup asks the key-value store first and
 * the preferences after it, so its test fills the sources from the weakest to the strongest.
 */
#include "app/data/models/attachments/attachment_model.h"

#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(AttachmentModelTest, ReadsTheFourKeysStrictly)
{
    const auto ok = AttachmentModel::fromJson(*kit::parseJson(R"({"id":7,"file_name":"مرفق_1","file_path":"attachments/a.pdf","created_at":"2026-03-15T10:00:00Z"})"));
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->id, 7);
    EXPECT_EQ(ok->fileName, QStringLiteral("مرفق_1"));
    EXPECT_EQ(ok->createdAt, QStringLiteral("2026-03-15T10:00:00Z"));
    // The creation date is the one optional key: absent and null both give nullopt. As a number it
    // still fails, as the table below shows.
    for (const char *body : {R"({"id":7,"file_name":"a","file_path":"p"})", R"({"id":7,"file_name":"a","file_path":"p","created_at":null})"}) {
        SCOPED_TRACE(body);
        const auto noDate = AttachmentModel::fromJson(*kit::parseJson(body));
        ASSERT_TRUE(noDate.has_value());
        EXPECT_FALSE(noDate->createdAt.has_value());
    }

    const struct {
        const char *body;
        // The text the error must contain. It is matched as a part of the message, so the wording
        // around the key may change freely.
        const char *field;
    } failures[] = {
        {R"({"id":"7","file_name":"a","file_path":"p"})", "id"},
        {R"({"id":7.5,"file_name":"a","file_path":"p"})", "id"},
        {R"({"file_name":"a","file_path":"p"})", "id"},
        {R"({"id":7,"file_name":3,"file_path":"p"})", "file_name"},
        {R"({"id":7,"file_name":"a"})", "file_path"},
        {R"({"id":7,"file_name":"a","file_path":"p","created_at":20260315})", "created_at"},
        {R"([1])", "object"},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.body);
        // The error parameter is optional; the successful reads above call the reader without it.
        QString error;
        EXPECT_FALSE(AttachmentModel::fromJson(*kit::parseJson(c.body), &error).has_value());
        EXPECT_TRUE(error.contains(QLatin1String(c.field))) << error.toStdString();
    }
}

// The storage folder is added unless the path already begins with it, so "storage/x.pdf" and
// "x.pdf" lead to the same address. Subfolders are kept, and the base is given without a trailing
// slash.
TEST(AttachmentModelTest, FullUrlJoinsTheStorageFolderOnce)
{
    const QString base = QStringLiteral("https://srv.example");
    const struct {
        const char *path;
        const char *url;
    } cases[] = {
        {"storage/x.pdf", "https://srv.example/storage/x.pdf"},
        {"x.pdf", "https://srv.example/storage/x.pdf"},
        {"/x.pdf", "https://srv.example/storage//x.pdf"},
        {"attachments/2026/x.pdf", "https://srv.example/storage/attachments/2026/x.pdf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        AttachmentModel model;
        model.filePath = QString::fromUtf8(c.path);
        EXPECT_EQ(model.fullUrl(base), QString::fromUtf8(c.url));
    }
}

TEST(AttachmentModelTest, StoredTokenPrefersTheKeyValueStoreThenPreferences)
{
    // The environment provides the stores the lookup reads, so it must exist before the first
    // call. The log capture starts here too, so that it covers every lookup below.
    test::AppEnvironment env;
    test::LogCapture log;
    // With nothing stored the result is an empty text, not an error.
    EXPECT_EQ(attachments::storedToken(), QString());
    // The weakest source goes in first. Each later write adds a stronger one while the weaker stay
    // in place, which is what proves the order of preference.
    env.prefs().setString(QStringLiteral("access_token"), QStringLiteral("T-access"));
    EXPECT_EQ(attachments::storedToken(), QStringLiteral("T-access"));
    // The preferences key "token" outranks "access_token" only once it holds a token; merely being
    // set must not hide the older one.
    env.prefs().setString(QStringLiteral("token"), QString());
    EXPECT_EQ(attachments::storedToken(), QStringLiteral("T-access"));
    env.prefs().setString(QStringLiteral("token"), QStringLiteral("T-prefs"));
    EXPECT_EQ(attachments::storedToken(), QStringLiteral("T-prefs"));
    env.keyValue().write(QStringLiteral("token"), kit::Json(""));
    EXPECT_EQ(attachments::storedToken(), QStringLiteral("T-prefs"));
    env.keyValue().write(QStringLiteral("token"), kit::Json("T-store"));
    EXPECT_EQ(attachments::storedToken(), QStringLiteral("T-store"));
    // The two strongest tokens have both been returned by now, and neither may have left a trace
    // in the log.
    EXPECT_FALSE(log.contains(QStringLiteral("T-store")));
    EXPECT_FALSE(log.contains(QStringLiteral("T-prefs")));
}

} // namespace
