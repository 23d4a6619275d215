/*
 * Reads replies of any JSON shape, treating a missing or mistyped field alike.
 */
#include "app/core/class/reply_fields.h"

bool statusIsSuccess(const kit::Json &reply)
{
    if (!reply.is_object())
        return false;
    // The match is exact: "Success" or a boolean true gives false.
    const auto it = reply.find("status");
    return it != reply.end() && it->is_string() && it->get<std::string>() == "success";
}

QString messageOr(const kit::Json &reply, const QString &fallback)
{
    if (!reply.is_object())
        return fallback;
    // An empty message is still a text, so it replaces the fallback.
    const auto it = reply.find("message");
    return it != reply.end() && it->is_string() ? kit::fromStd(it->get<std::string>()) : fallback;
}
