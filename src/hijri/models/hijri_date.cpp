/*
 * Renders a tabular Islamic date as English text. A month outside 1 to 12 contributes an empty
 * name, so day 5 of month 13 in 1445 reads "5  1445", with two spaces.
 */
#include "hijri/models/hijri_date.h"

#include <array>

QString hijriMonthName(qint64 month)
{
    static const std::array<const char *, 12> names{
        "Muharram", "Safar",   "Rabi' al-Awwal", "Rabi' al-Thani", "Jumada al-Ula", "Jumada al-Akhirah",
        "Rajab",    "Sha'ban", "Ramadan",        "Shawwal",        "Dhu al-Qi'dah", "Dhu al-Hijjah"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[size_t(month - 1)]);
}

QString HijriDate::toEnglishFormat() const
{
    return QStringLiteral("%1 %2 %3").arg(day).arg(hijriMonthName(month)).arg(year);
}
