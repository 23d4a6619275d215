#pragma once
// The unlock screen the splash opens for a signed-in employee with fingerprint sign-in on.
#include "kit/container.h"

#include <QObject>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class BiometricService;
class MyServices;

class BiometricAuthController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(bool isAuthenticating READ isAuthenticating NOTIFY isAuthenticatingChanged)
    Q_PROPERTY(bool availabilityKnown READ availabilityKnown NOTIFY availabilityChanged)
    Q_PROPERTY(bool biometricReady READ biometricReady NOTIFY availabilityChanged)
public:
    BiometricAuthController();

    bool isAuthenticating() const { return m_authenticating; }
    // Whether both availability questions have been answered, and whether the big
    // fingerprint button can be offered (available and at least one enrolled kind).
    bool availabilityKnown() const { return m_availabilityKnown; }
    bool biometricReady() const { return m_biometricReady; }

    Q_INVOKABLE void authenticateWithBiometric(const QString &username);
    Q_INVOKABLE void checkAvailability();
    // "/login_view" in place of every route.
    Q_INVOKABLE void goToNormalLogin();
    // "/employee-login" in place of every route.
    Q_INVOKABLE void goToEmployeeLogin();

    QCoro::Task<void> authenticateWithBiometricAsync(QString username);
    QCoro::Task<void> checkAvailabilityAsync();

Q_SIGNALS:
    void isAuthenticatingChanged();
    void availabilityChanged();

private:
    void setAuthenticating(bool value);

    BiometricService *m_biometric;
    MyServices *m_services;
    bool m_authenticating = false;
    bool m_availabilityKnown = false;
    bool m_biometricReady = false;
};
