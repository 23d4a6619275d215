/*
 * Loads a HandlingDataView with one child item in a QML engine, then sets its status to one value
 * after another. After each change it reads back the animation name and the child's visibility,
 * which must agree: a named animation hides the body, an empty name shows it.
 */
#include "app/core/class/status_request.h"
#include "app/my_app.h"
#include "support/test_env.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

TEST(HandlingDataViewTest, ShowsAnAnimationForWaitingAndFailedStatesAndTheBodyOtherwise)
{
    // Has to run before the component is compiled, since QML resolves its types at that point.
    MyApp::registerQmlTypes();
    QQmlEngine engine;
    engine.addImportPath("qrc:/qt/qml");
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Qalvorin
        HandlingDataView { width: 200; height: 200; Item { objectName: "body" } }
    )", QUrl("qrc:/test/HandlingDataViewHost.qml"));
    std::unique_ptr<QObject> view(component.create());
    ASSERT_TRUE(view) << component.errorString().toStdString();
    auto *body = view->findChild<QQuickItem *>("body");
    ASSERT_NE(body, nullptr);

    const struct {
        StatusRequest status;
        const char *animation;
    } cases[] = {
        {StatusRequest::loading, "loading"},
        {StatusRequest::failure, "nodata"},
        {StatusRequest::serverfailure, "failuer"},
        {StatusRequest::offlinefailure, "nointernet"},
        {StatusRequest::error, "error"},
        {StatusRequest::success, ""},
        {StatusRequest::none, ""},
        {StatusRequest::serverException, ""},
        {StatusRequest::unauthorized, ""},
        {StatusRequest::forbidden, ""},
        {StatusRequest::validationError, ""},
    };
    // One view serves all rows, so the success row also proves that the error animation is cleared
    // and the hidden body returns.
    for (const auto &c : cases) {
        SCOPED_TRACE(statusText(c.status).toStdString());
        view->setProperty("status", int(c.status));
        EXPECT_EQ(view->property("animation").toString(), c.animation);
        EXPECT_EQ(body->isVisible(), QString(c.animation).isEmpty());
    }
}

} // namespace
