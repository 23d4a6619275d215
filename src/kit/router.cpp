/*
 * Keeps the stack of open screens and asks the view, through signals, to push, replace, reset or
 * pop pages to match. A named path is matched to a route, and prepare() runs its bindings and
 * finds its controller before the stack is touched. Observers, the page signal, the routing
 * callback and currentChanged then follow in that order. Entries that leave go through close(),
 * which releases their container scope and emits entryClosed; the ForResult coroutines wait for
 * that signal.
 */
#include "kit/router.h"

#include "kit/awaitable.h"
#include "kit/container.h"
#include "kit/log.h"

#include <QJSEngine>
#include <QMetaProperty>
#include <QUrlQuery>
#include <algorithm>

namespace kit {

Q_LOGGING_CATEGORY(lcNav, "qalvorin.nav")

QVariantMap RouteEntry::screenProperties() const
{
    // An entry with no controller passes no "controller" property at all, rather than a null one.
    if (!controller)
        return {};
    return {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(controller.data())}};
}

Router::Router(Container &container, QObject *parent) : QObject(parent), m_container(container) {}

Router::~Router()
{
    // What remains here belongs to entries never closed, as close() takes its entry out. A
    // controller already destroyed elsewhere reads as null, and deleting null does nothing.
    for (const QPointer<QObject> &owned : std::as_const(m_owned))
        delete owned.data();
}

void Router::setRoutes(QList<RouteDefinition> routes) { m_routes = std::move(routes); }

void Router::addObserver(NavigationObserver *observer) { m_observers << observer; }

void Router::setRoutingCallback(std::function<void(const RouteEntry *, const RouteEntry *, bool)> callback)
{
    m_callback = std::move(callback);
}

// Matches a path to a route and collects its parameters: "/item/:id" with "/item/42?tab=info"
// gives id "42" and tab "info". The returned pointer refers into m_routes, so it holds only until
// the routes are replaced.
std::optional<std::pair<const RouteDefinition *, QVariantMap>> Router::match(const QString &path) const
{
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    const QString bare = q < 0 ? path : path.left(q);
    QVariantMap query;
    if (q >= 0) {
        const QUrlQuery items(path.mid(q + 1));
        // When a query key is repeated, the last value stays.
        for (const auto &[key, value] : items.queryItems(QUrl::FullyDecoded))
            query.insert(key, value);
    }
    // An exact name wins over a pattern.
    for (const RouteDefinition &route : m_routes)
        if (route.name == bare)
            return std::make_pair(&route, query);
    const QStringList segments = bare.split(QLatin1Char('/'));
    for (const RouteDefinition &route : m_routes) {
        if (!route.name.contains(QLatin1Char(':')))
            continue;
        const QStringList pattern = route.name.split(QLatin1Char('/'));
        if (pattern.size() != segments.size())
            continue;
        // Path parameters are inserted over the query, so "/item/42?id=7" gives id "42".
        QVariantMap params = query;
        bool ok = true;
        for (qsizetype i = 0; i < pattern.size() && ok; ++i) {
            // Empty parts survive the split, so "/item/" has as many segments as "/item/:id"; the
            // check for an empty segment keeps the two from matching.
            if (pattern[i].startsWith(QLatin1Char(':')) && !segments[i].isEmpty())
                params.insert(pattern[i].mid(1), QUrl::fromPercentEncoding(segments[i].toUtf8()));
            else
                ok = pattern[i] == segments[i];
        }
        if (ok)
            return std::make_pair(&route, params);
    }
    return std::nullopt;
}

std::optional<RouteEntry> Router::prepare(const QString &path, const QVariant &arguments)
{
    const auto found = match(path);
    if (!found) {
        KIT_LOG(lcNav, QStringLiteral("❌ Route not found: ") + path);
        Q_EMIT unknownRoute(path);
        return std::nullopt;
    }
    RouteEntry entry;
    entry.id = m_nextId++;
    entry.name = found->first->name;
    entry.path = path;
    entry.arguments = arguments;
    entry.parameters = found->second;
    entry.page = found->first->page;
    const RouteDefinition &route = *found->first;
    // Bindings run before the screen exists; what they register, and what building the
    // controller registers, belongs to this entry. Meanwhile the current arguments are this
    // entry's, for the factories that read them.
    m_opening = &entry;
    m_container.beginScope(entry.scopeTag());
    for (const BindingFn &binding : route.bindings)
        binding();
    if (route.onBuild)
        route.onBuild();
    if (route.controller) {
        entry.controller = route.controller.find(m_container);
        // The container owns it: the screen's JavaScript must never collect it.
        if (entry.controller)
            QJSEngine::setObjectOwnership(entry.controller, QJSEngine::CppOwnership);
    }
    m_container.endScope();
    // m_opening points at a local variable, so it must be cleared before this method returns.
    m_opening = nullptr;
    if (route.controller && !entry.controller) {
        KIT_LOG(lcNav, QStringLiteral("❌ Route %1: its bindings registered no %2")
                           .arg(route.name, QString::fromLatin1(route.controller.typeName)));
        // This entry will never reach the stack, so close() would not release its scope.
        m_container.releaseScope(entry.scopeTag());
        return std::nullopt;
    }
    return entry;
}

