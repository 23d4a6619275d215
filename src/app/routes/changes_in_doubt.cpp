#include "app/routes/changes_in_doubt.h"

#include "app/core/class/change_record.h"
#include "app/core/class/saves.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/session_service.h"
#include "kit/router.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVariantMap>
#include <algorithm>

namespace {

// The data folder takes no file: nothing can be kept (see ChangeRecord::trouble).
constexpr char kFolderTrouble[] = "data_folder_unwritable";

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
    return screens.contains(route);
}

// A screen that passes on by itself (the till's gate opens the cashier's screen, or the
// register's opening): the notice goes on with it to the screen it leads to.
bool passesOn(const QString &route) { return route == QLatin1String("/pos"); }

} // namespace

ChangesInDoubt::ChangesInDoubt(kit::Router *router, QObject *parent) : QObject(parent), m_router(router)
{
    if (router)
        connect(router, &kit::Router::currentChanged, this, &ChangesInDoubt::routeShown);
    if (kit::Translations *translations = MyTranslation::installed())
        connect(translations, &kit::Translations::languageChanged, this, &ChangesInDoubt::relabel);
    connect(&ChangeRecord::instance(), &ChangeRecord::changed, this, &ChangesInDoubt::refresh);
    connect(&ChangeRecord::instance(), &ChangeRecord::notWritten, this, [this] {
        // A record that cannot be read is what held the change back: told as it is.
        if (ChangeRecord::instance().readable())
            m_notSent = true;
        else
            m_troubleLasts = tellTrouble();
        Q_EMIT changed();
    });
    // Found damaged while the application runs: told as at the start, and on whatever screen
    // the user goes on to (a form that saved leaves at once) until they close it.
    connect(&ChangeRecord::instance(), &ChangeRecord::troubleFound, this, [this] {
        m_troubleLasts = tellTrouble();
        Q_EMIT changed();
    });
    // What kept changes from being taken is past: its notice goes (a damaged file kept aside
    // stays told until closed: what it held is still aside).
    connect(&ChangeRecord::instance(), &ChangeRecord::takesChangesAgain, this, [this] {
        const bool past = m_trouble == QLatin1String("change_record_is_a_folder") || m_trouble == QLatin1String("change_record_unreadable")
            || m_trouble == QLatin1String(kFolderTrouble);
        if (!m_notSent && !past)
            return;
        m_notSent = false;
        if (past) {
            m_trouble.clear();
            m_troubleWhere.clear();
            m_troubleLasts = false;
        }
        Q_EMIT changed();
    });
}

QString ChangesInDoubt::screenOf(const QString &guard)
{
    static const QHash<QString, QString> screens{
        {saves::guard::transfers, QStringLiteral("/transfers")},
        {saves::guard::accounts, QStringLiteral("/chart-of-accounts")},
        {saves::guard::budget, QStringLiteral("/budget")},
        {saves::guard::profile, QStringLiteral("/profile_view")},
        {saves::guard::attachments, QStringLiteral("/attachments")},
        {saves::guard::financialGoals, QStringLiteral("/financial-goals")},
        {saves::guard::transactionMaps, QStringLiteral("/show_transactions_view")},
        {saves::guard::newTransactions, QStringLiteral("/add_transaction_view")},
        {saves::guard::salesInvoices, QStringLiteral("/AddInvoiceView")},
        {saves::guard::journalEntries, QStringLiteral("/journal-entry-form")},
        {saves::guard::personalContacts, QStringLiteral("/personal-ledger")},
        {saves::guard::personalTransactions, QStringLiteral("/personal-ledger")},
        {saves::guard::posSales, QStringLiteral("/pos")},
        {saves::guard::cashRegister, QStringLiteral("/pos")},
        {saves::guard::productSaves, QStringLiteral("/pos-product-form")},
        {saves::guard::posExpenses, QStringLiteral("/pos/expenses")},
        {saves::guard::posCustomers, QStringLiteral("/pos/customers")},
        {saves::guard::posDiscounts, QStringLiteral("/pos/discounts")},
        {saves::guard::posReturns, QStringLiteral("/pos/returns-list")},
        {saves::guard::earlierSalePayments, QStringLiteral("/pos/sales")},
        {saves::guard::saleDeletions, QStringLiteral("/pos/sales")},
        {saves::guard::printerAdds, QStringLiteral("/pos/printers")},
    };
    return screens.value(guard);
}

