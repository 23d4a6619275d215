/*
 * Writes a sign-in to the preferences and the key-value store, derives from those keys the owner
 * string that changes are filed under, and clears the session at sign-out. recordSignIn stores the
 * keys first and adopts earlier changes last, because the owner is read back from the stores. Both
 * sign-outs take the same path: raise the shared signing-out flag, clear the session, navigate to
 * the login page, lower the flag. The two clearing functions are static, so they also work without
 * the flag or the navigation.
 */
#include "app/core/services/session_service.h"

#include "app/core/class/change_record.h"
#include "app/core/config/app_config.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/printing/models/printer_registry_keys.h"
#include "app/core/services/biometric_service.h"
#include "app/core/services/my_services.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/log.h"
#include "kit/preferences_store.h"

#include <QCryptographicHash>
#include <QPointer>
#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(lcSession, "qalvorin.session")

// The staff member's user id among the preferences.
const QString kEmployeeIdKey = QStringLiteral("employee_id");
// The signed-in staff member's business.
const QString kBusinessIdKey = QStringLiteral("business_id");

// Whoever holds the signed-in user forgets it and its profile keys.
void announceUserCleared()
{
    // The clearing functions are static and have no object to emit from, so the signal goes out
    // from the instance in the container. With none registered, nobody is told and the clearing
    // goes on.
    if (auto *session = kit::Container::instance().find<SessionService>())
        Q_EMIT session->userCleared();
}

// The entries a staff sign-out carries over, in order: the printer registry, the POS location
// and the register-open flag. Each is written back under the type it was stored with.
const QStringList &keptKeys()
{
    // Built at the first call and not during static initialisation, so the list does not depend on
    // when the printer key constants are set up.
    static const QStringList keys{
        PrinterRegistryKeys::savedPrinters,
        PrinterRegistryKeys::cashierPrinterId,
        PrinterRegistryKeys::kitchenDefaultPrinterId,
        PrinterRegistryKeys::brandPrinterMap,
        QStringLiteral("location_id"),
        QStringLiteral("is_pos_register_open"),
    };
    return keys;
}

} // namespace

// The token key keeps its default, "token". An id or business left out is not neutral:
// recordSignIn then removes the stored one.
SignIn SignIn::employee(QString token, QString username, std::optional<qint64> userId, std::optional<qint64> businessId)
{
    SignIn signIn;
    signIn.token = std::move(token);
    signIn.userType = QStringLiteral("employee");
    signIn.employeeName = std::move(username);
    signIn.employeeId = userId;
    signIn.businessId = businessId;
    return signIn;
}

// Carries no business, so recordSignIn removes a stored `business_id`.
SignIn SignIn::customer(QString token, qint64 userId)
{
    SignIn signIn;
    signIn.token = std::move(token);
    signIn.userType = QStringLiteral("customer");
    signIn.customerId = userId;
    return signIn;
}

// Only the preferences key differs: recordSignIn still puts the key-value copy of this token under
// "token".
SignIn SignIn::passwordGrant(QString accessToken)
{
    SignIn signIn;
    signIn.token = std::move(accessToken);
    signIn.tokenKey = QStringLiteral("access_token");
    return signIn;
}

bool SessionService::recordSignIn(const SignIn &signIn)
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    if (!prefs)
        return false;
    // Every preferences key has to be written before adoptChanges runs below, since that call
    // works out the owner from what is stored by then.
    prefs->setString(signIn.tokenKey, signIn.token);
    if (!signIn.userType.isEmpty())
        prefs->setString(QStringLiteral("user_type"), signIn.userType);
    if (signIn.employeeName)
        prefs->setString(QStringLiteral("last_employee_username"), *signIn.employeeName);
    if (signIn.customerId)
        prefs->setInt(QStringLiteral("user_id"), *signIn.customerId);
    // A staff sign-in names the user anew: an id left by an earlier one never stands for it.
    if (signIn.employeeId)
        prefs->setInt(kEmployeeIdKey, *signIn.employeeId);
    else if (signIn.employeeName)
        prefs->remove(kEmployeeIdKey);
    // Written or removed at each sign-in, so the business of an earlier user never ends up in the
    // owner string of this one.
    if (signIn.businessId)
        prefs->setInt(kBusinessIdKey, *signIn.businessId);
    else
        prefs->remove(kBusinessIdKey);
    // The key-value store's copy, which savings goals and attachments read first.
    keyValueStore().write(QStringLiteral("token"), kit::toStd(signIn.token));
    // The user's changes in doubt sent while the stores knew less of them are theirs as now.
    adoptChanges();
    return true;
}

