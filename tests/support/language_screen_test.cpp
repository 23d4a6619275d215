/*
 * Drives the application's real window for tests that run once per language. start() stores the
 * test's language, builds the app on a route and shows the window; the look-ups then walk the item
 * tree below the window's content item, and the typing and clicking helpers send events to that
 * same window. Nearly every step ends by processing events for a while, because the results of
 * input and animation arrive through the event loop. start() must come first, since the other
 * helpers use the app it creates.
 */
#include "support/language_screen_test.h"

#include "kit/key_value_store.h"
#include "kit/router.h"
#include "support/raw_keys.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

namespace test {

namespace {

// Walks depth first, parents before their children, and does not test `root` itself. A hidden item
// is skipped with everything below it, and a match is still searched for further matches inside
// it.
void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            found << child;
        collect(child, name, found);
    }
}

} // namespace

// `server` is declared before `env`, so it already exists when its base URL is read here.
LanguageScreenTest::LanguageScreenTest() : env(server.baseUrl()) {}

LanguageScreenTest::~LanguageScreenTest() = default;

void LanguageScreenTest::start(const QString &route)
{
    env.keyValue().write(QStringLiteral("languageCode"), kit::Json(GetParam()));
    app = std::make_unique<MyApp>(route);
    // A fatal assertion leaves only this method; the calling test goes on unless it checks for the
    // failure itself.
    ASSERT_TRUE(app->build());
    collectQmlWarnings(app->engine(), warnings);
    app->window()->resize(1000, 720);
    app->window()->show();
    processEvents(100);
}

QList<QQuickItem *> LanguageScreenTest::items(const QString &name, QQuickItem *under) const
{
    QList<QQuickItem *> found;
    collect(under ? under : app->window()->contentItem(), name, found);
    return found;
}

QQuickItem *LanguageScreenTest::item(const QString &name, QQuickItem *under) const
{
    const QList<QQuickItem *> found = items(name, under);
    return found.isEmpty() ? nullptr : found.constFirst();
}

void LanguageScreenTest::shoot(const QString &name)
{
    processEvents(1200); // lets entrance animations end
    saveScreenshot(app->window(), language() + QLatin1Char('-') + name);
    // Checked whether or not a picture is saved; the failure is non-fatal, so the test continues
    // with its next screen.
    const QStringList raw = rawKeysShown(app->window()->contentItem(), shownAsSent);
    EXPECT_TRUE(raw.isEmpty()) << language().toStdString() << "-" << name.toStdString() << " shows keys: "
                               << raw.join(QStringLiteral(" | ")).toStdString();
}

void LanguageScreenTest::typeInto(QQuickItem *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    processEvents(20);
    // Keys go to the window, not to the item, so the focus set above decides who receives them.
    // The text must be Latin-1: toLatin1() gives 0 for other characters.
    for (const QChar c : text)
        QTest::keyClick(app->window(), c.toLatin1());
    processEvents(20);
}

void LanguageScreenTest::click(QQuickItem *target)
{
    ASSERT_NE(target, nullptr);
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    // A button scrolled out of the window is pressed the way a keyboard user would.
    if (!QRectF(QPointF(), app->window()->size()).contains(centre))
        QMetaObject::invokeMethod(target, "clicked");
    else
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    processEvents(50);
}

void LanguageScreenTest::clickAsDrawn(QQuickItem *target)
{
    ASSERT_NE(target, nullptr);
    // Unlike click(), there is no fallback for a centre outside the window.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    processEvents(50);
}

} // namespace test
