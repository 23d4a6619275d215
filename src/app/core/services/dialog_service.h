#pragma once
// The error dialog. It is also what an error or a warning becomes when no snackbar host is
// mounted. Nothing here fails towards the caller.
#include <QString>

class NoticeWindow;

class DialogService
{
public:
    // Plays the error sound and, after the current frame, opens the error dialog on the window
    // there is now. Without an overlay to hold it, tries once more 200 ms later, then gives up;
    // a window gone by then takes the dialog with it.
    static void showErrorDialog(const QString &title, const QString &message);
    // The same on the window a notice was raised for.
    static void showErrorDialog(const NoticeWindow &window, const QString &title, const QString &message);

private:
    static bool open(const NoticeWindow &window, const QString &title, const QString &message);
};