bool Router::toNamed(const QString &path, const QVariant &arguments)
{
    auto entry = prepare(path, arguments);
    if (!entry)
        return false;
    // A copy, because appending can move the stack's storage and leave a pointer to the old top
    // dangling.
    const std::optional<RouteEntry> previous = m_stack.isEmpty() ? std::nullopt : std::optional(m_stack.last());
    m_stack.append(*entry);
    for (NavigationObserver *observer : m_observers)
        observer->didPush(&m_stack.last(), previous ? &*previous : nullptr);
    Q_EMIT pushRequested(entry->page, entry->screenProperties());
    changed(&m_stack.last(), previous ? &*previous : nullptr, false);
    checkControllers();
    return true;
}

// Opens a page without a route: the entry has no name or parameters, no bindings run and no
// container scope is opened. The router does not delete the controller unless it was entered in
// m_owned first.
void Router::push(const QUrl &page, QObject *controller, const QVariant &arguments)
{
    RouteEntry entry;
    entry.id = m_nextId++;
    entry.page = page;
    entry.controller = controller;
    entry.arguments = arguments;
    const std::optional<RouteEntry> previous = m_stack.isEmpty() ? std::nullopt : std::optional(m_stack.last());
    m_stack.append(entry);
    for (NavigationObserver *observer : m_observers)
        observer->didPush(&m_stack.last(), previous ? &*previous : nullptr);
    Q_EMIT pushRequested(entry.page, entry.screenProperties());
    changed(&m_stack.last(), previous ? &*previous : nullptr, false);
}

bool Router::offNamed(const QString &path, const QVariant &arguments)
{
    if (m_stack.isEmpty())
        return toNamed(path, arguments);
    // The new entry is prepared while the old one is still on the stack, so a failure changes
    // nothing on it.
    auto entry = prepare(path, arguments);
    if (!entry)
        return false;
    const RouteEntry old = m_stack.takeLast();
    m_stack.append(*entry);
    for (NavigationObserver *observer : m_observers)
        observer->didReplace(&m_stack.last(), &old);
    Q_EMIT replaceRequested(entry->page, entry->screenProperties());
    changed(&m_stack.last(), &old, false);
    // Closed only after the view was asked to replace the page, so the old controller's scope is
    // not released before that request.
    close(old, {});
    checkControllers();
    return true;
}

bool Router::offAllNamed(const QString &path, const QVariant &arguments)
{
    auto entry = prepare(path, arguments);
    if (!entry)
        return false;
    // The old entries move to a list that no longer changes, so the pointers handed to observers
    // stay valid throughout.
    const QList<RouteEntry> removed = std::exchange(m_stack, {});
    const RouteEntry *previous = removed.isEmpty() ? nullptr : &removed.last();
    m_stack.append(*entry);
    for (NavigationObserver *observer : m_observers)
        observer->didPush(&m_stack.last(), previous);
    // Entries are reported from the top down: for a stack of A, B, C the pairs are C with B, B
    // with A, and A with null.
    for (qsizetype i = removed.size() - 1; i >= 0; --i)
        for (NavigationObserver *observer : m_observers)
            observer->didRemove(&removed[i], i > 0 ? &removed[i - 1] : nullptr);
    Q_EMIT resetRequested(entry->page, entry->screenProperties());
    changed(&m_stack.last(), previous, false);
    for (qsizetype i = removed.size() - 1; i >= 0; --i)
        close(removed[i], {});
    checkControllers();
    return true;
}

