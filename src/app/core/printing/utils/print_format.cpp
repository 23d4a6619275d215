/*
 * Turns figures, dates and labels into the text of printed documents. Number texts all come from
 * fixed(), which leaves the rounding to kit::formatFixed; date texts come from dateTime(), to
 * which yearFirst() hands what it has parsed. Nothing is kept between calls.
 */
#include "app/core/printing/utils/print_format.h"

#include "app/core/functions/bidi_text.h"
#include "kit/decimal.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace PrintFormat {

QString fixed(double value, int decimals)
{
    // Infinity and NaN have no digits to round, so Qt writes them as words.
    if (!std::isfinite(value))
        return QLocale::c().toString(value, 'f', decimals);
    // The one rounding of money: the screen and the workbooks round the same figure the same way.
    return kit::formatFixed(value, decimals);
}

double lineAmount(double quantity, double unitPrice)
{
    // The price is rounded before the multiplication: 10 at 1.234 is 10 times 1.23, so 12.30 and
    // not 12.34.
    return kit::Decimal::cents(unitPrice).timesToCents(quantity).toDouble();
}

QString columns(const QStringList &figures, const QList<int> &widths, int gap, QChar mark)
{
    QString row;
    for (qsizetype i = 0; i < figures.size(); ++i) {
        const QString &figure = figures.at(i);
        // In a column of 8, "12.50" gets 3 spaces; a figure of ten characters would get -2, so the
        // gap is used instead. The first figure needs no gap, and a column without a width counts
        // as 0 wide.
        const qsizetype padding = std::max<qsizetype>(widths.value(i) - figure.size(), i == 0 ? 0 : gap);
        row += QString(padding, QLatin1Char(' ')) + figure;
        if (!mark.isNull())
            row += mark;
    }
    return row;
}

QString whole(double value) { return fixed(value, 0); }

QString quantity(double value)
{
    if (std::abs(value - std::round(value)) <= 1e-7)
        return whole(value);
    // A part quantity (a weight in grams, say) as the cart keeps it, to four places at most and
    // two at least: a reader who multiplies it by the unit price beside it finds the line's amount.
    QString text = fixed(value, 4);
    // The difference counts the point and the decimals, so 3 means two places: "0.1250" becomes
    // "0.125", and "2.5000" stops at "2.50".
    while (text.endsWith(QLatin1Char('0')) && text.size() - text.indexOf(QLatin1Char('.')) > 3)
        text.chop(1);
    return text;
}

QString dateTime(const QDateTime &value, const QString &pattern) { return QLocale::c().toString(value, pattern); }

QString dateTimeRun(const QDateTime &value, const QString &pattern) { return bidi::leftToRight(dateTime(value, pattern)); }

QString labelled(const QString &label, const QString &value) { return label + bidi::isolated(value); }

QString yearFirst(const QString &text)
{
    // Year first ("2026-12-16 08:00:00") or day first ("16-12-2026 08:00", "16/12/2026 8:00 PM").
    static const QRegularExpression yearFirstForm(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[T ]+(\d{1,2}):(\d{2})(?::\d{2}(?:\.\d+)?)?\s*([AaPp][Mm])?)?\s*$)"));
    // The four-digit year stands at the other end, so no text fits both forms. The day comes
    // before the month: "03/04/2026" is 3 April.
    static const QRegularExpression dayFirstForm(QStringLiteral(
        R"(^\s*(\d{1,2})[-/.](\d{1,2})[-/.](\d{4})(?:[T ]+(\d{1,2}):(\d{2})(?::\d{2}(?:\.\d+)?)?\s*([AaPp][Mm])?)?\s*$)"));
    int year = 0;
    int month = 0;
    int day = 0;
    QRegularExpressionMatch m = yearFirstForm.match(text);
    if (m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else if (m = dayFirstForm.match(text); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
    } else {
        return text;
    }
    const QDate date(year, month, day);
    // The pattern checks only the shape; "31/02/2026" fits it but is no date and stays as written.
    if (!date.isValid())
        return text;
    // startOfDay() also works on a day whose midnight is skipped by a clock change.
    if (!m.hasCaptured(4))
        return dateTime(date.startOfDay(), QStringLiteral("yyyy-MM-dd"));
    int hour = m.captured(4).toInt();
    const QString half = m.captured(6).toLower();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return text;
        // The remainder turns 12 into 0 first: 12 AM is 0, 12 PM is 12 and 8 PM is 20.
        hour = hour % 12 + (half == QLatin1String("pm") ? 12 : 0);
    }
    // Seconds are matched but dropped. An hour of 24 or a minute of 75 makes the time invalid, and
    // the text stays as it was.
    const QTime time(hour, m.captured(5).toInt());
    if (!time.isValid())
        return text;
    return dateTime(QDateTime(date, time), QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace PrintFormat
