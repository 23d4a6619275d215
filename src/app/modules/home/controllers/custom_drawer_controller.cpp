#include "app/modules/home/controllers/custom_drawer_controller.h"

#include "app/core/services/my_services.h"
#include "app/core/services/session_service.h"
#include "kit/container.h"
#include "kit/log.h"
#include "kit/preferences_store.h"

namespace {
Q_LOGGING_CATEGORY(lcDrawer, "qalvorin.home.drawer")
}

CustomDrawerController::CustomDrawerController(QObject *parent) : QObject(parent)
{
    if (auto *session = kit::Container::instance().find<SessionService>())
        connect(session, &SessionService::userCleared, this, &CustomDrawerController::clearUserData);
}

void CustomDrawerController::clearUserData()
{
    if (kit::PreferencesStore *prefs = MyServices::preferences()) {
        for (const char *key : {"name", "email", "profile_image_url"})
            prefs->remove(QString::fromLatin1(key));
    }
    KIT_LOG(lcDrawer, QStringLiteral("User data cleared on logout."));
}
