#pragma once
// Every address, id, secret and key the program uses is a setting, read from
// "<config dir>/Qalvorin/settings.json" (or the file named by QALVORIN_SETTINGS) and
// overridden by environment variables named QALVORIN_ + the key in upper case
// (QALVORIN_API_BASE_URL). Values are trimmed as they are read, and never logged.
#include <QHash>
#include <QString>
#include <QStringList>

class AppSettings
{
public:
    // Keys and their defaults.
    static inline const QString ApiBaseUrl = QStringLiteral("api_base_url");
    static inline const QString ReachabilityHost = QStringLiteral("reachability_host");
    static inline const QString OAuthClientId = QStringLiteral("oauth_client_id");
    static inline const QString OAuthClientSecret = QStringLiteral("oauth_client_secret");
    static inline const QString SpeechServiceUrl = QStringLiteral("speech_service_url");
    static inline const QString InvoiceExtractionUrl = QStringLiteral("invoice_extraction_url");
    static inline const QString ExchangeRateBaseUrl = QStringLiteral("exchange_rate_base_url");
    static inline const QString ExchangeRateKey = QStringLiteral("exchange_rate_key");
    // The WhatsApp click-to-chat service (an origin: the phone number becomes its path).
    static inline const QString WhatsappChatUrl = QStringLiteral("whatsapp_chat_url");
    static inline const QString WebsiteUrl = QStringLiteral("website_url");
    // The block of store links that ends the debt reminder sent to a contact.
    static inline const QString AppStoreLinks = QStringLiteral("app_store_links");
    // Support: the messaging number of the WhatsApp chat (international digits), the
    // privacy-policy page, and the support page's address, map link, telephone number (local
    // and international forms) and e-mail address.
    static inline const QString SupportWhatsappNumber = QStringLiteral("support_whatsapp_number");
    static inline const QString PrivacyPolicyUrl = QStringLiteral("privacy_policy_url");
    static inline const QString SupportAddress = QStringLiteral("support_address");
    static inline const QString SupportMapUrl = QStringLiteral("support_map_url");
    static inline const QString SupportPhoneLocal = QStringLiteral("support_phone_local");
    static inline const QString SupportPhoneInternational = QStringLiteral("support_phone_international");
    static inline const QString SupportEmail = QStringLiteral("support_email");

    static AppSettings &instance();

    QString value(const QString &key) const;
    // Sets a value for this run only (tests, command line).
    void set(const QString &key, const QString &value);
    // Reloads the file and the environment, dropping values set for this run.
    void reload();
    QString settingsFile() const;
    static QStringList knownKeys();

private:
    AppSettings();
    QHash<QString, QString> m_values;
    QHash<QString, QString> m_overrides;
};
