#pragma once
#include <QObject>
#include <QPointer>
#include <QSizeF>

class QWindow;

// Window-size rules of the point-of-sale screens: mobile below 600 logical pixels wide,
// tablet from 600 up to 1200, desktop from 1200. A width that is not a number counts as
// neither mobile nor tablet.
namespace ResponsiveHelper {

double screenWidth(QSizeF window);
bool isMobile(QSizeF window);
bool isTablet(QSizeF window);
// Wider than high.
bool isLandscape(QSizeF window);
// The same padding on every side: 8 on mobile, 16 on tablet, 24 otherwise.
double getResponsivePadding(QSizeF window);
// Product grid columns: mobile 3 (landscape 4), tablet 4 (landscape 5), otherwise 6.
int getProductGridCrossAxisCount(QSizeF window);
// Mobile: only in landscape; wider windows: always.
bool shouldUseRowLayout(QSizeF window);

} // namespace ResponsiveHelper

// The same rules for views, following the size of one window (the application's root
// window). QML reaches it as the singleton ResponsiveHelper of the Qalvorin module
// (app/qml_singletons.h).
class ResponsiveWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double screenWidth READ screenWidth NOTIFY changed)
    Q_PROPERTY(bool isMobile READ isMobile NOTIFY changed)
    Q_PROPERTY(bool isTablet READ isTablet NOTIFY changed)
    Q_PROPERTY(bool isLandscape READ isLandscape NOTIFY changed)
    Q_PROPERTY(double responsivePadding READ responsivePadding NOTIFY changed)
    Q_PROPERTY(int productGridCrossAxisCount READ productGridCrossAxisCount NOTIFY changed)
    Q_PROPERTY(bool shouldUseRowLayout READ shouldUseRowLayout NOTIFY changed)
public:
    static ResponsiveWindow &instance();

    // Follows this window from now on (nullptr: a zero size).
    void setWindow(QWindow *window);
    QSizeF size() const;

    double screenWidth() const { return ResponsiveHelper::screenWidth(size()); }
    bool isMobile() const { return ResponsiveHelper::isMobile(size()); }
    bool isTablet() const { return ResponsiveHelper::isTablet(size()); }
    bool isLandscape() const { return ResponsiveHelper::isLandscape(size()); }
    double responsivePadding() const { return ResponsiveHelper::getResponsivePadding(size()); }
    int productGridCrossAxisCount() const { return ResponsiveHelper::getProductGridCrossAxisCount(size()); }
    bool shouldUseRowLayout() const { return ResponsiveHelper::shouldUseRowLayout(size()); }

Q_SIGNALS:
    void changed();

private:
    QPointer<QWindow> m_window;
    QList<QMetaObject::Connection> m_connections;
};
