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

// The screen on top when a piece of work began on it (a press of Save, Delete, Settle), taken
// before the work's first wait. Going back from it closes its route, and closing a route
// releases what its bindings registered when no other open screen shares it: the controller
// doing the work and its repository may be gone (a repository at once, a controller once the
// event loop runs). So leaving is the work's last step, after everything that needs them; and
// it leaves that screen only, never one that came on top or was uncovered while the work ran.
// A screen covered when its work ends leaves as it is uncovered: a form whose change was made
// is never shown again offering that change.
class Screen
{
public:
    Screen() = default;
    // The screen on top now; none without a router or a screen.
    static Screen onTop();
    bool isOnTop() const;
    // Goes back from the screen, handing `result` to its opener: at once when it is on top;
    // when other screens cover it, as they close and uncover it. False, and nothing changes, when
    // the screen is no longer open (its user went back from it). Touch nothing the screen's route
    // registered after it.
    bool leave(const QVariant &result = {}) const;

private:
    explicit Screen(int entry) : m_entry(entry) {}
    int m_entry = 0;
};

} // namespace nav
