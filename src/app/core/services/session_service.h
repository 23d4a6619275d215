#pragma once
// The signed-in state: recording a sign-in, and signing out. The staff drawer and the
// point-of-sale menu call signOutStaff, the customer drawer signOutCustomer; both end on
// "/customer-login". A sign-out asked for while one runs is ignored.
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

// What a successful sign-in leaves in the stores.
struct SignIn {
    QString token;
    QString tokenKey = QStringLiteral("token"); // the preferences key that holds the token
    QString userType;                           // `user_type`; nothing written when empty
    std::optional<QString> employeeName;        // `last_employee_username`
    std::optional<qint64> customerId;           // `user_id`
    std::optional<qint64> employeeId;           // `employee_id`: the staff member's user id
    std::optional<qint64> businessId;           // `business_id`: the staff member's business

    // A staff member, by password or fingerprint: the user name as typed or as saved, and the
    // user's id when the server's reply names the user.
    static SignIn employee(QString token, QString username, std::optional<qint64> userId = std::nullopt,
                           std::optional<qint64> businessId = std::nullopt);
    static SignIn customer(QString token, qint64 userId);
    // The phone and password sign-in: its token is the `access_token`, with no user type.
    static SignIn passwordGrant(QString accessToken);
};

class SessionService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)
public:
    bool signingOut() const { return m_signingOut; }

    // Fire-and-forget forms for the views.
    Q_INVOKABLE void signOutStaff();
    Q_INVOKABLE void signOutCustomer();

    // Writes the sign-in keys to the preferences store and the token copy of the key-value
    // store, which every later request and screen read. False when the preferences store is
    // not open (nothing is written then). A sign-in that names the user's id or business adopts
    // the user's changes in doubt sent while the stores knew less of them (see adoptChanges).
    static bool recordSignIn(const SignIn &signIn);
    // The user id of the staff member signed in; none when the sign-in did not name the user.
    static std::optional<qint64> signedInEmployeeId();
    // Whom a change made now belongs to: "server|business|user", the server, the business
    // (empty when the stores do not know it) and the user signed in (their type and their id,
    // else the name signed in with; a sign-in that names nobody, by its token). Empty when
    // nobody is signed in.
    static QString signedInOwner();
    // The owners the stores gave the user signed in before they knew their id: by the name
    // signed in with. Empty when the stores know the user by nothing else than before.
    static QStringList formerOwners();
    // The changes in doubt of the user signed in, made while the stores knew less of them (no
    // business, or their name alone), are theirs under the owner known now (ChangeRecord::adopt).
    static void adoptChanges();
    // The staff member's user id, learned from the server for a sign-in that did not name them
    // (their changes in doubt made meanwhile go with it).
    static void rememberEmployeeId(qint64 id);

    QCoro::Task<void> signOutStaffAsync();
    QCoro::Task<void> signOutCustomerAsync();

    // Clears the preferences store but keeps what belongs to the device (printers, POS
    // location, register-open flag) and the last employee's fingerprint sign-in; drops the
    // token copy of the key-value store. Also used for a broken stored sign-in.
    static QCoro::Task<void> clearStaffSession();
    // Removes the customer's sign-in keys and the token copy of the key-value store.
    static QCoro::Task<void> clearCustomerSession();

Q_SIGNALS:
    void signingOutChanged();
    // A sign-out is clearing the session: whoever holds the signed-in user (the drawers'
    // controller) forgets it.
    void userCleared();

private:
    bool begin();
    void end();
    bool m_signingOut = false;
};
