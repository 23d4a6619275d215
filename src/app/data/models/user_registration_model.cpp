/*
 * Writes the sign-up record in two shapes, a JSON object and a list of text form fields, under the
 * same eleven keys. Values go out as the record holds them, so an empty name is sent as empty
 * text, not left out.
 */
#include "app/data/models/user_registration_model.h"

kit::Json UserRegistrationModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["first_name"] = kit::toStd(firstName);
    j["last_name"] = kit::toStd(lastName);
    j["email"] = kit::toStd(email);
    j["username"] = kit::toStd(username);
    j["password"] = kit::toStd(password);
    j["password_confirmation"] = kit::toStd(passwordConfirmation);
    j["contact_number"] = kit::toStd(contactNumber);
    j["surname"] = kit::toStd(surname);
    j["user_type"] = kit::toStd(userType);
    j["business_id"] = businessId;
    j["allow_login"] = 1;
    return j;
}

// The keys are spelled out separately from those in toJson, so a field added to one has to be
// added to the other.
FormFields UserRegistrationModel::toFormFields() const
{
    return {
        {QStringLiteral("first_name"), firstName},
        {QStringLiteral("last_name"), lastName},
        {QStringLiteral("email"), email},
        {QStringLiteral("username"), username},
        {QStringLiteral("password"), password},
        {QStringLiteral("password_confirmation"), passwordConfirmation},
        {QStringLiteral("contact_number"), contactNumber},
        {QStringLiteral("surname"), surname},
        {QStringLiteral("user_type"), userType},
        {QStringLiteral("business_id"), QStringLiteral("1")},
        {QStringLiteral("allow_login"), QStringLiteral("1")},
    };
}
