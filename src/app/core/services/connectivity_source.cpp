/*
 * Reports how the machine is connected as a list of one word, both when asked and by signal. A
 * check first makes sure that a backend is loaded and that its change signals are connected, so
 * changes are reported only after a check has found a backend. Both ways go through the same
 * mapping, so an answer and a later signal use the same words.
 */
#include "app/core/services/connectivity_source.h"

#include <QNetworkInformation>

namespace {

QStringList stateOf(const QNetworkInformation *info)
{
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return {QStringLiteral("none")};
    case QNetworkInformation::Reachability::Unknown:
        // The backend cannot tell: do not lock the user out.
        return {QStringLiteral("other")};
    default:
        break;
    }
    // A backend may know reachability without knowing the medium. Such a connection, or one over a
    // medium not listed here, ends as "other", which still counts as connected.
    if (info->supports(QNetworkInformation::Feature::TransportMedium)) {
        switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::Ethernet: return {QStringLiteral("ethernet")};
        case QNetworkInformation::TransportMedium::WiFi: return {QStringLiteral("wifi")};
        case QNetworkInformation::TransportMedium::Cellular: return {QStringLiteral("mobile")};
        case QNetworkInformation::TransportMedium::Bluetooth: return {QStringLiteral("bluetooth")};
        default: break;
        }
    }
    return {QStringLiteral("other")};
}

} // namespace

NetworkInformationSource::NetworkInformationSource(QObject *parent) : ConnectivitySource(parent) {}

bool NetworkInformationSource::ensureBackend()
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return false;
    QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return false;
    // Connected once per source: a second connection would emit each change twice.
    if (!m_subscribed) {
        m_subscribed = true;
        const auto emitState = [this] { Q_EMIT connectivityChanged(stateOf(QNetworkInformation::instance())); };
        connect(info, &QNetworkInformation::reachabilityChanged, this, emitState);
        connect(info, &QNetworkInformation::transportMediumChanged, this, emitState);
    }
    return true;
}

std::optional<QStringList> NetworkInformationSource::checkConnectivity()
{
    if (!ensureBackend())
        return std::nullopt;
    return stateOf(QNetworkInformation::instance());
}
