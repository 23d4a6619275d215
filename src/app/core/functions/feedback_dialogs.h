#pragma once
// The dialogs of the sign-up and password-recovery screens.
#include "app/core/class/status_request.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class DialogWithdrawal;

// The title, the message and the animation of `status` (as HandlingDataView shows it), with
// one "Back" button.
void showErrorDialog(const QString &title, const QString &message, StatusRequest status);

// The title and the message; two seconds later "/login_view" takes the place of whatever is
// on top (the dialog, or the screen when the user has closed the dialog).
void showSuccessDialog(const QString &title, const QString &message);

// The confirmation dialog: the title, the question and two buttons (translation keys). True
// when the confirm button was pressed; false when the dialog closed any other way, or when
// there is no overlay to hold it. `noDefault`: no button has the keyboard when it opens (a
// question whose confirmation may make a change twice is answered by no Enter).
QCoro::Task<bool> askConfirmation(QString title, QString message, QString confirmLabel, QString cancelLabel, bool dismissible = true,
                                  bool noDefault = false, QPointer<DialogWithdrawal> withdrawal = {});
