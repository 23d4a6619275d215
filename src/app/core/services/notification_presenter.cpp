/*
 * Puts notifications on the desktop through the session bus, or refuses them when the build has no
 * D-Bus. show sends the request without waiting; the reply brings the server's id, under which the
 * payload is kept until a click on that notification takes it out and emits tapped.
 */
#include "app/core/services/notification_presenter.h"

#include "kit/log.h"

#include <QHash>

#ifdef QALVORIN_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#endif

namespace {

#ifdef QALVORIN_HAVE_DBUS

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

class DBusNotificationPresenter : public NotificationPresenter
{
    Q_OBJECT
public:
    DBusNotificationPresenter() : m_bus(QDBusConnection::sessionBus())
    {
        if (m_bus.isConnected())
            m_bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                          SLOT(onActionInvoked(uint, QString)));
    }

    bool isAvailable() const override
    {
        if (!m_bus.isConnected())
            return false;
        QDBusConnectionInterface *bus = m_bus.interface();
        if (!bus)
            return false;
        // A running server is the quick answer. One that is not running still counts when the bus
        // lists its name as activatable, because the bus starts such a service when a call reaches
        // it.
        if (bus->isServiceRegistered(kService))
            return true;
        const QDBusReply<QStringList> activatable =
            bus->call(QStringLiteral("ListActivatableNames"));
        return activatable.isValid() && activatable.value().contains(kService);
    }

    bool show(const LocalNotification &notification, QString *error) override
    {
        if (!m_bus.isConnected()) {
            if (error)
                *error = QStringLiteral("no desktop session bus");
            return false;
        }
        // Notify takes its arguments by position: the 0 replaces no earlier notification, the
        // action list is a key and label pair whose key "default" stands for a click on the
        // notification itself, and -1 leaves the display time to the server.
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        call << QStringLiteral("Qalvorin") << uint(0) << QString() << notification.title << notification.body
             << QStringList{QStringLiteral("default"), QString()} << QVariantMap() << int(-1);
        // True from show therefore means the request was sent; a refusal by the server arrives
        // later and is only logged.
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        const QString payload = notification.payload;
        // The payload is stored under the id in the reply, not under notification.id, because
        // ActionInvoked reports the server's id.
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, payload](QDBusPendingCallWatcher *w) {
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isError())
                KIT_LOG(lcNotifications, QStringLiteral("The desktop refused a notification: ") + reply.error().message());
            else
                m_payloads.insert(reply.value(), payload);
            w->deleteLater();
        });
        return true;
    }

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action)
    {
        // The signal can also concern notifications of other programs, so an id that is not in
        // m_payloads is ignored.
        if (action != QLatin1String("default") || !m_payloads.contains(id))
            return;
        // Taking the entry out means one notification reports at most one tap.
        Q_EMIT tapped(m_payloads.take(id));
    }

private:
    QDBusConnection m_bus;
    QHash<uint, QString> m_payloads;
};

#endif

class NoPresenter : public NotificationPresenter
{
public:
    bool isAvailable() const override { return false; }
    bool show(const LocalNotification &, QString *error) override
    {
        if (error)
            *error = QStringLiteral("this build cannot show desktop notifications");
        return false;
    }
};

} // namespace

std::unique_ptr<NotificationPresenter> makeDesktopNotificationPresenter()
{
#ifdef QALVORIN_HAVE_DBUS
    return std::make_unique<DBusNotificationPresenter>();
#else
    return std::make_unique<NoPresenter>();
#endif
}

#ifdef QALVORIN_HAVE_DBUS
#include "notification_presenter.moc"
#endif

Q_LOGGING_CATEGORY(lcNotifications, "qalvorin.notifications")
