#pragma once
// The profile user: what the server holds of the signed-in user (the drawers' headers, the
// profile screen, the staff home). Lenient reader: values are taken in their text form.
#include "kit/json.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct UserModel {
    QString id;
    QString name;
    QString email;
    QString phone;
    std::optional<QString> profileImage;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    bool isVerified = false;
    std::optional<QString> token;

    static UserModel fromJson(const kit::Json &json);
    kit::Json toJson() const;
    bool hasProfileImage() const { return profileImage && !profileImage->isEmpty(); }
    UserModel copyWith(const QString &newName, const QString &newEmail) const;
    QString toString() const;

    // Equal when id, e-mail and phone are.
    bool operator==(const UserModel &other) const { return id == other.id && email == other.email && phone == other.phone; }
};

size_t qHash(const UserModel &user, size_t seed = 0);
