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
    runAfterFrame(QCoreApplication::instance(), [title, message] {
        if (open(title, message))
            return;
        KIT_LOG(lcDialogs, QStringLiteral("⚠️ DialogService: Overlay context is null. Retrying in 200ms..."));
        kit::Clock::instance().schedule(200, QCoreApplication::instance(), [title, message] { open(title, message); });
    });
}

bool DialogService::open(const QString &title, const QString &message)
{
    DialogHost *host = rootDialogHost();
    if (!host)
        return false;
    host->open(DialogHost::ErrorKind, {{QStringLiteral("title"), title}, {QStringLiteral("message"), message}});
    return true;
}
