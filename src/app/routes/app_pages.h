#pragma once
#include "kit/router.h"

// The route table: every named route with its screen and its bindings.
namespace AppPages {

inline const QString initialRoute = QStringLiteral("/splash");

// The 67 routes of the table in order, then the fingerprint unlock screen; built once, at
// first use.
QList<kit::RouteDefinition> routes();
// The URL of a screen file below src/app, e.g. page("modules/auth/views/SplashView.qml").
QUrl page(const QString &pathBelowApp);
// The shared stand-in screen of routes whose screen is not built yet.
QUrl placeholderPage();

} // namespace AppPages
