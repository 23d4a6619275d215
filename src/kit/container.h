#pragma once
// The dependency container: one instance per registered type.
//
// - put():     registers a built instance. A type that is registered and live keeps its
//              instance; the new one is dropped.
// - findOrPut(): the registered instance, or a default-built one registered now; builds
//              nothing when the type is registered.
// - lazyPut(): registers a factory, built at the first find(). A lazy registration counts as
//              registered, so a later put() or lazyPut() of the type is dropped. With
//              `fenix`, the factory stays after the instance is released and builds a new one
//              at the next find().
// - Registrations made while a route's bindings run carry that route's tag and are released
//   when the route is removed, unless they are kept for the life of the process. A route
//   whose bindings (or whose controller, while it is built) register, look up or ask about a
//   type another route registered shares it: the registration is released when the last
//   route that asked for it is removed, so a screen that replaces another never loses what
//   it took over from it.
#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <qcoro/qcorotask.h>

namespace kit {

// Controllers and services that want to hear when the container builds or releases them.
class Lifecycle
{
public:
    virtual ~Lifecycle() = default;
    virtual void onInit() {}
    virtual void onClose() {}
};

class Container : public QObject
{
    Q_OBJECT
public:
    explicit Container(QObject *parent = nullptr);
    ~Container() override;

    static Container &instance();

    template <class T>
    T *put(std::unique_ptr<T> object, bool permanent = false)
    {
        const auto key = std::type_index(typeid(T));
        if (claimRegistered(key, permanent))
            return find<T>();
        Entry entry = makeEntry<T>(permanent, false);
        T *raw = object.get();
        entry.instance = adopt(std::move(object));
        entry.qobject = asQObject(raw);
        insert(key, std::move(entry));
        initialise<T>(raw);
        return raw;
    }

    template <class T>
    T *findOrPut(bool permanent = false)
    {
        if (claimRegistered(std::type_index(typeid(T)), permanent))
            return find<T>();
        return put<T>(std::make_unique<T>(), permanent);
    }

    template <class T>
    void lazyPut(std::function<std::unique_ptr<T>()> factory, bool fenix = false, bool permanent = false)
    {
        const auto key = std::type_index(typeid(T));
        if (claimRegistered(key, permanent))
            return;
        Entry entry = makeEntry<T>(permanent, fenix);
        entry.factory = [factory = std::move(factory)]() -> Built {
            std::unique_ptr<T> object = factory();
            T *raw = object.get();
            return {adopt(std::move(object)), asQObject(raw)};
        };
        if constexpr (std::is_base_of_v<Lifecycle, T>)
            entry.initialise = [](void *p) { static_cast<T *>(p)->onInit(); };
        insert(key, std::move(entry));
    }

    template <class T>
    QCoro::Task<T *> putAsync(std::function<QCoro::Task<std::unique_ptr<T>>()> factory, bool permanent = false)
    {
        std::unique_ptr<T> object = co_await factory();
        co_return put<T>(std::move(object), permanent);
    }

    // The live instance, built now if only its factory is registered; nullptr when the type
    // is not registered.
    template <class T>
    T *find()
    {
        return static_cast<T *>(findRaw(std::type_index(typeid(T))));
    }

    // Asked while a route's bindings run, it also makes the registration that route's: a
    // binding that registers only what is missing shares what an earlier route registered.
    template <class T>
    bool isRegistered()
    {
        return claimRegistered(std::type_index(typeid(T)), false);
    }

    // Whether an instance exists now (a lazy registration not yet built gives false).
    template <class T>
    bool isLive() const
    {
        const auto it = m_entries.find(std::type_index(typeid(T)));
        return it != m_entries.end() && it->second.instance;
    }

    // Releases the instance and forgets the registration, permanent or not.
    template <class T>
    bool remove()
    {
        return removeKey(std::type_index(typeid(T)));
    }

    // Route scopes: registrations made between begin and end carry `tag`.
    void beginScope(const QString &tag);
    void endScope();
    QString currentScope() const { return m_scope; }
    // Releases what was registered under `tag`: fenix factories stay, the rest is forgotten.
    void releaseScope(const QString &tag);

    // Forgets everything, permanent registrations included (tests).
    void reset();

private:
    struct Built {
        std::shared_ptr<void> instance;
        QObject *qobject = nullptr;
    };
    struct Entry {
        std::shared_ptr<void> instance;
        QObject *qobject = nullptr;
        std::function<Built()> factory;
        std::function<void(void *)> initialise;
        std::function<void(void *)> close;
        bool permanent = false;
        bool fenix = false;
        QSet<QString> tags;   // the routes that registered or asked for it
        bool scoped = false;  // registered by a route's bindings
    };

    template <class T>
    Entry makeEntry(bool permanent, bool fenix)
    {
        Entry entry;
        entry.permanent = permanent;
        entry.fenix = fenix;
        if (!permanent && !m_scope.isEmpty()) {
            entry.tags.insert(m_scope);
            entry.scoped = true;
        }
        if constexpr (std::is_base_of_v<Lifecycle, T>)
            entry.close = [](void *p) { static_cast<T *>(p)->onClose(); };
        return entry;
    }

    template <class T>
    void initialise(T *object)
    {
        if constexpr (std::is_base_of_v<Lifecycle, T>)
            object->onInit();
        else
            (void)object;
    }

    template <class T>
    static std::shared_ptr<void> adopt(std::unique_ptr<T> object)
    {
        return std::shared_ptr<void>(object.release(), [](void *p) { destroy(static_cast<T *>(p)); });
    }

    template <class T>
    static void destroy(T *object)
    {
        if constexpr (std::is_base_of_v<QObject, T>)
            object->deleteLater();
        else
            delete object;
    }

    template <class T>
    static QObject *asQObject(T *object)
    {
        if constexpr (std::is_base_of_v<QObject, T>)
            return object;
        else
            return nullptr;
    }

    Entry *findEntry(std::type_index key);
    // A registration asked for again while a route's bindings run belongs to that route too.
    // True when `key` is registered (an instance or a factory).
    bool claimRegistered(std::type_index key, bool permanent);
    void insert(std::type_index key, Entry entry);
    void *findRaw(std::type_index key);
    bool removeKey(std::type_index key);
    static void release(Entry &entry);

    std::unordered_map<std::type_index, Entry> m_entries;
    QString m_scope;
};

} // namespace kit
