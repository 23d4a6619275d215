#pragma once
// The account record of the registration reply. (The profile has a record of the same name in
// its own module; this one lives in namespace auth.)
#include "kit/json.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace auth {

struct UserModel {
    qint64 id = 0;
    QString username;
    QString email;
    QString firstName;
    std::optional<QString> lastName;
    std::optional<QString> surname;
    QString userType = QStringLiteral("user");
    qint64 businessId = 1;
    QString status = QStringLiteral("inactive");
    std::optional<QString> contactNumber;
    std::optional<QString> language;
    bool isAdmin = false;
    std::optional<QStringList> allPermissions;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<QDateTime> lastLoginAt;

    // nullopt when a present value has the wrong JSON type.
    static std::optional<UserModel> fromJson(const kit::Json &json);
    kit::Json toJson() const;
};

} // namespace auth
