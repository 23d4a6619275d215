#pragma once
// Signing out. The staff drawer and the point-of-sale menu call signOutStaff, the customer
// drawer signOutCustomer; both end on "/customer-login". A sign-out asked for while one runs
// is ignored.
#include <QObject>
#include <qcoro/qcorotask.h>

class SessionService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)
public:
    bool signingOut() const { return m_signingOut; }

    // Fire-and-forget forms for the views.
    Q_INVOKABLE void signOutStaff();
    Q_INVOKABLE void signOutCustomer();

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

private:
    bool begin();
    void end();
    bool m_signingOut = false;
};
