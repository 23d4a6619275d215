#pragma once
// Phone and password sign-in: the OAuth password grant, or a sign-in code when the last
// password sign-in with this number is more than 30 days old.
#include "app/core/class/status_request.h"
#include "app/core/services/auth_service.h"

#include <QObject>
#include <QVariantList>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class MyServices;

class LoginControllerImp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString fullNumber READ fullNumber NOTIFY fullNumberChanged)
    Q_PROPERTY(QString countryCode READ countryCode WRITE setCountryCode NOTIFY countryCodeChanged)
    Q_PROPERTY(int phoneDigits READ phoneDigits NOTIFY countryCodeChanged)
    Q_PROPERTY(QVariantList countries READ countries CONSTANT)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY passwordHiddenChanged)
public:
    LoginControllerImp();

    StatusRequest status() const { return m_status; }
    QString phone() const { return m_phone; }
    // An edit of the number: keeps at most the country's digits and sets the full number.
    void setPhone(const QString &value);
    QString password() const { return m_password; }
    void setPassword(const QString &value);
    QString fullNumber() const { return m_fullNumber; }
    QString countryCode() const { return m_countryCode; }
    // Changing the country leaves the full number as it is until the next edit.
    void setCountryCode(const QString &code);
    int phoneDigits() const;
    QVariantList countries() const;
    QString phoneError() const { return m_phoneError; }
    QString passwordError() const { return m_passwordError; }
    bool passwordHidden() const { return m_passwordHidden; }

    Q_INVOKABLE bool validate();
    Q_INVOKABLE void smartLogin();
    Q_INVOKABLE void togglePasswordHidden();
    // Leaves a failure panel for the form again.
    Q_INVOKABLE void backToForm();

    QCoro::Task<void> smartLoginAsync();
    QCoro::Task<void> loginWithPassword();
    QCoro::Task<void> loginWithOtp();
    QCoro::Task<void> loginAndSendOtp();

Q_SIGNALS:
    void statusChanged();
    void phoneChanged();
    void passwordChanged();
    void fullNumberChanged();
    void countryCodeChanged();
    void errorsChanged();
    void passwordHiddenChanged();

private:
    void setStatus(StatusRequest status);

    StatusRequest m_status = StatusRequest::none;
    QString m_phone;
    QString m_password;
    QString m_fullNumber;
    QString m_countryCode = QStringLiteral("SA");
    QString m_phoneError;
    QString m_passwordError;
    AuthService m_service;
    MyServices *m_services;
    bool m_passwordHidden = true;
};
