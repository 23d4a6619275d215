/*
 * Writes navigation events to the log and changes nothing about them. Two observers take the same
 * four events: NavLogObserver writes to the navigation category of the kit, AppNavObserver to the
 * one defined here, each with its own wording. Both name pages through routeName(), and
 * logRouteChange() adds the arguments and the direction.
 */
#include "app/core/utils/nav_observers.h"

#include "kit/json.h"
#include "kit/log.h"
#include "kit/router.h"

namespace {
Q_LOGGING_CATEGORY(lcNavObserver, "qalvorin.nav.observer")

QString argumentsText(const QVariant &arguments)
{
    // An absent value and a null one read the same in the log.
    if (!arguments.isValid() || arguments.isNull())
        return QStringLiteral("null");
    return kit::jsonToText(kit::variantToJson(arguments));
}
} // namespace

QString routeName(const kit::RouteEntry *route)
{
    // Lets the callers pass a missing neighbour, such as no previous page, without checking for
    // it.
    if (!route)
        return QStringLiteral("null");
    // A page opened without a route name (a goal's page, a crop screen) is named by its file.
    return route->name.isEmpty() ? route->page.fileName() : route->name;
}

void NavLogObserver::didPush(const kit::RouteEntry *route, const kit::RouteEntry *previous)
{
    KIT_LOG(kit::lcNav, QStringLiteral("➡️ didPush: ") + routeName(route) + QStringLiteral(" | prev=") + routeName(previous));
}

void NavLogObserver::didPop(const kit::RouteEntry *route, const kit::RouteEntry *previous)
{
    KIT_LOG(kit::lcNav, QStringLiteral("⬅️ didPop: ") + routeName(route) + QStringLiteral(" | prev=") + routeName(previous));
}

// The new route comes first in the parameters but second in the text, so mind the order when
// editing.
void NavLogObserver::didReplace(const kit::RouteEntry *newRoute, const kit::RouteEntry *oldRoute)
{
    KIT_LOG(kit::lcNav, QStringLiteral("🔁 didReplace: old=") + routeName(oldRoute) + QStringLiteral(" -> new=") + routeName(newRoute));
}

void NavLogObserver::didRemove(const kit::RouteEntry *route, const kit::RouteEntry *previous)
{
    KIT_LOG(kit::lcNav, QStringLiteral("🗑️ didRemove: ") + routeName(route) + QStringLiteral(" | prev=") + routeName(previous));
}

// With both observers registered, one push gives two lines, which can be filtered separately by
// category.
void AppNavObserver::didPush(const kit::RouteEntry *route, const kit::RouteEntry *previous)
{
    KIT_LOG(lcNavObserver, QStringLiteral("📌 PUSH => ") + routeName(route) + QStringLiteral(" | from=") + routeName(previous));
}

void AppNavObserver::didPop(const kit::RouteEntry *route, const kit::RouteEntry *previous)
{
    KIT_LOG(lcNavObserver, QStringLiteral("⬅️ POP => ") + routeName(route) + QStringLiteral(" | backTo=") + routeName(previous));
}

// Here the text follows the parameters, new before old, unlike the line of NavLogObserver.
void AppNavObserver::didReplace(const kit::RouteEntry *newRoute, const kit::RouteEntry *oldRoute)
{
    KIT_LOG(lcNavObserver, QStringLiteral("🔁 REPLACE => new=") + routeName(newRoute) + QStringLiteral(" | old=") + routeName(oldRoute));
}

void AppNavObserver::didRemove(const kit::RouteEntry *route, const kit::RouteEntry *previous)
{
    KIT_LOG(lcNavObserver, QStringLiteral("🗑️ REMOVE => ") + routeName(route) + QStringLiteral(" | prev=") + routeName(previous));
}

void logRouteChange(const kit::RouteEntry *current, const kit::RouteEntry *previous, bool isBack)
{
    // Without a current route the arguments become an invalid QVariant, so both the name and the
    // arguments are written as "null" and the null pointer is not followed.
    KIT_LOG(kit::lcNav, QStringLiteral("🧭 ROUTE CHANGE => current=") + routeName(current) + QStringLiteral(" | previous=")
                      + routeName(previous) + QStringLiteral(" | args=") + argumentsText(current ? current->arguments : QVariant())
                      + QStringLiteral(" | isBack=") + (isBack ? QStringLiteral("true") : QStringLiteral("false")));
}
