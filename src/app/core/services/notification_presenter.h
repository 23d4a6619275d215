#pragma once
// How a local notification reaches the desktop. The schedule lives in NotificationService;
// a presenter only puts a notification on screen now and reports when one is clicked.
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <memory>

// Local notifications: scheduling, showing, failures.
Q_DECLARE_LOGGING_CATEGORY(lcNotifications)

struct LocalNotification {
    int id = 0;
    QString title;
    QString body;
    QString payload;
};

class NotificationPresenter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether notifications can be shown on this desktop now.
    virtual bool isAvailable() const = 0;
    // Puts the notification on screen; false, with the reason in `error`, when it cannot.
    virtual bool show(const LocalNotification &notification, QString *error) = 0;

Q_SIGNALS:
    // The user clicked a notification that carried `payload`.
    void tapped(const QString &payload);
};

// The desktop notification bus (org.freedesktop.Notifications) when the build has D-Bus;
// otherwise a presenter that is never available.
std::unique_ptr<NotificationPresenter> makeDesktopNotificationPresenter();
