/*
 * Declares the controller of the sign-up code screen. QML starts actions through the void methods,
 * whose work is done in the Async tasks, and follows it through status, codeChecked and the
 * countdown object.
 */
#pragma once
// Activates a newly registered account with the code sent for it.
#include "app/core/class/status_request.h"
#include "app/core/services/auth_service.h"
#include "app/modules/auth/controllers/resend_countdown.h"
#include "kit/container.h"

#include <QObject>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class VerificationCodeSignupControllerImp : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY statusChanged)
    Q_PROPERTY(ResendCountdown *countdown READ countdown CONSTANT)
public:
    // `arguments` are the route's: `identifier` (the user name) and `type`.
    explicit VerificationCodeSignupControllerImp(const QVariant &arguments);
    ~VerificationCodeSignupControllerImp() override;

    StatusRequest status() const { return m_status; }
    // The controller keeps ownership, and the pointer is valid for its lifetime.
    ResendCountdown *countdown() { return &m_countdown; }
    std::optional<QString> identifier() const { return m_identifier; }

    void onInit() override;
    void onClose() override;

    Q_INVOKABLE void startTimer();
    Q_INVOKABLE void resendCode();
    Q_INVOKABLE void checkVerificationCode(const QString &code);
    Q_INVOKABLE void goBack();

    QCoro::Task<void> resendCodeAsync();
    // Takes a copy of the code, since the text passed by QML may be gone once the task suspends.
    QCoro::Task<void> checkVerificationCodeAsync(QString code);

Q_SIGNALS:
    void statusChanged();
    // After every check: the boxes are made anew, empty.
    void codeChecked();

private:
    void setStatus(StatusRequest status);

    // None when the route lacked it; both requests need it present and not empty.
    std::optional<QString> m_identifier;
    std::optional<QString> m_type;
    StatusRequest m_status = StatusRequest::none;
    AuthService m_service;
    ResendCountdown m_countdown;
};
