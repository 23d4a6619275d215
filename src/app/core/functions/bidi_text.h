#pragma once
// Texts that keep their reading order beside text of the other direction. A date, a time, an
// amount or a code written after an Arabic label is set apart as a left-to-right run of its
// own (LRI ... PDI), so "فتح: 2026-12-16 13:43" keeps its year before its time; a value whose
// language is not known (a name, a note) is set apart in the direction of its own first
// letter (FSI ... PDI), so its punctuation stays where it was written.
#include <QChar>
#include <QString>
#include <Qt>

namespace bidi {

inline constexpr QChar kLeftToRightIsolate(0x2066);
inline constexpr QChar kFirstStrongIsolate(0x2068);
inline constexpr QChar kPopIsolate(0x2069);

// The text as one left-to-right run; empty stays empty.
inline QString leftToRight(const QString &text)
{
    return text.isEmpty() ? text : kLeftToRightIsolate + text + kPopIsolate;
}

// The text as a run in the direction of its first letter; empty stays empty.
inline QString isolated(const QString &text)
{
    return text.isEmpty() ? text : kFirstStrongIsolate + text + kPopIsolate;
}

// The direction a line of this text takes: that of its first letter outside any isolated
// run, left to right when it has none (digits, rules).
inline Qt::LayoutDirection directionOf(const QString &text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

} // namespace bidi
