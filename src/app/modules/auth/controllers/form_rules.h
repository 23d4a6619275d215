#pragma once
// The name rule of the sign-up form.
#include <QString>
#include <optional>

// Not empty, 2 to 50 characters as typed.
std::optional<QString> nameError(const QString &value);
