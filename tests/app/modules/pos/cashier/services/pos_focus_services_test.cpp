// The cashier screen's focus services move the keyboard where the program asks, after the
// current frame; a field the user clicked into meanwhile keeps the focus.
#include "app/modules/pos/cashier/services/pos_keyboard_focus_service.h"
#include "app/modules/pos/catalogue/controllers/pos_search_focus_service.h"
#include "support/test_env.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Hosts two plain text inputs in a real window, so that focus moves through Qt Quick itself. Both
// tests first let a request focus the search input, then make a second one and click the paid
// input before events are processed. The click must win over the request still pending.
class PosFocusServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            Window {
                width: 400; height: 200; visible: true
                TextInput { objectName: "search"; x: 0; y: 0; width: 180; height: 40 }
                TextInput { objectName: "paid"; x: 200; y: 0; width: 180; height: 40 }
            })", QUrl(QStringLiteral("qrc:/test/FocusHost.qml")));
        // The cast gives null when the QML fails to load or its root is no window; the assertion
        // then prints the component's errors.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        for (QQuickItem *item : window->contentItem()->childItems()) {
            if (item->objectName() == QLatin1String("search"))
                search = item;
            else if (item->objectName() == QLatin1String("paid"))
                paid = item;
        }
        ASSERT_TRUE(search && paid);
    }
    // The middle of the paid input: x = 200 + 180 / 2 = 290, y = 40 / 2 = 20.
    void clickPaid() { QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(290, 20)); }

    // Declared before the window, so it is destroyed after it and outlives the items it created.
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *search = nullptr;
    QQuickItem *paid = nullptr;
};

TEST_F(PosFocusServicesTest, TheSearchTakesTheFocusUnlessTheUserClickedAnotherFieldBeforeTheFrameEnded)
{
    PosSearchFocusService service;
    service.attach(search);
    service.requestFocus(false);
    ASSERT_TRUE(test::waitUntil([&] { return search->hasActiveFocus(); }));
    QCoreApplication::processEvents();

    service.requestFocus(false);
    clickPaid();  // before the request's frame ends
    // The second pass also runs work queued during the first, so a late focus change would show in
    // the check.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(paid->hasActiveFocus());
}

TEST_F(PosFocusServicesTest, TheKeyboardNodeTakesTheFocusUnlessTheUserClickedAnotherFieldBeforeTheFrameEnded)
{
    PosKeyboardFocusService service;
    service.setNode(search);
    service.requestFocus();
    ASSERT_TRUE(test::waitUntil([&] { return search->hasActiveFocus(); }));

    // The paid input already holds the focus when the request is made, so the click moves no
    // focus: it has to count as the user's choice even so.
    paid->forceActiveFocus();
    service.requestFocus();
    clickPaid();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(paid->hasActiveFocus());
}

} // namespace
