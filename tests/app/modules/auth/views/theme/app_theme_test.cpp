/*
 * Checks that the window's Material colours follow the stored dark-mode setting, both at start and
 * when it is switched while running. Values are read by evaluating QML expressions on the real
 * root window, so the binding from theme to window is tested as well as the theme object. A second
 * test compares the light and dark themes and the gradients without a window.
 */
#include "app/modules/auth/views/theme/app_theme.h"
#include "app/modules/settings/controllers/settings_controller.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "support/test_env.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

// The literals are in 0xAARRGGBB order. QColor ignores the alpha byte when built from such a value
// and is always opaque.
const QColor kIndigo(0xFF1A237E);
const QColor kTeal(0xFF00BFA5);

// Reads an expression (e.g. an attached Material property) in the root window's own scope.
QVariant evaluate(QQuickWindow *window, const QString &expression)
{
    // Evaluated with the window as scope object, so the attached Material properties are the
    // window's own.
    QQmlExpression expr(qmlContext(window), window, expression);
    const QVariant value = expr.evaluate();
    // A failed expression yields an invalid value that would convert to false or an invalid
    // colour, so the error is reported here under its real cause.
    EXPECT_FALSE(expr.hasError()) << expr.error().toString().toStdString();
    return value;
}

void expectWindowTheme(QQuickWindow *window, bool dark)
{
    SCOPED_TRACE(dark ? "dark" : "light");
    const QColor primary = dark ? kTeal : kIndigo;
    EXPECT_EQ(AppTheme::instance().isDark(), dark);
    EXPECT_EQ(evaluate(window, QStringLiteral("Material.theme === Material.Dark")).toBool(), dark);
    // Buttons (accent) and bars (primary) take the theme's primary colour.
    EXPECT_EQ(evaluate(window, QStringLiteral("Material.accent")).value<QColor>(), primary);
    EXPECT_EQ(evaluate(window, QStringLiteral("Material.primary")).value<QColor>(), primary);
    EXPECT_EQ(evaluate(window, QStringLiteral("Material.background")).value<QColor>(),
              dark ? QColor(0xFF10182B) : QColor(0xFFF5F7FA));
    // Text stays readable in both themes.
    EXPECT_GT(evaluate(window, QStringLiteral("Material.foreground")).value<QColor>().alpha(), 200);
}

TEST(AppTheme, WindowFollowsTheStoredDarkModeAndItsChanges)
{
    const struct {
        const char *what;
        std::optional<bool> stored;
    } cases[] = {{"nothing stored", std::nullopt}, {"light stored", false}, {"dark stored", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh stores for each case, declared before the application so that they outlive it. The
        // setting has to be written before build(), since the first check expects the window to
        // open with it.
        test::AppEnvironment env;
        if (c.stored)
            env.keyValue().write(QStringLiteral("isDarkMode"), *c.stored);
        MyApp app;
        ASSERT_TRUE(app.build());
        const bool dark = c.stored.value_or(false);
        expectWindowTheme(app.window(), dark);

        // Switching the setting switches the running window at once and is stored.
        kit::Container::instance().find<SettingsController>()->setDarkMode(!dark);
        expectWindowTheme(app.window(), !dark);
        // The fallback passed is the old value, the opposite of the one expected, so a setting
        // that was never written fails the check.
        EXPECT_EQ(env.keyValue().readBool(QStringLiteral("isDarkMode"), dark), !dark);
    }
}

TEST(AppTheme, BrandColoursSwapRolesAndGradientsRunToTheirFullColour)
{
    const ThemeData *light = AppTheme::lightTheme();
    const ThemeData *dark = AppTheme::darkTheme();
    EXPECT_EQ(light->primary(), dark->secondary());
    EXPECT_EQ(light->secondary(), dark->primary());
    EXPECT_FALSE(light->isDark());
    EXPECT_TRUE(dark->isDark());
    // Compares addresses, not colours: a second call must return the same object.
    EXPECT_EQ(AppTheme::lightTheme(), light); // made once

    // The gradients start almost transparent, at 27 of 255 here, and end opaque; comparing QColors
    // includes the alpha.
    EXPECT_EQ(AppTheme::positiveGradient()->startColor().alpha(), 27);
    EXPECT_EQ(AppTheme::positiveGradient()->endColor(), QColor(0xFF00897B));
    EXPECT_EQ(AppTheme::debtGradient()->startColor().alpha(), 26);
    EXPECT_EQ(AppTheme::debtGradient()->endColor(), QColor(0xFFFF5252));
}

} // namespace
