#pragma once
#include <QString>
#include <optional>

// The field validator of the sign-in, sign-up and password screens. Gives the Arabic error
// text to show under the field, or nothing when the value is acceptable.
//
// `type` is one of "username" (never checked), "samplename", "email", "phone", "password";
// any other type only gets the emptiness and length checks. The minimum length does not
// apply to passwords. Lengths are counted in UTF-16 code units.
std::optional<QString> validInput(const QString &value, int min, int max, const QString &type);

// True when the value is one or more characters of the Arabic block (U+0600..U+06FF) or
// white space; false for the empty text.
bool isArabicOnly(const QString &value);
