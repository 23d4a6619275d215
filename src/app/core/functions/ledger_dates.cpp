/*
 * Reads ISO-style dates and times by one pattern and formats days for Arabic rows. read() does the
 * matching and range checks for both parsers, which give an invalid value for text it rejects.
 */
#include "app/core/functions/ledger_dates.h"

#include "kit/clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <optional>

namespace ledger_dates {

namespace {

struct Written {
    QDate day;
    QTime time;
};

std::optional<Written> read(const QString &text)
{
    // The zone suffix is accepted but not captured, so times are never shifted:
    // "2024-03-05T23:30:00Z" stays 5 March, 23:30.
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?(?:Z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    const QRegularExpressionMatch match = iso.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate day(match.capturedView(1).toInt(), match.capturedView(2).toInt(), match.capturedView(3).toInt());
    // A missing time means midnight; missing seconds convert from an empty capture to 0.
    const QTime time = match.capturedView(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(match.capturedView(4).toInt(), match.capturedView(5).toInt(), match.capturedView(6).toInt());
    // The pattern checks only digit counts, so 2024-02-30 or hour 25 is rejected here.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return Written{day, time};
}

} // namespace

QDateTime parse(const QString &text)
{
    const std::optional<Written> written = read(text);
    return written ? QDateTime(written->day, written->time) : QDateTime();
}

QDate parseDay(const QString &text)
{
    const std::optional<Written> written = read(text);
    return written ? written->day : QDate();
}

QString rowDate(const QString &text)
{
    const QDateTime parsed = parse(text);
    // Unreadable text shows today's date, taken from the kit clock.
    const QDate day = parsed.isValid() ? parsed.date() : kit::Clock::instance().now().date();
    return QLocale(QStringLiteral("ar")).toString(day, QStringLiteral("d MMM, yyyy"));
}

} // namespace ledger_dates