void Router::back(const QVariant &result)
{
    // The bottom entry is never popped.
    if (m_stack.size() <= 1) {
        KIT_LOG(lcNav, QStringLiteral("⚠️ Nothing to go back to"));
        return;
    }
    // The screen on top goes, and with it each screen it uncovers whose work has ended while it
    // was covered: such a screen is never shown again.
    QList<std::pair<RouteEntry, QVariant>> popped{{m_stack.takeLast(), result}};
    // With A, B, C open and B waiting in m_leaving, going back from C pops both C and B and shows
    // A. The size check keeps the bottom entry even so.
    while (m_stack.size() > 1 && m_leaving.contains(m_stack.last().id)) {
        // The id is read first, because after takeLast() the top is a different entry.
        const int id = m_stack.last().id;
        popped.append({m_stack.takeLast(), m_leaving.take(id)});
    }
    // The view gets one popRequested for each entry, while the callback below runs once for the
    // whole step. Its previous entry is the lowest one popped: B in the case of A, B, C.
    for (qsizetype i = 0; i < popped.size(); ++i) {
        const RouteEntry *below = i + 1 < popped.size() ? &popped[i + 1].first : &m_stack.last();
        for (NavigationObserver *observer : m_observers)
            observer->didPop(&popped[i].first, below);
        Q_EMIT popRequested();
    }
    changed(&m_stack.last(), &popped.last().first, true);
    // Results are delivered only after the stack has settled, so a listener sees the screen that
    // is now on top.
    for (const auto &[entry, entryResult] : std::as_const(popped))
        close(entry, entryResult);
    checkControllers();
}

// Ends a particular screen, even one that is covered. The top screen goes back at once; a covered
// one has its result kept until back() uncovers it. The bottom entry, an unknown id and 0 are
// refused with false.
bool Router::backFrom(int entryId, const QVariant &result)
{
    const auto open = std::find_if(m_stack.cbegin(), m_stack.cend(), [entryId](const RouteEntry &entry) { return entry.id == entryId; });
    if (entryId == 0 || open == m_stack.cend() || open == m_stack.cbegin())
        return false;
    if (open->id == m_stack.last().id) {
        back(result);
        return true;
    }
    KIT_LOG(lcNav, QStringLiteral("⏳ %1 goes back once it is uncovered").arg(open->name.isEmpty() ? open->page.toString() : open->name));
    // A second call for the same covered entry replaces the result kept earlier.
    m_leaving.insert(entryId, result);
    return true;
}

bool Router::backTo(const QString &name)
{
    // The search runs from the top, so of several entries with this name the nearest is chosen. If
    // it is already on top, nothing is popped and the answer is still true.
    qsizetype target = m_stack.size() - 1;
    while (target >= 0 && m_stack[target].name != name)
        --target;
    if (target < 0)
        return false;
    // One back() can take several entries, so the loop compares sizes instead of counting calls.
    while (m_stack.size() > target + 1)
        back();
    return true;
}

// Logs controllers missing from the top screen and changes nothing in navigation. Entries pushed
// without a route name are skipped, having no definition to compare with.
void Router::checkControllers()
{
    if (m_stack.isEmpty() || m_stack.last().name.isEmpty())
        return;
    const RouteEntry &top = m_stack.last();
    const RouteDefinition *route = nullptr;
    for (const RouteDefinition &definition : m_routes)
        if (definition.name == top.name)
            route = &definition;
    if (!route || !route->controller)
        return;
    const auto report = [&](const QString &what) {
        // The key joins entry id and subject, so a gap is logged once per entry however often this
        // check runs.
        if (m_reportedMissing.contains(QString::number(top.id) + QLatin1Char(':') + what))
            return;
        m_reportedMissing.insert(QString::number(top.id) + QLatin1Char(':') + what);
        KIT_LOG(lcNav, QStringLiteral("❌ Route %1: %2 has no controller").arg(top.name, what));
    };
    if (!top.controller) {
        report(QString::fromLatin1(route->controller.typeName));
        return;
    }
    const QMetaObject *meta = top.controller->metaObject();
    // Starting at QObject's own property count skips the inherited objectName. Only constant
    // object pointers are checked: a constant property is not expected to change, so a null there
    // stays null, while other pointers may be filled later.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isConstant() || !(property.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        if (!property.read(top.controller).value<QObject *>())
            report(QString::fromLatin1(meta->className()) + QLatin1Char('.') + QString::fromLatin1(property.name()));
    }
}

