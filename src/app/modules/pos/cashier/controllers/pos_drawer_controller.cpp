#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/services/session_service.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/log.h"
#include "kit/router.h"

#include <memory>

namespace {
Q_LOGGING_CATEGORY(lcDrawer, "qalvorin.pos.drawer")

QString currentRoute()
{
    kit::Router *router = nav::router();
    return router ? router->currentRoute() : QString();
}
} // namespace

PosDrawerController::PosDrawerController(QObject *parent) : QObject(parent)
{
    // The panel outlives the screens, not the session: whoever signs in next finds the till
    // with its menu closed, whatever way the last user left.
    if (auto *session = kit::Container::instance().find<SessionService>())
        connect(session, &SessionService::userCleared, this, [this] { close(QStringLiteral("sign_out")); });
}

void PosDrawerController::open()
{
    if (m_isOpen)
        return;
    m_openedAt = kit::Clock::instance().now();
    KIT_LOG(lcDrawer, QStringLiteral("🟦 [CUSTOM_DRAWER] open() | t=") + m_openedAt.toString(Qt::ISODateWithMs));
    m_isOpen = true;
    Q_EMIT isOpenChanged();
}

void PosDrawerController::close(const QString &reason)
{
    if (!m_isOpen)
        return;
    KIT_LOG(lcDrawer, QStringLiteral("🟥 [CUSTOM_DRAWER] close() | reason=") + reason);
    m_isOpen = false;
    Q_EMIT isOpenChanged();
}

bool PosDrawerController::shouldIgnoreScrimTap() const
{
    return m_openedAt.isValid() && m_openedAt.msecsTo(kit::Clock::instance().now()) < kScrimGuardMs;
}

void PosDrawerController::scrimTapped(bool rtl)
{
    const bool ignore = shouldIgnoreScrimTap();
    const qint64 elapsed = m_openedAt.isValid() ? m_openedAt.msecsTo(kit::Clock::instance().now()) : -1;
    KIT_LOG(lcDrawer, QStringLiteral("🟪 [CUSTOM_DRAWER] scrim tapDown | ignore=%1 | elapsedMs=%2 | rtl=%3")
                          .arg(ignore ? QStringLiteral("true") : QStringLiteral("false"))
                          .arg(elapsed)
                          .arg(rtl ? QStringLiteral("true") : QStringLiteral("false")));
    if (!ignore)
        close(QStringLiteral("scrim_tap"));
}

void PosDrawerController::openEntry(const QString &entry, const QString &route)
{
    if (m_busy)
        return;
    KIT_LOG(lcDrawer, QStringLiteral("Drawer->") + entry + QStringLiteral(" | route=") + currentRoute());
    kit::Router *router = nav::router();
    if (!router || !router->toNamed(route) || !router->current())
        return;
    // The screen opened covers the till; whichever way the cashier comes back, the till is
    // there without the menu over it.
    close(QStringLiteral("action_") + entry);
    // The entry stays busy while the screen it opened is on the stack: a second tap that
    // arrives before that screen covers the menu opens nothing more.
    m_busy = true;
    const int opened = router->current()->id;
    auto release = std::make_shared<QList<QMetaObject::Connection>>();
    const auto done = [this, release] {
        for (const QMetaObject::Connection &connection : std::as_const(*release))
            disconnect(connection);
        release->clear();
        m_busy = false;
    };
    *release << connect(router, &kit::Router::entryClosed, this, [opened, done](int closed, const QVariant &) {
        if (closed == opened)
            done();
    });
    *release << connect(router, &QObject::destroyed, this, done);
}

void PosDrawerController::processReturn()
{
    if (m_busy)
        return;
    KIT_LOG(lcDrawer, QStringLiteral("[CUSTOM_DRAWER] action: process_return"));
    close(QStringLiteral("action_return"));
    Q_EMIT processReturnRequested();
}

void PosDrawerController::logout()
{
    if (auto *session = kit::Container::instance().find<SessionService>())
        session->signOutStaff();
}
