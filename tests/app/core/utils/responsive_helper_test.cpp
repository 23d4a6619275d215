#include "app/core/utils/responsive_helper.h"

#include <QSignalSpy>
#include <QWindow>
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
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        expectRules(QSizeF(c.width, c.height), c);
    }
}

TEST(ResponsiveHelper, QmlFormFollowsTheWindow)
{
    QWindow window;
    window.resize(599, 800);
    ResponsiveWindow &metrics = ResponsiveWindow::instance();
    metrics.setWindow(&window);
    QSignalSpy changed(&metrics, &ResponsiveWindow::changed);

    EXPECT_TRUE(metrics.isMobile());
    EXPECT_FALSE(metrics.shouldUseRowLayout());
    EXPECT_EQ(metrics.productGridCrossAxisCount(), 3);

    window.resize(1200, 800);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(metrics.screenWidth(), 1200);
    EXPECT_FALSE(metrics.isMobile());
    EXPECT_FALSE(metrics.isTablet());
    EXPECT_TRUE(metrics.isLandscape());
    EXPECT_EQ(metrics.responsivePadding(), 24);
    EXPECT_EQ(metrics.productGridCrossAxisCount(), 6);
    metrics.setWindow(nullptr);
}

} // namespace
