// The settings: what is stored, what the running window does at once, and the fingerprint switch.
#include "app/core/services/biometric_service.h"
#include "app/modules/settings/controllers/settings_controller.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/secure_store.h"
#include "kit/translations.h"
#include "support/auth_fixture.h"

#include <QGuiApplication>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

using feedback::Kind;

class SettingsControllerTest : public test::AuthFixture
{
protected:
    // Creates the controller on first use, so a test can prepare the preferences and the verifier
    // before it initialises. The container owns it and m_controller borrows it.
    SettingsController &controller()
    {
        if (!m_controller) {
            m_controller = kit::Container::instance().put(std::make_unique<SettingsController>());
            test::processEvents(20);
        }
        return *m_controller;
    }

private:
    SettingsController *m_controller = nullptr;
};

TEST_F(SettingsControllerTest, StoredSettingsAreReadWithTheirDefaults)
{
    // An unset optional leaves its key absent, which is a different case from a stored false: the
    // first row tests the defaults, the last one a stored language code that has no name of its
    // own.
    const struct {
        const char *what;
        std::optional<bool> dark;
        std::optional<std::string> language;
        std::optional<std::string> currency;
        bool expectDark;
        const char *expectLanguage;
        const char *expectCurrency;
    } cases[] = {
        {"nothing stored", {}, {}, {}, false, "العربية", "SAR"},
        {"english, dark, dollars", true, "en", "USD", true, "English", "USD"},
        {"another language code", false, "fr", "EUR", false, "العربية", "EUR"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        kit::KeyValueStore &store = env.keyValue();
        // The cases share one store. Without the removal a value from an earlier row could pass
        // for a default.
        store.remove(QStringLiteral("isDarkMode"));
        store.remove(QStringLiteral("languageCode"));
        store.remove(QStringLiteral("currencyCode"));
        if (c.dark)
            store.write(QStringLiteral("isDarkMode"), *c.dark);
        if (c.language)
            store.write(QStringLiteral("languageCode"), *c.language);
        if (c.currency)
            store.write(QStringLiteral("currencyCode"), *c.currency);
        // Built outside the container, so onInit() has to be called by hand before the values are
        // checked.
        SettingsController fresh;
        fresh.onInit();
        EXPECT_EQ(fresh.isDarkMode(), c.expectDark);
        // Of the cases here en gives English, while fr and no code at all both fall back to
        // Arabic.
        EXPECT_EQ(fresh.languageName(), QString::fromUtf8(c.expectLanguage));
        EXPECT_EQ(fresh.currencyCode(), QString::fromUtf8(c.expectCurrency));
        EXPECT_FALSE(fresh.autoBackup());
    }
}

TEST_F(SettingsControllerTest, CurrencyAndBackupChanges)
{
    controller().changeCurrency(QStringLiteral("USD"));
    EXPECT_EQ(controller().currencyCode(), QStringLiteral("USD"));
    EXPECT_EQ(env.keyValue().readString(QStringLiteral("currencyCode"), {}), QStringLiteral("USD"));
    ASSERT_TRUE(notices.last());
    EXPECT_EQ(notices.last()->kind, Kind::successSnackbar);
    EXPECT_EQ(notices.last()->title, QStringLiteral("currency_changed"));
    // Compares the end alone, as the currency's name closes the message; the text before it can
    // change without breaking this.
    EXPECT_TRUE(notices.last()->message.endsWith(QStringLiteral(" دولار أمريكي")));

    // A code outside the list changes nothing.
    notices.clear();
    controller().changeCurrency(QStringLiteral("GBP"));
    EXPECT_EQ(controller().currencyCode(), QStringLiteral("USD"));
    EXPECT_TRUE(notices.notices().isEmpty());

    // Automatic backup: a snackbar, nothing stored.
    controller().toggleBackup(true);
    EXPECT_TRUE(controller().autoBackup());
    EXPECT_EQ(notices.last()->title, QStringLiteral("backup_settings_updated"));
    SettingsController afterRestart;
    EXPECT_FALSE(afterRestart.autoBackup());
}

TEST_F(SettingsControllerTest, FingerprintSwitchNeedsAStaffMemberAndAVerifier)
{
    // Nobody has signed in on this machine.
    test::run(controller().toggleBiometricAsync(true));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, QStringLiteral("error_title"), QStringLiteral("no_user_registered")));
    EXPECT_FALSE(controller().biometricEnabled());

    // The switch acts for the last employee who signed in, and the flag and credential keys below
    // are built from this name.
    env.prefs().setString(QStringLiteral("last_employee_username"), QStringLiteral("sara"));
    // Saved so that switching off has something to delete; the two reads after it would otherwise
    // pass on an empty store.
    test::run(biometric().saveEmployeeCredentials(QStringLiteral("sara"), QStringLiteral("secret1")));

    // Turning on: a verification prompt, then the flag.
    test::run(controller().toggleBiometricAsync(true));
    EXPECT_TRUE(controller().biometricEnabled());
    // One reason in the list although the switch was tried twice: the attempt without a staff
    // member ended before any prompt.
    EXPECT_EQ(verifier->reasons, QStringList{QStringLiteral("يرجى التحقق من البصمة لتفعيل الميزة")});
    // The flag lies in the plain preferences and the credentials in the secure store, so switching
    // off has to clear both places.
    EXPECT_EQ(env.prefs().getBool(BiometricService::flagKey(QStringLiteral("sara"))), true);

    // Turning off removes the flag and the saved credentials.
    test::run(controller().toggleBiometricAsync(false));
    EXPECT_FALSE(controller().biometricEnabled());
    EXPECT_TRUE(notices.has(Kind::successSnackbar, QStringLiteral("success_title"), QStringLiteral("biometric_disabled_successfully")));
    EXPECT_FALSE(env.secure().read(BiometricService::passwordKey(QStringLiteral("sara"))));
    EXPECT_FALSE(env.secure().read(BiometricService::usernameKey(QStringLiteral("sara"))));

    // A refused verification leaves it off.
    verifier->verdict = false;
    // The employee's name is still stored, so this attempt gets past the first check and fails at
    // the verifier, as the message shows.
    test::run(controller().toggleBiometricAsync(true));
    EXPECT_FALSE(controller().biometricEnabled());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, QStringLiteral("error_title"), QStringLiteral("biometric_verification_failed")));
}

