#pragma once
// Named routes with bindings. The router owns the navigation stack; the root QML StackView
// follows its signals. Each entry's bindings run, in order, before its screen is shown, and
// what they register is released when the entry leaves the stack.
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <qcoro/qcorotask.h>

#include "kit/container.h"

namespace kit {

// Navigation: routes opened, refused and left.
Q_DECLARE_LOGGING_CATEGORY(lcNav)

using BindingFn = std::function<void()>;

// Finds a screen's controller in the container once the route's bindings have run.
struct ControllerLookup {
    QObject *(*find)(Container &) = nullptr;
    const char *typeName = nullptr; // the C++ class, for messages
    explicit operator bool() const { return find != nullptr; }
    bool operator==(const ControllerLookup &other) const { return find == other.find; }
};

// The controller of type T, as the container gives it; the screen declares
// `required property T controller`.
template <class T>
ControllerLookup controller()
{
    static_assert(std::is_base_of_v<QObject, T>, "a screen's controller is a QObject");
    return {[](Container &container) -> QObject * { return container.find<T>(); }, T::staticMetaObject.className()};
}

struct RouteDefinition {
    RouteDefinition() = default;
    RouteDefinition(QString name, QUrl page, QList<BindingFn> bindings = {}, QString transition = {}, BindingFn onBuild = {},
                    ControllerLookup controller = {})
        : name(std::move(name)), page(std::move(page)), bindings(std::move(bindings)), transition(std::move(transition)),
          onBuild(std::move(onBuild)), controller(controller)
    {
    }

    QString name;            // "/pos/sales/:id/receipt"
    QUrl page;               // the QML screen
    QList<BindingFn> bindings;
    QString transition;      // informative: every change is immediate
    // Runs each time the screen is built: after the bindings, inside the route's scope, so
    // whatever it registers is released with the route like the bindings' registrations.
    BindingFn onBuild;
    // The screen's controller, looked up after the bindings (and onBuild) ran and handed to
    // the screen as its required property `controller`. A route whose lookup finds nothing
    // does not open. Empty for a screen without a controller.
    ControllerLookup controller;
    // What the desktop's back action (Esc, Alt+Left, the mouse's back button) does on this
    // screen when it is not simply going back one step; empty for the plain step back.
    BindingFn onSystemBack;
};

struct RouteEntry {
    int id = 0;
    QString name;            // the route's pattern, as in the table
    QString path;            // the path navigated to, parameters filled in
    QVariant arguments;
    QVariantMap parameters;  // ":name" segments and query items
    QUrl page;
    QPointer<QObject> controller; // the screen's controller, when its route names one
    QString scopeTag() const { return QStringLiteral("route#%1:%2").arg(id).arg(name); }
    // The initial properties of the screen: {controller} when the route names one.
    QVariantMap screenProperties() const;
};

// Hears every navigation event; `other` is the neighbour route (nullptr when there is none).
class NavigationObserver
{
public:
    virtual ~NavigationObserver() = default;
    virtual void didPush(const RouteEntry *route, const RouteEntry *previous) = 0;
    virtual void didPop(const RouteEntry *route, const RouteEntry *previous) = 0;
    virtual void didReplace(const RouteEntry *newRoute, const RouteEntry *oldRoute) = 0;
    virtual void didRemove(const RouteEntry *route, const RouteEntry *previous) = 0;
};

class Router : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentRoute READ currentRoute NOTIFY currentChanged)
    Q_PROPERTY(int depth READ depth NOTIFY currentChanged)
