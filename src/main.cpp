#include "app/core/services/web_engine_rasterizer.h"
#include "app/my_app.h"
#include "kit/folder_lock.h"
#include "kit/store_paths.h"

#include <QApplication>
#include <QQuickStyle>
#include <qcoro/qcorotask.h>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_MESSAGE_PATTERN"))
        qputenv("QT_MESSAGE_PATTERN", "%{category}: %{message}");
    // Before the application object. QApplication: the charts of the dashboard draw through the
    // graphics view, and receipts are rendered in a widget web view.
    initializeWebEngine();
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Qalvorin"));
    QGuiApplication::setOrganizationName(QStringLiteral("Qalvorin"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    // Held until the program ends, before any store is opened.
    kit::FolderLock dataFolder(kit::StorePaths::directory());
    if (!holdDataFolder(dataFolder))
        return 3;

    std::unique_ptr<MyApp> root = QCoro::waitFor(startApplication());
    if (!root)
        return 1;
    return app.exec();
}
