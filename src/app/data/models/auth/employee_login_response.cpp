/*
 * Reads the staff sign-in reply and the user and role inside it. EmployeeLoginResponse::fromJson
 * passes the nested objects to User::fromJson and Role::fromJson, and a failure in either makes
 * the whole reply unreadable, so callers do not get a half-read record.
 */
#include "app/data/models/auth/employee_login_response.h"

#include "app/data/models/auth/json_read.h"

namespace auth {

std::optional<User> User::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    User user;
    std::optional<qint64> id;
    // The reader also succeeds when the key is missing or null, so the second test is what makes
    // the id required.
    if (!read::integer(json, "id", id) || !id)
        return std::nullopt;
    user.id = *id;
    // These go straight into optional fields: absent ones stay empty, so a user without
    // all_permissions differs from one with an empty list.
    if (!read::text(json, "user_type", user.userType) || !read::text(json, "first_name", user.firstName)
        || !read::text(json, "email", user.email) || !read::integer(json, "business_id", user.businessId)
        || !read::textList(json, "all_permissions", user.allPermissions))
        return std::nullopt;
    return user;
}

std::optional<Role> Role::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    std::optional<qint64> id;
    std::optional<QString> name;
    if (!read::integer(json, "id", id) || !id || !read::text(json, "name", name) || !name)
        return std::nullopt;
    return Role{*id, *name};
}

} // namespace auth

std::optional<EmployeeLoginResponse> EmployeeLoginResponse::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    EmployeeLoginResponse r;
    std::optional<bool> success;
    // "success" must be there, since its absence would otherwise look like a refused sign-in. A
    // false value is a readable reply and needs no token.
    if (!auth::read::boolean(json, "success", success) || !success)
        return std::nullopt;
    r.success = *success;
    if (!auth::read::text(json, "message", r.message) || !auth::read::text(json, "token", r.token))
        return std::nullopt;
    if (const kit::Json *user = auth::read::present(json, "user")) {
        r.user = auth::User::fromJson(*user);
        // An empty result here means the user was sent but could not be read; a missing or null
        // user skips this block and is accepted.
        if (!r.user)
            return std::nullopt;
    }
    if (const kit::Json *role = auth::read::present(json, "role")) {
        r.role = auth::Role::fromJson(*role);
        if (!r.role)
            return std::nullopt;
    }
    std::optional<bool> cashier;
    if (!auth::read::boolean(json, "is_cashier", cashier))
        return std::nullopt;
    // A missing or null flag counts as not a cashier.
    r.isCashier = cashier.value_or(false);
    // A successful sign-in must carry the token.
    if (r.success && !r.token)
        return std::nullopt;
    return r;
}
