#pragma once
// Where the connectivity state comes from. A state is the list of the machine's connection
// kinds ("wifi", "ethernet", "mobile", "bluetooth", "other"); "none" means no connection.
#include <QObject>
#include <QStringList>
#include <optional>

class ConnectivitySource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The state now; nothing when it cannot be told.
    virtual std::optional<QStringList> checkConnectivity() = 0;

Q_SIGNALS:
    void connectivityChanged(const QStringList &state);
};

// The platform's network information (QNetworkInformation). Without a backend it cannot tell
// the state and reports no change.
class NetworkInformationSource : public ConnectivitySource
{
    Q_OBJECT
public:
    explicit NetworkInformationSource(QObject *parent = nullptr);
    std::optional<QStringList> checkConnectivity() override;

private:
    bool ensureBackend();
    bool m_subscribed = false;
};
