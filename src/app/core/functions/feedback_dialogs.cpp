/*
 * Opens the status, success and confirmation dialogs on the root dialog host, passing their
 * contents as named properties. Each function copes with a missing host: it logs, and
 * askConfirmation() also answers false. The success dialog goes on to the sign-in screen by a
 * timer, while the confirmation suspends its caller until the dialog has closed.
 */
#include "app/core/functions/feedback_dialogs.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/services/dialog_host.h"
#include "kit/clock.h"
#include "kit/log.h"

#include <QCoreApplication>
#include <QPointer>

void showErrorDialog(const QString &title, const QString &message, StatusRequest status)
{
    DialogHost *host = rootDialogHost();
    if (!host) {
        KIT_LOG(lcDialogs, QStringLiteral("⚠️ showErrorDialog: no overlay to hold the dialog"));
        return;
    }
    // The status travels as its integer value, which is what the StatusRequest singleton offers
    // QML for comparison.
    host->open(DialogHost::StatusKind, {{QStringLiteral("title"), title},
                                        {QStringLiteral("message"), message},
                                        {QStringLiteral("status"), int(status)}});
}

void showSuccessDialog(const QString &title, const QString &message)
{
    // A guarded pointer, because the host may be destroyed before the timer fires.
    QPointer<DialogHost> host = rootDialogHost();
    // Zero stands for no dialog shown; the timer then takes the same branch as for a dialog
    // already closed.
    int dialog = 0;
    if (host)
        dialog = host->open(DialogHost::SuccessKind, {{QStringLiteral("title"), title}, {QStringLiteral("message"), message}});
    else
        KIT_LOG(lcDialogs, QStringLiteral("⚠️ showSuccessDialog: no overlay to hold the dialog"));

    // Scheduled whether or not a dialog could be shown, so the sign-in screen still opens after
    // 2000 ms without a host.
    kit::Clock::instance().schedule(2000, QCoreApplication::instance(), [host, dialog] {
        KIT_LOG(lcDialogs, QStringLiteral("before send map null"));
        if (host && dialog && host->isOpen(dialog)) {
            // The dialog is on top: it gives way to the sign-in screen.
            host->close(dialog);
            nav::toNamed(QStringLiteral("/login_view"));
        } else {
            // With no dialog left to close, the sign-in screen replaces the route on top instead
            // of opening above it.
            nav::offNamed(QStringLiteral("/login_view"));
        }
        KIT_LOG(lcDialogs, QStringLiteral("after send map null"));
    });
}

QCoro::Task<bool> askConfirmation(QString title, QString message, QString confirmLabel, QString cancelLabel, bool dismissible, bool noDefault,
                                  QPointer<DialogWithdrawal> withdrawal)
{
    // Checked before anything is awaited: with nowhere to ask, the answer is a refusal, never a
    // silent consent.
    if (!rootDialogHost()) {
        KIT_LOG(lcDialogs, QStringLiteral("⚠️ askConfirmation: no overlay to hold the dialog"));
        co_return false;
    }
    QVariantMap properties{{QStringLiteral("title"), title},
                           {QStringLiteral("message"), message},
                           {QStringLiteral("confirmLabel"), confirmLabel},
                           {QStringLiteral("cancelLabel"), cancelLabel},
                           {QStringLiteral("dismissible"), dismissible},
                           {QStringLiteral("noDefault"), noDefault}};
    const DialogOutcome outcome = co_await awaitDialog(DialogHost::ConfirmKind, std::move(properties), withdrawal);
    // Only an explicit "confirm" among the outcome's actions counts; cancelling, dismissing or
    // withdrawing the dialog leaves it out and gives false.
    co_return outcome.actions.contains(QStringLiteral("confirm"));
}
