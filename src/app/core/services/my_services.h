#pragma once
#include <QObject>
#include <memory>
#include <qcoro/qcorotask.h>

namespace kit {
class PreferencesStore;
class SecureStore;
class KeyValueStore;
}

// The long-lived holder of the preferences store, registered first at start-up; the
// program reaches the preferences store only through it.
class MyServices : public QObject
{
    Q_OBJECT
public:
    MyServices();
    ~MyServices() override;

    // Opens the stores (preferences and the secure store behind it) and returns the service.
    static QCoro::Task<std::unique_ptr<MyServices>> init();

    kit::PreferencesStore &sharedPreferences() { return *m_preferences; }
    kit::SecureStore &secureStore() { return *m_secure; }

    // The one found in the container (nullptr before start-up registered it).
    static MyServices *find();
    // Shortcut for find()->sharedPreferences(); nullptr when not registered.
    static kit::PreferencesStore *preferences();

private:
    kit::SecureStore *m_secure = nullptr;
    std::unique_ptr<kit::PreferencesStore> m_preferences;
};

// The JSON-file key-value store, opened once at start-up (language, dark mode, currency,
// reminders, token).
kit::KeyValueStore &keyValueStore();
// Opens the secure store (waiting for the keyring when there is one) and the key-value
// store over it; a second call reopens both (tests point them at a new directory).
QCoro::Task<kit::KeyValueStore *> openKeyValueStore();
// The one secure store of the process, shared by both stores and the biometric service.
// Before start-up has opened the stores (a piece tried on its own), both accessors open
// them over the owner-only file.
kit::SecureStore &secureStore();
