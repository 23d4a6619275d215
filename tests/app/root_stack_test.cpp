// The window's screen stack follows the router, also when a screen goes back while it is
// still being pushed (from its own start-up code).
#include "app/core/functions/app_navigation.h"
#include "kit/router.h"
#include "support/screen_fixture.h"
#include "support/test_env.h"

#include <QFile>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(RootStackTest, AScreenThatGoesBackWhileBeingPushedLeavesTheStackAsTheRouterHasIt)
{
    test::ScreenFixture screen;
    screen.start(QStringLiteral("/settings"), "en", [] { return true; });
    QTemporaryDir folder;
    const QString page = folder.filePath(QStringLiteral("LeavesAtOnce.qml"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nimport QtQuick.Controls\nimport Qalvorin\n"
               "Page { objectName: \"LeavesAtOnce\"; Component.onCompleted: Router.back(\"left at once\") }\n");
    file.close();

    kit::Router *router = nav::router();
    const int depth = router->depth();
    auto *stack = screen.app ? screen.item(QStringLiteral("routeStack")) : nullptr;
    ASSERT_NE(stack, nullptr);
    const QQuickItem *before = stack->property("currentItem").value<QQuickItem *>();

    // Twice: the second push finds the stack in step after the first.
    for (int round = 0; round < 2; ++round) {
        const QVariant result = test::run(router->pushForResult(QUrl::fromLocalFile(page)));
        EXPECT_EQ(result.toString(), QStringLiteral("left at once"));
        EXPECT_EQ(router->depth(), depth);
        EXPECT_EQ(stack->property("depth").toInt(), depth);
        EXPECT_EQ(stack->property("currentItem").value<QQuickItem *>(), before);
    }
    EXPECT_TRUE(screen.warnings.isEmpty()) << screen.warnings.join('\n').toStdString();
}

} // namespace