namespace {

// The kind of a change, told by its guard and the area it touched (a pattern whose first group,
// when it has one, is the record's id): a translation key whose text names the kind and holds
// the change's own figures (@change; "#<id>" for a change known by its record alone, a
// deletion). Where one area holds changes of several kinds, the list its look reads tells them
// apart (`listed`: a parameter of that list and its value, "type=income"). The first row that
// matches wins; a row without a pattern is the guard's kind for any other area.
struct ChangeKind {
    QLatin1String guard;
    const char *area;
    const char *key;
    const char *listed = "";
};

const ChangeKind kKinds[] = {
    {saves::guard::transfers, "transfer/(\\d+)/edit", "change_kind_transfer_edit"},
    {saves::guard::transfers, "transfer/(\\d+)/delete", "change_kind_transfer_deletion"},
    {saves::guard::transfers, "", "change_kind_transfer"},
    {saves::guard::accounts, "account/(\\d+)/edit", "change_kind_account_edit"},
    {saves::guard::accounts, "account/(\\d+)/delete", "change_kind_account_deletion"},
    {saves::guard::accounts, "", "change_kind_account"},
    {saves::guard::budget, "", "change_kind_budget"},
    {saves::guard::profile, "profile/delete", "change_kind_profile_deletion"},
    {saves::guard::profile, "", "change_kind_profile_edit"},
    {saves::guard::attachments, "", "change_kind_attachment"},
    {saves::guard::financialGoals, "goal/(\\d+)/update", "change_kind_goal_edit"},
    {saves::guard::financialGoals, "goal/(\\d+)/delete", "change_kind_goal_deletion"},
    {saves::guard::financialGoals, "goal/(\\d+)/pause", "change_kind_goal_pause"},
    {saves::guard::financialGoals, "goal/(\\d+)/deposit", "change_kind_goal_deposit"},
    {saves::guard::financialGoals, "", "change_kind_goal"},
    {saves::guard::transactionMaps, "", "change_kind_transaction_map"},
    {saves::guard::newTransactions, "", "change_kind_income", "type=income"},
    {saves::guard::newTransactions, "", "change_kind_expense", "type=expense"},
    {saves::guard::newTransactions, "", "change_kind_transaction"},
    {saves::guard::salesInvoices, "", "change_kind_invoice"},
    {saves::guard::journalEntries, "", "change_kind_journal_entry"},
    {saves::guard::personalContacts, "contacts/archive-all", "change_kind_contacts_archive_all"},
    {saves::guard::personalContacts, "contact/(\\d+)/archive", "change_kind_contact_archive"},
    {saves::guard::personalContacts, "transaction/edit/(\\d+)", "change_kind_ledger_transaction_edit"},
    {saves::guard::personalContacts, "", "change_kind_ledger_transaction"},
    {saves::guard::personalTransactions, "transaction/edit/(\\d+)", "change_kind_ledger_transaction_edit"},
    {saves::guard::personalTransactions, "transaction/delete/(\\d+)", "change_kind_ledger_transaction_deletion"},
    {saves::guard::personalTransactions, "", "change_kind_ledger_transaction"},
    {saves::guard::posSales, "", "change_kind_sale"},
    {saves::guard::cashRegister, "register/close/\\d+", "change_kind_register_closing"},
    {saves::guard::cashRegister, "", "change_kind_register_opening"},
    {saves::guard::productSaves, "product/update/(\\d+)", "change_kind_product_edit"},
    {saves::guard::productSaves, "", "change_kind_product"},
    {saves::guard::posExpenses, "", "change_kind_expense"},
    {saves::guard::posCustomers, "", "change_kind_customer"},
    {saves::guard::posDiscounts, "discount/update/(\\d+)", "change_kind_discount_edit"},
    {saves::guard::posDiscounts, "discount/delete/(\\d+)", "change_kind_discount_deletion"},
    {saves::guard::posDiscounts, "discount/toggle/(\\d+)/.*", "change_kind_discount_switch"},
    {saves::guard::posDiscounts, "", "change_kind_discount"},
    {saves::guard::posReturns, "", "change_kind_return"},
    {saves::guard::earlierSalePayments, "", "change_kind_sale_payment"},
    {saves::guard::saleDeletions, "sale/delete/(\\d+)", "change_kind_sale_deletion"},
    {saves::guard::printerAdds, "", "change_kind_printer"},
};

// Whether the look kept for `change` reads a list of the parameter `listed` names with its
// value ("type=income"); an empty `listed` holds for any change.
bool readsListed(const RecordedChange &change, const char *listed)
{
    if (!*listed)
        return true;
    const QString wanted = QString::fromLatin1(listed);
    const std::string name = wanted.section(QLatin1Char('='), 0, 0).toStdString();
    const std::string value = wanted.section(QLatin1Char('='), 1).toStdString();
    if (!change.look.is_object())
        return false;
    const auto params = change.look.find("params");
    if (params == change.look.end() || !params->is_object())
        return false;
    const auto found = params->find(name);
    return found != params->end() && found->is_string() && found->get<std::string>() == value;
}

} // namespace

