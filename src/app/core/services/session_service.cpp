#include "app/core/services/session_service.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/services/biometric_service.h"
#include "app/core/services/my_services.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/auth/controllers/custom_drawer_controller.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/log.h"
#include "kit/preferences_store.h"

#include <QPointer>
#include <stdexcept>

namespace {

const QString kChannel = QStringLiteral("Logout");

// The drawers' controller forgets the signed-in user and its profile keys.
void clearDrawerUser()
{
    kit::Container &di = kit::Container::instance();
    if (!di.isRegistered<CustomDrawerController>())
        return;
    QObject *drawer = di.find<CustomDrawerController>();
    if (drawer && drawer->metaObject()->indexOfMethod("clearUserData()") >= 0)
        QMetaObject::invokeMethod(drawer, "clearUserData");
}

// The entries a staff sign-out carries over, in order: the printer registry, the POS location
// and the register-open flag. Each is written back under the type it was stored with.
const QStringList &keptKeys()
{
    static const QStringList keys{
        PosPrinterStorage::savedPrintersKey,
        PosPrinterStorage::cashierPrinterIdKey,
        PosPrinterStorage::kitchenDefaultPrinterIdKey,
        PosPrinterStorage::brandPrinterMapKey,
        QStringLiteral("location_id"),
        QStringLiteral("is_pos_register_open"),
    };
    return keys;
}

} // namespace

void SessionService::signOutStaff() { signOutStaffAsync(); }

void SessionService::signOutCustomer() { signOutCustomerAsync(); }

bool SessionService::begin()
{
    if (m_signingOut)
        return false;
    m_signingOut = true;
    Q_EMIT signingOutChanged();
    return true;
}

void SessionService::end()
{
    m_signingOut = false;
    Q_EMIT signingOutChanged();
}

QCoro::Task<void> SessionService::signOutStaffAsync()
{
    if (!begin()) {
        kit::log(kChannel, QStringLiteral("DEBUG: Logout already running; ignored."));
        co_return;
    }
    QPointer<SessionService> self(this);
    co_await clearStaffSession();
    kit::log(kChannel, QStringLiteral("DEBUG: Logout done. Session cleared, printers preserved."));
    nav::offAllNamed(QStringLiteral("/customer-login"));
    if (self)
        end();
}

QCoro::Task<void> SessionService::signOutCustomerAsync()
{
    if (!begin()) {
        kit::log(kChannel, QStringLiteral("DEBUG: Logout already running; ignored."));
        co_return;
    }
    QPointer<SessionService> self(this);
    co_await clearCustomerSession();
    kit::log(kChannel, QStringLiteral("DEBUG: All storage cleared for customer."));
    nav::offAllNamed(QStringLiteral("/customer-login"));
    if (self)
        end();
}

QCoro::Task<void> SessionService::clearStaffSession()
{
    clearDrawerUser();
    try {
        kit::PreferencesStore *prefs = MyServices::preferences();
        if (!prefs)
            throw std::runtime_error("MyServices is not registered");

        const std::optional<QString> userType = prefs->getString(QStringLiteral("user_type"));
        std::optional<QString> username;
        bool biometric = false;
        if (userType == QStringLiteral("employee")) {
            username = prefs->getString(QStringLiteral("last_employee_username"));
            auto *service = kit::Container::instance().find<BiometricService>();
            if (username && service) {
                biometric = co_await service->isBiometricEnabled(*username);
                kit::log(kChannel, QStringLiteral("DEBUG: Biometric enabled: ") + (biometric ? QStringLiteral("true") : QStringLiteral("false"))
                                       + QStringLiteral(" for user: ") + *username);
            }
        }

        // Snapshot, clear, restore.
        QList<QPair<QString, kit::Json>> snapshot;
        for (const QString &key : keptKeys())
            snapshot.append({key, prefs->value(key)});
        if (!prefs->clear())
            throw std::runtime_error("the preferences store could not be cleared");
        for (qsizetype i = 0; i < snapshot.size(); ++i) {
            const QString &key = snapshot[i].first;
            const kit::Json &value = snapshot[i].second;
            if (value.is_string()) {
                const QString text = kit::fromStd(value.get<std::string>());
                if (!text.trimmed().isEmpty())
                    prefs->setString(key, text);
            } else if (value.is_boolean()) {
                prefs->setBool(key, value.get<bool>());
            } else if (value.is_number_integer()) {
                prefs->setInt(key, value.get<qint64>());
            } else if (value.is_number_float()) {
                prefs->setDouble(key, value.get<double>());
            }
        }

        if (username && biometric) {
            prefs->setString(QStringLiteral("last_employee_username"), *username);
            if (auto *service = kit::Container::instance().find<BiometricService>()) {
                if (co_await service->enableBiometric(*username))
                    kit::log(kChannel, QStringLiteral("DEBUG: Preserved biometric settings for: ") + *username);
                else
                    kit::log(kChannel, QStringLiteral("DEBUG: Error re-enabling biometric: the flag could not be written"));
            }
        }
    } catch (const std::exception &e) {
        kit::log(kChannel, QStringLiteral("DEBUG: Logout error: ") + QString::fromUtf8(e.what()));
    }
    // The token copy of the key-value store goes with the session.
    keyValueStore().remove(QStringLiteral("token"));
}

QCoro::Task<void> SessionService::clearCustomerSession()
{
    clearDrawerUser();
    if (kit::PreferencesStore *prefs = MyServices::preferences()) {
        for (const char *key : {"token", "access_token", "refresh_token", "token_type", "expires_in", "step", "login_identifier",
                                "user_type", "user", "user_id", "employee_id"})
            prefs->remove(QString::fromLatin1(key));
    }
    keyValueStore().remove(QStringLiteral("token"));
    co_return;
}
