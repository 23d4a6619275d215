/*
 * Loads the transfer list, fills the add and edit form, and sends saves and deletes through a
 * change guard that copes with lost answers. Opening a form sets its change key first, then its
 * values, then whatever the guard kept under that key, and finally the save status, whose signal
 * publishes all of it. A save or delete carries a probe that reads the list again to find out
 * whether the change was made. The coroutines can outlive the controller, so they hold it through
 * a QPointer and test that after waiting, before touching any member.
 */
#include "app/modules/transfers/controllers/transfers_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/class/kept_form.h"
#include "app/core/class/reply_fields.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/datasource/remote/accounting/chart_of_accounts_remote_data_source.h"
#include "app/data/models/accounting/accounting_json.h"
#include "app/data/repositories/accounting/transfers/transfers_repository.h"
#include "kit/clock.h"
#include "kit/typed_number.h"
#include "kit/log.h"
#include "kit/property.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

Q_LOGGING_CATEGORY(lcTransfers, "qalvorin.accounts.transfers")

QVariantMap transferRow(const TransferListModel &row)
{
    // These seven names are the ones the constructor hands to m_transfersModel. A column added in
    // one place has to be added in the other.
    return {{QStringLiteral("id"), row.id},
            {QStringLiteral("refNo"), row.refNo},
            {QStringLiteral("amount"), kit::formatFixed(row.amount)},
            {QStringLiteral("fromAccount"), row.fromAccount},
            {QStringLiteral("toAccount"), row.toAccount},
            {QStringLiteral("date"), row.formattedDate()},
            {QStringLiteral("addedBy"), row.addedBy}};
}

// What tells a transfer: its accounts, amount, day and note.
QString transferPrint(const QString &from, const QString &to, double amount, const QString &day, const QString &note)
{
    // The listed transfers and the form being saved both go through this function, so that the two
    // texts can be compared. formatFixed gives the amount one spelling, whatever way the user
    // typed it.
    return QStringList{from, to, kit::formatFixed(amount), day, note}.join(QLatin1Char('|'));
}

// Turns the list into the records a probe searches. A transfer without a note gets an empty one,
// which is what a form left without a note sends, so the two still compare equal.
ListedRecords transferRecords(const QList<TransferListModel> &transfers)
{
    ListedRecords records;
    for (const TransferListModel &t : transfers)
        records << ListedRecord{t.id, transferPrint(t.fromAccount, t.toAccount, t.amount, t.formattedDate(), t.note.value_or(QString())),
                                recordNamed(t.id, kit::formatFixed(t.amount), t.date ? t.date->toString(Qt::ISODate) : QString())};
    return records;
}

// Id 42 gives "transfer/42/delete". This differs from the edit key "transfer/42/edit", so a delete
// in doubt and an edit in doubt of one transfer are held apart, and openFormOf opens no form for
// it.
QString transferDeleteKey(qint64 id) { return QStringLiteral("transfer/%1/delete").arg(id); }

} // namespace

