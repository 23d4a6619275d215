/*
 * Holds the state of the sign-up form for QML and offers the actions on it. Plain fields are bound
 * directly to members, whereas the contact number passes through a setter because it is cut to
 * length and feeds the full number. A view fills the fields, calls signup, then follows status and
 * errors for the outcome.
 */
#pragma once
// Registers a new account, then asks for its verification code.
#include "app/core/class/status_request.h"
#include "app/core/services/auth_service.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class SignupControllerImp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString firstName MEMBER m_firstName NOTIFY fieldsChanged)
    Q_PROPERTY(QString lastName MEMBER m_lastName NOTIFY fieldsChanged)
    Q_PROPERTY(QString username MEMBER m_username NOTIFY fieldsChanged)
    Q_PROPERTY(QString email MEMBER m_email NOTIFY fieldsChanged)
    Q_PROPERTY(QString contactNumber READ contactNumber WRITE setContactNumber NOTIFY fieldsChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    Q_PROPERTY(QString confirmpassword MEMBER m_confirmpassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString userType MEMBER m_userType NOTIFY fieldsChanged)
    Q_PROPERTY(QString countryCode MEMBER m_countryCode NOTIFY countryCodeChanged)
    Q_PROPERTY(int phoneDigits READ phoneDigits NOTIFY countryCodeChanged)
    Q_PROPERTY(QString fullNumber READ fullNumber NOTIFY fieldsChanged)
    Q_PROPERTY(QVariantList countries READ countries CONSTANT)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(bool passwordHidden MEMBER m_passwordHidden NOTIFY fieldsChanged)
    Q_PROPERTY(bool confirmationHidden MEMBER m_confirmationHidden NOTIFY fieldsChanged)
public:
    SignupControllerImp();

    StatusRequest status() const { return m_status; }
    QString contactNumber() const { return m_contactNumber; }
    // An edit of the number: sets the full number too.
    void setContactNumber(const QString &value);
    QString fullNumber() const { return m_fullNumber; }
    // Looked up from the country code on each call instead of being stored, so it cannot fall out
    // of step with it.
    int phoneDigits() const;
    QVariantList countries() const;
    // Field name → message, for the fields that failed the last validation.
    QVariantMap errors() const { return m_errors; }

    // The name must match a declared property exactly: Qt stores a value under an unknown name as
    // a dynamic property and leaves the form untouched. For contactNumber the call ends in
    // setContactNumber.
    void setField(const char *name, const QString &value) { setProperty(name, value); }

    // Replaces the whole error map and returns true when it is empty; signupAsync calls it itself,
    // so a view need not call it first.
    Q_INVOKABLE bool validate();
    Q_INVOKABLE void signup();
    Q_INVOKABLE void backToForm();

    QCoro::Task<void> signupAsync();
    // The second half of signupAsync. It sets loading itself, so it can also be started alone, but
    // it needs m_username to be filled.
    QCoro::Task<void> requestAccountVerificationOtp();

Q_SIGNALS:
    void statusChanged();
    void fieldsChanged();
    // Also announces phoneDigits: going from "SA" to "KW" changes it from 9 to 8.
    void countryCodeChanged();
    void errorsChanged();

private:
    void setStatus(StatusRequest status);

    QString m_firstName, m_lastName, m_username, m_email, m_contactNumber, m_password, m_confirmpassword;
    QString m_surname; // no field of the form; always empty
    QString m_userType = QStringLiteral("user");
    // Has to be a code from the country table, which supplies the length and dialling code.
    QString m_countryCode = QStringLiteral("SA");
    QString m_fullNumber;
    QVariantMap m_errors;
    StatusRequest m_status = StatusRequest::none;
    AuthService m_service;
    bool m_passwordHidden = true;
    bool m_confirmationHidden = true;
};
