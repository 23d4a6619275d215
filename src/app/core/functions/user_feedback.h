#pragma once
// The snackbars and dialogs the sign-in screens raise, in one place. Titles and messages are
// texts or translation keys, translated when shown.
#include "app/core/class/status_request.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class DialogWithdrawal;

namespace feedback {

enum class Kind { successSnackbar, errorSnackbar, warningSnackbar, infoSnackbar, plainSnackbar, errorDialog, successDialog, plainDialog, confirmDialog, lastingNotice };

// The ground of a plain snackbar: the standard dark surface, or a colour that says how it went.
enum class Tone { standard, positive, negative, encouraging };

struct Notice {
    Kind kind;
    QString title;
    QString message;
    StatusRequest status = StatusRequest::none;
    Tone tone = Tone::standard;
};

void successSnackbar(const QString &title, const QString &message);
void errorSnackbar(const QString &title, const QString &message);
void warningSnackbar(const QString &title, const QString &message);
void infoSnackbar(const QString &title, const QString &message);
// One line, "title: message", on the ground of `tone`, for three seconds and without a sound;
// it takes the place of whatever snackbar is on screen. Nothing when no host is mounted.
void plainSnackbar(const QString &title, const QString &message, Tone tone = Tone::standard);
// Takes away the snackbar on screen, if any.
void dismissSnackbars();
// The status dialog: title, message and the animation of `status`.
void errorDialog(const QString &title, const QString &message, StatusRequest status);
// The success dialog; two seconds later "/login_view" replaces the route on top.
void successDialog(const QString &title, const QString &message);
// A dialog with a title and a text.
void plainDialog(const QString &title, const QString &text);

// A modal question with a confirm and a cancel button (translation keys); true only when the
// confirm button was pressed. The notice's message is the question. Unless `dismissible`, a tap
// beside it or Escape leaves it open: only its buttons answer. `withdrawal` takes the question
// back while it is open (false then).
QCoro::Task<bool> confirmDialog(QString title, QString message, QString confirmLabel, QString cancelLabel, bool dismissible = true,
                              bool noDefault = false, QPointer<DialogWithdrawal> withdrawal = {});

// A text a screen keeps on show beside its fields until its user acts (a change's notice): the
// screen draws it; here the listeners hear of it as of any other notice.
void lastingNotice(const QString &title, const QString &message);

// The text of a translation key in the current language (the key itself when no tables are
// registered).
QString translate(const QString &key);

// Hears every notice before it is shown (tests); returns the previous listener.
using Listener = std::function<void(const Notice &)>;
Listener setListener(Listener listener);

} // namespace feedback
