#pragma once
// The error dialog. It is also what an error or a warning becomes when no snackbar host is
// mounted. Nothing here fails towards the caller.
#include <QString>

class QObject;

class DialogService
{
public:
    // Plays the error sound and, after the current frame, opens the error dialog. Without an
    // overlay to hold it, tries once more 200 ms later, then gives up.
    static void showErrorDialog(const QString &title, const QString &message);

private:
    // What a dialog asked for now waits on: the root dialog host, or the application before it.
    static QObject *owner();
    static bool open(const QString &title, const QString &message);
};
