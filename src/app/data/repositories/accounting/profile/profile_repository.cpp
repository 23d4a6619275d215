/*
 * Loads, updates and deletes the user's profile and translates between the server's fields and
 * UserModel. The server keeps a first and a last name where the model has one: splitName parts it
 * on the way out and readUser joins it on the way in. Each request passes a failed reply on first;
 * reading the reply then happens inside a try block, so an exception over its shape becomes a
 * result instead of leaving the coroutine.
 */
#include "app/data/repositories/accounting/profile/profile_repository.h"

#include "kit/container.h"

namespace {

QString textOf(const kit::Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return QString();
    if (it->is_string())
        return kit::fromStd(it->get<std::string>());
    return kit::fromStd(it->dump());
}

bool isTrue(const kit::Json &reply, const char *key)
{
    if (!reply.is_object())
        return false;
    const auto it = reply.find(key);
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

// Expects an object: updateProfile tests for one before calling. A missing key is not false.
bool isFalse(const kit::Json &reply, const char *key)
{
    const auto it = reply.find(key);
    return it != reply.end() && it->is_boolean() && !it->get<bool>();
}

} // namespace

ProfileRepository::ProfileRepository()
    : m_remote(kit::Container::instance().find<Crud>(), kit::Container::instance().find<CrudJson>())
{
}

// Cuts at the first space: "Ada B C" gives "Ada" and "B C", "Ada" gives "Ada" and an empty last
// name. Splitting an empty name still yields one empty piece, so first() has something to return.
QPair<QString, QString> ProfileRepository::splitName(const QString &name)
{
    const QStringList pieces = name.split(QLatin1Char(' '));
    return {pieces.first(), pieces.size() < 2 ? QString() : pieces.mid(1).join(QLatin1Char(' '))};
}

// Takes its own copy because it adds the "name" and "phone" keys that UserModel::fromJson looks
// for.
UserModel ProfileRepository::readUser(kit::Json data)
{
    // Both callers catch this and choose the status themselves.
    if (!data.is_object())
        throw std::runtime_error("the profile data is not an object");
    // Trimming drops the joining space when either part is missing.
    data["name"] = kit::toStd((textOf(data, "first_name") + QLatin1Char(' ') + textOf(data, "last_name")).trimmed());
    const auto contactNo = data.find("contact_no");
    // "contact_no" wins whenever it is present and not null, even as empty text; only otherwise is
    // "contact_number" read.
    data["phone"] = kit::toStd(contactNo != data.end() && !contactNo->is_null() ? textOf(data, "contact_no")
                                                                                 : textOf(data, "contact_number"));
    return UserModel::fromJson(data);
}

QCoro::Task<Result<UserModel>> ProfileRepository::getProfile()
{
    const JsonResult reply = co_await m_remote.getProfileData();
    if (reply.isFailure())
        co_return reply.failureSide(); // an unknown outcome stays marked
    try {
        if (!isTrue(reply.value(), "success"))
            co_return fail(StatusRequest::failure);
        // at() throws when "data" is missing, so a success without data ends as serverfailure
        // below.
        co_return readUser(reply.value().at("data"));
    } catch (const std::exception &) {
        co_return fail(StatusRequest::serverfailure);
    }
}

QCoro::Task<Result<UserModel>> ProfileRepository::updateProfile(UserModel user)
{
    // Only the names and the email are sent; the returned user is built from the reply, not from
    // the argument.
    const auto [first, last] = splitName(user.name);
    kit::Json body = kit::Json::object();
    body["first_name"] = kit::toStd(first);
    body["last_name"] = kit::toStd(last);
    body["email"] = kit::toStd(user.email);
    const JsonResult reply = co_await m_remote.updateProfileData(std::move(body));
    if (reply.isFailure())
        co_return reply.failureSide(); // an unknown outcome stays marked
    try {
        const kit::Json &json = reply.value();
        // Has to come before the general test, which would report these replies as a plain
        // failure. An explicit false and a non-null "errors" are both required.
        if (json.is_object() && isFalse(json, "success") && json.contains("errors") && !json.at("errors").is_null())
            co_return fail(StatusRequest::validationError);
        if (!isTrue(json, "success"))
            co_return fail(StatusRequest::failure);
        co_return readUser(json.at("data"));
    } catch (const std::exception &) {
        // Saved, says the server, in a reply that cannot be read: what it holds is not known.
        co_return failUnanswered(StatusRequest::serverfailure);
    }
}

QCoro::Task<Result<bool>> ProfileRepository::deleteAccount()
{
    const JsonResult reply = co_await m_remote.deleteAccount();
    if (reply.isFailure())
        co_return reply.failureSide(); // an unknown outcome stays marked
    try {
        // isTrue would answer false for a non-object too; throwing here makes that case
        // serverfailure, apart from the `failure` of an object that does not report success.
        if (!reply.value().is_object())
            throw std::runtime_error("the reply is not an object");
        if (isTrue(reply.value(), "success"))
            co_return true;
        co_return fail(StatusRequest::failure);
    } catch (const std::exception &) {
        co_return fail(StatusRequest::serverfailure);
    }
}
