#pragma once
// The splash screen's state: 3500 ms after the screen is first shown, decides from the stored
// sign-in state alone where the user lands, in place of every route.
#include <QObject>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class SplashController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
public:
    // Starts the one-shot timer; later calls do nothing.
    Q_INVOKABLE void start();
    bool started() const { return m_started; }

    // The decision; the timer calls it once.
    QCoro::Task<void> navigateToNextScreen();

    // The route of the fingerprint unlock screen; its argument `username` names the employee.
    static inline const QString biometricAuthRoute = QStringLiteral("/biometric_auth_view");

private:
    bool m_started = false;
};
