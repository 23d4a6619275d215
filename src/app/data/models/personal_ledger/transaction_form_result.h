#pragma once
// The map the ledger's transaction form closes with, and the one reader of it for the
// screens that upload it (the dashboard and the contact statement).
//
//   "isEdit"        bool
//   "data"          map of text to text: amount, transaction_date, notes, contact_name,
//                   contact_phone, type, currency, user_type, attachment_type
//   "file"          a picked local file (a file: QUrl), a saved attachment's address (text),
//                   or nothing
//   "id"            the edited transaction's id, only when editing
//   "transactionId" that id, 0 when adding
#include "app/core/class/crud.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>

struct TransactionFormResult {
    enum class FileKind { none, localFile, text };

    bool isEdit = false;
    // The "data" fields: the form's keys in the form's order, then any others.
    FormFields data;
    FileKind fileKind = FileKind::none;
    QString file; // the local path, or the address as text
    std::optional<qint64> id;
    qint64 transactionId = 0;

    // The data field `name`, or "" when the form gave none.
    QString field(const QString &name) const;
    // "url", "file" or "".
    QString attachmentType() const { return field(QStringLiteral("attachment_type")); }

    // Nullopt for anything that is not a map (the user left the form).
    static std::optional<TransactionFormResult> fromVariant(const QVariant &value);
    // The map as the form hands it back.
    QVariantMap toVariant() const;

    // The order of the form's data keys.
    static const QStringList &dataKeys();
};

// What became of an upload of the form's result: accepted, or not, with the text the form
// shows beside its fields: why it was refused (the server's words, or a translation key), or,
// when the answer was lost, that it may have been saved (the form stays open, and saving again
// first looks for it).
class ChangeNotice;

struct TransactionFormOutcome {
    bool accepted = false;
    QString refusal;
};

// An opener that uploads the form's result while the form stays open: the form closes once the
// upload is accepted and keeps every field after a refusal. The opener passes itself in the
// form's arguments under "sender".
class TransactionFormSender
{
public:
    virtual ~TransactionFormSender() = default;
    virtual QCoro::Task<TransactionFormOutcome> uploadTransactionForm(TransactionFormResult result) = 0;
    // The uploads in doubt and what became of the last one, shown by the form until the user
    // acts; the form presses its save again through it.
    virtual ChangeNotice *formNotice() = 0;
};