QString ChangesInDoubt::describe(const RecordedChange &change)
{
    QString what = change.label;
    // A sale's deletion was named "Delete INV-77" in the language of its day: the kind says it now.
    if (change.guard == saves::guard::saleDeletions && what.contains(QLatin1Char(' ')))
        what = what.section(QLatin1Char(' '), 1);
    for (const ChangeKind &kind : kKinds) {
        if (change.guard != kind.guard || !readsListed(change, kind.listed))
            continue;
        QString id;
        if (*kind.area) {
            const QRegularExpression pattern(QRegularExpression::anchoredPattern(QString::fromLatin1(kind.area)));
            const QRegularExpressionMatch match = pattern.match(change.area);
            if (!match.hasMatch())
                continue;
            id = match.captured(1);
        }
        if (what.isEmpty())
            what = id.isEmpty() ? change.area : QLatin1Char('#') + id;
        return MyTranslation::tr(QString::fromLatin1(kind.key), {{QStringLiteral("change"), what}}).trimmed();
    }
    return change.shown();
}

QList<ChangesInDoubt::RefilledForm> ChangesInDoubt::refilledForms()
{
    return {
        {saves::guard::newTransactions, QStringLiteral("transaction/new")},
        {saves::guard::journalEntries, QStringLiteral("journal-entry/new")},
        {saves::guard::transfers, QStringLiteral("transfer/new")},
        {saves::guard::transfers, QStringLiteral("transfer/\\d+/edit")},
        {saves::guard::accounts, QStringLiteral("account/new")},
        {saves::guard::accounts, QStringLiteral("account/\\d+/edit")},
        {saves::guard::posExpenses, QStringLiteral("expense/new/\\d+")},
        {saves::guard::posCustomers, QStringLiteral("customer/new")},
        {saves::guard::financialGoals, QStringLiteral("goals/add")},
        {saves::guard::financialGoals, QStringLiteral("goal/\\d+/deposit")},
    };
}

bool ChangesInDoubt::opensItsForm(const RecordedChange &change)
{
    if (!change.form.is_object())
        return false;
    const QList<RefilledForm> forms = refilledForms();
    return std::any_of(forms.cbegin(), forms.cend(), [&change](const RefilledForm &form) {
        return form.guard == change.guard && QRegularExpression(QRegularExpression::anchoredPattern(form.area)).match(change.area).hasMatch();
    });
}

