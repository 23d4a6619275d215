// The root window opens within the screen's available area, at the size the user last chose.
#include "app/core/utils/window_placement.h"

#include "app/my_app.h"
#include "kit/key_value_store.h"
#include "support/test_env.h"

#include <QQuickWindow>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Pure arithmetic on stored value, screen area and frame; no window is opened. A null stored
// value, or one with an unusable width or height, gives the default 1280 x 800 as a whole: 900 x
// -5 does not keep its 900. The default is then cut to the area as well, hence 1280 x 728 on the
// counter screen.
TEST(WindowPlacement, FitsTheStoredOrDefaultSizeIntoTheAvailableArea)
{
    const QRect desktop(0, 0, 1920, 1040);
    // A 1366 x 768 counter screen with a 40 px task bar.
    const QRect counter(0, 0, 1366, 728);
    // The frame is left, top, right, bottom. With {1, 31, 1, 1} the counter screen leaves 728 - 31
    // - 1 = 696 for the height, while the width of 1366 - 2 = 1364 still holds 1280. The minimum
    // works on each side by itself: 400 x 700 becomes 1024 x 700. An empty area sets no upper
    // limit.
    const struct {
        const char *name;
        kit::Json stored;
        QRect available;
        QMargins frame;
        QSize expected;
    } cases[] = {
        {"first start on a desktop", kit::Json(), desktop, {}, {1280, 800}},
        {"first start on a counter screen", kit::Json(), counter, {}, {1280, 728}},
        {"the frame counts", kit::Json(), counter, {1, 31, 1, 1}, {1280, 696}},
        {"the user's size", {{"width", 1100}, {"height", 700}}, counter, {}, {1100, 700}},
        {"a size from a larger screen", {{"width", 1900}, {"height", 1000}}, counter, {}, {1366, 728}},
        {"whole numbers written as floating", {{"width", 1100.0}, {"height", 700.4}}, desktop, {}, {1100, 700}},
        {"no screen known", {{"width", 3000}, {"height", 2000}}, QRect(), {}, {3000, 2000}},
        {"a zero width", {{"width", 0}, {"height", 600}}, desktop, {}, {1280, 800}},
        {"a negative height", {{"width", 900}, {"height", -5}}, desktop, {}, {1280, 800}},
        {"sizes as text", {{"width", "900"}, {"height", "600"}}, desktop, {}, {1280, 800}},
        {"not a number", {{"width", nullptr}, {"height", true}}, desktop, {}, {1280, 800}},
        {"not an object", kit::Json::array({900, 600}), desktop, {}, {1280, 800}},
        // Never below the size at which the screens still work, unless the screen is smaller.
        {"a size below the minimum", {{"width", 400}, {"height", 300}}, desktop, {}, {1024, 640}},
        {"a width below the minimum", {{"width", 400}, {"height", 700}}, desktop, {}, {1024, 700}},
        {"a screen smaller than the minimum", {{"width", 400}, {"height", 300}}, QRect(0, 0, 800, 480), {}, {800, 480}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowPlacement::fittedSize(c.stored, c.available, c.frame), c.expected);
    }
    EXPECT_EQ(WindowPlacement::minimumSize(desktop), WindowPlacement::kMinimumSize);
    // The frame comes off the small screen here too: 800 - 1 - 1 = 798 and 480 - 31 - 1 = 448.
    EXPECT_EQ(WindowPlacement::minimumSize(QRect(0, 0, 800, 480), {1, 31, 1, 1}), QSize(798, 448));
    EXPECT_EQ(WindowPlacement::minimumSize(QRect()), WindowPlacement::kMinimumSize);
    EXPECT_TRUE(WindowPlacement::storedMaximized({{"width", 900}, {"height", 600}, {"maximized", true}}));
    // Only a JSON true counts as maximized; the number 1 does not.
    EXPECT_FALSE(WindowPlacement::storedMaximized({{"width", 900}, {"height", 600}, {"maximized", 1}}));
    EXPECT_FALSE(WindowPlacement::storedMaximized(kit::Json()));
}

// The fixture's environment outlives the apps a test opens, because those are locals of the test
// body. A test can therefore close an app and still read what it stored.
class WindowPlacementTest : public ::testing::Test
{
protected:
    std::unique_ptr<MyApp> open()
    {
        auto app = std::make_unique<MyApp>(QStringLiteral("/settings"));
        // EXPECT, since the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(app->build());
        return app;
    }
    static QRect available(const QQuickWindow *window) { return window->screen()->availableGeometry(); }

    test::AppEnvironment env;
};

TEST_F(WindowPlacementTest, OpensWithinTheScreenAndKeepsTheSizeTheUserChose)
{
    auto app = open();
    QQuickWindow *window = app->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The expected size is worked out from the real screen and frame, so the test does not depend
    // on the resolution it runs at.
    EXPECT_EQ(window->size(), WindowPlacement::fittedSize(kit::Json(), available(window), window->frameMargins()));
    EXPECT_TRUE(available(window).contains(window->frameGeometry()));

    // The user makes it smaller; the next start opens at that size.
    window->resize(1100, 700);
    // The resize takes effect through the event loop. Closing the app before that could store the
    // old size.
    ASSERT_TRUE(test::waitUntil([&] { return window->size() == QSize(1100, 700); }));
    // Ends the first run. The store is read only after that, and the second open then starts from
    // what was written.
    app.reset();
    EXPECT_EQ(env.keyValue().read(WindowPlacement::kStoreKey), kit::Json({{"width", 1100}, {"height", 700}, {"maximized", false}}));
    app = open();
    EXPECT_EQ(app->window()->size(), QSize(1100, 700));
    EXPECT_TRUE(available(app->window()).contains(app->window()->frameGeometry()));
}

// A size saved smaller than the screens allow opens at the minimum, which the window keeps.
TEST_F(WindowPlacementTest, ASizeSmallerThanTheMinimumOpensAtTheMinimum)
{
    // Has to be in the store before the app is built, as the size is applied when the window
    // opens.
    env.keyValue().write(WindowPlacement::kStoreKey, kit::Json({{"width", 400}, {"height", 300}}));
    auto app = open();
    QQuickWindow *window = app->window();
    ASSERT_NE(window, nullptr);
    // Usually 1024 x 640, but less on a screen that cannot hold that, so it is calculated for this
    // window.
    const QSize least = WindowPlacement::minimumSize(available(window), window->frameMargins());
    EXPECT_EQ(window->minimumSize(), least);
    EXPECT_EQ(window->size(), least);
}

TEST_F(WindowPlacementTest, ASizeLargerThanTheScreenIsFittedToIt)
{
    env.keyValue().write(WindowPlacement::kStoreKey, kit::Json({{"width", 5000}, {"height", 4000}}));
    auto app = open();
    QQuickWindow *window = app->window();
    ASSERT_NE(window, nullptr);
    const QRect area = available(window);
    EXPECT_LE(window->width(), area.width());
    EXPECT_LE(window->height(), area.height());
    // The two checks above cover the content alone; this one adds the title bar and borders, and
    // the position.
    EXPECT_TRUE(area.contains(window->frameGeometry()));
}

} // namespace
