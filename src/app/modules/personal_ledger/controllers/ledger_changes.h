#pragma once
// What the ledger's screens share to settle a change whose answer was lost: the key a form's
// upload is kept in doubt in, what the form says meanwhile, and the reads of what the
// server holds that tell whether a change was made.
#include "app/core/class/change_guard.h"
#include "app/core/class/change_probes.h"
#include "app/data/models/personal_ledger/personal_ledger_models.h"
#include "app/data/models/personal_ledger/transaction_form_result.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace ledger_changes {

// Where a form's upload is in doubt (its transaction, or a new one), and how the user knows it.
ChangeKey formChange(const TransactionFormResult &form);

// The contacts of the dashboard on the server; none when they cannot be read.
QCoro::Task<std::optional<QList<PersonalContactModel>>> readContacts();
// The contacts as listed records (id; print kSettled for a settled contact, "owing" for any
// other; name); the reader "ledger.contacts" reads them after a restart (registered by addReaders).
QCoro::Task<std::optional<ListedRecords>> listedContacts();
inline const QString kSettled = QStringLiteral("settled");
// A contact's transactions as listed records (id, print, named), read by the reader
// `transactionsOf(contactId)` names.
QCoro::Task<std::optional<ListedRecords>> listedTransactions(qint64 contactId);
ListedReader transactionsOf(qint64 contactId);
// The transactions of the contact a form names (by phone, else name), read by the reader
// `debtsOf` names; none listed while the contact is not.
QCoro::Task<std::optional<ListedRecords>> listedDebtsOf(QString name, QString phone);
ListedReader debtsOf(const QString &name, const QString &phone);
void addReaders();
// The print of a transaction: its type, amount in cents, currency and day; a form's print is
// made the same way from what it sends.
QString printOf(const PersonalTransactionModel &transaction);
QString printOf(const TransactionFormResult &form);
// One contact with its transactions on the server; none when it cannot be read.
QCoro::Task<std::optional<PersonalContactDetailsModel>> readContact(qint64 id);

// A contact of the list: by its phone when the form gives one, else by its name.
const PersonalContactModel *findContact(const QList<PersonalContactModel> &contacts, const QString &name, const QString &phone);

// What became of a change by the ledger's request classes, whose replies say "success": true
// when it was made; any other reply refused it, but an empty one, which does not tell.
ChangeOutcome outcomeOf(const JsonResult &result);

// A listed transaction as its user knows it: "#12 · 75.00 USD · 2025-03-04".
QString named(const PersonalTransactionModel &transaction);

} // namespace ledger_changes