namespace {

// What the screen of a change is opened with: the product form opens on the product whose edit
// is in doubt ("product/update/<id>"); the screen of a form that fills itself with its change
// opens that form ({"change": <area>}).
QVariant argumentsOf(const RecordedChange &change)
{
    if (ChangesInDoubt::opensItsForm(change))
        return QVariantMap{{QStringLiteral("change"), change.area}};
    static const QString edit = QStringLiteral("product/update/");
    if (change.guard == saves::guard::productSaves && change.area.startsWith(edit)) {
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
    // A page opened without a route name (a goal's page) is a screen of the session like any
    // other: only the sign-in screens, or nobody signed in, start a new telling.
    const kit::RouteEntry *shown = m_router ? m_router->current() : nullptr;
    if (!shown)
        return;
    const QString owner = SessionService::signedInOwner();
    if (owner.isEmpty() || signingIn(shown->name)) {
        // Signed out, or signing in: the next sign-in is told anew.
        m_told = false;
        m_left.clear();
        clear();
        // A data folder that keeps nothing is told from the first screen on, signed in or not
        // (the sign-in is not kept either), until its user closes the notice.
        if (!m_folderClosed && ChangeRecord::instance().trouble().key == QLatin1String(kFolderTrouble)) {
            tellTrouble();
            Q_EMIT changed();
        }
        return;
    }
    if (m_told) {
        if (passesOn(m_toldOnRoute) && shown->id != m_toldOn) {
            m_toldOn = shown->id;
            m_toldOnRoute = shown->name;
            return;
        }
        if (shown->id == m_toldOn || shown->name == m_toldOnRoute) {
            // Back on the first screen (or on a new one of its route): what is left is told again.
            m_toldOn = shown->id;
            tellLeft();
            return;
        }
        // The notice belongs to the first screen: the user went on without it; what it lists
        // waits there until settled.
        leave();
        return;
    }
    m_told = true;
    m_toldOn = shown->id;
    m_toldOnRoute = shown->name;
    ChangeRecord &record = ChangeRecord::instance();
    tellTrouble();
    m_changes.clear();
    for (const RecordedChange &change : record.of(owner))
        if (!change.sending)
            m_changes << QVariantMap{{QStringLiteral("label"), describe(change)}, {QStringLiteral("screen"), screenOf(change.guard)},
                                     {QStringLiteral("guard"), change.guard}, {QStringLiteral("area"), change.area},
                                     {QStringLiteral("shown"), change.label}, {QStringLiteral("arguments"), argumentsOf(change)}};
    Q_EMIT changed();
}

void ChangesInDoubt::relabel()
{
    if (m_changes.isEmpty() && m_left.isEmpty())
        return;
    const QString owner = SessionService::signedInOwner();
    for (QVariant &entry : m_changes)
        entry = relabelled(owner, entry.toMap());
    for (QVariant &entry : m_left)
        entry = relabelled(owner, entry.toMap());
    Q_EMIT changed();
}

QVariantMap ChangesInDoubt::relabelled(const QString &owner, QVariantMap change)
{
    const QString guard = change.value(QStringLiteral("guard")).toString();
    const QString area = change.value(QStringLiteral("area")).toString();
    // Told from the record's own entry (its look tells some kinds apart) while it holds it.
    RecordedChange recorded;
    if (const RecordedChange *held = ChangeRecord::instance().find(owner, guard, area)) {
        recorded = *held;
    } else {
        recorded.guard = guard;
        recorded.area = area;
        recorded.label = change.value(QStringLiteral("shown")).toString();
    }
    change.insert(QStringLiteral("label"), describe(recorded));
    return change;
}

bool ChangesInDoubt::tellTrouble()
{
    const ChangeRecord::Trouble trouble = ChangeRecord::instance().trouble();
    m_trouble = trouble.key;
    m_troubleWhere = {{QStringLiteral("path"), trouble.path}, {QStringLiteral("aside"), trouble.aside}};
    return !m_trouble.isEmpty();
}

namespace {

// The entries of `entries` whose changes the record still holds in doubt.
QVariantList stillInDoubt(const QVariantList &entries)
{
    const QString owner = SessionService::signedInOwner();
    QVariantList still;
    for (const QVariant &entry : entries) {
        const QVariantMap change = entry.toMap();
        if (ChangeRecord::instance().find(owner, change.value(QStringLiteral("guard")).toString(), change.value(QStringLiteral("area")).toString()))
            still << entry;
    }
    return still;
}

} // namespace

void ChangesInDoubt::refresh()
{
    // An entry settled meanwhile (on its screen, or its outcome heard) leaves the list, and is
    // not told again on the way back.
    m_left = stillInDoubt(m_left);
    if (m_changes.isEmpty())
        return;
    const QVariantList still = stillInDoubt(m_changes);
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
    // Opening one entry settles nothing: the notice waits on the first screen with all of them.
    leave();
    if (m_router && !screen.isEmpty())
        m_router->toNamed(screen, entry.value(QStringLiteral("arguments")));
}

void ChangesInDoubt::dismiss()
{
    if (m_trouble == QLatin1String(kFolderTrouble))
        m_folderClosed = true;
    m_troubleLasts = false;
    m_left.clear();
    clear();
}

void ChangesInDoubt::leave()
{
    if (!m_changes.isEmpty())
        m_left = m_changes;
    clear();
}

void ChangesInDoubt::tellLeft()
{
    const QVariantList left = stillInDoubt(m_left);
    m_left.clear();
    if (left.isEmpty() || !m_changes.isEmpty())
        return;
    m_changes = left;
    Q_EMIT changed();
}

void ChangesInDoubt::clear()
{
    // What was found wrong with the record while the application ran stays until its user closes it.
    const bool keepTrouble = m_troubleLasts && !m_trouble.isEmpty();
    if (m_changes.isEmpty() && (m_trouble.isEmpty() || keepTrouble) && !m_notSent)
        return;
    m_changes.clear();
    if (!keepTrouble) {
        m_trouble.clear();
        m_troubleWhere.clear();
    }
    m_notSent = false;
    Q_EMIT changed();
}