TEST_F(SettingsControllerTest, WithoutAVerifierTheSwitchSaysFingerprintSignInIsUnavailable)
{
    // Set before the first call of controller(), which creates the controller, so it starts on a
    // machine without fingerprint support.
    verifier->supported = false;
    verifier->kinds = {};
    env.prefs().setString(QStringLiteral("last_employee_username"), QStringLiteral("sara"));
    EXPECT_FALSE(controller().biometricAvailable());
    test::run(controller().toggleBiometricAsync(true));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, QStringLiteral("error_title"), QStringLiteral("no_biometric_registered_on_device")));
    EXPECT_FALSE(controller().biometricEnabled());
    // No prompt was shown: availability is checked before the verifier is asked.
    EXPECT_TRUE(verifier->reasons.isEmpty());
}

// Language, direction and theme change on the running window at once, and survive a restart.
TEST(SettingsOnTheWindow, LanguageDirectionAndThemeApplyAtOnce)
{
    // Declared outside the block so that the store outlives the first MyApp and can be read after
    // it is gone.
    test::AppEnvironment env;
    {
        MyApp app;
        ASSERT_TRUE(app.build());
        auto *root = app.window()->findChild<QQuickItem *>(QStringLiteral("root"));
        ASSERT_NE(root, nullptr);
        auto *settings = kit::Container::instance().find<SettingsController>();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(app.translations().language(), QStringLiteral("ar"));
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);

        settings->changeLanguage(QStringLiteral("English"));
        EXPECT_EQ(app.translations().language(), QStringLiteral("en"));
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        // LayoutMirroring is an attached property, so it is read through an expression evaluated
        // in the item's own context.
        QQmlExpression mirrored(qmlContext(root), root, QStringLiteral("LayoutMirroring.enabled"));
        EXPECT_FALSE(mirrored.evaluate().toBool());
        // A default-built QLocale takes the application's default, so this checks that the change
        // reached it, not just the translations.
        EXPECT_EQ(QLocale().name(), QStringLiteral("en_US"));
        EXPECT_EQ(settings->languageName(), QStringLiteral("English"));

        settings->toggleTheme(true);
        QQmlExpression dark(qmlContext(app.window()), app.window(), QStringLiteral("Material.theme === Material.Dark"));
        EXPECT_TRUE(dark.evaluate().toBool());
    }
    EXPECT_EQ(env.keyValue().readString(QStringLiteral("languageCode"), {}), QStringLiteral("en"));
    EXPECT_TRUE(env.keyValue().readBool(QStringLiteral("isDarkMode"), false));
    // Drops the controller of the first run. A kept one would still hold English and dark in
    // memory and hide a failure to read them from the store.
    kit::Container::instance().remove<SettingsController>();

    // The next start takes both from the store; any name but "English" is Arabic again.
    MyApp again;
    ASSERT_TRUE(again.build());
    EXPECT_EQ(again.translations().language(), QStringLiteral("en"));
    auto *settings = kit::Container::instance().find<SettingsController>();
    EXPECT_TRUE(settings->isDarkMode());
    settings->changeLanguage(QStringLiteral("Deutsch"));
    EXPECT_EQ(again.translations().language(), QStringLiteral("ar"));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(env.keyValue().readString(QStringLiteral("languageCode"), {}), QStringLiteral("ar"));
}

} // namespace
