#pragma once
// The reply of the staff sign-in request. The readers are strict: a value of the wrong JSON
// type makes the whole reply unreadable (nullopt).
#include "kit/json.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace auth {

struct User {
    qint64 id = 0;
    std::optional<QString> userType;
    std::optional<QString> firstName;
    std::optional<QString> email;
    std::optional<qint64> businessId;
    std::optional<QStringList> allPermissions;

    static std::optional<User> fromJson(const kit::Json &json);
};

struct Role {
    qint64 id = 0;
    QString name;

    static std::optional<Role> fromJson(const kit::Json &json);
};

} // namespace auth

struct EmployeeLoginResponse {
    bool success = false;
    std::optional<QString> message;
    std::optional<auth::User> user;
    std::optional<auth::Role> role;
    std::optional<QString> token;
    bool isCashier = false;

    static std::optional<EmployeeLoginResponse> fromJson(const kit::Json &json);
};
