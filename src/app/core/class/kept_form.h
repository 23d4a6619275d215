#pragma once
// A form's values as its user entered them, kept with its change in doubt (see ChangeKey::form),
// and read back by the form opened anew for that change. Text is kept as typed; a choice by its
// id (null for none).
#include "kit/json.h"

#include <QString>
#include <optional>

namespace kept_form {

inline kit::Json id(const std::optional<qint64> &value) { return value ? kit::Json(*value) : kit::Json(); }

inline QString text(const kit::Json &form, const char *key)
{
    const auto found = form.is_object() ? form.find(key) : form.end();
    return found != form.end() && found->is_string() ? kit::fromStd(found->get<std::string>()) : QString();
}

inline std::optional<qint64> id(const kit::Json &form, const char *key)
{
    const auto found = form.is_object() ? form.find(key) : form.end();
    return found != form.end() && found->is_number_integer() ? std::optional<qint64>(found->get<qint64>()) : std::nullopt;
}

} // namespace kept_form
