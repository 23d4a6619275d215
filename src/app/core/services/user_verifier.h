#pragma once
// The operating system's user verification (fingerprint, face), behind one small interface so
// that the biometric service does not depend on a platform API and tests can stand in for it.
#include <QList>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

enum class BiometricKind { face, fingerprint, iris, strong, weak };

QString biometricKindName(BiometricKind kind);

// What a verification request asks of the platform.
struct AuthenticationOptions {
    bool useErrorDialogs = true;      // the platform's own error dialogs
    bool stickyAuth = true;           // survives the application losing the foreground
    bool sensitiveTransaction = true;
    bool biometricOnly = true;        // no device PIN or password
};

// A failure reported by the platform layer, with its code.
struct UserVerifierError {
    QString code;
    QString message;
};

class UserVerifier
{
public:
    virtual ~UserVerifier() = default;

    // Whether the device offers user verification at all.
    virtual QCoro::Task<bool> isDeviceSupported() = 0;
    // The enrolled biometric kinds.
    virtual QCoro::Task<QList<BiometricKind>> getAvailableBiometrics() = 0;
    // Whether the device can verify biometrics now.
    virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    // Asks the user to verify, showing `reason`; the platform's verdict.
    virtual QCoro::Task<bool> authenticate(QString reason, AuthenticationOptions options) = 0;

    // The verifier of this platform.
    static std::unique_ptr<UserVerifier> platform();
};

// Desktop platforms: no verification that can be limited to biometrics is reachable from
// here, so the device reports no support, no enrolled kinds, and every request is refused.
class DesktopUserVerifier : public UserVerifier
{
public:
    QCoro::Task<bool> isDeviceSupported() override;
    QCoro::Task<QList<BiometricKind>> getAvailableBiometrics() override;
    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<bool> authenticate(QString reason, AuthenticationOptions options) override;
};
