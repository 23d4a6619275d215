#include "app/my_app.h"

#include <QApplication>
#include <QQuickStyle>
#include <qcoro/qcorotask.h>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_MESSAGE_PATTERN"))
        qputenv("QT_MESSAGE_PATTERN", "%{category}: %{message}");
    // QApplication: the charts of the dashboard draw through the graphics view.
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Qalvorin"));
    QGuiApplication::setOrganizationName(QStringLiteral("Qalvorin"));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    std::unique_ptr<MyApp> root = QCoro::waitFor(startApplication());
    if (!root)
        return 1;
    return app.exec();
}
