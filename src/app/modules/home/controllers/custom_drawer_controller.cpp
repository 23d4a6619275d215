/*
 * Keeps the one optional user that the drawer headers read. onInit starts the fetch; a good reply
 * goes through setUser and is also written to the preferences, where a later failed fetch looks
 * for it. The session's userCleared signal, connected by both constructors, empties the member and
 * the stored copy together.
 */
#include "app/modules/home/controllers/custom_drawer_controller.h"

#include "app/core/services/my_services.h"
#include "app/core/services/session_service.h"
#include "app/modules/home/controllers/profile_preferences.h"
#include "kit/log.h"
#include "kit/preferences_store.h"

#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcDrawer, "qalvorin.home.drawer")
}

CustomDrawerController::CustomDrawerController() { connectToSession(); }

CustomDrawerController::CustomDrawerController(ProfileRepository repository) : m_repository(std::move(repository))
{
    connectToSession();
}

void CustomDrawerController::connectToSession()
{
    if (auto *session = kit::Container::instance().find<SessionService>())
        connect(session, &SessionService::userCleared, this, &CustomDrawerController::clearUserData);
}

void CustomDrawerController::onInit() { fetchUserData(); }

void CustomDrawerController::setUser(std::optional<UserModel> user)
{
    // Replaced and announced even when equal: the name may have changed.
    m_user = std::move(user);
    Q_EMIT userChanged();
}

QCoro::Task<void> CustomDrawerController::fetchUserData()
{
    QPointer<CustomDrawerController> self(this);
    const Result<UserModel> result = co_await m_repository.getProfile();
    // The controller can be destroyed while the reply is pending, so members are touched only
    // after this check.
    if (!self)
        co_return;
    kit::PreferencesStore *prefs = MyServices::preferences();
    if (!result.isFailure()) {
        setUser(result.value());
        if (prefs)
            profile_preferences::remember(*prefs, result.value());
        co_return;
    }
    // This user serves only when there is no preferences store at all; otherwise the result of
    // read is taken whole.
    UserModel remembered;
    remembered.name = QStringLiteral("Guest");
    setUser(prefs ? profile_preferences::read(*prefs) : remembered);
}

void CustomDrawerController::clearUserData()
{
    setUser(std::nullopt);
    if (kit::PreferencesStore *prefs = MyServices::preferences())
        profile_preferences::forget(*prefs);
    KIT_LOG(lcDrawer, QStringLiteral("CustomDrawerController: User data cleared on logout."));
}
