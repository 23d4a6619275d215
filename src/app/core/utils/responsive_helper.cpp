/*
 * Sorts a window into width classes and derives padding, grid columns and row layout from them as
 * pure functions of a size. ResponsiveWindow feeds them the live size of the one window it follows
 * and emits changed() when that size may differ, so bindings on its properties read them again.
 */
#include "app/core/utils/responsive_helper.h"

#include <QWindow>

namespace ResponsiveHelper {

namespace {
constexpr double kTabletFrom = 600;
constexpr double kDesktopFrom = 1200;
} // namespace

double screenWidth(QSizeF window) { return window.width(); }

// A NaN width fails every comparison, so it is neither mobile nor tablet.
bool isMobile(QSizeF window) { return window.width() < kTabletFrom; }

bool isTablet(QSizeF window) { return window.width() >= kTabletFrom && window.width() < kDesktopFrom; }

bool isLandscape(QSizeF window) { return window.width() > window.height(); }

double getResponsivePadding(QSizeF window)
{
    if (isMobile(window))
        return 8;
    if (isTablet(window))
        return 16;
    return 24;
}

int getProductGridCrossAxisCount(QSizeF window)
{
    if (isMobile(window))
        return isLandscape(window) ? 4 : 3;
    // By this point the window is not mobile: 800 x 600 gives 5 columns, 800 x 1000 gives 4.
    if (isTablet(window))
        return isLandscape(window) ? 5 : 4;
    return 6;
}

bool shouldUseRowLayout(QSizeF window) { return isMobile(window) ? isLandscape(window) : true; }

} // namespace ResponsiveHelper

ResponsiveWindow &ResponsiveWindow::instance()
{
    static ResponsiveWindow metrics;
    return metrics;
}

void ResponsiveWindow::setWindow(QWindow *window)
{
    // Without this the window followed before would go on emitting changed() here.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_window = window;
    if (window) {
        m_connections << connect(window, &QWindow::widthChanged, this, &ResponsiveWindow::changed)
                      << connect(window, &QWindow::heightChanged, this, &ResponsiveWindow::changed)
                      << connect(window, &QObject::destroyed, this, &ResponsiveWindow::changed);
    }
    // A new window may already have its final size and send no signal of its own.
    Q_EMIT changed();
}

QSizeF ResponsiveWindow::size() const { return m_window ? QSizeF(m_window->size()) : QSizeF(0, 0); }
