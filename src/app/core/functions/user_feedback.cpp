#include "app/core/functions/user_feedback.h"

#include "app/core/functions/app_navigation.h"
#include "app/my_app.h"
#include "kit/translations.h"
#include "kit/clock.h"
#include "kit/log.h"

#include <QCoreApplication>

namespace feedback {

namespace {

Listener &listener()
{
    static Listener l;
    return l;
}

void notify(Notice notice)
{
    if (listener())
        listener()(notice);
    static const char *const names[] = {"success", "error", "errorDialog", "successDialog", "dialog"};
    kit::log(QStringLiteral("Feedback"), QString::fromLatin1(names[int(notice.kind)]) + QStringLiteral(": ") + notice.title,
             notice.message);
}

} // namespace

QString translate(const QString &key)
{
    MyApp *app = MyApp::current();
    return app ? app->translations().tr(key) : key;
}

Listener setListener(Listener l) { return std::exchange(listener(), std::move(l)); }

void successSnackbar(const QString &title, const QString &message) { notify({Kind::successSnackbar, title, message}); }

void errorSnackbar(const QString &title, const QString &message) { notify({Kind::errorSnackbar, title, message}); }

void errorDialog(const QString &title, const QString &message, StatusRequest status)
{
    notify({Kind::errorDialog, title, message, status});
}

void successDialog(const QString &title, const QString &message)
{
    notify({Kind::successDialog, title, message});
    kit::Clock::instance().schedule(2000, QCoreApplication::instance(), [] {
        kit::log(QStringLiteral("Zentrovale"), QStringLiteral("before send map null"));
        nav::offNamed(QStringLiteral("/login_view"));
        kit::log(QStringLiteral("Zentrovale"), QStringLiteral("after send map null"));
    });
}

void plainDialog(const QString &title, const QString &text) { notify({Kind::plainDialog, title, text}); }

} // namespace feedback
