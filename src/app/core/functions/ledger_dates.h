#pragma once
// The dates of ledger transactions as the server writes them ("2026-03-05",
// "2026-03-05 14:30:00", "2026-03-05T14:30:00.000000Z").
#include <QDateTime>
#include <QString>

namespace ledger_dates {

// The date and time as written (no time zone applied); invalid when the text does not parse.
QDateTime parse(const QString &text);
// Only the day of such a text; invalid when it does not parse.
QDate parseDay(const QString &text);
// A transaction row's date: "d MMM, yyyy" in Arabic whatever the interface's language, today
// when the text does not parse.
QString rowDate(const QString &text);

} // namespace ledger_dates
