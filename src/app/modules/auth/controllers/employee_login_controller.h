#pragma once
// Staff sign-in with a user name and password, or with the fingerprint and the saved
// credentials of the last employee.
#include "app/core/class/status_request.h"
#include "kit/container.h"

#include <QObject>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class EmployeeAuthRepository;
class MyServices;
class BiometricService;

class EmployeeLoginController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY passwordErrorChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY passwordHiddenChanged)
public:
    EmployeeLoginController();

    QString username() const { return m_username; }
    void setUsername(const QString &value);
    QString password() const { return m_password; }
    void setPassword(const QString &value);
    QString passwordError() const { return m_passwordError; }
    StatusRequest status() const { return m_status; }
    bool passwordHidden() const { return m_passwordHidden; }

    // The view's gestures; each starts the operation and returns.
    Q_INVOKABLE void login();
    Q_INVOKABLE void loginWithBiometric();
    Q_INVOKABLE void togglePasswordHidden();
    Q_INVOKABLE void loginAsCustomer();
    // Opens the business-registration page of the product's web site.
    Q_INVOKABLE void startFree();
    // Validates the form; the fields show their messages.
    Q_INVOKABLE bool validate();

    QCoro::Task<void> loginAsync();
    QCoro::Task<void> loginWithBiometricAsync();

Q_SIGNALS:
    void usernameChanged();
    void passwordChanged();
    void passwordErrorChanged();
    void statusChanged();
    void passwordHiddenChanged();

private:
    void setStatus(StatusRequest status);
    QCoro::Task<void> saveCredentialsAfterLogin(QString username, QString password);

    QString m_username;
    QString m_password;
    QString m_passwordError;
    StatusRequest m_status = StatusRequest::none;
    EmployeeAuthRepository *m_repository;
    MyServices *m_services;
    BiometricService *m_biometric;
    bool m_passwordHidden = true;
};
