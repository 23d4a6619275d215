#pragma once
// The objects QML reaches as singletons of the Qalvorin module, each the one instance the
// application already holds (so they are foreign types with a factory: Qt would otherwise
// build a new instance of a class it can construct).
#include "app/core/utils/responsive_helper.h"
#include "app/modules/auth/views/theme/app_theme.h"
#include "app/routes/changes_in_doubt.h"
#include "kit/router.h"
#include "kit/translations.h"
#include "services/api/base_api_service.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// The router of the running application.
struct RouterSingleton {
    Q_GADGET
    QML_FOREIGN(kit::Router)
    QML_NAMED_ELEMENT(Router)
    QML_SINGLETON
public:
    static kit::Router *create(QQmlEngine *, QJSEngine *);
};

// The signed-in user's changes in doubt, told after a sign-in or a start.
struct ChangesInDoubtSingleton {
    Q_GADGET
    QML_FOREIGN(ChangesInDoubt)
    QML_NAMED_ELEMENT(ChangesInDoubt)
    QML_SINGLETON
public:
    static ChangesInDoubt *create(QQmlEngine *, QJSEngine *);
};

// The translations of the running application. Views read them through the QML singleton
// Tr (app/core/localization/Tr.qml): Tr.t("key"), Tr.language, Tr.rightToLeft.
struct TranslationsSingleton {
    Q_GADGET
    QML_FOREIGN(kit::Translations)
    QML_NAMED_ELEMENT(Translations)
    QML_SINGLETON
public:
    static kit::Translations *create(QQmlEngine *, QJSEngine *);
};

// The theme in use: AppTheme.current.<role>.
struct AppThemeSingleton {
    Q_GADGET
    QML_FOREIGN(AppTheme)
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON
public:
    static AppTheme *create(QQmlEngine *, QJSEngine *);
};

// The size rules of the root window.
struct ResponsiveHelperSingleton {
    Q_GADGET
    QML_FOREIGN(ResponsiveWindow)
    QML_NAMED_ELEMENT(ResponsiveHelper)
    QML_SINGLETON
public:
    static ResponsiveWindow *create(QQmlEngine *, QJSEngine *);
};

// The request layer's notifier: Api.lastServerErrorMessage.
struct ApiSingleton {
    Q_GADGET
    QML_FOREIGN(BaseApiService)
    QML_NAMED_ELEMENT(Api)
    QML_SINGLETON
public:
    static BaseApiService *create(QQmlEngine *, QJSEngine *);
};
