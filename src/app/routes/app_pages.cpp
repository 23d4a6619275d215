#include "app/routes/app_pages.h"

namespace AppPages {

QUrl page(const QString &pathBelowApp) { return QUrl(QStringLiteral("qrc:/qt/qml/Qalvorin/app/") + pathBelowApp); }

QList<kit::RouteDefinition> routes()
{
    return {
        {QStringLiteral("/splash"), page(QStringLiteral("modules/auth/views/SplashView.qml")), {}, {}},
    };
}

} // namespace AppPages
