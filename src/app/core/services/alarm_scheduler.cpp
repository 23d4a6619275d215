/*
 * Keeps a list of alarms in memory and in a file and hands each due one to its owner's handler.
 * Arming and cancelling edit a copy of the list, save it, take it over and restart the single
 * timer through arm(). The timer calls fireDue(), which takes out the due alarms, puts periodic
 * ones back at their next run, saves, calls the handlers and arms again. m_schedule must stay
 * sorted by time, because arm() looks only at its first entry. Handlers belong in place before
 * start(), since an alarm that is due without one is only logged.
 */
#include "app/core/services/alarm_scheduler.h"

#include "app/core/services/notification_presenter.h"
#include "kit/json_file.h"
#include "kit/log.h"
#include "kit/store_paths.h"

#include <algorithm>

namespace {

// The longest single wait: the schedule is looked at again at least this often, so that a
// suspended machine or a changed clock delays an alarm by a minute at most.
constexpr qint64 kMaxWaitMs = 60 * 1000;

// Entries saved before alarms had owners are the contact reminders of the notification service.
const QString kLegacyOwner = QStringLiteral("notifications");

kit::Json toJson(const ScheduledAlarm &alarm)
{
    // The time is saved as milliseconds since the epoch, so a change of time zone does not move
    // the moment; fromJson() turns it back into local time.
    kit::Json json{{"owner", kit::toStd(alarm.owner)}, {"id", alarm.id}, {"at", alarm.time.toMSecsSinceEpoch()}};
    if (alarm.periodSeconds > 0)
        json["period"] = alarm.periodSeconds;
    json["params"] = alarm.params;
    return json;
}

// Gives nothing for an entry without a whole number as id and time; ensureLoaded() then skips that
// entry and keeps the others.
std::optional<ScheduledAlarm> fromJson(const kit::Json &json)
{
    if (!json.is_object() || !json.contains("id") || !json["id"].is_number_integer() || !json.contains("at")
        || !json["at"].is_number_integer())
        return std::nullopt;
    ScheduledAlarm alarm;
    alarm.owner = json.contains("owner") && json["owner"].is_string() ? kit::fromStd(json["owner"].get<std::string>()) : kLegacyOwner;
    alarm.id = json["id"].get<int>();
    alarm.time = QDateTime::fromMSecsSinceEpoch(json["at"].get<qint64>()).toLocalTime();
    if (json.contains("period")) {
        // A period of 0 must not get into the schedule, because fireDue() divides by it. A
        // one-shot alarm has no "period" key at all.
        if (!json["period"].is_number_integer() || json["period"].get<qint64>() <= 0)
            return std::nullopt;
        alarm.periodSeconds = json["period"].get<qint64>();
    }
    if (json.contains("params") && json["params"].is_object()) {
        alarm.params = json["params"];
    } else {
        // The older form kept a notification's texts beside its number.
        for (const char *key : {"title", "body", "payload"}) {
            if (json.contains(key) && json[key].is_string())
                alarm.params[key] = json[key];
        }
    }
    return alarm;
}

void sortByTime(QList<ScheduledAlarm> &schedule)
{
    // The stable sort keeps alarms of the same moment in list order, so they are handed over in
    // the order they were armed.
    std::stable_sort(schedule.begin(), schedule.end(), [](const ScheduledAlarm &a, const ScheduledAlarm &b) { return a.time < b.time; });
}

bool same(const ScheduledAlarm &alarm, const QString &owner, int id) { return alarm.owner == owner && alarm.id == id; }

} // namespace

AlarmScheduler &AlarmScheduler::instance()
{
    static AlarmScheduler *scheduler = new AlarmScheduler(); // lives as long as the process
    return *scheduler;
}

AlarmScheduler::AlarmScheduler(QString file, QObject *parent) : QObject(parent), m_file(std::move(file))
{
    // The timer also runs out when the longest wait has passed and nothing is due; fireDue() then
    // just arms it again.
    connect(&m_timer, &kit::Timer::timeout, this, &AlarmScheduler::fireDue);
}

AlarmScheduler::~AlarmScheduler() = default;

QString AlarmScheduler::defaultFile() { return kit::StorePaths::file(QStringLiteral("notifications.json")); }

QString AlarmScheduler::file() const { return m_file.isEmpty() ? defaultFile() : m_file; }

void AlarmScheduler::setHandler(const QString &owner, Handler handler)
{
    if (handler)
        m_handlers.insert(owner, std::move(handler));
    else
        m_handlers.remove(owner);
}

void AlarmScheduler::start()
{
    if (m_started)
        return;
    // Set before any alarm is handed over, so a handler that calls start() again returns at once.
    m_started = true;
    ensureLoaded();
    fireDue();
}

bool AlarmScheduler::armOneShot(const QString &owner, int id, const QDateTime &time, kit::Json params)
{
    return put({owner, id, time.toLocalTime(), 0, std::move(params)});
}

bool AlarmScheduler::armPeriodic(const QString &owner, int id, const QDateTime &firstRun, qint64 periodSeconds, kit::Json params)
{
    // A period of 0 would turn the alarm into a one-shot one, as that is how the schedule marks
    // them.
    if (periodSeconds <= 0)
        return false;
    return put({owner, id, firstRun.toLocalTime(), periodSeconds, std::move(params)});
}

