#include "app/data/models/reminder/reminder_model.h"

namespace {

// Clocks are put back by at most this much at once.
constexpr qint64 kLongestTurnBackMs = 3 * 3600 * 1000;

kit::Json optionalText(const std::optional<QString> &value) { return value ? kit::Json(kit::toStd(*value)) : kit::Json(); }

std::optional<QString> text(const kit::Json &map, const char *key)
{
    if (!map.contains(key) || !map[key].is_string())
        return std::nullopt;
    return kit::fromStd(map[key].get<std::string>());
}

} // namespace

kit::Json ReminderModel::toMap() const
{
    return kit::Json{
        {"id", kit::toStd(id)},
        {"title", kit::toStd(title)},
        {"description", kit::toStd(description)},
        {"dateTime", kit::toStd(dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")))},
        {"repeatType", kit::toStd(repeatType)},
        {"linkType", optionalText(linkType)},
        {"linkId", optionalText(linkId)},
    };
}

std::optional<ReminderModel> ReminderModel::fromMap(const kit::Json &map)
{
    if (!map.is_object())
        return std::nullopt;
    const std::optional<QString> id = text(map, "id");
    const std::optional<QString> title = text(map, "title");
    const std::optional<QString> description = text(map, "description");
    const std::optional<QString> when = text(map, "dateTime");
    const std::optional<QString> repeatType = text(map, "repeatType");
    if (!id || !title || !description || !when || !repeatType)
        return std::nullopt;
    QDateTime dateTime = QDateTime::fromString(*when, Qt::ISODateWithMs);
    if (dateTime.isValid() && dateTime.timeSpec() == Qt::LocalTime) {
        // Written as the local reading it was set at: a reading the clocks show twice is the
        // first of the two, as when it was picked.
        dateTime = existingLocalTime(dateTime.date(), dateTime.time());
    } else if (!dateTime.isValid()) {
        // A local time without a zone that does not exist on its day: the reminder is kept,
        // at the first time after it.
        const qsizetype t = when->indexOf(QLatin1Char('T'));
        const QDate day = t > 0 ? QDate::fromString(when->left(t), Qt::ISODate) : QDate();
        const QTime time = t > 0 ? QTime::fromString(when->mid(t + 1), Qt::ISODateWithMs) : QTime();
        dateTime = existingLocalTime(day, time);
    }
    if (!dateTime.isValid())
        return std::nullopt;
    if (dateTime.timeSpec() != Qt::LocalTime) // a time written with a zone names that moment
        dateTime = dateTime.toLocalTime();

    ReminderModel reminder{*id, *title, *description, dateTime, *repeatType, std::nullopt, std::nullopt};
    for (auto [key, field] : {std::pair{"linkType", &reminder.linkType}, std::pair{"linkId", &reminder.linkId}}) {
        if (!map.contains(key) || map[key].is_null())
            continue;
        if (!map[key].is_string())
            return std::nullopt;
        *field = kit::fromStd(map[key].get<std::string>());
    }
    return reminder;
}

QDateTime ReminderModel::existingLocalTime(QDate day, QTime time, bool *moved)
{
    if (moved)
        *moved = false;
    const QDateTime asked(day, time);
    if (!day.isValid() || !time.isValid())
        return asked;
    if (asked.isValid()) {
        // A time the clocks show twice that day (the autumn change) is the first of the two:
        // when the offset a few hours earlier was ahead of this one by the hour gone back, the
        // same reading came that much earlier too.
        const qint64 at = asked.toMSecsSinceEpoch();
        const qint64 back = QDateTime::fromMSecsSinceEpoch(at - kLongestTurnBackMs).offsetFromUtc() - asked.offsetFromUtc();
        if (back > 0) {
            const QDateTime first = QDateTime::fromMSecsSinceEpoch(at - back * 1000);
            if (first.date() == day && first.time() == time)
                return first;
        }
        return asked;
    }
    // Skipped hours are whole minutes long and less than a day: the first minute after the
    // asked one that exists ends the gap.
    const int askedMinute = time.hour() * 60 + time.minute();
    for (int minute = askedMinute + 1; minute <= askedMinute + 24 * 60; ++minute) {
        const QDateTime candidate(day.addDays(minute / (24 * 60)), QTime((minute % (24 * 60)) / 60, minute % 60));
        if (candidate.isValid()) {
            if (moved)
                *moved = true;
            return candidate;
        }
    }
    return asked;
}
