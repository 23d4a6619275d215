#pragma once
// Fingerprint sign-in for staff: the operating system's user verification, the per-employee
// switch in the preferences store and the credentials saved in the encrypted store.
// No operation throws: each logs its error under "BiometricService" and answers its fallback.
#include "app/core/services/user_verifier.h"

#include <QMap>
#include <QObject>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class MyServices;

class BiometricService : public QObject
{
    Q_OBJECT
public:
    using Credentials = QMap<QString, QString>; // "username", "password"

    explicit BiometricService(std::unique_ptr<UserVerifier> verifier = UserVerifier::platform());
    ~BiometricService() override;

    QCoro::Task<bool> isBiometricAvailable();
    QCoro::Task<QList<BiometricKind>> getAvailableBiometrics();
    QCoro::Task<bool> authenticate(QString reason);

    QCoro::Task<bool> isBiometricEnabled(QString username);
    QCoro::Task<bool> enableBiometric(QString username);
    QCoro::Task<void> disableBiometric(QString username);

    QCoro::Task<bool> saveEmployeeCredentials(QString username, QString password);
    QCoro::Task<std::optional<Credentials>> getEmployeeCredentials(QString username);
    QCoro::Task<void> deleteEmployeeCredentials(QString username);

    static QString flagKey(const QString &username) { return QStringLiteral("biometric_enabled_employee_") + username; }
    static QString usernameKey(const QString &username) { return QStringLiteral("employee_username_") + username; }
    static QString passwordKey(const QString &username) { return QStringLiteral("employee_password_") + username; }

    MyServices *services() const { return m_services; }

private:
    std::unique_ptr<UserVerifier> m_verifier;
    MyServices *m_services;
};
