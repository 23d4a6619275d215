#pragma once
// Strict readers for the sign-in records: a key that is missing or null is absent; a present
// value of another JSON type is an error (the record is unreadable).
#include "kit/json.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace auth::read {

// The value under `key`, or nullptr when the key is missing or null.
inline const kit::Json *present(const kit::Json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Each returns false when the value is present with another type; `out` is set when present.
inline bool text(const kit::Json &object, const char *key, std::optional<QString> &out)
{
    const kit::Json *v = present(object, key);
    if (!v)
        return true;
    if (!v->is_string())
        return false;
    out = kit::fromStd(v->get<std::string>());
    return true;
}

inline bool integer(const kit::Json &object, const char *key, std::optional<qint64> &out)
{
    const kit::Json *v = present(object, key);
    if (!v)
        return true;
    if (!v->is_number_integer())
        return false;
    out = v->get<qint64>();
    return true;
}

inline bool boolean(const kit::Json &object, const char *key, std::optional<bool> &out)
{
    const kit::Json *v = present(object, key);
    if (!v)
        return true;
    if (!v->is_boolean())
        return false;
    out = v->get<bool>();
    return true;
}

inline bool textList(const kit::Json &object, const char *key, std::optional<QStringList> &out)
{
    const kit::Json *v = present(object, key);
    if (!v)
        return true;
    if (!v->is_array())
        return false;
    QStringList list;
    for (const kit::Json &element : *v) {
        if (!element.is_string())
            return false;
        list << kit::fromStd(element.get<std::string>());
    }
    out = list;
    return true;
}

} // namespace auth::read