// Handles the platform's back action and returns whether it was consumed. A route's own handler
// comes first, even on the bottom screen; otherwise false means that there is no screen to go back
// to.
bool Router::systemBack()
{
    if (m_stack.isEmpty())
        return false;
    const QString &name = m_stack.last().name;
    for (const RouteDefinition &route : std::as_const(m_routes)) {
        if (route.name == name && route.onSystemBack) {
            route.onSystemBack();
            // Leaves at once, because the handler may have changed the stack that `name` refers
            // into.
            return true;
        }
    }
    if (m_stack.size() <= 1)
        return false;
    back();
    return true;
}

void Router::close(const RouteEntry &entry, const QVariant &result)
{
    // An entry can be replaced or reset away while still waiting to be uncovered; its kept result
    // must go with it.
    m_leaving.remove(entry.id);
    m_container.releaseScope(entry.scopeTag());
    Q_EMIT entryClosed(entry.id, result);
    // The screen asked its window to delete it before this (popRequested and the like), from
    // this same call: deleted later from here too, the controller goes after it.
    if (const QPointer<QObject> owned = m_owned.take(entry.id))
        owned->deleteLater();
}

void Router::changed(const RouteEntry *current, const RouteEntry *previous, bool isBack)
{
    // The callback runs before currentChanged, so whatever it updates is ready when bindings on
    // the current route are read again.
    if (m_callback)
        m_callback(current, previous, isBack);
    Q_EMIT currentChanged();
}

namespace {
// Hands the result entry `id` closes with to `answer`, for as long as `watch` lives. The
// screen usually goes back from its own handler (a button's onClicked): the coroutine that
// waits for it goes on after that handler has returned.
void answerOnClose(Router *router, int id, QueuedAnswer<QVariant> &answer, QObject &watch)
{
    // `watch` is the connection's context: once it is destroyed, the lambda can no longer run with
    // a dangling reference to `answer`.
    QObject::connect(router, &Router::entryClosed, &watch, [id, &answer](int closedId, const QVariant &result) {
        if (closedId == id)
            answer.give(result);
    });
}
} // namespace

// The parameters are taken by value because the coroutine may outlive the caller's own variables
// while it is suspended.
QCoro::Task<QVariant> Router::toNamedForResult(QString path, QVariant arguments)
{
    // Listening from before the push: a screen may go back while it is still being pushed.
    QueuedAnswer<QVariant> answer;
    // Declared after `answer` and so destroyed before it, which ends the connection while the
    // answer still exists.
    QObject watch;
    // m_nextId is the id the coming entry will take, so it must be read before the push.
    answerOnClose(this, m_nextId, answer, watch);
    // A failed push closes no entry, so waiting would never end; the caller gets an empty result
    // instead.
    if (!toNamed(path, arguments))
        co_return QVariant();
    co_return co_await answer;
}

QCoro::Task<QVariant> Router::pushForResult(QUrl page, QObject *controller, QVariant arguments)
{
    QueuedAnswer<QVariant> answer;
    QObject watch;
    answerOnClose(this, m_nextId, answer, watch);
    push(page, controller, arguments);
    co_return co_await answer;
}

QCoro::Task<QVariant> Router::pushOwnedForResult(QUrl page, std::unique_ptr<QObject> controller, QVariant arguments)
{
    QueuedAnswer<QVariant> answer;
    QObject watch;
    const int id = m_nextId;
    answerOnClose(this, id, answer, watch);
    QObject *screenController = controller.get();
    // Ownership passes to m_owned before the push, so that close() finds the controller even if
    // the screen goes back while being pushed.
    m_owned.insert(id, controller.release());
    push(page, screenController, arguments);
    co_return co_await answer;
}

// Empty for a page pushed without a route as well as for an empty stack.
QString Router::currentRoute() const { return m_stack.isEmpty() ? QString() : m_stack.last().name; }

QVariant Router::currentArguments() const
{
    // While bindings and controller factories run, the new entry is not on the stack yet, and its
    // top would give the previous screen's arguments.
    if (m_opening)
        return m_opening->arguments;
    return m_stack.isEmpty() ? QVariant() : m_stack.last().arguments;
}

QVariantMap Router::currentParameters() const
{
    if (m_opening)
        return m_opening->parameters;
    return m_stack.isEmpty() ? QVariantMap() : m_stack.last().parameters;
}

} // namespace kit
