/*
 * Keeps one connected flag in step with a connectivity source and shows its changes to the user.
 * Both the first check and later change signals go through apply(), as does the dialog's retry,
 * and apply() acts only when the flag flips. Going offline opens a dialog through the dialog host;
 * coming back closes it and shows a snackbar. The dialog's id ties the host's signals to the
 * dialog opened here.
 */
#include "app/core/services/connection_service.h"

#include "app/core/services/dialog_host.h"
#include "app/core/services/snackbar_host.h"
#include "app/core/utils/after_frame.h"

ConnectionService::ConnectionService() : ConnectionService(std::make_unique<NetworkInformationSource>()) {}

ConnectionService::ConnectionService(std::unique_ptr<ConnectivitySource> source) : m_source(std::move(source)) {}

ConnectionService::~ConnectionService() { onClose(); }

void ConnectionService::onInit()
{
    runAfterFrame(this, [this] { start(); });
}

// Also called by the destructor, so it may run twice; the cleared handle leaves the second call
// nothing to disconnect.
void ConnectionService::onClose()
{
    disconnect(m_subscription);
    m_subscription = {};
}

void ConnectionService::start()
{
    // Guards against a second subscription, which would deliver each change twice.
    if (m_started)
        return;
    m_started = true;
    // A first check that cannot tell the state is ignored: the changes will tell it.
    if (std::optional<QStringList> state = m_source->checkConnectivity())
        apply(*state);
    m_subscription = connect(m_source.get(), &ConnectivitySource::connectivityChanged, this, &ConnectionService::apply);
}

void ConnectionService::retry()
{
    if (std::optional<QStringList> state = m_source->checkConnectivity())
        apply(*state);
}

void ConnectionService::apply(const QStringList &state)
{
    // Only the entry "none" means offline, so an empty list counts as connected.
    const bool connected = !state.contains(QStringLiteral("none"));
    // The flag starts as true, so a first check that finds a connection shows nothing. A retry
    // that is still offline also ends here.
    if (connected == m_connected)
        return;
    m_connected = connected;
    Q_EMIT isConnectedChanged(connected);
    if (!connected) {
        showNoConnectionDialog();
        return;
    }
    closeNoConnectionDialog();
    if (SnackbarHost *host = rootMessengerKey) {
        host->removeCurrentSnackBar();
        SnackbarContent content;
        content.style = SnackbarContent::Style::plain;
        content.message = QStringLiteral("Internet connection restored.");
        QString error;
        host->showSnackBar(content, &error);
    }
}

void ConnectionService::showNoConnectionDialog()
{
    if (m_dialogShown)
        return;
    DialogHost *host = rootDialogHost();
    if (!host)
        return; // the next change tries again
    m_dialogShown = true;
    m_dialogHost = host;
    m_dialogId = host->open(DialogHost::NoConnectionKind);
    // The handlers keep their own copy because m_dialogId may be reset, or belong to a newer
    // dialog, by the time a signal arrives.
    const int id = m_dialogId;
    m_dialogWatch << connect(host, &DialogHost::dialogClosed, this, [this, id](int closed) {
        if (closed != id)
            return;
        // Closed by whatever means: the mark follows the dialog.
        for (const QMetaObject::Connection &c : std::as_const(m_dialogWatch))
            disconnect(c);
        m_dialogWatch.clear();
        // Resets the mark only if it still refers to this dialog, so a late close signal does not
        // clear the mark of a newer one.
        if (id == m_dialogId) {
            m_dialogShown = false;
            m_dialogId = 0;
        }
    });
    m_dialogWatch << connect(host, &DialogHost::actionTriggered, this, [this, id](int dialog, const QString &action) {
        if (dialog == id && action == QLatin1String("retry"))
            retry();
    });
}

void ConnectionService::closeNoConnectionDialog()
{
    // Closes the no-connection dialog itself, even when another dialog sits above it.
    if (m_dialogShown && m_dialogHost && m_dialogHost->isOpen(m_dialogId))
        m_dialogHost->close(m_dialogId);
    // Cleared even if the host is gone or the dialog was already closed, so that the next loss can
    // open a new one.
    m_dialogShown = false;
    m_dialogId = 0;
}