// The reader is registered under "transfers", the same name saveTransferAsync and
// deleteTransferAsync put in their ListedReader, so the three must change together. It passes a
// null controller on purpose: it can be called when this object no longer exists, and
// listedTransfers then takes the repository from the container.
TransfersController::TransfersController(TransfersRepository *repository, ChartOfAccountsData *chart, QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_chart(chart),
      m_transfersModel({QStringLiteral("id"), QStringLiteral("refNo"), QStringLiteral("amount"), QStringLiteral("fromAccount"),
                        QStringLiteral("toAccount"), QStringLiteral("date"), QStringLiteral("addedBy")}),
      m_operationDate(kit::Clock::instance().now().date())
{
    // A look at a transfer in doubt after a restart reads the transfers through this reader.
    listed_readers::add(QStringLiteral("transfers"), [](const kit::Json &) -> ListedRecordsRead { return [] { return listedTransfers(nullptr); }; });
    // A doubt the user settles by hand may mean the list on screen is out of date, so it is read
    // again.
    connect(&m_notice, &ChangeNotice::settledByHand, this, [this] { fetchTransfersAsync(); });
    // Settled from the notice, the form's save is pressed again (when it holds a transfer).
    m_notice.setRetry([this]() { return m_amount.trimmed().isEmpty() ? ChangeNotice::nothingToPress() : saveTransferAsync(); });
}

// Both loads start here and neither waits for the other, so the list and the accounts can arrive
// in either order.
void TransfersController::onInit()
{
    reloadTransfersAsync();
    loadAccountsForForm();
}

QVariant TransfersController::fromAccountIdView() const { return accountIdValue(m_fromAccountId); }
QVariant TransfersController::toAccountIdView() const { return accountIdValue(m_toAccountId); }

void TransfersController::setAmount(const QString &value)
{
    // An unchanged value emits nothing, so a field bound both ways does not keep notifying itself.
    if (m_amount == value)
        return;
    m_amount = value;
    Q_EMIT formChanged();
}

void TransfersController::setNote(const QString &value)
{
    if (m_note == value)
        return;
    m_note = value;
    Q_EMIT formChanged();
}

void TransfersController::setOperationDate(const QDate &value)
{
    // An invalid date from the view is ignored, so the user cannot clear the date. The form is
    // without one only when an edited transfer or a kept form has none.
    if (!value.isValid() || m_operationDate == value)
        return;
    m_operationDate = value;
    Q_EMIT formChanged();
}

QVariantList TransfersController::accountsView() const { return accountChoices(m_accounts); }

QString TransfersController::amountText(double amount) { return kit::fromStd(kit::Json(amount).dump()); }

void TransfersController::setStatusRequest(StatusRequest status)
{
    kit::assign(this, m_statusRequest, status, &TransfersController::statusRequestChanged);
}

// Emits formChanged even when the status stays the same. The methods that open a form rely on
// this: they write the members directly and call this last, so the view reads the new values in
// one go.
void TransfersController::setSaveStatus(StatusRequest status)
{
    m_saveStatus = status;
    Q_EMIT formChanged();
}

// Keeps m_transfers and the shown model in the same order. The row numbers the view passes to edit
// and delete are used as indexes into m_transfers, so changing one without the other would act on
// the wrong transfer.
void TransfersController::setTransfers(QList<TransferListModel> rows)
{
    m_transfers = std::move(rows);
    QList<QVariantMap> shown;
    for (const TransferListModel &row : std::as_const(m_transfers))
        shown << transferRow(row);
    m_transfersModel.setRows(std::move(shown));
}

// Reads the list and shows it, without settling any doubt; reloadTransfersAsync adds that step.
// When the read fails, the rows already shown stay and only the status changes.
QCoro::Task<void> TransfersController::fetchTransfersAsync()
{
    QPointer<TransfersController> self(this);
    setStatusRequest(StatusRequest::loading);
    Result<QList<TransferListModel>> result = co_await m_repository->getTransfers();
    if (!self)
        co_return;
    if (result.isFailure()) {
        setStatusRequest(result.failure());
        feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("load_failed"));
        co_return;
    }
    if (result.value().isEmpty()) {
        setStatusRequest(StatusRequest::failure);
        co_return;
    }
    setTransfers(std::move(result).value());
    setStatusRequest(StatusRequest::success);
}

QCoro::Task<void> TransfersController::reloadTransfersAsync()
{
    QPointer<TransfersController> self(this);
    // The form left before this reload: one opened while the list is read (the start notice's
    // entry opens it at once) is its own press's to look for, never settled under it.
    const QString area = m_formChange;
    // The count is compared after the read. If it was 3 and a form was opened meanwhile, it is 4,
    // and the doubt is left to that form.
    const int openings = m_formOpenings;
    co_await fetchTransfersAsync();
    if (!self || m_formOpenings != openings)
        co_return;
    // The doubt is fetched before it is settled, because its label is still needed for the message
    // afterwards.
    const std::optional<ChangeKey> doubt = m_guard.doubtIn(area);
    if (!doubt)
        co_return;
    // A list that shows nothing new keeps the doubt, and a like record waits for its user's word.
    const Appeared seen = co_await m_guard.settleIfMade(area);
    if (self && seen == Appeared::yes)
        m_notice.tellEarlierSaved(QStringLiteral("change_shown_saved"), doubt->label);
}

// Loads the accounts offered in the form. They are replaced only when the reply is marked
// successful and its data is an array; otherwise the earlier ones stay and an error is shown. An
// empty array counts as loaded, which is why an optional is used rather than a test for an empty
// list.
QCoro::Task<void> TransfersController::loadAccountsForForm()
{
    QPointer<TransfersController> self(this);
    const JsonResult result = co_await m_chart->getAccountsList();
    if (!self)
        co_return;
    std::optional<QList<AccountListModel>> accounts;
    if (result.isSuccess() && accounting::read::isTrue(result.value(), "success")) {
        const kit::Json *data = accounting::read::present(result.value(), "data");
        if (data && data->is_array())
            accounts = AccountListModel::listFromJson(*data);
    }
    if (!accounts) {
        feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("accounts_load_failed"));
        co_return;
    }
    m_accounts = std::move(*accounts);
    Q_EMIT accountsChanged();
}

