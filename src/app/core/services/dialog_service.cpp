#include "app/core/services/dialog_service.h"

#include "app/core/services/dialog_host.h"
#include "app/core/services/sound_service.h"
#include "app/core/utils/after_frame.h"
#include "kit/clock.h"
#include "kit/log.h"

#include <QCoreApplication>

void DialogService::showErrorDialog(const QString &title, const QString &message)
{
    SoundService::playError();
    // The dialog belongs to the window whose host is there now: if that window closes first,
    // the dialog goes with it (never to a window opened later). Without a host yet (the window
    // still being built), it waits on the application.
    runAfterFrame(owner(), [title, message] {
        if (open(title, message))
            return;
        KIT_LOG(lcDialogs, QStringLiteral("⚠️ DialogService: Overlay context is null. Retrying in 200ms..."));
        kit::Clock::instance().schedule(200, QCoreApplication::instance(), [title, message] { open(title, message); });
    });
}

QObject *DialogService::owner()
{
    DialogHost *host = rootDialogHost();
    return host ? static_cast<QObject *>(host) : QCoreApplication::instance();
}

bool DialogService::open(const QString &title, const QString &message)
{
    DialogHost *host = rootDialogHost();
    if (!host)
        return false;
    host->open(DialogHost::ErrorKind, {{QStringLiteral("title"), title}, {QStringLiteral("message"), message}});
    return true;
}
