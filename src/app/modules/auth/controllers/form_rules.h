#pragma once
// The field rules of the sign-in forms.
#include <QString>
#include <optional>

// The message of the shared input rule for `value` (none when valid).
std::optional<QString> fieldError(const QString &value, int min, int max, const QString &type);
// The sign-up name rule: not empty, 2 to 50 characters.
std::optional<QString> nameError(const QString &value);