// Empties the fields and sets the date to today. It emits nothing, so the caller has to finish
// with setSaveStatus.
void TransfersController::clearForm()
{
    m_fromAccountId.reset();
    m_toAccountId.reset();
    m_amount.clear();
    m_note.clear();
    m_operationDate = kit::Clock::instance().now().date();
}

void TransfersController::goToAddTransfer()
{
    m_isEditing = false;
    m_editingTransferId.reset();
    clearForm();
    // The key comes before holdChangeInDoubt, which looks up the kept form by it. That call in
    // turn follows clearForm, or the restored values would be wiped.
    openFormChange(QStringLiteral("transfer/new"));
    holdChangeInDoubt();
    // A failure of an earlier save does not stand in place of a new form.
    m_saveRefusal.clear();
    setSaveStatus(StatusRequest::none);
    nav::toNamed(QStringLiteral("/transfer-form"));
}

// The list names accounts but gives no ids, so editing has to find the id by name. A second match
// stops the search, since picking either could move money on the wrong account. The flag is only
// ever set to true, so one variable can serve both the from and the to account.
std::optional<qint64> TransfersController::accountNamed(const QString &name, bool *ambiguous) const
{
    std::optional<qint64> found;
    for (const AccountListModel &account : m_accounts) {
        if (account.name != name)
            continue;
        if (found) {
            *ambiguous = true;
            return std::nullopt;
        }
        found = account.id;
    }
    return found;
}

void TransfersController::goToEditTransfer(int row)
{
    // The view may pass a row that a reload has since removed.
    if (row < 0 || row >= m_transfers.size())
        return;
    const TransferListModel transfer = m_transfers.at(row);
    m_isEditing = true;
    m_editingTransferId = transfer.id;
    openFormChange(QStringLiteral("transfer/%1/edit").arg(transfer.id));
    bool ambiguous = false;
    m_fromAccountId = accountNamed(transfer.fromAccount, &ambiguous);
    m_toAccountId = accountNamed(transfer.toAccount, &ambiguous);
    m_amount = amountText(transfer.amount);
    m_note = transfer.note.value_or(QString());
    // Without a date the form asks for one rather than re-dating the transfer to today.
    m_operationDate = transfer.date ? transfer.date->date() : QDate();
    // Values kept from an unsettled edit replace those just taken from the list, so the form shows
    // what was sent.
    holdChangeInDoubt();
    m_saveRefusal.clear();
    setSaveStatus(StatusRequest::none);
    // The unclear account is left unset, and saveTransferAsync refuses the form until the user
    // picks one.
    if (ambiguous) {
        KIT_LOG(lcTransfers, QStringLiteral("⚠️ Several accounts share a name of transfer %1").arg(transfer.id));
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("Please select an account."));
    }
    nav::toNamed(QStringLiteral("/transfer-form"));
}

// For "transfer/42/edit" the pattern captures 42, which becomes the id being edited. The transfer
// need not be in the loaded list: the form is cleared and then filled from the kept change alone.
// An area of any other shape opens nothing.
void TransfersController::openFormOf(const QString &area)
{
    if (area == QLatin1String("transfer/new")) {
        goToAddTransfer();
        return;
    }
    static const QRegularExpression edit(QStringLiteral("^transfer/(\\d+)/edit$"));
    const QRegularExpressionMatch match = edit.match(area);
    if (!match.hasMatch())
        return;
    // The edit's values are the ones sent, whatever the list shows now.
    m_isEditing = true;
    m_editingTransferId = match.captured(1).toLongLong();
    clearForm();
    openFormChange(area);
    holdChangeInDoubt();
    m_saveRefusal.clear();
    setSaveStatus(StatusRequest::none);
    nav::toNamed(QStringLiteral("/transfer-form"));
}

void TransfersController::openFormChange(const QString &key)
{
    // A doubt of an earlier form stays until its user settles it: the form opened anew for the
    // same change shows it, and its press looks first.
    m_formChange = key;
    // Counts a reopening under the same key too. Comparing keys alone would miss a new transfer
    // form that was closed and opened again during a reload.
    ++m_formOpenings;
}

