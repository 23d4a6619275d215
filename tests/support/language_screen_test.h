#pragma once
// Screens on the real root window against the loopback server, once per language: the
// window opened on a route, the QML warnings of its engine, a look-up of visible items by
// name and typing into a focused field. With QALVORIN_SCREENSHOTS set to a folder, shoot()
// saves the window there as a picture.
#include "app/my_app.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QQuickItem>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace test {

class LanguageScreenTest : public ::testing::TestWithParam<const char *>
{
protected:
    LanguageScreenTest();
    ~LanguageScreenTest() override;

    // Starts the window in the test's language on `route`.
    void start(const QString &route);
    QString language() const { return QString::fromLatin1(GetParam()); }

    // The visible item of that name anywhere in the window (popups included), or below `under`.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const;
    // Every visible item of that name, in window order.
    QList<QQuickItem *> items(const QString &name, QQuickItem *under = nullptr) const;
    // Saves the window as "<language>-<name>.png" when screenshots are asked for, and fails
    // the test when the window shows a translation key instead of its text.
    void shoot(const QString &name);
    // Gives the item the focus and types the text into it key by key.
    void typeInto(QQuickItem *field, const QString &text);
    // Clicks the centre of the item (a button outside the window emits clicked).
    void click(QQuickItem *target);
    // Clicks the window at the centre of the item as drawn, whatever lies there: what a user's
    // click on it does.
    void clickAsDrawn(QQuickItem *target);

    QString warningText() const { return warnings.join(QLatin1Char('\n')); }

    LoopbackServer server;
    AppEnvironment env;
    std::unique_ptr<MyApp> app;
    QStringList warnings;
    // Server words that the screen shows as they come, though they read like keys.
    QStringList shownAsSent;
};

} // namespace test
