/*
 * Checks the layout rules that follow from a window's size, first as direct C++ calls and then as
 * QML sees them. The first test runs a table of sizes through one helper that compares six rules
 * per size. The second builds the whole app, resizes its root window and evaluates QML expressions
 * against it, so it must let the event loop run after a resize before it reads a rule.
 */
#include "app/core/utils/responsive_helper.h"

#include "app/my_app.h"
#include "support/test_env.h"

#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct Case {
    double width;
    double height;
    bool mobile;
    bool tablet;
    bool landscape;
    double padding;
    int columns;
    bool row;
};

void expectRules(QSizeF size, const Case &c)
{
    EXPECT_EQ(ResponsiveHelper::isMobile(size), c.mobile);
    EXPECT_EQ(ResponsiveHelper::isTablet(size), c.tablet);
    EXPECT_EQ(ResponsiveHelper::isLandscape(size), c.landscape);
    EXPECT_EQ(ResponsiveHelper::getResponsivePadding(size), c.padding);
    EXPECT_EQ(ResponsiveHelper::getProductGridCrossAxisCount(size), c.columns);
    EXPECT_EQ(ResponsiveHelper::shouldUseRowLayout(size), c.row);
}

TEST(ResponsiveHelper, Breakpoints)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each bound belongs to the class above it: 599 is mobile, 600 and 1199 are tablet, 1200 is
    // neither. Below 1200 landscape adds one column, so 599 goes from 3 to 4 and 600 from 4 to 5.
    // From 1200 up it stays at 6.
    const Case cases[] = {
        // width, height: mobile, tablet, landscape, padding, columns, row layout
        {599, 800, true, false, false, 8, 3, false},
        {599, 400, true, false, true, 8, 4, true},
        {0, 0, true, false, false, 8, 3, false},
        {600, 800, false, true, false, 16, 4, true},
        {600, 500, false, true, true, 16, 5, true},
        {1199, 1300, false, true, false, 16, 4, true},
        {1200, 800, false, false, true, 24, 6, true},
        {1200, 1300, false, false, false, 24, 6, true},
        // A width that is not a number is neither mobile nor tablet.
        {nan, 800, false, false, false, 24, 6, true},
    };
    for (const Case &c : cases) {
        // A failure inside expectRules names a line of that helper, so the trace adds the size it
        // was for.
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        expectRules(QSizeF(c.width, c.height), c);
    }
}

TEST(ResponsiveHelper, ViewsReadTheRulesOfTheRootWindow)
{
    test::AppEnvironment env;
    MyApp app;
    ASSERT_TRUE(app.build());
    QQuickWindow *window = app.window();
    const auto read = [window](const char *property) {
        // Evaluated in the window's own context, so the name resolves as it would in the window's
        // bindings.
        QQmlExpression expr(qmlContext(window), window, QStringLiteral("ResponsiveHelper.") + QLatin1String(property));
        const QVariant value = expr.evaluate();
        EXPECT_FALSE(expr.hasError()) << expr.error().toString().toStdString();
        return value;
    };

    window->resize(599, 800);
    test::processEvents(50);
    EXPECT_TRUE(read("isMobile").toBool());
    EXPECT_FALSE(read("shouldUseRowLayout").toBool());
    EXPECT_EQ(read("productGridCrossAxisCount").toInt(), 3);

    // Created after the first resize, so it counts only changes from here on. At least one is
    // asked for, since a resize may be reported in several steps.
    QSignalSpy changed(&ResponsiveWindow::instance(), &ResponsiveWindow::changed);
    window->resize(1200, 800);
    test::processEvents(50); // the platform reports the new size through the event loop
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(read("screenWidth").toDouble(), 1200);
    EXPECT_FALSE(read("isMobile").toBool());
    EXPECT_FALSE(read("isTablet").toBool());
    EXPECT_TRUE(read("isLandscape").toBool());
    EXPECT_EQ(read("responsivePadding").toDouble(), 24);
    EXPECT_EQ(read("productGridCrossAxisCount").toInt(), 6);
}

} // namespace
