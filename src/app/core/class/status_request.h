#pragma once
#include <QObject>
#include <QString>

namespace StatusRequestNs {
Q_NAMESPACE

// The outcome of a server request and the state of a screen waiting for one.
// The order is fixed; positions are never stored or sent.
enum class StatusRequest {
    loading,
    success,
    failure,
    serverfailure,
    offlinefailure,
    serverException,
    none,
    unauthorized,
    forbidden,
    validationError,
    error,
};
Q_ENUM_NS(StatusRequest)

} // namespace StatusRequestNs

using StatusRequestNs::StatusRequest;

// "StatusRequest.failure"
QString statusText(StatusRequest status);
