#pragma once
// Navigation for controllers and services: the router registered in the container (the
// running application's, which start-up registers).
#include <QString>
#include <QUrl>
#include <QVariant>

namespace kit {
class Router;
}

namespace nav {

// nullptr when none is registered.
kit::Router *router();

// Each logs and returns false when there is no router or the name is unknown.
bool toNamed(const QString &path, const QVariant &arguments = {});
bool offNamed(const QString &path, const QVariant &arguments = {});
bool offAllNamed(const QString &path, const QVariant &arguments = {});
// Pushes a screen without a route name above the one on top (see kit::Router::push).
void push(const QUrl &page, QObject *controller);
// Closes the route on top; an awaiting opener receives `result`.
void back(const QVariant &result = {});
// Back to the topmost screen of the route `name` (see kit::Router::backTo); false when none is open.
bool backTo(const QString &name);
// The arguments of the route on top.
QVariant currentArguments();

} // namespace nav
