#pragma once
#include "kit/router.h"

// Writes every route change on channel "NAV".
class NavLogObserver : public kit::NavigationObserver
{
public:
    void didPush(const kit::RouteEntry *route, const kit::RouteEntry *previous) override;
    void didPop(const kit::RouteEntry *route, const kit::RouteEntry *previous) override;
    void didReplace(const kit::RouteEntry *newRoute, const kit::RouteEntry *oldRoute) override;
    void didRemove(const kit::RouteEntry *route, const kit::RouteEntry *previous) override;
};

// Writes every route change on channel "NAV_OBSERVER".
class AppNavObserver : public kit::NavigationObserver
{
public:
    void didPush(const kit::RouteEntry *route, const kit::RouteEntry *previous) override;
    void didPop(const kit::RouteEntry *route, const kit::RouteEntry *previous) override;
    void didReplace(const kit::RouteEntry *newRoute, const kit::RouteEntry *oldRoute) override;
    void didRemove(const kit::RouteEntry *route, const kit::RouteEntry *previous) override;
};

// The route's name (the file of a page opened without one), or "null" for a missing route.
QString routeName(const kit::RouteEntry *route);
// The routing callback line: "🧭 ROUTE CHANGE => current=… | previous=… | args=… | isBack=…".
void logRouteChange(const kit::RouteEntry *current, const kit::RouteEntry *previous, bool isBack);
