/*
 * Starts the application at a route in a chosen language, finds visible items by walking the item
 * tree, and saves pictures that also check for untranslated keys.
 */
#include "support/screen_fixture.h"

#include "kit/key_value_store.h"
#include "support/raw_keys.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace test {

void ScreenFixture::start(const QString &route, const char *language, const std::function<bool()> &ready)
{
    env.keyValue().write(QStringLiteral("languageCode"), kit::Json(language));
    app = std::make_unique<MyApp>(route);
    // A failed build returns quietly with no window shown, and a wait that runs out is not
    // reported either, so the test itself must check what it needs.
    if (!app->build())
        return;
    collectQmlWarnings(app->engine(), warnings);
    app->window()->show();
    waitUntil(ready);
    processEvents(100);
}

QQuickItem *ScreenFixture::item(const QString &name, QQuickItem *under) const
{
    QQuickItem *root = under ? under : app->window()->contentItem();
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        // Depth first: a child's whole subtree is searched before its next sibling.
        if (QQuickItem *found = item(name, child))
            return found;
    }
    return nullptr;
}

void ScreenFixture::shoot(const QString &name, int settleMs)
{
    processEvents(settleMs);
    saveScreenshot(app->window(), name);
    const QStringList raw = rawKeysShown(app->window()->contentItem(), shownAsSent);
    EXPECT_TRUE(raw.isEmpty()) << name.toStdString() << " shows keys: " << raw.join(QStringLiteral(" | ")).toStdString();
}

} // namespace test
