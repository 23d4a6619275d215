#pragma once
// A Gregorian date from a typed or chosen year, month and day, out-of-range months and days
// read the usual way: the month carries into the year (2024/13/1 is 1 January 2025), then the
// day counts on from the first of that month (31 February 2004 is 2 March 2004).
#include <QDate>
#include <QString>
#include <QtGlobal>
#include <optional>

// Nothing for years beyond ±100,000, months or days beyond ±10^7, or a date the calendar
// cannot hold.
std::optional<QDate> normalizedGregorianDate(qint64 year, qint64 month, qint64 day);

// A typed year, month or day: a decimal integer with an optional sign, blanks around it
// ignored; nothing for any other text or one beyond 64 bits.
std::optional<qint64> readDatePart(const QString &text);