void TransfersController::holdChangeInDoubt()
{
    // The field names read below are those saveTransferAsync writes into key.form, and the date is
    // ISO text in both places. Without a kept form the fields stay as the caller set them.
    const kit::Json kept = m_guard.keptForm(m_formChange);
    if (!kept.is_object())
        return;
    m_fromAccountId = kept_form::id(kept, "from");
    m_toAccountId = kept_form::id(kept, "to");
    m_amount = kept_form::text(kept, "amount");
    m_note = kept_form::text(kept, "note");
    m_operationDate = QDate::fromString(kept_form::text(kept, "date"), Qt::ISODate);
    Q_EMIT formChanged();
}

// The save's print needs names because the listed transfers carry names, not ids.
QString TransfersController::accountName(qint64 id) const
{
    for (const AccountListModel &account : m_accounts)
        if (account.id == id)
            return account.name;
    return QString::number(id);
}

// Static, and given a guarded pointer, so that a probe can still run after the screen has closed.
// No value means the list could not be read, which differs from an empty list, where the transfer
// is known to be absent.
QCoro::Task<std::optional<ListedRecords>> TransfersController::listedTransfers(QPointer<TransfersController> self)
{
    // The screen's repository, or once the screen is gone the one registered now.
    TransfersRepository *repository = self ? self->m_repository : kit::Container::instance().find<TransfersRepository>();
    if (!repository)
        co_return std::nullopt;
    const Result<QList<TransferListModel>> result = co_await repository->getTransfers();
    if (result.isFailure())
        co_return std::nullopt;
    co_return transferRecords(result.value());
}

void TransfersController::selectFromAccount(const QVariant &id)
{
    m_fromAccountId = chosenAccountId(id);
    Q_EMIT formChanged();
}

void TransfersController::selectToAccount(const QVariant &id)
{
    m_toAccountId = chosenAccountId(id);
    Q_EMIT formChanged();
}

QCoro::Task<void> TransfersController::saveTransferAsync()
{
    // A second press while a save is running is dropped, so one form does not send two transfers.
    if (m_saveStatus == StatusRequest::loading)
        co_return;
    if (!m_fromAccountId || !m_toAccountId || m_amount.isEmpty() || !m_operationDate.isValid()) {
        feedback::errorSnackbar(QStringLiteral("missing_data_title"), QStringLiteral("fill_all_fields_message"));
        co_return;
    }
    if (*m_fromAccountId == *m_toAccountId) {
        feedback::errorSnackbar(QStringLiteral("logical_error_title"), QStringLiteral("same_account_message"));
        co_return;
    }
    // An amount that cannot be read, or is not above 0, is refused before anything is sent.
    const std::optional<kit::Decimal> amount = kit::typedDecimal(m_amount);
    if (!amount || !amount->isPositive()) {
        feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("please_enter_valid_amount"));
        co_return;
    }
    QPointer<TransfersController> self(this);
    // Taken before the first wait, while the form is still the screen on top. It is the screen
    // that is left at the end.
    const nav::Screen form = nav::Screen::onTop();
    m_saveRefusal.clear();
    setSaveStatus(StatusRequest::loading);
    TransferFormModel model;
    model.fromAccount = *m_fromAccountId;
    model.toAccount = *m_toAccountId;
    model.amount = amount->toDouble();
    model.operationDate = m_operationDate;
    model.note = m_note;
    // Both are required: without an id there is nothing to update, and the save would be sent as a
    // new transfer.
    const bool editing = m_isEditing && m_editingTransferId;
    const QString print = transferPrint(accountName(model.fromAccount), accountName(model.toAccount), model.amount,
                                        model.operationDate.toString(Qt::ISODate), model.note);
    auto read = [self]() { return listedTransfers(self); };
    // An edit is looked up with its id. A new transfer has no id yet, so it can be recognised only
    // by its print.
    ChangeProbe<ListedRecords> probe = change_probe::saved(
        editing ? m_editingTransferId : std::nullopt, print, ListedReader{QStringLiteral("transfers")}, read);
    // Everything is captured by value, so typing in the form while the save is under way does not
    // change what is sent, and the call does not depend on the controller.
    auto send = [repository = m_repository, model, id = m_editingTransferId.value_or(0), editing]() {
        return editing ? repository->updateTransfer(id, model) : repository->createTransfer(model);
    };
    ChangeKey key(m_formChange, kit::formatFixed(model.amount) + QStringLiteral(" · ") + model.operationDate.toString(Qt::ISODate));
    // What holdChangeInDoubt puts back into the form. The amount is kept as typed rather than as
    // the parsed number, so the user finds their own text again.
    key.form = {{"from", model.fromAccount},
                {"to", model.toAccount},
                {"amount", kit::toStd(m_amount)},
                {"note", kit::toStd(m_note)},
                {"date", kit::toStd(model.operationDate.toString(Qt::ISODate))}};
    const auto change = co_await m_guard.send(key, std::move(probe), send, successFlagOutcome);
    if (!self || change.onItsWay())
        co_return;
    m_notice.tell(change);
    if (change.outcome == ChangeOutcome::unknown || change.outcome == ChangeOutcome::earlierFoundDone) {
        // It may have been saved, or an earlier one was and this one waits for a press of its
        // own: the form stays as typed and the list shows what the server holds.
        setSaveStatus(StatusRequest::none);
        fetchTransfersAsync();
        co_return;
    }
    if (change.refusedAndTold()) {
        // Nothing was sent, and the user was told why: one refusal, one message.
        setSaveStatus(StatusRequest::none);
        co_return;
    }
    if (change.outcome == ChangeOutcome::refused) {
        // The server can refuse in a reply that arrived, whose message is then used, or the
        // request itself can fail, which leaves only the general text.
        const JsonResult &result = change.answer;
        // The form stays with what was typed; a refusal says why in the server's words.
        m_saveRefusal = result.isSuccess() ? messageOr(result.value(), QStringLiteral("save_failed")) : QStringLiteral("save_failed");
        // Comes after m_saveRefusal is set, because its signal announces the reason along with the
        // status.
        setSaveStatus(result.isFailure() ? result.failure() : StatusRequest::failure);
        feedback::errorSnackbar(QStringLiteral("error_title"), m_saveRefusal);
        co_return;
    }
    // The unsettled and refused outcomes have returned by now. The success message is still
    // limited to a change that this press carried out.
    setSaveStatus(StatusRequest::success);
    if (change.outcome == ChangeOutcome::done)
        feedback::successSnackbar(QStringLiteral("success_title"),
                                  editing ? QStringLiteral("transfer_updated_successfully") : QStringLiteral("transfer_added_successfully"));
    fetchTransfersAsync();
    // The controller may be gone after this pause, so only the local form is used from here on.
    // The list is refreshed meanwhile, as that call is not waited for.
    co_await kit::sleep(900);
    // The form goes after its message has been seen, unless the user has left it meanwhile (the
    // screen on top then is another: the list, or what the user opened).
    form.leave();
}

