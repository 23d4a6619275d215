/*
 * Turns a notice into a sound and a titled snackbar. showSnackbar drops quick repeats, fixes the
 * window the notice belongs to and defers the drawing until after the frame; display then asks
 * that window for its host. If there is no host or it refuses, fallback takes over with a dialog
 * or a plain snackbar. The duplicate guard is process-wide state shared by all callers of
 * showSnackbar.
 */
#include "app/core/services/snackbar_service.h"

#include "app/core/services/dialog_service.h"
#include "app/core/services/notice_window.h"
#include "app/core/services/sound_service.h"
#include "app/core/utils/after_frame.h"
#include "kit/clock.h"
#include "kit/log.h"

#include <QDateTime>

namespace {

Q_LOGGING_CATEGORY(lcSnackbar, "qalvorin.snackbar")

// The duplicate guard: the last message shown and when.
QString g_lastMessage;
QDateTime g_lastShown;

} // namespace

void SnackbarService::success(const QString &title, const QString &message)
{
    // The sound comes before the duplicate guard, so a repeat that is dropped still sounds.
    SoundService::playSuccess();
    showSnackbar(message, title, SnackbarType::success);
}

void SnackbarService::error(const QString &title, const QString &message)
{
    SoundService::playError();
    showSnackbar(message, title, SnackbarType::error);
}

void SnackbarService::warning(const QString &title, const QString &message)
{
    // Warnings share the error sound; there are only two sounds.
    SoundService::playError();
    showSnackbar(message, title, SnackbarType::warning);
}

void SnackbarService::info(const QString &title, const QString &message)
{
    showSnackbar(message, title, SnackbarType::info);
}

void SnackbarService::resetDuplicateGuard()
{
    g_lastMessage.clear();
    // An invalid time switches the comparison off, so the next message is shown whatever its text.
    g_lastShown = QDateTime();
}

void SnackbarService::showSnackbar(const QString &message, const QString &title, SnackbarType type)
{
    const QDateTime now = kit::Clock::instance().now();
    if (g_lastShown.isValid() && message == g_lastMessage) {
        const qint64 since = g_lastShown.msecsTo(now);
        // Measured from the last message let through, not from the last attempt: the same text at
        // 0, 500 and 900 ms is shown, dropped and shown. A negative difference means the clock was
        // set back, and the message is shown.
        if (since >= 0 && since < 800)
            return;
    }
    g_lastMessage = message;
    g_lastShown = now;
    KIT_LOG(lcSnackbar, QStringLiteral("🔔 SnackbarService: ") + snackbarTypeText(type), QStringLiteral("Message: ") + message);
    // The notice belongs to the window there is now: drawn on its hosts alone, it goes with it.
    const NoticeWindow window = NoticeWindow::current();
    QObject *context = window.context();
    if (!context) {
        KIT_LOG(lcSnackbar, QStringLiteral("⚠️ SnackbarService: no window to show it on; not shown."));
        return;
    }
    // Everything is captured by value, because the caller's strings may be gone when the frame is
    // over.
    runAfterFrame(context, [window, message, title, type] { display(window, message, title, type); });
}

void SnackbarService::display(const NoticeWindow &window, const QString &message, const QString &title, SnackbarType type)
{
    // Looked up only now, as the host may have come or gone since the notice was raised.
    SnackbarHost *host = window.snackbars();
    if (!host) {
        KIT_LOG(lcSnackbar, QStringLiteral("⚠️ SnackbarService: rootMessengerKey is null. Switching to fallback."));
        fallback(window, message, title, type);
        return;
    }
    host->removeCurrentSnackBar();
    SnackbarContent content;
    content.style = SnackbarContent::Style::card;
    content.type = type;
    content.title = title;
    content.message = message;
    // The duration is not set, so the default of 2000 ms applies.
    content.color = snackbarTypeColor(type);
    QString error;
    if (!host->showSnackBar(content, &error)) {
        KIT_LOG(lcSnackbar, QStringLiteral("❌ SnackbarService: the snackbar host failed internally: ") + error);
        fallback(window, message, title, type);
    }
}

void SnackbarService::fallback(const NoticeWindow &window, const QString &message, const QString &title, SnackbarType type)
{
    // Errors and warnings move to a dialog, which does not depend on the snackbar host; success
    // and info may be lost.
    if (type == SnackbarType::error || type == SnackbarType::warning) {
        DialogService::showErrorDialog(window, title, message);
        return;
    }
    SnackbarHost *host = window.snackbars();
    if (!host)
        return;
    // Reached with a host only after it refused the card, so this is one last try in the plain
    // style.
    QString error;
    if (!showPlainOn(host, title, message, snackbarTypeColor(type), 2000, &error))
        KIT_LOG(lcSnackbar, QStringLiteral("[SnackbarService] fallback failed: ") + error);
}

bool SnackbarService::showPlain(const QString &title, const QString &message, const QColor &color, int durationMs, QString *error)
{
    // Uses the root host of this moment, with no window fixed beforehand and no wait for the
    // frame.
    return showPlainOn(rootMessengerKey, title, message, color, durationMs, error);
}

bool SnackbarService::showPlainOn(SnackbarHost *host, const QString &title, const QString &message, const QColor &color, int durationMs,
                                  QString *error)
{
    // The reason is optional: callers may pass null for `error`.
    if (!host) {
        if (error)
            *error = QStringLiteral("no snackbar host is mounted");
        return false;
    }
    host->removeCurrentSnackBar();
    SnackbarContent content;
    content.style = SnackbarContent::Style::plain;
    content.title = title;
    content.message = message;
    content.color = color;
    content.durationMs = durationMs;
    return host->showSnackBar(content, error);
}
