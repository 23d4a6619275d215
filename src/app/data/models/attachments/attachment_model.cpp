/*
 * Reads an attachment record strictly from JSON, builds the address of its file, and looks up the
 * token for attachment requests. fromJson stops at the first bad field and describes it in `error`
 * when the caller passed one. The token lookup keeps no state here: storedToken asks the key-value
 * store and then the preferences on each call, so a changed token is picked up by the next call.
 */
#include "app/data/models/attachments/attachment_model.h"

#include "app/core/config/app_config.h"
#include "app/core/services/my_services.h"
#include "kit/key_value_store.h"
#include "kit/log.h"
#include "kit/preferences_store.h"

namespace {
Q_LOGGING_CATEGORY(lcAttachmentToken, "qalvorin.attachments.token")

const char *const kStoragePrefix = "storage/";

// For required texts: a missing key, null and another kind all fail alike, with the same message.
// `out` is left alone on failure.
bool readText(const kit::Json &json, const char *key, QString &out, QString *error)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string()) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a text").arg(QLatin1String(key));
        return false;
    }
    out = kit::fromStd(it->get<std::string>());
    return true;
}
} // namespace

std::optional<AttachmentModel> AttachmentModel::fromJson(const kit::Json &json, QString *error)
{
    if (!json.is_object()) {
        if (error)
            *error = QStringLiteral("the attachment is not an object");
        return std::nullopt;
    }
    AttachmentModel model;
    const auto id = json.find("id");
    if (id == json.end() || !id->is_number_integer()) {
        if (error)
            *error = QStringLiteral("\"id\" is not an integer");
        return std::nullopt;
    }
    model.id = id->get<qint64>();
    // The name is read before the path and the test stops at the first failure, so `error` names
    // the first bad field.
    if (!readText(json, "file_name", model.fileName, error) || !readText(json, "file_path", model.filePath, error))
        return std::nullopt;
    const auto created = json.find("created_at");
    // This field may be missing or null, and createdAt then stays empty; the text itself is kept
    // as sent and not parsed as a date.
    if (created != json.end() && !created->is_null()) {
        if (!created->is_string()) {
            if (error)
                *error = QStringLiteral("\"created_at\" is not a text");
            return std::nullopt;
        }
        model.createdAt = kit::fromStd(created->get<std::string>());
    }
    return model;
}

QString AttachmentModel::fullUrl() const { return fullUrl(AppConfig::serverBase()); }

// Both branches add their own slash, so apiBase is expected without one at the end. The prefix is
// looked for only at the start of the path, and letter case counts.
QString AttachmentModel::fullUrl(const QString &apiBase) const
{
    if (filePath.startsWith(QLatin1String(kStoragePrefix)))
        return apiBase + QLatin1Char('/') + filePath;
    return apiBase + QStringLiteral("/storage/") + filePath;
}

namespace attachments {

QString storedToken()
{
    // A token here ends the search, so a different one in the preferences is ignored. An empty
    // text counts as no token and lets the search go on.
    const QString stored = keyValueStore().readString(QStringLiteral("token"));
    if (!stored.isEmpty()) {
        KIT_LOG(lcAttachmentToken, QStringLiteral("Token found in the key-value store"));
        return stored;
    }
    // preferences() may give a null pointer; that source is then skipped and the result is empty.
    if (kit::PreferencesStore *prefs = MyServices::preferences()) {
        for (const QString &key : {QStringLiteral("token"), QStringLiteral("access_token")}) {
            const QString value = prefs->string(key);
            if (!value.isEmpty()) {
                KIT_LOG(lcAttachmentToken, QStringLiteral("Token found in preferences: ") + key);
                return value;
            }
        }
    }
    KIT_LOG(lcAttachmentToken, QStringLiteral("No token found"));
    return {};
}

} // namespace attachments
