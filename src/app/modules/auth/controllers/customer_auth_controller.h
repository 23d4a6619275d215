#pragma once
// Customer sign-in with a one-time code sent to the mobile number. The phone screen and the
// code screen share this controller.
#include "app/core/class/request_result.h"
#include <optional>
#include "app/core/class/status_request.h"
#include "app/modules/auth/controllers/resend_countdown.h"

#include <QObject>
#include <QVariantList>
#include <memory>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class CustomerAuthRepository;
class MyServices;

class CustomerAuthController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the router hands it to its screen")
    Q_PROPERTY(StatusRequestNs::StatusRequest sendStatus READ sendStatus NOTIFY sendStatusChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest verifyStatus READ verifyStatus NOTIFY verifyStatusChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY phoneErrorChanged)
    Q_PROPERTY(QString fullPhoneNumber READ fullPhoneNumber NOTIFY fullPhoneNumberChanged)
    Q_PROPERTY(QString selectedCountryCode READ selectedCountryCode WRITE selectCountry NOTIFY selectedCountryChanged)
    Q_PROPERTY(int phoneDigits READ phoneDigits NOTIFY selectedCountryChanged)
    Q_PROPERTY(QString phoneHint READ phoneHint NOTIFY selectedCountryChanged)
    Q_PROPERTY(QVariantList countries READ countries CONSTANT)
    Q_PROPERTY(QString otpCode READ otpCode WRITE setOtpCode NOTIFY otpCodeChanged)
    Q_PROPERTY(bool codeComplete READ codeComplete NOTIFY codeCompleteChanged)
    Q_PROPERTY(ResendCountdown *countdown READ countdown CONSTANT)
public:
    explicit CustomerAuthController(std::unique_ptr<CustomerAuthRepository> repository);
    ~CustomerAuthController() override;

    StatusRequest sendStatus() const { return m_sendStatus; }
    StatusRequest verifyStatus() const { return m_verifyStatus; }
    QString phone() const { return m_phone; }
    // Keeps at most the selected country's number of digits; sets the full number.
    void setPhone(const QString &value);
    QString phoneError() const { return m_phoneError; }
    QString fullPhoneNumber() const { return m_fullPhoneNumber; }
    QString selectedCountryCode() const { return m_countryCode; }
    // Sets the country and clears the number.
    void selectCountry(const QString &code);
    int phoneDigits() const;
    QString phoneHint() const;
    QVariantList countries() const;
    QString otpCode() const { return m_otpCode; }
    // Every change of the code boxes: the code-complete flag follows the six characters.
    void setOtpCode(const QString &code);
    bool codeComplete() const { return m_codeComplete; }
    ResendCountdown *countdown() { return &m_countdown; }

    Q_INVOKABLE bool validatePhone();
    Q_INVOKABLE void sendOtp();
    Q_INVOKABLE void resendOtp();
    Q_INVOKABLE void verifyOtp();
    // The last box was filled: keeps the code and marks it complete.
    Q_INVOKABLE void onOtpCompleted(const QString &code);
    Q_INVOKABLE void startTimer();
    Q_INVOKABLE void loginAsEmployee();

    QCoro::Task<void> sendOtpAsync();
    QCoro::Task<void> resendOtpAsync();
    // Sends the code request with the loading state around it; nullopt when the controller
    // was released meanwhile.
    QCoro::Task<std::optional<JsonResult>> requestCode();
    QCoro::Task<void> verifyOtpAsync();

Q_SIGNALS:
    void sendStatusChanged();
    void verifyStatusChanged();
    void phoneChanged();
    void phoneErrorChanged();
    void fullPhoneNumberChanged();
    void selectedCountryChanged();
    void otpCodeChanged();
    void codeCompleteChanged();
    // A rejected code: the boxes are emptied for a new attempt.
    void codeRejected();

private:
    void setSendStatus(StatusRequest status);
    void setVerifyStatus(StatusRequest status);
    void setCodeComplete(bool complete);

    std::unique_ptr<CustomerAuthRepository> m_repository;
    MyServices *m_services;
    StatusRequest m_sendStatus = StatusRequest::none;
    StatusRequest m_verifyStatus = StatusRequest::none;
    QString m_phone;
    QString m_phoneError;
    QString m_fullPhoneNumber;
    QString m_countryCode = QStringLiteral("SA");
    QString m_otpCode;
    bool m_codeComplete = false;
    ResendCountdown m_countdown;
};
