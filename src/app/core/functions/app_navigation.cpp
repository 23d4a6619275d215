/*
 * Forwards navigation calls to the router held in the container, looking it up anew for each call,
 * so no pointer to it is kept here. Without a router every call gives a harmless result: false, an
 * empty value or nothing done. Screen remembers a route entry by its id, so it can be compared or
 * left later even when other routes have come on top.
 */
#include "app/core/functions/app_navigation.h"

#include "kit/container.h"
#include "kit/log.h"
#include "kit/router.h"

namespace nav {

kit::Router *router() { return kit::Container::instance().find<kit::Router>(); }

namespace {
// Only the calls that open a named route log a missing router, since they have a path to report.
kit::Router *routerOrLog(const QString &path)
{
    kit::Router *r = router();
    if (!r)
        KIT_LOG(kit::lcNav, QStringLiteral("❌ No router to open ") + path);
    return r;
}
} // namespace

bool toNamed(const QString &path, const QVariant &arguments)
{
    kit::Router *r = routerOrLog(path);
    return r && r->toNamed(path, arguments);
}

bool offNamed(const QString &path, const QVariant &arguments)
{
    kit::Router *r = routerOrLog(path);
    return r && r->offNamed(path, arguments);
}

bool offAllNamed(const QString &path, const QVariant &arguments)
{
    kit::Router *r = routerOrLog(path);
    return r && r->offAllNamed(path, arguments);
}

void back(const QVariant &result)
{
    if (kit::Router *r = router())
        r->back(result);
}

bool backTo(const QString &name)
{
    kit::Router *r = router();
    return r && r->backTo(name);
}

void push(const QUrl &page, QObject *controller)
{
    if (kit::Router *r = router())
        r->push(page, controller);
}

QVariant currentArguments()
{
    kit::Router *r = router();
    return r ? r->currentArguments() : QVariant();
}

Screen Screen::onTop()
{
    kit::Router *r = router();
    // The id is copied rather than the entry's pointer, so a Screen holds nothing that dangles
    // once its route closes.
    return r && r->current() ? Screen(r->current()->id) : Screen();
}

bool Screen::isOnTop() const
{
    kit::Router *r = router();
    // Zero marks a Screen taken when nothing was open; it never counts as on top.
    return m_entry != 0 && r && r->current() && r->current()->id == m_entry;
}

bool Screen::leave(const QVariant &result) const
{
    kit::Router *r = router();
    return r && r->backFrom(m_entry, result);
}

} // namespace nav
