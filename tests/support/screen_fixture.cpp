#include "support/screen_fixture.h"

#include "kit/key_value_store.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickWindow>

namespace test {

void ScreenFixture::start(const QString &route, const char *language, const std::function<bool()> &ready)
{
    env.keyValue().write(QStringLiteral("languageCode"), kit::Json(language));
    app = std::make_unique<MyApp>(route);
    if (!app->build())
        return;
    QObject::connect(&app->engine(), &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
        for (const QQmlError &error : list)
            warnings << error.toString();
    });
    app->window()->show();
    for (int i = 0; i < 500 && !ready(); ++i)
        processEvents(10);
    processEvents(100);
}

QQuickItem *ScreenFixture::item(const QString &name, QQuickItem *under) const
{
    QQuickItem *root = under ? under : app->window()->contentItem();
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem *found = item(name, child))
            return found;
    }
    return nullptr;
}

void ScreenFixture::shoot(const QString &name, int settleMs)
{
    processEvents(settleMs);
    const QString dir = qEnvironmentVariable("QALVORIN_SCREENSHOTS");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        app->window()->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace test