bool AlarmScheduler::put(ScheduledAlarm alarm)
{
    // An invalid time has no place in the order, and parameters that are not an object would be
    // dropped when the file is read back.
    if (!alarm.time.isValid() || !alarm.params.is_object())
        return false;
    ensureLoaded();
    // The work is done on a copy: if saving fails, m_schedule and the timer stay as they were, and
    // an alarm that was to be replaced remains armed.
    QList<ScheduledAlarm> schedule = m_schedule;
    schedule.removeIf([&alarm](const ScheduledAlarm &e) { return same(e, alarm.owner, alarm.id); });
    KIT_LOG(lcNotifications, QStringLiteral("Alarm %1/%2 armed for %3%4")
                                 .arg(alarm.owner)
                                 .arg(alarm.id)
                                 .arg(alarm.time.toString(Qt::ISODate))
                                 .arg(alarm.periodSeconds ? QStringLiteral(", every %1 s").arg(alarm.periodSeconds) : QString()));
    schedule.append(std::move(alarm));
    sortByTime(schedule);
    if (!save(schedule))
        return false;
    m_schedule = schedule;
    // The new alarm may come before the one the timer is waiting for.
    arm();
    return true;
}

bool AlarmScheduler::cancel(const QString &owner, int id)
{
    ensureLoaded();
    QList<ScheduledAlarm> schedule = m_schedule;
    // Nothing removed means nothing to save, and the timer runs on.
    if (schedule.removeIf([&owner, id](const ScheduledAlarm &e) { return same(e, owner, id); }) == 0)
        return false;
    // Unlike in put(), a failed save does not keep the old list: the alarm is gone from memory
    // either way.
    if (!save(schedule))
        KIT_LOG(lcNotifications, QStringLiteral("The schedule could not be saved after cancelling alarm %1/%2").arg(owner).arg(id));
    m_schedule = schedule;
    arm();
    return true;
}

// Answers from memory alone and does not read the file, so it is empty until start(), arming or
// cancelling has loaded the schedule.
QList<ScheduledAlarm> AlarmScheduler::pending(const QString &owner) const
{
    if (owner.isEmpty())
        return m_schedule;
    QList<ScheduledAlarm> mine;
    for (const ScheduledAlarm &alarm : m_schedule) {
        if (alarm.owner == owner)
            mine.append(alarm);
    }
    return mine;
}

// Writes the whole list each time, under the key that ensureLoaded() reads.
bool AlarmScheduler::save(const QList<ScheduledAlarm> &schedule) const
{
    kit::Json list = kit::Json::array();
    for (const ScheduledAlarm &alarm : schedule)
        list.push_back(toJson(alarm));
    return kit::JsonFile(file()).save(kit::Json{{"notifications", list}});
}

void AlarmScheduler::ensureLoaded()
{
    if (m_loaded)
        return;
    // The file is read once; from then on the list in memory leads, and another read would
    // overwrite it.
    m_loaded = true;
    m_schedule.clear();
    const kit::Json saved = kit::JsonFile(file()).load();
    if (saved.contains("notifications") && saved["notifications"].is_array()) {
        for (const kit::Json &item : saved["notifications"]) {
            if (std::optional<ScheduledAlarm> alarm = fromJson(item))
                m_schedule.append(*alarm);
            else
                KIT_LOG(lcNotifications, QStringLiteral("A saved alarm could not be read and is skipped"));
        }
    }
    // The order in the file is not relied on, as arm() needs the soonest alarm first.
    sortByTime(m_schedule);
}

void AlarmScheduler::arm()
{
    m_timer.stop();
    if (m_schedule.isEmpty())
        return;
    const qint64 wait = kit::Clock::instance().now().msecsTo(m_schedule.constFirst().time);
    // A time already past gives a negative wait, raised to 0 so that the alarm fires on the next
    // turn of the event loop. An alarm ten minutes away, 600000 ms, is cut to 60000.
    m_timer.start(std::clamp<qint64>(wait, 0, kMaxWaitMs));
}

void AlarmScheduler::fireDue()
{
    // Read once, so that all alarms of this pass are judged against the same moment.
    const QDateTime now = kit::Clock::instance().now();
    QList<ScheduledAlarm> due;
    QList<ScheduledAlarm> rest;
    for (const ScheduledAlarm &alarm : std::as_const(m_schedule)) {
        // An alarm set for exactly this moment is due.
        if (alarm.time > now) {
            rest.append(alarm);
            continue;
        }
        due.append(alarm);
        if (alarm.periodSeconds > 0) {
            // Runs missed while the program was closed show once; the next run keeps the phase.
            ScheduledAlarm next = alarm;
            const qint64 period = alarm.periodSeconds * 1000;
            // The division counts the whole periods gone by, and the 1 leads past now. With a
            // period of 3600 s, a run set for 08:00 and a clock at 10:30, that is 2 + 1 = 3
            // periods, so the next run is at 11:00. A run that is right on time moves by one
            // period.
            const qint64 missed = alarm.time.msecsTo(now) / period + 1;
            next.time = alarm.time.addMSecs(missed * period);
            rest.append(next);
        }
    }
    if (!due.isEmpty()) {
        sortByTime(rest);
        // The new list is in place and saved before any handler runs, so a handler can arm or
        // cancel alarms without its change being overwritten. The loop goes over its own list, so
        // such changes do not disturb it, but an alarm already due is still handed over when a
        // handler cancels it.
        m_schedule = rest;
        if (!save(m_schedule))
            KIT_LOG(lcNotifications, QStringLiteral("The schedule could not be saved after due alarms"));
        for (const ScheduledAlarm &alarm : std::as_const(due)) {
            const auto handler = m_handlers.constFind(alarm.owner);
            if (handler == m_handlers.cend()) {
                KIT_LOG(lcNotifications, QStringLiteral("Alarm %1/%2 is due but nothing shows it").arg(alarm.owner).arg(alarm.id));
                continue;
            }
            const Handler show = *handler; // a handler may replace the handlers
            show(alarm.id, alarm.params);
        }
    }
    // Needed even when nothing was due, or the timer would stay silent after its first full wait.
    arm();
}
