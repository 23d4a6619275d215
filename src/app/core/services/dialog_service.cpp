#include "app/core/services/dialog_service.h"

#include "app/core/services/dialog_host.h"
#include "app/core/services/sound_service.h"
#include "app/core/utils/after_frame.h"
#include "kit/clock.h"
#include "kit/log.h"

#include <QCoreApplication>

void DialogService::showErrorDialog(const QString &message, const QString &title)
{
    SoundService::playError();
    runAfterFrame(QCoreApplication::instance(), [message, title] {
        if (open(message, title))
            return;
        kit::log(QStringLiteral("DialogService"), QStringLiteral("⚠️ DialogService: Overlay context is null. Retrying in 200ms..."));
        kit::Clock::instance().schedule(200, QCoreApplication::instance(), [message, title] { open(message, title); });
    });
}

bool DialogService::open(const QString &message, const QString &title)
{
    DialogHost *host = rootDialogHost();
    if (!host)
        return false;
    host->open(DialogHost::ErrorKind, {{QStringLiteral("title"), title}, {QStringLiteral("message"), message}});
    return true;
}