public:
    explicit Router(Container &container, QObject *parent = nullptr);
    ~Router() override;

    void setRoutes(QList<RouteDefinition> routes);
    const QList<RouteDefinition> &routes() const { return m_routes; }
    void addObserver(NavigationObserver *observer);
    // Called after every change with (current, previous, arguments, isBack).
    void setRoutingCallback(std::function<void(const RouteEntry *, const RouteEntry *, bool)> callback);

    // Each returns false, logs and leaves the stack as it is when the name is not in the table.
    Q_INVOKABLE bool toNamed(const QString &path, const QVariant &arguments = {});
    Q_INVOKABLE bool offNamed(const QString &path, const QVariant &arguments = {});
    Q_INVOKABLE bool offAllNamed(const QString &path, const QVariant &arguments = {});
    Q_INVOKABLE void back(const QVariant &result = {});
    // Goes back to the topmost screen of the route named `name`, closing each screen above it
    // as back() does (and past it when it has left meanwhile, see backFrom). False, and nothing
    // changes, when no screen of that route is on the stack.
    Q_INVOKABLE bool backTo(const QString &name);
    // Goes back from entry `entryId` (RouteEntry::id), handing `result` to its opener: at once,
    // as back() does, when it is on top; when screens cover it, the moment they have closed and
    // it is uncovered (it is never shown again). False, and nothing changes, when the entry is
    // not open or none is below it.
    bool backFrom(int entryId, const QVariant &result = {});
    // The desktop's back action: the screen on top runs its route's own back action when it
    // has one, otherwise goes back one step when there is a screen below it. False when
    // nothing was done (the first screen of the stack stays).
    Q_INVOKABLE bool systemBack();
    // Pushes `page` without a route name or bindings, above the screen on top; the screen gets
    // `controller` as its required property (none when null) and reads `arguments` through
    // currentArguments(). back() leaves it.
    void push(const QUrl &page, QObject *controller = nullptr, const QVariant &arguments = {});
    // Pushes `page` as push() does and completes with the result it goes back with (an invalid
    // QVariant when it is removed another way).
    QCoro::Task<QVariant> pushForResult(QUrl page, QObject *controller = nullptr, QVariant arguments = {});
    // The same for a controller made for this one screen, which the router then owns: it is
    // deleted when the screen closes, after the screen itself, so that the screen's bindings
    // never read a controller that is gone (whatever the event loop the screen closes in).
    QCoro::Task<QVariant> pushOwnedForResult(QUrl page, std::unique_ptr<QObject> controller, QVariant arguments = {});

    // Pushes the route and completes with the result its screen goes back with (an invalid
    // QVariant when it is removed another way, or when the name is unknown). Like every awaited
    // answer of a view (kit::QueuedAnswer), the result is handed over from the event loop, after
    // the handler that called back() has returned.
    QCoro::Task<QVariant> toNamedForResult(QString path, QVariant arguments = {});

    QString currentRoute() const;
    int depth() const { return int(m_stack.size()); }
    const RouteEntry *current() const { return m_stack.isEmpty() ? nullptr : &m_stack.last(); }
    const QList<RouteEntry> &stack() const { return m_stack; }

    // What the screen on top was opened with; views read these when they are created. While a
    // route's bindings run and its controller is built, the route being opened.
    Q_INVOKABLE QVariant currentArguments() const;
    Q_INVOKABLE QVariantMap currentParameters() const;

    // Finds the table entry for a path: "/pos/sales/7/receipt?x=1" matches "/pos/sales/:id/receipt".
    std::optional<std::pair<const RouteDefinition *, QVariantMap>> match(const QString &path) const;

Q_SIGNALS:
    // `properties` are the screen's initial properties (RouteEntry::screenProperties).
    void pushRequested(const QUrl &page, const QVariantMap &properties);
    void replaceRequested(const QUrl &page, const QVariantMap &properties);
    void resetRequested(const QUrl &page, const QVariantMap &properties);
    void popRequested();
    void currentChanged();
    void entryClosed(int entryId, const QVariant &result);
    void unknownRoute(const QString &path);

private:
    std::optional<RouteEntry> prepare(const QString &path, const QVariant &arguments);
    void close(const RouteEntry &entry, const QVariant &result);
    void changed(const RouteEntry *current, const RouteEntry *previous, bool isBack);
    // After a change has settled (the routes it removed released): the screen on top must still
    // have its controller, and so must the views it embeds, which take theirs from the
    // controller's constant object properties. A missing one is logged once, with the route.
    void checkControllers();

    Container &m_container;
    QList<RouteDefinition> m_routes;
    QList<RouteEntry> m_stack;
    QList<NavigationObserver *> m_observers;
    std::function<void(const RouteEntry *, const RouteEntry *, bool)> m_callback;
    int m_nextId = 1;
    QHash<int, QPointer<QObject>> m_owned; // controllers of open entries, deleted when they close
    QHash<int, QVariant> m_leaving;        // covered entries that go back as they are uncovered, with their result
    const RouteEntry *m_opening = nullptr; // the entry whose bindings are running
    QSet<QString> m_reportedMissing;       // "<entry id>:<property>" already logged
};

} // namespace kit
