#include "app/routes/changes_in_doubt.h"

#include "app/core/class/change_record.h"
#include "app/core/services/session_service.h"
#include "kit/router.h"

#include <QHash>
#include <QSet>
#include <QVariantMap>

namespace {

// The screens a user reaches before being signed in (or while signing in).
bool signingIn(const QString &route)
{
    static const QSet<QString> screens{
        QStringLiteral("/splash"), QStringLiteral("/login_view"), QStringLiteral("/signup_view"),
        QStringLiteral("/reset_password_view"), QStringLiteral("/verification_code_view"),
        QStringLiteral("/verification_code_signup_view"), QStringLiteral("/new_password_view"),
        QStringLiteral("/webview"), QStringLiteral("/employee-login"), QStringLiteral("/customer-login"),
        QStringLiteral("/customer-verify-otp"), QStringLiteral("/biometric_auth_view"),
    };
    return route.isEmpty() || screens.contains(route);
}

// A screen that passes on by itself (the till's gate opens the cashier's screen, or the
// register's opening): the notice goes on with it to the screen it leads to.
bool passesOn(const QString &route) { return route == QLatin1String("/pos"); }

} // namespace

ChangesInDoubt::ChangesInDoubt(kit::Router *router, QObject *parent) : QObject(parent), m_router(router)
{
    if (router)
        connect(router, &kit::Router::currentChanged, this, &ChangesInDoubt::routeShown);
    connect(&ChangeRecord::instance(), &ChangeRecord::changed, this, &ChangesInDoubt::refresh);
    connect(&ChangeRecord::instance(), &ChangeRecord::notWritten, this, [this] {
        // A record that cannot be read is what held the change back: told as it is.
        if (!tellTrouble())
            m_notSent = true;
        Q_EMIT changed();
    });
}

QString ChangesInDoubt::screenOf(const QString &guard)
{
    static const QHash<QString, QString> screens{
        {QStringLiteral("transfers"), QStringLiteral("/transfers")},
        {QStringLiteral("chartOfAccounts"), QStringLiteral("/chart-of-accounts")},
        {QStringLiteral("budget"), QStringLiteral("/budget")},
        {QStringLiteral("profile"), QStringLiteral("/profile_view")},
        {QStringLiteral("attachments"), QStringLiteral("/attachments")},
        {QStringLiteral("financialGoals"), QStringLiteral("/financial-goals")},
        {QStringLiteral("transactionMaps"), QStringLiteral("/show_transactions_view")},
        {QStringLiteral("bookkeepingTransactions"), QStringLiteral("/add_transaction_view")},
        {QStringLiteral("salesInvoices"), QStringLiteral("/AddInvoiceView")},
        {QStringLiteral("journalEntries"), QStringLiteral("/journal-entry-form")},
        {QStringLiteral("personalContacts"), QStringLiteral("/personal-ledger")},
        {QStringLiteral("personalTransactions"), QStringLiteral("/personal-ledger")},
        {QStringLiteral("posSales"), QStringLiteral("/pos")},
        {QStringLiteral("cashRegister"), QStringLiteral("/pos")},
        {QStringLiteral("productSaves"), QStringLiteral("/pos-product-form")},
        {QStringLiteral("posExpenses"), QStringLiteral("/pos/expenses")},
        {QStringLiteral("posCustomers"), QStringLiteral("/pos/customers")},
        {QStringLiteral("posDiscounts"), QStringLiteral("/pos/discounts")},
        {QStringLiteral("posReturns"), QStringLiteral("/pos/returns-list")},
        {QStringLiteral("earlierSalePayments"), QStringLiteral("/pos/sales")},
        {QStringLiteral("saleDeletions"), QStringLiteral("/pos/sales")},
        {QStringLiteral("printerAdds"), QStringLiteral("/pos/printers")},
    };
    return screens.value(guard);
}

namespace {

// What the screen of a change is opened with: the product form opens on the product whose edit
// is in doubt ("product/update/<id>").
QVariant argumentsOf(const RecordedChange &change)
{
    static const QString edit = QStringLiteral("product/update/");
    if (change.guard == QLatin1String("productSaves") && change.area.startsWith(edit)) {
        bool ok = false;
        const qlonglong id = change.area.mid(edit.size()).toLongLong(&ok);
        if (ok)
            return QVariantMap{{QStringLiteral("product_id"), id}};
    }
    return {};
}

} // namespace

void ChangesInDoubt::routeShown()
{
    if (!m_router)
        return;
    const QString owner = SessionService::signedInOwner();
    if (owner.isEmpty() || signingIn(m_router->currentRoute())) {
        // Signed out, or signing in: the next sign-in is told anew.
        m_toldTo.clear();
        dismiss();
        return;
    }
    if (owner == m_toldTo) {
        if (passesOn(m_toldOn)) {
            m_toldOn = m_router->currentRoute();
            return;
        }
        // The notice belongs to the first screen: the user went on without it.
        if (m_router->currentRoute() != m_toldOn)
            dismiss();
        return;
    }
    m_toldTo = owner;
    m_toldOn = m_router->currentRoute();
    ChangeRecord &record = ChangeRecord::instance();
    tellTrouble();
    m_changes.clear();
    for (const RecordedChange &change : record.of(owner))
        if (!change.sending)
            m_changes << QVariantMap{{QStringLiteral("label"), change.shown()}, {QStringLiteral("screen"), screenOf(change.guard)},
                                 {QStringLiteral("guard"), change.guard}, {QStringLiteral("area"), change.area},
                                 {QStringLiteral("arguments"), argumentsOf(change)}};
    Q_EMIT changed();
}

bool ChangesInDoubt::tellTrouble()
{
    const ChangeRecord::Trouble trouble = ChangeRecord::instance().trouble();
    m_trouble = trouble.key;
    m_troubleWhere = {{QStringLiteral("path"), trouble.path}, {QStringLiteral("aside"), trouble.aside}};
    return !m_trouble.isEmpty();
}

void ChangesInDoubt::refresh()
{
    // An entry settled meanwhile (on its screen, or its outcome heard) leaves the list.
    if (m_changes.isEmpty())
        return;
    const QString owner = SessionService::signedInOwner();
    QVariantList still;
    for (const QVariant &entry : std::as_const(m_changes)) {
        const QVariantMap change = entry.toMap();
        if (ChangeRecord::instance().find(owner, change.value(QStringLiteral("guard")).toString(), change.value(QStringLiteral("area")).toString()))
            still << entry;
    }
    if (still.size() == m_changes.size())
        return;
    m_changes = still;
    Q_EMIT changed();
}

void ChangesInDoubt::open(int index)
{
    if (index < 0 || index >= m_changes.size())
        return;
    const QVariantMap entry = m_changes.at(index).toMap();
    const QString screen = entry.value(QStringLiteral("screen")).toString();
    dismiss();
    if (m_router && !screen.isEmpty())
        m_router->toNamed(screen, entry.value(QStringLiteral("arguments")));
}

void ChangesInDoubt::dismiss()
{
    if (m_changes.isEmpty() && m_trouble.isEmpty() && !m_notSent)
        return;
    m_changes.clear();
    m_trouble.clear();
    m_troubleWhere.clear();
    m_notSent = false;
    Q_EMIT changed();
}
