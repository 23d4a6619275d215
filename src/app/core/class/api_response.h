/*
 * Reads a server reply into a typed envelope and writes it back as JSON. fromJson checks one key
 * after another and gives up on the first value of the wrong kind, so a caller gets a whole
 * envelope or none. toJson writes missing values as null, which fromJson reads as absent again.
 */
#pragma once
// The envelope of the sign-in and registration replies.
#include "kit/json.h"

#include <QString>
#include <functional>
#include <optional>

template <class T = kit::Json>
struct ApiResponse {
    // A reply without this key therefore counts as unsuccessful.
    bool success = false;
    QString message;
    std::optional<T> data;
    std::optional<kit::Json> errors;
    std::optional<qint64> waitSeconds;

    using Converter = std::function<std::optional<T>(const kit::Json &)>;

    // nullopt when a key holds a value of the wrong kind (the caller turns that into an
    // unsuccessful envelope). Null counts as absent.
    static std::optional<ApiResponse> fromJson(const kit::Json &json, Converter converter = {})
    {
        if (!json.is_object())
            return std::nullopt;
        ApiResponse r;
        // The pointer returned leads into json itself and is valid only as long as that is.
        const auto get = [&](const char *key) -> const kit::Json * {
            const auto it = json.find(key);
            return it == json.end() || it->is_null() ? nullptr : &*it;
        };
        if (const auto *v = get("success")) {
            if (!v->is_boolean())
                return std::nullopt;
            r.success = v->template get<bool>();
        }
        // "message" goes before "msg", which is read only when the first is absent or null:
        // {"message": null, "msg": "Saved"} gives "Saved". A "message" that is a number fails the
        // reply even beside a good "msg".
        const kit::Json *message = get("message");
        if (!message)
            message = get("msg");
        if (message) {
            if (!message->is_string())
                return std::nullopt;
            r.message = kit::fromStd(message->template get<std::string>());
        }
        if (const auto *v = get("data")) {
            // A converter accepts only an object, so an empty array as data fails the reply.
            // Without one, raw JSON of any kind is taken as it is.
            if (converter) {
                if (!v->is_object())
                    return std::nullopt;
                auto converted = converter(*v);
                if (!converted)
                    return std::nullopt;
                r.data = std::move(*converted);
            } else if constexpr (std::is_same_v<T, kit::Json>) {
                r.data = *v;
            } else {
                // Nothing can turn the JSON into T here, so the reply fails instead of losing its
                // data silently.
                return std::nullopt;
            }
        }
        if (const auto *v = get("errors")) {
            if (!v->is_object())
                return std::nullopt;
            r.errors = *v;
        }
        if (const auto *v = get("wait_seconds")) {
            // Only whole numbers pass: 30 is read, 30.0 and "30" fail the reply.
            if (!v->is_number_integer())
                return std::nullopt;
            r.waitSeconds = v->template get<qint64>();
        }
        return r;
    }

    // `dataWriter` turns the stored data back into JSON; raw JSON data is written as it is.
    kit::Json toJson(std::function<kit::Json(const T &)> dataWriter = {}) const
    {
        kit::Json j = kit::Json::object();
        j["success"] = success;
        j["message"] = kit::toStd(message);
        if (data) {
            if (dataWriter)
                j["data"] = dataWriter(*data);
            else if constexpr (std::is_same_v<T, kit::Json>)
                j["data"] = *data;
        } else {
            j["data"] = nullptr;
        }
        j["errors"] = errors ? *errors : kit::Json();
        j["wait_seconds"] = waitSeconds ? kit::Json(*waitSeconds) : kit::Json();
        return j;
    }
};
