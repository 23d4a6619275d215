/*
 * Reads the user from the server's JSON and writes it back. Reading goes through textForm, and
 * through dateForm on top of it for the dates, so a value of an unexpected type becomes text
 * instead of an error. A missing or null id, name, email or phone turns into empty text, while the
 * image, the dates and the token stay unset and are written back as null.
 */
#include "app/data/models/profile/user_model.h"

#include <QHash>

namespace {

// The value's text form: texts as they are, numbers in decimal, booleans as true/false.
std::optional<QString> textForm(const kit::Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return kit::fromStd(it->get<std::string>());
    if (it->is_number_integer())
        return QString::number(it->get<qint64>());
    // Fifteen significant digits keep the short decimal form: 0.1 stays "0.1", where seventeen
    // would give "0.10000000000000001".
    if (it->is_number_float())
        return QString::number(it->get<double>(), 'g', 15);
    if (it->is_boolean())
        return it->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Arrays and objects come out as their JSON text.
    return kit::fromStd(it->dump());
}

std::optional<QDateTime> dateForm(const kit::Json &json, const char *key)
{
    const std::optional<QString> text = textForm(json, key);
    if (!text)
        return std::nullopt;
    // A text that neither format reads gives an unset date, so one bad date does not cost the rest
    // of the record.
    QDateTime date = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(*text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

kit::Json optionalJson(const std::optional<QString> &value) { return value ? kit::Json(kit::toStd(*value)) : kit::Json(nullptr); }

kit::Json dateJson(const std::optional<QDateTime> &value)
{
    return value ? kit::Json(kit::toStd(value->toString(Qt::ISODateWithMs))) : kit::Json(nullptr);
}

} // namespace

UserModel UserModel::fromJson(const kit::Json &json)
{
    UserModel user;
    // Anything but an object gives the default user with an empty id, not an error.
    if (!json.is_object())
        return user;
    user.id = textForm(json, "id").value_or(QString());
    user.name = textForm(json, "name").value_or(QString());
    user.email = textForm(json, "email").value_or(QString());
    user.phone = textForm(json, "phone").value_or(QString());
    user.profileImage = textForm(json, "profile_image");
    user.createdAt = dateForm(json, "created_at");
    user.updatedAt = dateForm(json, "updated_at");
    // Only the boolean true and the text "1" count as verified; a missing key or any other value
    // reads as false.
    const auto verified = json.find("is_verified");
    user.isVerified = verified != json.end()
        && ((verified->is_boolean() && verified->get<bool>()) || (verified->is_string() && verified->get<std::string>() == "1"));
    user.token = textForm(json, "token");
    return user;
}

kit::Json UserModel::toJson() const
{
    kit::Json json = kit::Json::object();
    json["id"] = kit::toStd(id);
    json["name"] = kit::toStd(name);
    json["email"] = kit::toStd(email);
    json["phone"] = kit::toStd(phone);
    json["profile_image"] = optionalJson(profileImage);
    json["created_at"] = dateJson(createdAt);
    json["updated_at"] = dateJson(updatedAt);
    json["is_verified"] = isVerified;
    json["token"] = optionalJson(token);
    return json;
}

// Both values are replaced, even by empty text; all other fields, the token included, are kept.
UserModel UserModel::copyWith(const QString &newName, const QString &newEmail) const
{
    UserModel copy = *this;
    copy.name = newName;
    copy.email = newEmail;
    return copy;
}

QString UserModel::toString() const
{
    return QStringLiteral("UserModel{id: ") + id + QStringLiteral(", name: ") + name + QStringLiteral(", email: ") + email
        + QStringLiteral(", phone: ") + phone + QStringLiteral(", isVerified: ")
        + (isVerified ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char('}');
}

// Uses the same three fields as operator==, so that equal users hash alike; a change to one needs
// the same change in the other.
size_t qHash(const UserModel &user, size_t seed)
{
    return qHash(user.id, seed) ^ qHash(user.email, seed) ^ qHash(user.phone, seed);
}
