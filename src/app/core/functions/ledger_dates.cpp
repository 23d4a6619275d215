#include "app/core/functions/ledger_dates.h"

#include "kit/clock.h"

#include <QLocale>
#include <QRegularExpression>

namespace ledger_dates {

QDateTime parse(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?(?:Z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
    const QRegularExpressionMatch match = iso.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time = match.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!day.isValid() || !time.isValid())
        return {};
    return QDateTime(day, time);
}

QString rowDate(const QString &text)
{
    const QDateTime parsed = parse(text);
    const QDate day = parsed.isValid() ? parsed.date() : kit::Clock::instance().now().date();
    return QLocale(QStringLiteral("ar")).toString(day, QStringLiteral("d MMM, yyyy"));
}

} // namespace ledger_dates