// None stands for two cases: the preferences store is not open, or it holds no `employee_id`.
std::optional<qint64> SessionService::signedInEmployeeId()
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    return prefs ? prefs->getInt(kEmployeeIdKey) : std::nullopt;
}

namespace {

// How the stores name the user signed in: the owner's last part, by the most they know (their
// id, else the name signed in with, else the sign-in's token), or by their name alone
// (`byName`: none when they hold no name). None when nobody is signed in.
std::optional<QString> ownerOf(kit::PreferencesStore &prefs, bool byName)
{
    // A token is what makes somebody count as signed in. An empty one counts as missing, and
    // `access_token` is the second place to look because passwordGrant stores its token there.
    std::optional<QString> token = prefs.getString(QStringLiteral("token"));
    if (!token || token->isEmpty())
        token = prefs.getString(QStringLiteral("access_token"));
    if (!token || token->isEmpty())
        return std::nullopt;
    const std::optional<QString> name = prefs.getString(QStringLiteral("last_employee_username"));
    const bool named = name && !name->isEmpty();
    QString who;
    // The order of the branches is the order of certainty. With id 7 and name "till1" stored, the
    // normal form gives "user 7" and the by-name form "name till1"; without the id both give "name
    // till1".
    if (byName) {
        if (!named)
            return std::nullopt;
        who = QStringLiteral("name ") + *name;
    } else if (const std::optional<qint64> employee = prefs.getInt(kEmployeeIdKey)) {
        // The word in front keeps the kinds apart: staff id 7 becomes "user 7" and customer id 7
        // "customer 7", which would otherwise be the same owner.
        who = QStringLiteral("user ") + QString::number(*employee);
    } else if (const std::optional<qint64> customer = prefs.getInt(QStringLiteral("user_id"))) {
        who = QStringLiteral("customer ") + QString::number(*customer);
    } else if (named) {
        who = QStringLiteral("name ") + *name;
    } else {
        // The hash keeps the token itself out of the owner string. The same token gives the same
        // owner again, while a new sign-in with another token counts as somebody else.
        who = QStringLiteral("sign-in ") + QString::fromLatin1(QCryptographicHash::hash(token->toUtf8(), QCryptographicHash::Sha256).toHex());
    }
    // An unknown business leaves its place empty but keeps the separator, so the parts stay in
    // position: "server|12|employee|user 7" with business 12, "server||employee|user 7" without.
    const std::optional<qint64> business = prefs.getInt(kBusinessIdKey);
    return AppConfig::serverBase() + QLatin1Char('|') + (business ? QString::number(*business) : QString()) + QLatin1Char('|')
        + prefs.string(QStringLiteral("user_type")) + QLatin1Char('|') + who;
}

} // namespace

QString SessionService::signedInOwner()
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    return prefs ? ownerOf(*prefs, false).value_or(QString()) : QString();
}

QStringList SessionService::formerOwners()
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    if (!prefs)
        return {};
    // At most one former owner comes out. With id 7 and name "till1" stored, the by-name owner
    // differs from the current one and is returned; with the name alone the two are equal and the
    // list is empty, so nobody is named as their own predecessor.
    const std::optional<QString> byName = ownerOf(*prefs, true);
    return byName && *byName != signedInOwner() ? QStringList{*byName} : QStringList();
}

// Both arguments are read from the stores at the moment of the call, so it belongs after the keys
// are written.
void SessionService::adoptChanges() { ChangeRecord::instance().adopt(signedInOwner(), formerOwners()); }

void SessionService::rememberEmployeeId(qint64 id)
{
    if (kit::PreferencesStore *prefs = MyServices::preferences()) {
        // The id goes in first: from then on signedInOwner ends in "user <id>", and the by-name
        // owner used until now turns up in formerOwners for adoptChanges to pass on.
        prefs->setInt(kEmployeeIdKey, id);
        adoptChanges();
    }
}

// The returned task is dropped on purpose: a QCoro task starts running when called and goes on
// without being awaited.
void SessionService::signOutStaff() { signOutStaffAsync(); }

void SessionService::signOutCustomer() { signOutCustomerAsync(); }

// One flag serves both kinds of sign-out, so a running staff sign-out also turns away a customer
// one. Each call that returns true needs a matching end(), or later sign-outs are ignored.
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
        KIT_LOG(lcSession, QStringLiteral("DEBUG: Logout already running; ignored."));
        co_return;
    }
    // clearStaffSession can suspend, and this object may be destroyed meanwhile. The clearing is
    // static and the navigation needs no member, so both still happen; only end() touches the
    // object and is guarded.
    QPointer<SessionService> self(this);
    co_await clearStaffSession();
    KIT_LOG(lcSession, QStringLiteral("DEBUG: Logout done. Session cleared, printers preserved."));
    nav::offAllNamed(QStringLiteral("/customer-login"));
    // The flag falls after the navigation, so a second request made in between is still ignored.
    if (self)
        end();
}

