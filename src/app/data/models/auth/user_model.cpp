/*
 * Converts an account record between JSON and UserModel. Reading goes through the typed readers of
 * json_read.h, which leave an optional empty for an absent value and fail on a wrong type; a
 * single failure discards the whole record. Writing uses the same key names, so a new field has to
 * be added to both directions.
 */
#include "app/data/models/auth/user_model.h"

#include "app/data/models/auth/json_read.h"

namespace auth {

namespace {

// A text date: unparseable text gives none; a value that is not text is an error.
bool date(const kit::Json &json, const char *key, std::optional<QDateTime> &out)
{
    // The text goes through a local, so a failed parse leaves `out` as it was.
    std::optional<QString> text;
    if (!read::text(json, key, text))
        return false;
    if (text) {
        QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
        if (parsed.isValid())
            out = parsed;
    }
    return true;
}

// No date becomes JSON null, so a date that could not be parsed on reading is written back as
// null, not as its original text.
kit::Json dateJson(const std::optional<QDateTime> &value)
{
    return value ? kit::Json(kit::toStd(value->toString(Qt::ISODateWithMs))) : kit::Json();
}

kit::Json optionalText(const std::optional<QString> &value) { return value ? kit::Json(kit::toStd(*value)) : kit::Json(); }

} // namespace

std::optional<UserModel> UserModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    UserModel m;
    // Fields with a fallback are read into optionals first, to tell an absent value from a real
    // one; the model's own optional fields are filled directly by the chain below.
    std::optional<qint64> id, businessId;
    std::optional<QString> username, email, firstName, userType, status;
    std::optional<bool> isAdmin;
    const bool ok = read::integer(json, "id", id) && read::text(json, "username", username) && read::text(json, "email", email)
                    && read::text(json, "first_name", firstName) && read::text(json, "last_name", m.lastName)
                    && read::text(json, "surname", m.surname) && read::text(json, "user_type", userType)
                    && read::integer(json, "business_id", businessId) && read::text(json, "status", status)
                    && read::text(json, "contact_number", m.contactNumber) && read::text(json, "language", m.language)
                    && read::boolean(json, "is_admin", isAdmin) && read::textList(json, "all_permissions", m.allPermissions)
                    && date(json, "created_at", m.createdAt) && date(json, "updated_at", m.updatedAt)
                    && date(json, "last_login_at", m.lastLoginAt);
    if (!ok)
        return std::nullopt;
    // These fallbacks overwrite the member initialisers of UserModel, so a default changed in one
    // place has to be changed in the other too. An empty object gives id 0, business 1, type
    // "user" and status "inactive".
    m.id = id.value_or(0);
    m.username = username.value_or(QString());
    m.email = email.value_or(QString());
    m.firstName = firstName.value_or(QString());
    m.userType = userType.value_or(QStringLiteral("user"));
    m.businessId = businessId.value_or(1);
    m.status = status.value_or(QStringLiteral("inactive"));
    m.isAdmin = isAdmin.value_or(false);
    return m;
}

kit::Json UserModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["username"] = kit::toStd(username);
    j["email"] = kit::toStd(email);
    j["first_name"] = kit::toStd(firstName);
    j["last_name"] = optionalText(lastName);
    j["surname"] = optionalText(surname);
    j["user_type"] = kit::toStd(userType);
    j["business_id"] = businessId;
    j["status"] = kit::toStd(status);
    j["contact_number"] = optionalText(contactNumber);
    j["language"] = optionalText(language);
    j["is_admin"] = isAdmin;
    // Null and an empty array stay distinct: null means no list was given, [] a list without
    // permissions.
    if (allPermissions) {
        kit::Json list = kit::Json::array();
        for (const QString &p : *allPermissions)
            list.push_back(kit::toStd(p));
        j["all_permissions"] = list;
    } else {
        j["all_permissions"] = nullptr;
    }
    j["created_at"] = dateJson(createdAt);
    j["updated_at"] = dateJson(updatedAt);
    j["last_login_at"] = dateJson(lastLoginAt);
    return j;
}

} // namespace auth
