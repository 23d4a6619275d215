#pragma once
// Watches the machine's connectivity from the first frame on. A lost connection puts up a
// blocking dialog; when it comes back the dialog closes and a short snackbar says so.
// Controllers watch `isConnected` and reload what failed while offline.
#include "app/core/services/connectivity_source.h"
#include "kit/container.h"

#include <QObject>
#include <QPointer>
#include <memory>

class DialogHost;

class ConnectionService : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
public:
    // On the platform's network information.
    ConnectionService();
    explicit ConnectionService(std::unique_ptr<ConnectivitySource> source);
    ~ConnectionService() override;

    bool isConnected() const { return m_connected; }
    bool isDialogShown() const { return m_dialogShown; }

    // Start hook: after the first frame, checks the state once and follows its changes.
    void onInit() override;
    void onClose() override;

    // The dialog's retry: checks the state now and applies it.
    void retry();

Q_SIGNALS:
    void isConnectedChanged(bool connected);

private:
    void start();
    void apply(const QStringList &state);
    void showNoConnectionDialog();
    void closeNoConnectionDialog();

    std::unique_ptr<ConnectivitySource> m_source;
    QMetaObject::Connection m_subscription;
    bool m_connected = true;
    bool m_started = false;
    bool m_dialogShown = false;
    QPointer<DialogHost> m_dialogHost;
    int m_dialogId = 0;
    QList<QMetaObject::Connection> m_dialogWatch;
};