// Same order and same guard as signOutStaffAsync, around the customer's clearing.
QCoro::Task<void> SessionService::signOutCustomerAsync()
{
    if (!begin()) {
        KIT_LOG(lcSession, QStringLiteral("DEBUG: Logout already running; ignored."));
        co_return;
    }
    QPointer<SessionService> self(this);
    co_await clearCustomerSession();
    KIT_LOG(lcSession, QStringLiteral("DEBUG: All storage cleared for customer."));
    nav::offAllNamed(QStringLiteral("/customer-login"));
    if (self)
        end();
}

QCoro::Task<void> SessionService::clearStaffSession()
{
    // Listeners are told before the stores are touched, so the old keys are still there while they
    // react.
    announceUserCleared();
    try {
        kit::PreferencesStore *prefs = MyServices::preferences();
        // Thrown to reach the handler below, after which the key-value token is still removed.
        if (!prefs)
            throw std::runtime_error("MyServices is not registered");

        // Type, name and fingerprint setting are collected before the clearing, which takes the
        // first two away. For a user who is not staff the name stays unset, and the restoring at
        // the end is skipped.
        const std::optional<QString> userType = prefs->getString(QStringLiteral("user_type"));
        std::optional<QString> username;
        bool biometric = false;
        if (userType == QStringLiteral("employee")) {
            username = prefs->getString(QStringLiteral("last_employee_username"));
            auto *service = kit::Container::instance().find<BiometricService>();
            if (username && service) {
                biometric = co_await service->isBiometricEnabled(*username);
                KIT_LOG(lcSession, QStringLiteral("DEBUG: Biometric enabled: ") + (biometric ? QStringLiteral("true") : QStringLiteral("false"))
                                      + QStringLiteral(" for user: ") + *username);
            }
        }

        // Snapshot, clear, restore.
        QList<QPair<QString, kit::Json>> snapshot;
        // Nothing suspends between this loop and the end of the restore, so no other code on the
        // event loop can see or change the half-filled store.
        for (const QString &key : keptKeys())
            snapshot.append({key, prefs->value(key)});
        // A failed clear skips the restore and goes to the handler below.
        if (!prefs->clear())
            throw std::runtime_error("the preferences store could not be cleared");
        for (qsizetype i = 0; i < snapshot.size(); ++i) {
            const QString &key = snapshot[i].first;
            const kit::Json &value = snapshot[i].second;
            // The stored type picks the setter: a `location_id` of 3 returns as an integer, "3" as
            // a string. A null value or any other type matches no branch and is not restored.
            if (value.is_string()) {
                const QString text = kit::fromStd(value.get<std::string>());
                // Blank text counts as no value and is left out; other text goes back untrimmed.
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

        // The name has to return along with the fingerprint flag, since the flag is kept per user
        // name.
        if (username && biometric) {
            prefs->setString(QStringLiteral("last_employee_username"), *username);
            if (auto *service = kit::Container::instance().find<BiometricService>()) {
                if (co_await service->enableBiometric(*username))
                    KIT_LOG(lcSession, QStringLiteral("DEBUG: Preserved biometric settings for: ") + *username);
                else
                    KIT_LOG(lcSession, QStringLiteral("DEBUG: Error re-enabling biometric: the flag could not be written"));
            }
        }
    } catch (const std::exception &e) {
        // The error stops here, so signOutStaffAsync still goes on to the login page.
        KIT_LOG(lcSession, QStringLiteral("DEBUG: Logout error: ") + QString::fromUtf8(e.what()));
    }
    // The token copy of the key-value store goes with the session.
    keyValueStore().remove(QStringLiteral("token"));
}

QCoro::Task<void> SessionService::clearCustomerSession()
{
    announceUserCleared();
    // Removes keys by name where the staff sign-out clears everything, so entries outside this
    // list, such as the printers, need no snapshot.
    if (kit::PreferencesStore *prefs = MyServices::preferences()) {
        for (const char *key : {"token", "access_token", "refresh_token", "token_type", "expires_in", "step", "login_identifier",
                                "user_type", "user", "user_id", "employee_id"})
            prefs->remove(QString::fromLatin1(key));
    }
    keyValueStore().remove(QStringLiteral("token"));
    // Makes the function a coroutine; with nothing awaited, the work is done by the time the call
    // returns.
    co_return;
}
