#pragma once
// Reading the maps handed to the workbook and PDF writers: an absent or null key takes its
// default; a value of another kind throws std::runtime_error naming the key.
#include "kit/json.h"

#include <QString>
#include <stdexcept>
#include <string>

namespace export_values {

[[noreturn]] inline void wrongKind(const char *key) { throw std::runtime_error(std::string("the value of \"") + key + "\" has the wrong kind"); }

inline QString text(const kit::Json &map, const char *key, const QString &absent = {})
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return absent;
    if (!it->is_string())
        wrongKind(key);
    return kit::fromStd(it->get<std::string>());
}

inline double number(const kit::Json &map, const char *key, double absent = 0)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return absent;
    if (!it->is_number())
        wrongKind(key);
    return it->get<double>();
}

// A list (absent: an empty one).
inline const kit::Json &list(const kit::Json &map, const char *key)
{
    static const kit::Json empty = kit::Json::array();
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return empty;
    if (!it->is_array())
        wrongKind(key);
    return *it;
}

} // namespace export_values
