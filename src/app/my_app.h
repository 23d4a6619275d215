#pragma once
#include "app/core/utils/nav_observers.h"
#include "app/core/utils/screen_popups.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class QQmlApplicationEngine;
class QQuickWindow;
class SettingsController;
class WindowPlacement;
namespace kit {
class FolderLock;
class Router;
class Translations;
}

// The root view: the window, its language and theme, the route table and the observers.
class MyApp : public QObject
{
    Q_OBJECT
public:
    explicit MyApp(QString initialRoute = QStringLiteral("/splash"), QObject *parent = nullptr);
    ~MyApp() override;

    // Builds the application object and shows the initial route. False when the root QML
    // did not load.
    bool build();

    QQmlApplicationEngine &engine() { return *m_engine; }
    // Both live in the container for the life of the application; controllers and services
    // reach them there.
    kit::Router &router();
    kit::Translations &translations();
    QQuickWindow *window() const;
    // The application being built or running.
    static MyApp *current();
    const QString &initialRoute() const { return m_initialRoute; }

    // Keeps the declarative registrations of the Qalvorin module's C++ types (QML_ELEMENT,
    // QML_SINGLETON in their headers) linked into programs that load its QML.
    static void registerQmlTypes();

private:
    void applyLanguage();

    QString m_initialRoute;
    QPointer<kit::Translations> m_translations;
    QPointer<kit::Router> m_router;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<WindowPlacement> m_placement;
    NavLogObserver m_navLog;
    AppNavObserver m_appNav;
    ScreenPopups m_screenPopups;
};

// The start-up sequence of main(): opens the stores, registers the long-lived services,
// initialises notifications and builds the root view.
QCoro::Task<std::unique_ptr<MyApp>> startApplication();

// One application per data folder: each process holds the record of changes in doubt in memory
// and writes it whole, so a second one would erase the first's entries. main() takes the data
// folder with `lock` before it opens any store and holds it until it ends. False when another
// running process holds it: the user is told that the application already runs there (a dialog
// where a window can be shown; the error output and the log always), and nothing of the stores
// was opened. A folder where no lock can be made (one that cannot be written) is run on: its
// stores refuse aloud what they cannot keep.
bool holdDataFolder(kit::FolderLock &lock);
