/*
 * Layers the program's settings: built-in defaults, then the JSON settings file, then environment
 * variables, then values set for this run. The first three are merged into m_values by reload(),
 * which the constructor calls, so the first use of instance() reads the file. Run-only values stay
 * apart in m_overrides, and value() consults them first.
 */
#include "app/core/config/app_settings.h"

#include "kit/json_file.h"

#include <QDir>
#include <QStandardPaths>

namespace {

const QHash<QString, QString> &defaults()
{
    static const QHash<QString, QString> values{
        {AppSettings::ApiBaseUrl, QStringLiteral("http://127.0.0.1:8000")},
        {AppSettings::ReachabilityHost, QStringLiteral("google.com")},
        {AppSettings::OAuthClientId, QStringLiteral("8")},
        {AppSettings::OAuthClientSecret, QString()},
        {AppSettings::SpeechServiceUrl, QString()},
        {AppSettings::InvoiceExtractionUrl, QString()},
        {AppSettings::ExchangeRateBaseUrl, QStringLiteral("https://v6.exchangerate-api.com")},
        {AppSettings::ExchangeRateKey, QString()},
        {AppSettings::WhatsappChatUrl, QStringLiteral("https://wa.me")},
        {AppSettings::WebsiteUrl, QString()},
        {AppSettings::AppStoreLinks, QString()},
        {AppSettings::SupportWhatsappNumber, QString()},
        {AppSettings::PrivacyPolicyUrl, QString()},
        {AppSettings::SupportAddress, QString()},
        {AppSettings::SupportMapUrl, QString()},
        {AppSettings::SupportPhoneLocal, QString()},
        {AppSettings::SupportPhoneInternational, QString()},
        {AppSettings::SupportEmail, QString()},
    };
    return values;
}

} // namespace

AppSettings &AppSettings::instance()
{
    static AppSettings settings;
    return settings;
}

AppSettings::AppSettings() { reload(); }

// The keys come from a hash, so their order is unspecified; keys found only in the settings file
// are not listed.
QStringList AppSettings::knownKeys() { return defaults().keys(); }

QString AppSettings::settingsFile() const
{
    // An empty variable counts as unset here, and the standard location is used.
    const QString named = qEnvironmentVariable("QALVORIN_SETTINGS");
    if (!named.isEmpty())
        return named;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Qalvorin/settings.json"));
}

void AppSettings::reload()
{
    // Starting again from the defaults lets a key removed from the file return to its default
    // instead of keeping its former value.
    m_values = defaults();
    m_overrides.clear();
    // The settings file is its keeper's: read as it is, its permissions left alone.
    const kit::Json file = kit::JsonFile(settingsFile(), {}).load();
    // Values are trimmed here, once: a blank or a line break around a key or an address is
    // never part of it, wherever the value goes (a request, a comparison, the log's mask).
    for (auto it = file.begin(); it != file.end(); ++it)
        m_values.insert(kit::fromStd(it.key()), kit::jsonToText(it.value()).trimmed());
    // The list is taken after the file is merged, so a key that appears only in the file can be
    // overridden from the environment too.
    const QStringList keys = m_values.keys();
    for (const QString &key : keys) {
        const QByteArray env = "QALVORIN_" + key.toUpper().toLatin1();
        // Tests for presence, not content: a variable set to nothing replaces the file's value
        // with an empty text.
        if (qEnvironmentVariableIsSet(env.constData()))
            m_values.insert(key, qEnvironmentVariable(env.constData()).trimmed());
    }
}

QString AppSettings::value(const QString &key) const
{
    const auto o = m_overrides.constFind(key);
    // Found or not is what counts: an override with an empty text still hides the merged value.
    if (o != m_overrides.constEnd())
        return *o;
    // An unknown key gives an empty text.
    return m_values.value(key);
}

void AppSettings::set(const QString &key, const QString &value) { m_overrides.insert(key, value.trimmed()); }
