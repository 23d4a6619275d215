/*
 * Holds the user's settings for the views: loads them from the key-value store, changes them on
 * request and confirms most changes with a snackbar. Theme, language and currency are plain
 * synchronous values whose setters write the store and emit when the value changes. The biometric
 * switch differs: its state belongs to BiometricService, is kept per username and arrives through
 * coroutines, so onInit has to fetch the service first. A refused or failed biometric change
 * leaves the flag alone and emits its signal again, so that the switch goes back.
 */
#include "app/modules/settings/controllers/settings_controller.h"

#include "app/core/config/app_settings.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/biometric_service.h"
#include "app/core/services/my_services.h"
#include "app/shared/widgets/shell_actions.h"
#include "kit/key_value_store.h"
#include "kit/log.h"
#include "kit/preferences_store.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(lcSettings, "qalvorin.settings")
const QString kEnglish = QStringLiteral("English");
const QString kArabic = QStringLiteral("العربية");

// Gives nothing both when there is no preferences store and when no username is saved; the callers
// treat the two alike.
std::optional<QString> lastEmployee()
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    return prefs ? prefs->getString(QStringLiteral("last_employee_username")) : std::nullopt;
}

} // namespace

// Loading here lets the getters give stored values even before onInit runs.
SettingsController::SettingsController() { loadSettings(); }

void SettingsController::onInit()
{
    m_biometricService = kit::Container::instance().find<BiometricService>();
    loadSettings();
    loadBiometricStatus();
}

// A stored language other than "en" counts as Arabic, so "fr" or a missing entry gives "ar". No
// change signals go out from here.
void SettingsController::loadSettings()
{
    kit::KeyValueStore &store = keyValueStore();
    m_darkMode = store.readBool(QStringLiteral("isDarkMode"), false);
    m_currency = store.readString(QStringLiteral("currencyCode"), QStringLiteral("SAR"));
    m_language = store.readString(QStringLiteral("languageCode"), QStringLiteral("ar")) == QLatin1String("en") ? QStringLiteral("en")
                                                                                                           : QStringLiteral("ar");
}

QCoro::Task<void> SettingsController::loadBiometricStatus()
{
    QPointer<SettingsController> self(this);
    // A local copy, so that the code after a wait need not read the pointer through a controller
    // that may be gone.
    BiometricService *service = m_biometricService;
    try {
        if (!service)
            throw std::runtime_error("BiometricService is not registered");
        const bool available = co_await service->isBiometricAvailable();
        if (!self)
            co_return;
        if (available != m_biometricAvailable) {
            m_biometricAvailable = available;
            Q_EMIT biometricAvailableChanged();
        }
        // With no last employee there is nobody to ask about, and the flag keeps its value. The
        // username lives in the coroutine frame, so it lasts through the wait.
        if (const std::optional<QString> username = lastEmployee()) {
            const bool enabled = co_await service->isBiometricEnabled(*username);
            if (self)
                setBiometric(enabled);
        }
    } catch (const std::exception &e) {
        KIT_LOG(lcSettings, QStringLiteral("Error loading biometric status: ") + QString::fromUtf8(e.what()));
    }
}

// An equal value emits nothing, which is why the paths that must reset the switch emit the signal
// themselves.
void SettingsController::setBiometric(bool value)
{
    if (m_biometric == value)
        return;
    m_biometric = value;
    Q_EMIT biometricEnabledChanged();
}

void SettingsController::setDarkMode(bool dark)
{
    if (dark == m_darkMode)
        return;
    m_darkMode = dark;
    // Stored before the signal goes out, so a handler that reads the store finds the new value.
    keyValueStore().write(QStringLiteral("isDarkMode"), dark);
    Q_EMIT isDarkModeChanged();
}

QString SettingsController::languageName() const { return m_language == QLatin1String("en") ? kEnglish : kArabic; }

QStringList SettingsController::languages() { return {kArabic, kEnglish}; }

// Built once and kept for the life of the process, so references and pointers into it, such as
// `chosen` in changeCurrency, stay valid.
const QList<SettingsController::Currency> &SettingsController::currencyList()
{
    static const QList<Currency> list{
        {QStringLiteral("SAR"), QStringLiteral("ريال سعودي"), QStringLiteral("ر.س")},
        {QStringLiteral("USD"), QStringLiteral("دولار أمريكي"), QStringLiteral("$")},
        {QStringLiteral("EUR"), QStringLiteral("يورو"), QStringLiteral("€")},
        {QStringLiteral("YEM"), QStringLiteral("ريال يمني"), QStringLiteral("ر.ي")},
    };
    return list;
}

QVariantList SettingsController::currencies()
{
    QVariantList list;
    for (const Currency &c : currencyList())
        list.append(QVariantMap{{QStringLiteral("code"), c.code}, {QStringLiteral("name"), c.name}, {QStringLiteral("symbol"), c.symbol}});
    return list;
}

void SettingsController::toggleTheme(bool value) { setDarkMode(value); }

