#pragma once
// What the screen tests share: the application on a real window at a route, in a language,
// with every QML warning recorded; finding a visible item by name; saving the window as a
// picture when QALVORIN_SCREENSHOTS names a folder.
#include "app/my_app.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QQuickItem>
#include <QStringList>
#include <functional>
#include <memory>

namespace test {

class ScreenFixture
{
public:
    ScreenFixture() : env(server.baseUrl()) {}

    // Builds and shows the application at `route`; then processes events until `ready` holds
    // (five seconds at most).
    void start(const QString &route, const char *language, const std::function<bool()> &ready);
    // The visible item of that name anywhere in the window, popups included.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const;
    // Saves the window as `name`.png after `settleMs` of events, and fails the test when the
    // window shows a translation key instead of its text.
    void shoot(const QString &name, int settleMs = 200);

    LoopbackServer server;
    AppEnvironment env;
    std::unique_ptr<MyApp> app;
    QStringList warnings;
    // Server words that the screen shows as they come, though they read like keys.
    QStringList shownAsSent;
};

} // namespace test
