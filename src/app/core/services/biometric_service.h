#pragma once
// Fingerprint sign-in for staff: the operating system's user verification, the per-employee
// switch in the preferences store and the credentials saved in the encrypted store.
// No operation throws: each logs its error under "BiometricService" and answers its fallback.
//
// A password is never written to a plain file: credentials are kept only where the system
// keyring holds them and the platform can verify the user who asks for them back. Anywhere
// else none are saved, and start-up removes any left from before.
#include "app/core/services/user_verifier.h"

#include <QMap>
#include <QObject>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class MyServices;
namespace kit {
class SecureStore;
}

class BiometricService : public QObject
{
    Q_OBJECT
public:
    using Credentials = QMap<QString, QString>; // "username", "password"

    // `credentials` is the store of the saved credentials; by default the secure store of
    // MyServices.
    explicit BiometricService(std::unique_ptr<UserVerifier> verifier = UserVerifier::platform(),
                              kit::SecureStore *credentials = nullptr);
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

    // Whether this machine may keep saved credentials (a keyring and user verification).
    QCoro::Task<bool> canKeepCredentials();
    // Removes every saved credential when none may be kept (start-up).
    QCoro::Task<void> removeCredentialsThatCannotBeKept();

    static QString flagKey(const QString &username) { return QStringLiteral("biometric_enabled_employee_") + username; }
    static QString usernameKey(const QString &username) { return QStringLiteral("employee_username_") + username; }
    static QString passwordKey(const QString &username) { return QStringLiteral("employee_password_") + username; }

    MyServices *services() const { return m_services; }

private:
    kit::SecureStore &credentials() const;

    std::unique_ptr<UserVerifier> m_verifier;
    MyServices *m_services;
    kit::SecureStore *m_credentials;
};
