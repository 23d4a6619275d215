/*
 * Compares what a form tried to save with what the server lists now, so that a change whose answer
 * was lost can be settled. Contacts and transactions are read afresh and reduced to records, and
 * the print of a form is built by the same steps as that of a server transaction, so the two can
 * be matched as text. The readers registered here run those reads from a name and JSON parameters,
 * so the names and keys in transactionsOf and debtsOf must match those in addReaders.
 */
#include "app/modules/personal_ledger/controllers/ledger_changes.h"

#include "app/core/class/change_probes.h"
#include "app/core/class/crud.h"
#include "app/data/datasource/remote/personal_ledger/personal_ledger_data.h"
#include "app/data/repositories/personal_ledger/personal_contact_details_repository.h"
#include "kit/decimal.h"
#include "kit/typed_number.h"

namespace ledger_changes {

namespace {

// Needs the boolean true: a "success" of 1 or of "true" as text does not count.
bool succeeded(const JsonResult &result)
{
    if (!result.isSuccess() || !result.value().is_object())
        return false;
    const auto it = result.value().find("success");
    return it != result.value().end() && it->is_boolean() && it->get<bool>();
}

// An amount in whole cents, rounded half away from zero.
std::optional<std::int64_t> cents(const std::optional<kit::Decimal> &amount)
{
    if (!amount)
        return std::nullopt;
    const std::int64_t unit = kit::Decimal::kScale / 100;
    const std::int64_t units = amount->units();
    // Integer division cuts toward zero, so half a unit is added away from zero first: 75.005 is
    // 7500.5 units of a cent and gives 7501, and -75.005 gives -7501.
    return (units + (units < 0 ? -unit / 2 : unit / 2)) / unit;
}

QString printed(const QString &type, std::optional<std::int64_t> amount, const QString &currency, const QString &date)
{
    // Only the first ten characters of the date count, so a time of day does not make two prints
    // differ. A debt of 75 USD gives "debt|7500|USD|2025-03-04"; an amount that could not be read
    // leaves its place empty.
    return QStringList{type, amount ? QString::number(*amount) : QString(), currency, date.left(10)}.join(QLatin1Char('|'));
}

} // namespace

ChangeKey formChange(const TransactionFormResult &form)
{
    // An edit is keyed by its transaction, so a repeated edit meets the same key. New transactions
    // have no id yet and share one key.
    const QString area = form.isEdit ? QStringLiteral("transaction/edit/%1").arg(form.id.value_or(form.transactionId))
                                     : QStringLiteral("transaction/add");
    return ChangeKey(area, form.field(QStringLiteral("amount")) + QStringLiteral(" · ") + form.field(QStringLiteral("transaction_date")));
}

ChangeOutcome outcomeOf(const JsonResult &result)
{
    // The body is judged only after the general verdict is done: {} then ends as unknown,
    // {"success": false} as refused.
    const ChangeOutcome outcome = changeOutcomeOf(result);
    if (outcome != ChangeOutcome::done)
        return outcome;
    if (succeeded(result))
        return ChangeOutcome::done;
    // A reply that says something else (a refusal's message and errors) refused it.
    return result.value().empty() ? ChangeOutcome::unknown : ChangeOutcome::refused;
}

QString named(const PersonalTransactionModel &transaction)
{
    return recordNamed(transaction.id, kit::formatFixed(transaction.amount) + QLatin1Char(' ') + transaction.currency, transaction.transactionDate);
}

QCoro::Task<std::optional<QList<PersonalContactModel>>> readContacts()
{
    Crud crud;
    const QString url = PersonalLedgerData::dashboardUrl();
    const JsonResult result = co_await crud.getData(url);
    if (!succeeded(result))
        co_return std::nullopt;
    std::optional<PersonalLedgerDashboardModel> dashboard = PersonalLedgerDashboardModel::fromJson(result.value());
    // An unreadable dashboard is none and not an empty list, which would claim that the server
    // holds no contacts.
    if (!dashboard)
        co_return std::nullopt;
    co_return std::move(dashboard->contacts);
}

QCoro::Task<std::optional<ListedRecords>> listedContacts()
{
    const std::optional<QList<PersonalContactModel>> contacts = co_await readContacts();
    if (!contacts)
        co_return std::nullopt;
    ListedRecords listed;
    for (const PersonalContactModel &contact : *contacts)
        listed << ListedRecord{contact.id, contact.isSettled() ? kSettled : QStringLiteral("owing"), contact.name};
    co_return listed;
}

QCoro::Task<std::optional<ListedRecords>> listedTransactions(qint64 contactId)
{
    const std::optional<PersonalContactDetailsModel> contact = co_await readContact(contactId);
    if (!contact)
        co_return std::nullopt;
    ListedRecords listed;
    for (const PersonalTransactionModel &transaction : contact->transactions)
        listed << ListedRecord{transaction.id, printOf(transaction), named(transaction)};
    co_return listed;
}

ListedReader transactionsOf(qint64 contactId)
{
    return ListedReader{QStringLiteral("ledger.transactions"), kit::Json{{"contact", contactId}}};
}

// The name and phone are taken by value, since the coroutine still needs them after it has
// suspended and the caller's strings may be gone.
QCoro::Task<std::optional<ListedRecords>> listedDebtsOf(QString name, QString phone)
{
    const std::optional<QList<PersonalContactModel>> contacts = co_await readContacts();
    if (!contacts)
        co_return std::nullopt;
    const PersonalContactModel *contact = findContact(*contacts, name, phone);
    // The list was read and lacks the contact, so the answer is an empty list; none is kept for a
    // failed read.
    if (!contact)
        co_return ListedRecords{};
    co_return co_await listedTransactions(contact->id);
}

ListedReader debtsOf(const QString &name, const QString &phone)
{
    return ListedReader{QStringLiteral("ledger.debts"), kit::Json{{"name", kit::toStd(name)}, {"phone", kit::toStd(phone)}}};
}

void addReaders()
{
    listed_readers::add(QStringLiteral("ledger.debts"), [](const kit::Json &params) -> ListedRecordsRead {
        const QString name = QString::fromStdString(params.value("name", std::string()));
        const QString phone = QString::fromStdString(params.value("phone", std::string()));
        // The parameters are copied out of the JSON, which is only a reference here, so the
        // returned read can run later.
        return [name, phone] { return listedDebtsOf(name, phone); };
    });
    listed_readers::add(QStringLiteral("ledger.contacts"), [](const kit::Json &) -> ListedRecordsRead { return [] { return listedContacts(); }; });
    listed_readers::add(QStringLiteral("ledger.transactions"), [](const kit::Json &params) -> ListedRecordsRead {
        const qint64 contactId = params.value("contact", qint64(0));
        return [contactId] { return listedTransactions(contactId); };
    });
}

QString printOf(const PersonalTransactionModel &transaction)
{
    return printed(transaction.type, cents(kit::Decimal::fromJson(kit::Json(transaction.amount))), transaction.currency, transaction.transactionDate);
}

QString printOf(const TransactionFormResult &form)
{
    // Typed text passes through Decimal and cents like the server's number, so a typed 75 and a
    // stored 75.00 both print 7500.
    const std::optional<kit::Decimal> amount = kit::Decimal::fromText(kit::typedNumberText(form.field(QStringLiteral("amount"))).value_or(QString()));
    return printed(form.field(QStringLiteral("type")), cents(amount), form.field(QStringLiteral("currency")), form.field(QStringLiteral("transaction_date")));
}

QCoro::Task<std::optional<PersonalContactDetailsModel>> readContact(qint64 id)
{
    Crud crud;
    PersonalContactDetailsRepository repository(crud);
    const JsonResult result = co_await repository.getContactDetails(id);
    if (!succeeded(result))
        co_return std::nullopt;
    const auto data = result.value().find("data");
    // Missing or null data is a failed read, not a contact without transactions; otherwise a saved
    // transaction would look absent.
    if (data == result.value().end() || data->is_null())
        co_return std::nullopt;
    co_return PersonalContactDetailsModel::fromJson(*data);
}

// The first match wins, and a given phone makes the name irrelevant. The pointer leads into
// `contacts`, so it is good only while that list lives unchanged; null means no match.
const PersonalContactModel *findContact(const QList<PersonalContactModel> &contacts, const QString &name, const QString &phone)
{
    for (const PersonalContactModel &contact : contacts)
        if (phone.isEmpty() ? contact.name == name : contact.phone == phone)
            return &contact;
    return nullptr;
}

} // namespace ledger_changes
