#pragma once
#include <QObject>
#include <QString>

// The settings of the whole window: language, dark mode and currency, kept in the
// JSON-file key-value store.
class SettingsController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isDarkMode READ isDarkMode WRITE setDarkMode NOTIFY isDarkModeChanged)
    Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY currencyCodeChanged)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageCodeChanged)
public:
    SettingsController();

    bool isDarkMode() const { return m_darkMode; }
    void setDarkMode(bool dark);
    QString currencyCode() const { return m_currency; }
    QString languageCode() const { return m_language; }

Q_SIGNALS:
    void isDarkModeChanged();
    void currencyCodeChanged();
    void languageCodeChanged();

private:
    bool m_darkMode = false;
    QString m_currency;
    QString m_language;
};