QCoro::Task<void> TransfersController::deleteTransferAsync(int row)
{
    if (row < 0 || row >= m_transfers.size())
        co_return;
    // The id is taken before the dialog opens. The list may be reloaded while the user decides,
    // and the same row could then be another transfer.
    const qint64 id = m_transfers.at(row).id;
    QPointer<TransfersController> self(this);
    const bool confirmed = co_await feedback::confirmDialog(QStringLiteral("delete_confirmation_title"),
                                                            QStringLiteral("delete_confirmation_message"),
                                                            QStringLiteral("delete_button"), QStringLiteral("cancel_button"));
    if (!self || !confirmed)
        co_return;
    auto send = [repository = m_repository, id]() { return repository->deleteTransfer(id); };
    const QString key = transferDeleteKey(id);
    // The opposite of the probe for a save: the delete is looked for by the id being gone from the
    // list, so no print is needed.
    ChangeProbe<ListedRecords> gone = change_probe::removed(id, ListedReader{QStringLiteral("transfers")}, [self]() { return listedTransfers(self); });
    const auto change =
        co_await m_guard.send(key, std::move(gone), send, successFlagOutcome);
    if (!self || change.onItsWay())
        co_return;
    m_notice.tell(change);
    // The answer was lost, so the row is not removed on a guess; the list is read again to show
    // what the server holds.
    if (change.outcome == ChangeOutcome::unknown) {
        fetchTransfersAsync();
        co_return;
    }
    if (change.outcome == ChangeOutcome::refused) {
        if (!change.refusedAndTold())
            feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("delete_failed"));
        co_return;
    }
    if (change.outcome == ChangeOutcome::done)
        feedback::successSnackbar(QStringLiteral("success_title"), QStringLiteral("transfer_deleted_successfully"));
    // The row is dropped locally instead of reading the list again. It is matched by id, since row
    // numbers may have shifted during the waits. An earlier delete found done ends here as well,
    // because that transfer is gone too.
    QList<TransferListModel> kept;
    for (const TransferListModel &transfer : std::as_const(m_transfers))
        if (transfer.id != id)
            kept << transfer;
    setTransfers(std::move(kept));
}
