#pragma once
// Named routes with bindings. The router owns the navigation stack; the root QML StackView
// follows its signals. Each entry's bindings run, in order, before its screen is shown, and
// what they register is released when the entry leaves the stack.
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace kit {

// Navigation: routes opened, refused and left.
Q_DECLARE_LOGGING_CATEGORY(lcNav)

class Container;

using BindingFn = std::function<void()>;

struct RouteDefinition {
    RouteDefinition() = default;
    RouteDefinition(QString name, QUrl page, QList<BindingFn> bindings = {}, QString transition = {}, BindingFn onBuild = {})
        : name(std::move(name)), page(std::move(page)), bindings(std::move(bindings)), transition(std::move(transition)),
          onBuild(std::move(onBuild))
    {
    }

    QString name;            // "/pos/sales/:id/receipt"
    QUrl page;               // the QML screen
    QList<BindingFn> bindings;
    QString transition;      // informative: every change is immediate
    // Runs each time the screen is built: after the bindings, inside the route's scope, so
    // whatever it registers is released with the route like the bindings' registrations.
    BindingFn onBuild;
};

struct RouteEntry {
    int id = 0;
    QString name;            // the route's pattern, as in the table
    QString path;            // the path navigated to, parameters filled in
    QVariant arguments;
    QVariantMap parameters;  // ":name" segments and query items
    QUrl page;
    QString scopeTag() const { return QStringLiteral("route#%1:%2").arg(id).arg(name); }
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

    // Pushes the route and completes with the result its screen goes back with (an invalid
    // QVariant when it is removed another way, or when the name is unknown).
    QCoro::Task<QVariant> toNamedForResult(QString path, QVariant arguments = {});

    QString currentRoute() const;
    int depth() const { return int(m_stack.size()); }
    const RouteEntry *current() const { return m_stack.isEmpty() ? nullptr : &m_stack.last(); }
    const QList<RouteEntry> &stack() const { return m_stack; }

    // What the screen on top was opened with; views read these when they are created.
    Q_INVOKABLE QVariant currentArguments() const;
    Q_INVOKABLE QVariantMap currentParameters() const;

    // Finds the table entry for a path: "/pos/sales/7/receipt?x=1" matches "/pos/sales/:id/receipt".
    std::optional<std::pair<const RouteDefinition *, QVariantMap>> match(const QString &path) const;

Q_SIGNALS:
    void pushRequested(const QUrl &page);
    void replaceRequested(const QUrl &page);
    void resetRequested(const QUrl &page);
    void popRequested();
    void currentChanged();
    void entryClosed(int entryId, const QVariant &result);
    void unknownRoute(const QString &path);

private:
    std::optional<RouteEntry> prepare(const QString &path, const QVariant &arguments);
    void close(const RouteEntry &entry, const QVariant &result);
    void changed(const RouteEntry *current, const RouteEntry *previous, bool isBack);

    Container &m_container;
    QList<RouteDefinition> m_routes;
    QList<RouteEntry> m_stack;
    QList<NavigationObserver *> m_observers;
    std::function<void(const RouteEntry *, const RouteEntry *, bool)> m_callback;
    int m_nextId = 1;
};

} // namespace kit
