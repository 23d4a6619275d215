#pragma once
// Titled success, error, warning and info snackbars with their sounds, shown after the current
// frame through the snackbar host of the window they were raised for (never a later window's). Titles and messages are translation keys or plain
// texts. Nothing here fails towards the caller.
#include "app/core/services/snackbar_host.h"

#include <QString>

class NoticeWindow;

class SnackbarService
{
public:
    static void success(const QString &title, const QString &message);
    static void error(const QString &title, const QString &message);
    static void warning(const QString &title, const QString &message);
    static void info(const QString &title, const QString &message);

    // Drops the call when the same message was shown less than 800 ms ago (whatever its
    // title or type), else shows it after the current frame.
    static void showSnackbar(const QString &message, const QString &title, SnackbarType type);

    // The plain snackbar: one line, "title: message", on `color` (the view's standard surface
    // when invalid) for `durationMs`, in place of whatever is on screen; no sound, no duplicate
    // guard. False, with the reason in `error`, when it cannot be shown.
    static bool showPlain(const QString &title, const QString &message, const QColor &color, int durationMs, QString *error);

    // Forgets the last message shown (tests start from a clean process state).
    static void resetDuplicateGuard();

private:
    static void display(const NoticeWindow &window, const QString &message, const QString &title, SnackbarType type);
    static void fallback(const NoticeWindow &window, const QString &message, const QString &title, SnackbarType type);
    static bool showPlainOn(SnackbarHost *host, const QString &title, const QString &message, const QColor &color, int durationMs,
                            QString *error);
};
