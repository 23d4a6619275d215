#pragma once
// Numbers and dates as printed documents write them: Western digits, a point for decimals,
// no grouping, whatever the interface language.
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QString>

namespace PrintFormat {

// `decimals` places (0 to 6) as kit::formatFixed gives them: the number's shortest decimal form,
// rounded half away from zero, so 2.675 gives 2.68 and 1.005 gives 1.01 (the amounts as the
// server and the cashier wrote them, not their nearest binary values), the same text the
// screens show; negative values keep their minus, a value that rounds to 0 has none.
QString fixed(double value, int decimals);
inline QString money(double value) { return fixed(value, 2); }
// A line's amount as a reader checks it on paper: the quantity times the unit price as
// printed (to the cent), to the cent.
double lineAmount(double quantity, double unitPrice);
// Figures side by side, each right-aligned in its column of `widths` characters, followed by
// `mark` when it is not null (a left-to-right mark keeps Arabic words in their columns). A
// figure too wide for its column pushes the ones after it along: two figures are always at
// least `gap` spaces apart, so a price never runs into the quantity beside it.
QString columns(const QStringList &figures, const QList<int> &widths, int gap = 2, QChar mark = QChar());
// Rounded half away from zero to a whole number.
QString whole(double value);
// A quantity: without decimals within 1e-7 of a whole number, else with two to four (0.125 kg
// stays 0.125, 2.5 is 2.50).
QString quantity(double value);
// The date and time with a Qt pattern, in the C locale.
QString dateTime(const QDateTime &value, const QString &pattern);
// The date and time as `dateTime` writes it, set apart as one left-to-right run, so that beside
// an Arabic label it still reads year first, date before time.
QString dateTimeRun(const QDateTime &value, const QString &pattern);
// A value after its label ("الكاشير: " + name), the value set apart in its own direction so
// that its words and punctuation stay where they were written.
QString labelled(const QString &label, const QString &value);
// A date and time as a server wrote it, year first or day first, as the documents print
// dates: "16/12/2026 8:05 PM" and "2026-12-16 20:05:00" give "2026-12-16 20:05", a date
// alone "2026-12-16". Any other text stays as it is.
QString yearFirst(const QString &text);

} // namespace PrintFormat
