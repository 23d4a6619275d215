/*
 * Gives the shared controls static entry points to snackbars, external links, stored preferences
 * and support settings. Nothing is cached: settings and the user type are read again at each call.
 * The one piece of state is the replaceable link opener, shared by the whole process.
 */
#include "app/shared/widgets/shell_actions.h"

#include "app/core/config/app_settings.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/my_services.h"
#include "app/core/services/snackbar_host.h"
#include "kit/log.h"
#include "kit/preferences_store.h"

#include <QDesktopServices>

namespace {

Q_LOGGING_CATEGORY(lcShellActions, "qalvorin.home.shell")

ShellActions::Opener &opener()
{
    // Empty until setOpener() is called; openExternal() takes an empty function to mean the
    // system's own opener.
    static ShellActions::Opener current;
    return current;
}

} // namespace

void ShellActions::closeSnackbars()
{
    if (rootMessengerKey)
        rootMessengerKey->removeCurrentSnackBar();
}

bool ShellActions::openExternal(const QString &url)
{
    const QUrl address(url);
    // The checks come first, so no opener is handed an invalid address or one without a scheme:
    // "example.com" parses as a relative path and is refused. Such a refusal shows the same error
    // as a failed opening.
    const bool opened = address.isValid() && !address.scheme().isEmpty()
        && (opener() ? opener()(address) : QDesktopServices::openUrl(address));
    if (!opened) {
        KIT_LOG(lcShellActions, QStringLiteral("Could not launch a link"));
        feedback::errorSnackbar(QStringLiteral("خطأ في العملية"), QStringLiteral("تعذر فتح الرابط المطلوب"));
    }
    return opened;
}

QString ShellActions::userType()
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    // A missing preferences store reads the same as a missing value: the empty text.
    return prefs ? prefs->getString(QStringLiteral("user_type")).value_or(QString()) : QString();
}

void ShellActions::setOpener(Opener fn) { opener() = std::move(fn); }

QVariantList ShellActions::supportContacts()
{
    const AppSettings &settings = AppSettings::instance();
    // The telephone link dials the international number, while the entry shows the local one.
    const QString phone = settings.value(AppSettings::SupportPhoneInternational);
    const QString email = settings.value(AppSettings::SupportEmail);
    const auto contact = [](const QString &caption, const QString &value, const QString &icon, const QString &link) {
        return QVariantMap{{QStringLiteral("caption"), caption}, {QStringLiteral("value"), value},
                           {QStringLiteral("icon"), icon}, {QStringLiteral("link"), link}};
    };
    return {
        contact(QStringLiteral("العنوان"), settings.value(AppSettings::SupportAddress), QStringLiteral("location_on"),
                settings.value(AppSettings::SupportMapUrl)),
        contact(QStringLiteral("اتصل بنا"), settings.value(AppSettings::SupportPhoneLocal), QStringLiteral("phone"),
                phone.isEmpty() ? QString() : QStringLiteral("tel:") + phone),
        contact(QStringLiteral("راسلنا عبر البريد"), email, QStringLiteral("email"),
                email.isEmpty() ? QString() : QStringLiteral("mailto:") + email),
    };
}

QString ShellActions::homePage() { return AppSettings::instance().value(AppSettings::WebsiteUrl); }