// Takes the display name as languages() gives it, not the code: "English" becomes "en", anything
// else "ar". Choosing the current language again still writes the store, sets the locale and shows
// the message; just the signal is held back. A null name is ignored, while an empty, non-null one
// counts as Arabic.
void SettingsController::changeLanguage(const QString &name)
{
    if (name.isNull())
        return;
    const QString code = name == kEnglish ? QStringLiteral("en") : QStringLiteral("ar");
    keyValueStore().write(QStringLiteral("languageCode"), kit::toStd(code));
    if (code != m_language) {
        m_language = code;
        Q_EMIT languageCodeChanged();
    }
    // The running window follows at once: texts, direction and formats.
    if (kit::Translations *translations = MyTranslation::installed())
        translations->setLocale(code);
    feedback::successSnackbar(QStringLiteral("language_changed"), QStringLiteral("language_changed_successfully"));
}

// The code must be in currencyList(); an unknown one is logged and changes neither the field nor
// the store.
void SettingsController::changeCurrency(const QString &code)
{
    const Currency *chosen = nullptr;
    for (const Currency &c : currencyList())
        if (c.code == code) {
            chosen = &c;
            break;
        }
    if (!chosen) {
        KIT_LOG(lcSettings, QStringLiteral("Unknown currency code: ") + code);
        return;
    }
    if (m_currency != code) {
        m_currency = code;
        Q_EMIT currencyCodeChanged();
    }
    keyValueStore().write(QStringLiteral("currencyCode"), kit::toStd(code));
    feedback::successSnackbar(QStringLiteral("currency_changed"), MyTranslation::tr(QStringLiteral("new_currency_is")) + QLatin1Char(' ') + chosen->name);
}

void SettingsController::toggleBackup(bool value)
{
    if (m_autoBackup != value) {
        m_autoBackup = value;
        Q_EMIT autoBackupChanged();
    }
    feedback::successSnackbar(QStringLiteral("backup_settings_updated"),
                              MyTranslation::tr(QStringLiteral("automatic_backup_is_now"))
                                  + MyTranslation::tr(value ? QStringLiteral("enabled") : QStringLiteral("disabled")));
}

// The task is dropped here: a QCoro task starts at once and runs on without its handle, and the
// outcome shows through the signal and the snackbars.
void SettingsController::toggleBiometric(bool value) { toggleBiometricAsync(value); }

QCoro::Task<void> SettingsController::toggleBiometricAsync(bool value)
{
    const QString error = QStringLiteral("error_title");
    const std::optional<QString> username = lastEmployee();
    if (!username) {
        feedback::errorSnackbar(error, QStringLiteral("no_user_registered"));
        Q_EMIT biometricEnabledChanged(); // the switch goes back to what it shows
        co_return;
    }
    QPointer<SettingsController> self(this);
    BiometricService *service = m_biometricService;
    try {
        if (!service)
            throw std::runtime_error("BiometricService is not registered");
        if (value) {
            if (!co_await service->isBiometricAvailable()) {
                // The kinds are fetched just to choose the message: an empty list means nothing is
                // registered on the device, otherwise biometrics are reported as not available.
                const QList<BiometricKind> kinds = co_await service->getAvailableBiometrics();
                feedback::errorSnackbar(error, kinds.isEmpty() ? QStringLiteral("no_biometric_registered_on_device")
                                                               : QStringLiteral("biometric_not_available"));
                // The flag has not changed, so setBiometric would stay silent; the bare signal
                // makes a bound switch read the old value again.
                if (self)
                    Q_EMIT biometricEnabledChanged();
                co_return;
            }
            const bool verified = co_await service->authenticate(QStringLiteral("يرجى التحقق من البصمة لتفعيل الميزة"));
            if (verified) {
                co_await service->enableBiometric(*username);
                if (self)
                    setBiometric(true);
                feedback::successSnackbar(QStringLiteral("success_title"), QStringLiteral("biometric_enabled_successfully"));
            } else {
                feedback::errorSnackbar(error, QStringLiteral("biometric_verification_failed"));
                if (self)
                    Q_EMIT biometricEnabledChanged();
            }
        } else {
            co_await service->disableBiometric(*username);
            co_await service->deleteEmployeeCredentials(*username);
            if (self)
                setBiometric(false);
            feedback::successSnackbar(QStringLiteral("success_title"), QStringLiteral("biometric_disabled_successfully"));
        }
    } catch (const std::exception &e) {
        KIT_LOG(lcSettings, QStringLiteral("Error toggling biometric: ") + QString::fromUtf8(e.what()));
        feedback::errorSnackbar(error, QStringLiteral("error_occurred_during_edit"));
        if (self)
            Q_EMIT biometricEnabledChanged();
    }
}

void SettingsController::openProfile() { nav::toNamed(QStringLiteral("/profile_view")); }

void SettingsController::openReceiptTemplates() { nav::toNamed(QStringLiteral("/pos/receipt-templates")); }

void SettingsController::openWhatsappSupport()
{
    QString number = AppSettings::instance().value(AppSettings::SupportWhatsappNumber);
    // Keeps the digits alone, so "+12 34-56" becomes "123456", the form the chat link takes. A
    // setting without digits gives a null string rather than a link with no number.
    number.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    ShellActions::openExternal(number.isEmpty() ? QString() : QStringLiteral("https://wa.me/") + number);
}

void SettingsController::openPrivacyPolicy()
{
    nav::toNamed(QStringLiteral("/webview"), QVariantMap{{QStringLiteral("title"), MyTranslation::tr(QStringLiteral("privacy_policy"))},
                                                        {QStringLiteral("url"), AppSettings::instance().value(AppSettings::PrivacyPolicyUrl)}});
}
