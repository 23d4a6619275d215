#pragma once
// The settings of the whole window: dark mode, language and display currency (kept in the
// JSON-file key-value store and applied at once), fingerprint sign-in of the last staff
// member and the automatic-backup switch (held in memory only).
#include "kit/container.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <qcoro/qcorotask.h>
#include <QtQmlIntegration/qqmlintegration.h>

class BiometricService;

class SettingsController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("start-up registers the one instance")
    Q_PROPERTY(bool isDarkMode READ isDarkMode WRITE setDarkMode NOTIFY isDarkModeChanged)
    Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY currencyCodeChanged)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageCodeChanged)
    Q_PROPERTY(QString languageName READ languageName NOTIFY languageCodeChanged)
    Q_PROPERTY(QStringList languages READ languages CONSTANT)
    Q_PROPERTY(QVariantList currencies READ currencies CONSTANT)
    Q_PROPERTY(bool autoBackup READ autoBackup NOTIFY autoBackupChanged)
    Q_PROPERTY(bool biometricEnabled READ biometricEnabled NOTIFY biometricEnabledChanged)
    // False where this machine offers no fingerprint verification: the switch says so.
    Q_PROPERTY(bool biometricAvailable READ biometricAvailable NOTIFY biometricAvailableChanged)
public:
    struct Currency {
        QString code, name, symbol;
    };

    SettingsController();

    // Finds BiometricService, loads the stored settings and then the fingerprint switch.
    void onInit() override;

    bool isDarkMode() const { return m_darkMode; }
    void setDarkMode(bool dark);
    QString currencyCode() const { return m_currency; }
    QString languageCode() const { return m_language; }
    QString languageName() const;
    static QStringList languages();
    static const QList<Currency> &currencyList();
    static QVariantList currencies();
    bool autoBackup() const { return m_autoBackup; }
    bool biometricEnabled() const { return m_biometric; }
    bool biometricAvailable() const { return m_biometricAvailable; }

    Q_INVOKABLE void toggleTheme(bool value);
    // "English" chooses English, any other name Arabic; the window changes at once.
    Q_INVOKABLE void changeLanguage(const QString &name);
    // `code` must be one of the currency list's.
    Q_INVOKABLE void changeCurrency(const QString &code);
    Q_INVOKABLE void toggleBackup(bool value);
    Q_INVOKABLE void toggleBiometric(bool value);

    // The settings screen's link rows.
    Q_INVOKABLE void openProfile();
    Q_INVOKABLE void openReceiptTemplates();
    Q_INVOKABLE void openWhatsappSupport();
    Q_INVOKABLE void openPrivacyPolicy();

    QCoro::Task<void> loadBiometricStatus();
    QCoro::Task<void> toggleBiometricAsync(bool value);

Q_SIGNALS:
    void isDarkModeChanged();
    void currencyCodeChanged();
    void languageCodeChanged();
    void autoBackupChanged();
    void biometricEnabledChanged();
    void biometricAvailableChanged();

private:
    void loadSettings();
    void setBiometric(bool value);

    BiometricService *m_biometricService = nullptr;
    bool m_darkMode = false;
    QString m_currency = QStringLiteral("SAR");
    QString m_language = QStringLiteral("ar");
    bool m_autoBackup = false;
    bool m_biometric = false;
    bool m_biometricAvailable = true;
};
