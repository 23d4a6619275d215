/*
 * Puts a reporting step in front of the calls that show feedback: a function that raises a
 * snackbar or dialog builds a Notice, hands it to the one process-wide listener, then passes the
 * same texts on to the code that displays them. Reporting comes first, so a listener hears of a
 * notice whatever the display then does. lastingNotice stops after the report, while
 * dismissSnackbars and translate report nothing.
 */
#include "app/core/functions/user_feedback.h"

#include "app/core/functions/feedback_dialogs.h"
#include "app/core/services/snackbar_service.h"
#include "kit/container.h"
#include "kit/log.h"
#include "kit/translations.h"

namespace feedback {

namespace {

Q_LOGGING_CATEGORY(lcFeedback, "qalvorin.feedback")

Listener &listener()
{
    // Built on first use, so it is ready even if called during static initialisation. Returning a
    // reference lets setListener replace the stored function in place.
    static Listener l;
    return l;
}

void notify(const Notice &notice)
{
    // An empty std::function throws when called, so having no listener must be tested for.
    if (listener())
        listener()(notice);
}

} // namespace

QString translate(const QString &key)
{
    kit::Translations *translations = kit::Container::instance().find<kit::Translations>();
    return translations ? translations->tr(key) : key;
}

// The previous listener is handed back so that a caller can restore it later; an empty one turns
// reporting off.
Listener setListener(Listener l) { return std::exchange(listener(), std::move(l)); }

void successSnackbar(const QString &title, const QString &message)
{
    notify({Kind::successSnackbar, title, message});
    SnackbarService::success(title, message);
}

void errorSnackbar(const QString &title, const QString &message)
{
    notify({Kind::errorSnackbar, title, message});
    SnackbarService::error(title, message);
}

void warningSnackbar(const QString &title, const QString &message)
{
    notify({Kind::warningSnackbar, title, message});
    SnackbarService::warning(title, message);
}

void infoSnackbar(const QString &title, const QString &message)
{
    notify({Kind::infoSnackbar, title, message});
    SnackbarService::info(title, message);
}

void plainSnackbar(const QString &title, const QString &message, Tone tone)
{
    // The notice goes out before the host is checked, so it is heard even when no snackbar can
    // appear.
    notify({Kind::plainSnackbar, title, message, StatusRequest::none, tone});
    if (!rootMessengerKey)
        return;
    // The colour stays invalid for the standard tone, and that invalid value is what showPlain
    // receives. A new tone needs its own case below, or it would look like the standard one.
    QColor color; // invalid: the view's standard surface
    switch (tone) {
    case Tone::standard: break;
    case Tone::positive: color = QColor(0xFF4CAF50); break;
    case Tone::negative: color = snackbarTypeColor(SnackbarType::error); break;
    case Tone::encouraging: color = snackbarTypeColor(SnackbarType::success); break;
    }
    QString error;
    // The duration is in milliseconds. A failure is only logged; the caller is not told.
    if (!SnackbarService::showPlain(title, message, color, 3000, &error))
        KIT_LOG(lcFeedback, QStringLiteral("The plain snackbar could not be shown: ") + error);
}

void dismissSnackbars()
{
    if (SnackbarHost *host = rootMessengerKey)
        host->removeCurrentSnackBar();
}

void lastingNotice(const QString &title, const QString &message) { notify({Kind::lastingNotice, title, message}); }

QCoro::Task<bool> confirmDialog(QString title, QString message, QString confirmLabel, QString cancelLabel, bool dismissible, bool noDefault,
                              QPointer<DialogWithdrawal> withdrawal)
{
    // A QCoro task starts running at the call, so the notice is sent before the caller awaits the
    // answer. The strings are taken by value so that they outlive the suspension.
    notify({Kind::confirmDialog, title, message});
    co_return co_await askConfirmation(title, message, confirmLabel, cancelLabel, dismissible, noDefault, withdrawal);
}

void errorDialog(const QString &title, const QString &message, StatusRequest status)
{
    notify({Kind::errorDialog, title, message, status});
    showErrorDialog(title, message, status);
}

void successDialog(const QString &title, const QString &message)
{
    notify({Kind::successDialog, title, message});
    showSuccessDialog(title, message);
}

void plainDialog(const QString &title, const QString &text)
{
    // Listeners see plainDialog here, although the display goes through the error dialog; calling
    // errorDialog instead would report a second notice of the wrong kind.
    notify({Kind::plainDialog, title, text});
    // The status dialog without an animation: the title, the text and its "Back" button.
    showErrorDialog(title, text, StatusRequest::none);
}

} // namespace feedback
