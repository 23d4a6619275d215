#pragma once
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

namespace StatusRequestNs {
Q_NAMESPACE
// Known to QML tools as the type of the controllers' status properties, which name it
// StatusRequestNs::StatusRequest; views compare it with the StatusRequest singleton's values.
QML_ANONYMOUS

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
// "failure"
QString statusName(StatusRequest status);

// The values for QML, which reads lower-case names only as properties: StatusRequest.loading.
class StatusRequestValues : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(StatusRequest)
    QML_SINGLETON
#define QALVORIN_STATUS_VALUE(name) \
    Q_PROPERTY(int name READ name CONSTANT) \
public: \
    static int name() { return int(StatusRequest::name); } \
private:
    QALVORIN_STATUS_VALUE(loading)
    QALVORIN_STATUS_VALUE(success)
    QALVORIN_STATUS_VALUE(failure)
    QALVORIN_STATUS_VALUE(serverfailure)
    QALVORIN_STATUS_VALUE(offlinefailure)
    QALVORIN_STATUS_VALUE(serverException)
    QALVORIN_STATUS_VALUE(none)
    QALVORIN_STATUS_VALUE(unauthorized)
    QALVORIN_STATUS_VALUE(forbidden)
    QALVORIN_STATUS_VALUE(validationError)
    QALVORIN_STATUS_VALUE(error)
#undef QALVORIN_STATUS_VALUE
public:
    using QObject::QObject;
};
