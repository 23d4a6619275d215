#pragma once
// The sign-up request.
#include "app/core/class/crud.h"
#include "kit/json.h"

#include <QString>

struct UserRegistrationModel {
    QString firstName;
    QString lastName;
    QString email;
    QString username;
    QString password;
    QString passwordConfirmation;
    QString contactNumber;
    QString surname;
    QString userType;
    qint64 businessId = 1;
    bool allowLogin = true;

    // The eleven keys in order; `allow_login` is always the integer 1.
    kit::Json toJson() const;
    // The registration form: every field as text, `business_id` and `allow_login` as "1".
    FormFields toFormFields() const;
};
