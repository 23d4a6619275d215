/*
 * Raises an error in two steps: the sound plays at once, and the dialog opens after the current
 * frame through the window's dialog host. The window handle travels by value through both
 * callbacks. open() reports whether a host was there, and that answer decides on the single retry.
 */
#include "app/core/services/dialog_service.h"

#include "app/core/services/dialog_host.h"
#include "app/core/services/notice_window.h"
#include "app/core/services/sound_service.h"
#include "app/core/utils/after_frame.h"
#include "kit/clock.h"
#include "kit/log.h"

void DialogService::showErrorDialog(const QString &title, const QString &message)
{
    showErrorDialog(NoticeWindow::current(), title, message);
}

void DialogService::showErrorDialog(const NoticeWindow &window, const QString &title, const QString &message)
{
    SoundService::playError();
    // The dialog belongs to the window it was raised for: if that window closes first, the dialog
    // goes with it (never to a window opened later), the retry too.
    QObject *context = window.context();
    if (!context) {
        KIT_LOG(lcDialogs, QStringLiteral("⚠️ DialogService: no window to open it on; not shown."));
        return;
    }
    runAfterFrame(context, [window, title, message] {
        if (open(window, title, message))
            return;
        // Read afresh rather than captured: with no context left there is nothing to tie the retry
        // to, so the dialog is dropped.
        QObject *later = window.context();
        if (!later)
            return;
        KIT_LOG(lcDialogs, QStringLiteral("⚠️ DialogService: Overlay context is null. Retrying in 200ms..."));
        // The result of this second open() is ignored, so a host that is still absent ends the
        // attempt without another log line.
        kit::Clock::instance().schedule(200, later, [window, title, message] { open(window, title, message); });
    });
}

bool DialogService::open(const NoticeWindow &window, const QString &title, const QString &message)
{
    DialogHost *host = window.dialogs();
    if (!host)
        return false;
    host->open(DialogHost::ErrorKind, {{QStringLiteral("title"), title}, {QStringLiteral("message"), message}});
    return true;
}
