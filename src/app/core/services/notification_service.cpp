#include "app/core/services/notification_service.h"

#include "kit/json_file.h"
#include "kit/log.h"
#include "kit/store_paths.h"

#include <algorithm>

namespace {

// The longest single wait: the schedule is looked at again at least this often, so that a
// suspended machine or a changed clock delays a reminder by a minute at most.
constexpr qint64 kMaxWaitMs = 60 * 1000;

kit::Json toJson(const ScheduledNotification &entry)
{
    return kit::Json{
        {"id", entry.notification.id},
        {"title", kit::toStd(entry.notification.title)},
        {"body", kit::toStd(entry.notification.body)},
        {"payload", kit::toStd(entry.notification.payload)},
        {"at", entry.time.toMSecsSinceEpoch()},
    };
}

std::optional<ScheduledNotification> fromJson(const kit::Json &json)
{
    if (!json.is_object() || !json.contains("id") || !json["id"].is_number_integer() || !json.contains("at")
        || !json["at"].is_number_integer())
        return std::nullopt;
    const auto text = [&json](const char *key) {
        return json.contains(key) && json[key].is_string() ? kit::fromStd(json[key].get<std::string>()) : QString();
    };
    ScheduledNotification entry;
    entry.notification.id = json["id"].get<int>();
    entry.notification.title = text("title");
    entry.notification.body = text("body");
    entry.notification.payload = text("payload");
    entry.time = QDateTime::fromMSecsSinceEpoch(json["at"].get<qint64>()).toLocalTime();
    return entry;
}

void sortByTime(QList<ScheduledNotification> &schedule)
{
    std::stable_sort(schedule.begin(), schedule.end(),
                     [](const ScheduledNotification &a, const ScheduledNotification &b) { return a.time < b.time; });
}

} // namespace

NotificationService &NotificationService::instance()
{
    static NotificationService *service = new NotificationService(); // lives as long as the process
    return *service;
}

NotificationService::NotificationService(std::unique_ptr<NotificationPresenter> presenter, QObject *parent)
    : QObject(parent), m_presenter(std::move(presenter))
{
    connect(&m_timer, &kit::Timer::timeout, this, &NotificationService::fireDue);
}

NotificationService::~NotificationService() = default;

QString NotificationService::scheduleFile() { return kit::StorePaths::file(QStringLiteral("notifications.json")); }

QCoro::Task<bool> NotificationService::initialize()
{
    // Time zones come with Qt; only the presenter and the schedule need preparing.
    if (!m_presenter)
        m_presenter = makeDesktopNotificationPresenter();
    connect(m_presenter.get(), &NotificationPresenter::tapped, this, &NotificationService::onTapped, Qt::UniqueConnection);
    load();
    m_initialised = true;
    fireDue();
    co_return true;
}

void NotificationService::onTapped(const QString &payload)
{
    if (!payload.isEmpty())
        KIT_LOG(lcNotifications, QStringLiteral("NOTIFICATION PAYLOAD: ") + payload);
}

QCoro::Task<NotificationResult> NotificationService::scheduleNotification(int id, QString title, QString body, QDateTime time,
                                                                          QString payload)
{
    if (!m_initialised)
        co_return NotificationResult{false, QStringLiteral("notifications are not initialised")};
    if (!time.isValid())
        co_return NotificationResult{false, QStringLiteral("the reminder has no valid time")};
    if (!m_presenter->isAvailable())
        co_return NotificationResult{false, QStringLiteral("this desktop cannot show notifications")};

    ScheduledNotification entry{{id, title, body, payload}, time.toLocalTime()};
    QList<ScheduledNotification> schedule = m_schedule;
    schedule.removeIf([id](const ScheduledNotification &e) { return e.notification.id == id; });
    schedule.append(entry);
    sortByTime(schedule);
    if (!save(schedule))
        co_return NotificationResult{false, QStringLiteral("the reminder could not be saved")};
    m_schedule = schedule;
    KIT_LOG(lcNotifications, QStringLiteral("Notification %1 scheduled for %2").arg(id).arg(entry.time.toString(Qt::ISODate)));
    arm();
    co_return NotificationResult{true, {}};
}

bool NotificationService::cancelNotification(int id)
{
    QList<ScheduledNotification> schedule = m_schedule;
    if (schedule.removeIf([id](const ScheduledNotification &e) { return e.notification.id == id; }) == 0)
        return false;
    if (!save(schedule))
        KIT_LOG(lcNotifications, QStringLiteral("The schedule could not be saved after cancelling notification %1").arg(id));
    m_schedule = schedule;
    arm();
    return true;
}

NotificationResult NotificationService::showNotification(int id, const QString &title, const QString &body, const QString &payload)
{
    if (!m_presenter)
        return {false, QStringLiteral("notifications are not initialised")};
    QString error;
    if (!m_presenter->show({id, title, body, payload}, &error))
        return {false, error};
    return {true, {}};
}

QList<ScheduledNotification> NotificationService::pending() const { return m_schedule; }

bool NotificationService::save(const QList<ScheduledNotification> &schedule)
{
    kit::Json list = kit::Json::array();
    for (const ScheduledNotification &entry : schedule)
        list.push_back(toJson(entry));
    return kit::JsonFile(scheduleFile()).save(kit::Json{{"notifications", list}});
}

void NotificationService::load()
{
    m_schedule.clear();
    const kit::Json saved = kit::JsonFile(scheduleFile()).load();
    if (saved.contains("notifications") && saved["notifications"].is_array()) {
        for (const kit::Json &item : saved["notifications"]) {
            if (std::optional<ScheduledNotification> entry = fromJson(item))
                m_schedule.append(*entry);
            else
                KIT_LOG(lcNotifications, QStringLiteral("A saved reminder could not be read and is skipped"));
        }
    }
    sortByTime(m_schedule);
}

void NotificationService::arm()
{
    m_timer.stop();
    if (m_schedule.isEmpty())
        return;
    const qint64 wait = kit::Clock::instance().now().msecsTo(m_schedule.constFirst().time);
    m_timer.start(std::clamp<qint64>(wait, 0, kMaxWaitMs));
}

void NotificationService::fireDue()
{
    const QDateTime now = kit::Clock::instance().now();
    QList<ScheduledNotification> due;
    QList<ScheduledNotification> rest;
    for (const ScheduledNotification &entry : std::as_const(m_schedule))
        (entry.time <= now ? due : rest).append(entry);
    if (!due.isEmpty()) {
        m_schedule = rest;
        if (!save(m_schedule))
            KIT_LOG(lcNotifications, QStringLiteral("The schedule could not be saved after showing due reminders"));
        for (const ScheduledNotification &entry : std::as_const(due)) {
            const NotificationResult shown = showNotification(entry.notification.id, entry.notification.title,
                                                              entry.notification.body, entry.notification.payload);
            if (!shown)
                KIT_LOG(lcNotifications, QStringLiteral("Notification %1 could not be shown: %2").arg(entry.notification.id).arg(shown.error));
        }
    }
    arm();
}
