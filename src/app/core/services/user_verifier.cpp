/*
 * Names the biometric kinds and supplies the desktop verifier, whose answers are fixed refusals.
 * They are coroutines that finish without waiting for anything, so callers await them just as they
 * would a slower platform check.
 */
#include "app/core/services/user_verifier.h"

QString biometricKindName(BiometricKind kind)
{
    switch (kind) {
    case BiometricKind::face: return QStringLiteral("BiometricType.face");
    case BiometricKind::fingerprint: return QStringLiteral("BiometricType.fingerprint");
    case BiometricKind::iris: return QStringLiteral("BiometricType.iris");
    case BiometricKind::strong: return QStringLiteral("BiometricType.strong");
    case BiometricKind::weak: return QStringLiteral("BiometricType.weak");
    }
    // Reached only by a value outside the enumerators; with no default case, the compiler can warn
    // when a new kind is not handled.
    return QStringLiteral("BiometricType.unknown");
}

std::unique_ptr<UserVerifier> UserVerifier::platform() { return std::make_unique<DesktopUserVerifier>(); }

QCoro::Task<bool> DesktopUserVerifier::isDeviceSupported() { co_return false; }

QCoro::Task<QList<BiometricKind>> DesktopUserVerifier::getAvailableBiometrics() { co_return QList<BiometricKind>{}; }

QCoro::Task<bool> DesktopUserVerifier::canCheckBiometrics() { co_return false; }

QCoro::Task<bool> DesktopUserVerifier::authenticate(QString reason, AuthenticationOptions options)
{
    Q_UNUSED(reason);
    Q_UNUSED(options);
    co_return false;
}
