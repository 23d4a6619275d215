/*
 * Opens the process's secure store and the two stores built over it. The key-value store lives in
 * file-level pointers, the preferences store in MyServices. openKeyValueStore goes before init,
 * because init takes the address of the secure store that is current at that moment.
 */
#include "app/core/services/my_services.h"

#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/secure_store.h"
#include "kit/store_paths.h"

// Defaulted here because the header only forward-declares PreferencesStore, and the unique_ptr
// member needs the complete type to destroy it.
MyServices::MyServices() = default;
MyServices::~MyServices() = default;

QCoro::Task<std::unique_ptr<MyServices>> MyServices::init()
{
    auto services = std::make_unique<MyServices>();
    services->m_secure = &::secureStore();
    services->m_preferences = std::make_unique<kit::PreferencesStore>(
        kit::StorePaths::file(QStringLiteral("preferences.json")), services->m_secure);
    co_return services;
}

MyServices *MyServices::find() { return kit::Container::instance().find<MyServices>(); }

kit::PreferencesStore *MyServices::preferences()
{
    MyServices *services = find();
    return services ? &services->sharedPreferences() : nullptr;
}

namespace {
std::unique_ptr<kit::SecureStore> g_secure;
std::unique_ptr<kit::KeyValueStore> g_kv;

void openStoresOver(std::unique_ptr<kit::SecureStore> secure)
{
    // The old key-value store was built on a raw pointer to the old secure store, so it is
    // destroyed before g_secure is replaced.
    g_kv.reset();
    g_secure = std::move(secure);
    g_kv = std::make_unique<kit::KeyValueStore>(kit::StorePaths::file(QStringLiteral("storage.json")), g_secure.get());
}

} // namespace

kit::SecureStore &secureStore()
{
    if (!g_secure)
        openStoresOver(kit::SecureStore::openFile());
    return *g_secure;
}

QCoro::Task<kit::KeyValueStore *> openKeyValueStore()
{
    std::unique_ptr<kit::SecureStore> secure = co_await kit::SecureStore::open();
    openStoresOver(std::move(secure));
    co_return g_kv.get();
}

kit::KeyValueStore &keyValueStore()
{
    if (!g_kv)
        openStoresOver(kit::SecureStore::openFile());
    return *g_kv;
}
