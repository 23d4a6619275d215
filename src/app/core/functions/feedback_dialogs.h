#pragma once
// The dialogs of the sign-up and password-recovery screens.
#include "app/core/class/status_request.h"

#include <QString>

// The title, the message and the animation of `status` (as HandlingDataView shows it), with
// one "Back" button.
void showErrorDialog(const QString &title, const QString &message, StatusRequest status);

// The title and the message; two seconds later "/login_view" takes the place of whatever is
// on top (the dialog, or the screen when the user has closed the dialog).
void showSuccessDialog(const QString &title, const QString &message);
