#pragma once
// The one reader of numbers a person types into a field (amounts, quantities, rates,
// percentages), whatever the field. Western digits 0-9, Arabic-Indic digits (U+0660-U+0669)
// and Eastern Arabic-Indic digits (U+06F0-U+06F9) are digits; "." and the Arabic decimal
// separator (U+066B) are the decimal point; blanks around the number are ignored. The number
// is an optional sign, digits with at most one point and an optional exponent ("2.5e3").
// Anything else is no number: a blank text, group separators ("1,000.50", U+066C), "1_000",
// "0x10", words, "NaN", "Infinity", and a number beyond kTypedNumberBound either way.
#include "kit/decimal.h"

#include <QString>
#include <optional>

namespace kit {

// Nothing a person types for a shop or a household comes near this; a number beyond it is a
// slip (a mistyped exponent, a finger resting on a key) and is not taken.
inline constexpr double kTypedNumberBound = 1e12;

// Whether the text, as it stands (no blanks), is a number in the C notation: an optional sign,
// ASCII digits with at most one ".", an optional exponent. Its size is not checked.
bool isPlainNumber(const QString &text);
// A whole number in ASCII digits with an optional sign, blanks around it allowed ("  -12 ");
// none for anything else or a value outside qint64.
std::optional<qint64> plainInteger(const QString &text);
// The typed text with its digits and decimal point in the C notation ("١٢٫٥" gives "12.5"),
// blanks around removed; none when the text is no number by the rule above.
std::optional<QString> typedNumberText(const QString &text);
// The number typed, finite and within kTypedNumberBound; none for anything else.
std::optional<double> typedNumber(const QString &text);
// The same number as an exact decimal (more than six decimals are rounded).
std::optional<Decimal> typedDecimal(const QString &text);
// For fields that keep only what an amount may hold as it is typed: the longest leading part
// of `text` made of digits of any of the three scripts with at most one decimal point ("."
// or U+066B) and at most `decimals` digits after it ("١٢٫٥٠x" gives "١٢٫٥٠").
QString unsignedAmountPrefix(const QString &text, int decimals = 2);

} // namespace kit
