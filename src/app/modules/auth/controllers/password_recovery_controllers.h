/*
 * Gives each of three screens its own QObject controller, which QML can use but not create. Work
 * that has to wait is split in two: an invokable void method for QML to call, and a QCoro task,
 * its name ending in Async, that C++ can await. The controllers share no object here; the e-mail
 * address links them, arriving at the second and third through their route arguments. Each reports
 * its progress through a status property that starts at none.
 */
#pragma once
// Password recovery in three steps: the phone number gives the account's e-mail address, the
// code sent for it is checked, and the new password is stored.
#include "app/core/class/status_request.h"
#include "app/data/datasource/remote/auth/forgetpassword/forget_password_remote.h"
#include "app/data/datasource/remote/auth/forgetpassword/newpassword_remote.h"
#include "app/data/datasource/remote/auth/forgetpassword/verification_forget_remote.h"
#include "app/modules/auth/controllers/resend_countdown.h"
#include "kit/container.h"

#include <QObject>
#include <QVariant>
#include <optional>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class ResetPasswordControllerImp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString phone MEMBER m_phone NOTIFY phoneChanged)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY phoneErrorChanged)
public:
    ResetPasswordControllerImp();

    StatusRequest status() const { return m_status; }
    QString phoneError() const { return m_phoneError; }
    // Goes through the property system rather than writing m_phone, because the generated setter
    // of a MEMBER property also emits phoneChanged. It does so only when the text differs, so
    // setting the same number twice notifies once.
    void setPhone(const QString &phone) { setProperty("phone", phone); }

    Q_INVOKABLE bool validate();
    Q_INVOKABLE void resetPassword();
    Q_INVOKABLE void goBack();
    QCoro::Task<void> resetPasswordAsync();

Q_SIGNALS:
    void statusChanged();
    void phoneChanged();
    void phoneErrorChanged();

private:
    void setStatus(StatusRequest status);

    QString m_phone;
    QString m_phoneError;
    CheckEmail m_checkEmail;
    StatusRequest m_status = StatusRequest::none;
};

// QObject has to stay the first base class, as moc requires; kit::Lifecycle adds the onInit and
// onClose hooks.
class VerificationCodeControllerImp : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY statusChanged)
    Q_PROPERTY(ResendCountdown *countdown READ countdown CONSTANT)
public:
    // `arguments` are the route's: `email`.
    explicit VerificationCodeControllerImp(const QVariant &arguments);
    ~VerificationCodeControllerImp() override;

    StatusRequest status() const { return m_status; }
    // Points at a member, so the pointer is valid just as long as the controller and must not be
    // deleted. It never changes, hence CONSTANT; the countdown signals its own changes.
    ResendCountdown *countdown() { return &m_countdown; }

    void onInit() override;
    void onClose() override;

    Q_INVOKABLE void startTimer();
    Q_INVOKABLE void resendCode();
    Q_INVOKABLE void verificationCodePassword(const QString &code);
    Q_INVOKABLE void goBack();
    QCoro::Task<void> resendCodeAsync();
    // The code is taken by value because a coroutine keeps its parameters in its frame: a
    // reference could dangle once the task has suspended and the caller has gone on.
    QCoro::Task<void> verificationCodePasswordAsync(QString code);

Q_SIGNALS:
    void statusChanged();
    void codeChecked();

private:
    void setStatus(StatusRequest status);

    // Optional, so that a missing address can be told from an empty one.
    std::optional<QString> m_email;
    StatusRequest m_status = StatusRequest::none;
    VerificationPassword m_data;
    ResendCountdown m_countdown;
};

class NewPasswordControllerImp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmPassword MEMBER m_confirmPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(QString confirmationError READ confirmationError NOTIFY errorsChanged)
    Q_PROPERTY(bool passwordHidden MEMBER m_passwordHidden NOTIFY fieldsChanged)
    Q_PROPERTY(bool confirmationHidden MEMBER m_confirmationHidden NOTIFY fieldsChanged)
public:
    // `arguments` are the route's: `email`.
    explicit NewPasswordControllerImp(const QVariant &arguments);

    StatusRequest status() const { return m_status; }
    QString passwordError() const { return m_passwordError; }
    QString confirmationError() const { return m_confirmationError; }
    // Writes both members directly and emits once, so a listener never sees the new password
    // beside the old confirmation. Unlike the property setters, it emits even when nothing has
    // changed.
    void setPasswords(const QString &password, const QString &confirmation)
    {
        m_password = password;
        m_confirmPassword = confirmation;
        Q_EMIT fieldsChanged();
    }

    Q_INVOKABLE bool validate();
    Q_INVOKABLE void saveNewPassword();
    Q_INVOKABLE void backToForm();
    Q_INVOKABLE void goBack();
    QCoro::Task<void> saveNewPasswordAsync();

Q_SIGNALS:
    void statusChanged();
    // Shared by both texts and both hidden flags, so a change to one makes QML read all four
    // again.
    void fieldsChanged();
    void errorsChanged();

private:
    void setStatus(StatusRequest status);

    QString m_password;
    QString m_confirmPassword;
    QString m_passwordError;
    QString m_confirmationError;
    std::optional<QString> m_email;
    StatusRequest m_status = StatusRequest::none;
    NewPasswordData m_data;
    bool m_passwordHidden = true;
    bool m_confirmationHidden = true;
};
