/*
 * Drives the entry list, the details view and the new-entry form. Row edits pass through
 * updateLine, and the totals are worked out afresh from the lines at each read. Saving validates
 * the form, copies its lines and sends them through a guard that outlives the controller, together
 * with a kept copy of the form and a probe that can look for the entry on the server. Opening the
 * form again refills it from that copy when there is one. Coroutines that touch members after an
 * await check a QPointer first.
 */
#include "app/modules/journal_entries/controllers/journal_entries_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/class/kept_form.h"
#include "app/core/class/saves.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/repositories/accounting/chart_of_accounts/chart_of_accounts_repository.h"
#include "app/data/repositories/accounting/journal_entries/journal_entries_repository.h"
#include "kit/container.h"
#include "kit/log.h"
#include "kit/router.h"
#include "kit/typed_number.h"

#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcJournal, "qalvorin.accounts.journal")
const QString kDetailsRoute = QStringLiteral("/journal-entry-details");

// An amount field's value (its text is kept to an amount as typed): 0 when blank.
// A create is done when the server says "success".
ChangeOutcome createdOutcome(const Result<bool> &result)
{
    return changeOutcomeWhen(result, [](bool success) { return success; });
}

// How many entries of one day are read at a time to find a new entry among them.
constexpr int kDayPageSize = 100;
// Names the change in three places that must agree: the notice, the key of the send and the lookup
// of the kept form.
const QString kNewEntryChange = QStringLiteral("journal-entry/new");

// New entries in doubt outlive the form and this controller: a form opened anew for the same
// entry looks for it first.
ChangeGuard &newEntriesGuard() { return lastingChangeGuard(saves::guard::journalEntries); }

// What tells an entry: its day and its lines' accounts and amounts, in order.
QString entryPrint(const QString &date, const QList<JournalLineModel> &lines)
{
    QStringList parts{date};
    for (const JournalLineModel &line : lines)
        parts << QString::number(line.accountId) + QLatin1Char(':') + line.debit.toFixed(2) + QLatin1Char(':') + line.credit.toFixed(2);
    return parts.join(QLatin1Char('|'));
}

kit::Decimal amountOf(const QString &text) { return kit::typedDecimal(text).value_or(kit::Decimal()); }

// Zero and negative amounts both show as a dash.
QString amountCell(const kit::Decimal &amount) { return amount.isPositive() ? amount.toFixed(2) : QStringLiteral("-"); }

} // namespace

JournalLineController::JournalLineController(QObject *parent) : QObject(parent) {}

QString JournalLineController::filterAmount(const QString &text) { return kit::unsignedAmountPrefix(text, 2); }

JournalEntriesControllerImpl::JournalEntriesControllerImpl(JournalEntriesRepository *repository, ChartOfAccountsRepository *accounts,
                                                           QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_chart(accounts),
      m_entriesModel({QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("date")}),
      m_saveNotice(newEntriesGuard(), {kNewEntryChange})
{
    // A look at an entry in doubt after a restart reads the entries of its day through this reader.
    listed_readers::add(QStringLiteral("journalEntriesOfDay"), [](const kit::Json &params) -> ListedRecordsRead {
        // Captures only the date and calls a static function, so the reader does not depend on
        // this controller staying alive. The reader's name and its "date" parameter must match
        // those given to the probe in createOrUpdateAsync.
        return [date = kit::fromStd(params.value("date", std::string()))] { return entriesOfDay(date); };
    });
    // Settled from the notice, the form's save is pressed again (when it holds lines).
    m_saveNotice.setRetry([this]() { return m_lineControllers.size() < 2 ? ChangeNotice::nothingToPress() : createOrUpdateAsync(); });
    // The list shows what the server holds, unless the form the press saved has left with it (its
    // route took the repository: nothing of it is touched again).
    connect(&m_saveNotice, &ChangeNotice::settledByHand, this, [this] {
        if (kit::Container::instance().isLive<JournalEntriesRepository>())
            fetchListAsync();
    });
}

// onClose may have disposed of the lines already; the list is emptied there, so a second pass
// deletes nothing.
JournalEntriesControllerImpl::~JournalEntriesControllerImpl() { disposeLineControllers(); }

void JournalEntriesControllerImpl::onInit()
{
    // Not awaited: the form check below goes ahead without waiting for the list's reply.
    fetchListAsync();
    // Opened on the form itself (the entry of a change in doubt leads there): it holds that entry.
    if (holdChangeInDoubt())
        loadAccounts();
}

bool JournalEntriesControllerImpl::holdChangeInDoubt()
{
    const kit::Json kept = newEntriesGuard().keptForm(kNewEntryChange);
    const auto lines = kept.is_object() ? kept.find("lines") : kept.end();
    // Returns before the form is touched, so a caller that wants an empty form must clear it
    // first.
    if (!kept.is_object() || lines == kept.end() || !lines->is_array())
        return false;
    // Rows already on the form go first, or the kept lines would be added after them.
    disposeLineControllers();
    m_date = kept_form::text(kept, "date");
    m_note = kept_form::text(kept, "note");
    for (const kit::Json &line : *lines) {
        addLine();
        // addLine appends, so the new row is the last one.
        const int index = int(m_lineControllers.size()) - 1;
        if (const std::optional<qint64> account = kept_form::id(line, "account"))
            setLineAccount(index, *account);
        // Each of these setters zeroes the amount of the other side, so a kept line is replayed
        // through just one of them: the debit when it has text, otherwise the credit.
        if (const QString debit = kept_form::text(line, "debit"); !debit.isEmpty())
            setLineDebit(index, debit);
        else
            setLineCredit(index, kept_form::text(line, "credit"));
    }
    Q_EMIT formChanged();
    Q_EMIT linesChanged();
    return true;
}

void JournalEntriesControllerImpl::onClose() { disposeLineControllers(); }

void JournalEntriesControllerImpl::disposeLineControllers()
{
    // The model lets go of the rows before they are deleted, so it never lists a dead object.
    // Deleting a row also removes it from this QObject's children, so it is not deleted again with
    // the parent.
    m_lineModel.clear();
    qDeleteAll(m_lineControllers);
    m_lineControllers.clear();
}

void JournalEntriesControllerImpl::setListStatus(StatusRequest status)
{
    if (m_listStatus == status)
        return;
    m_listStatus = status;
    Q_EMIT listStatusChanged();
}

void JournalEntriesControllerImpl::setFormStatus(StatusRequest status)
{
    if (m_formStatus == status)
        return;
    m_formStatus = status;
    Q_EMIT formStatusChanged();
}

void JournalEntriesControllerImpl::setDate(const QString &value)
{
    if (m_date == value)
        return;
    m_date = value;
    Q_EMIT formChanged();
}

void JournalEntriesControllerImpl::setNote(const QString &value)
{
    if (m_note == value)
        return;
    m_note = value;
    Q_EMIT formChanged();
}

QVariantList JournalEntriesControllerImpl::accountsView() const { return accountChoices(m_accounts); }

QVariantMap JournalEntriesControllerImpl::selectedEntryView() const
{
    if (!m_selectedEntry)
        return {};
    const JournalEntryModel &entry = *m_selectedEntry;
    QVariantList lines;
    // An account 7 without a name shows as "Account #7". A line with debit 50 and credit 0 shows
    // "50.00" and "-", and an empty memo shows "-" too.
    for (const JournalLineModel &line : entry.lines)
        lines << QVariantMap{
            {QStringLiteral("account"), line.accountName.value_or(QStringLiteral("Account #") + QString::number(line.accountId))},
            {QStringLiteral("debit"), amountCell(line.debit)},
            {QStringLiteral("credit"), amountCell(line.credit)},
            {QStringLiteral("memo"), line.memo && !line.memo->isEmpty() ? *line.memo : QStringLiteral("-")}};
    return {{QStringLiteral("title"), entry.title()},
            {QStringLiteral("date"), entry.date},
            {QStringLiteral("addedBy"), entry.addedBy.value_or(QStringLiteral("Unknown"))},
            {QStringLiteral("note"), entry.note.value_or(QString())},
            {QStringLiteral("lines"), lines},
            {QStringLiteral("totalDebit"), entry.totalDebit.toFixed(2)},
            {QStringLiteral("totalCredit"), entry.totalCredit.toFixed(2)},
            {QStringLiteral("isBalanced"), entry.isBalanced()}};
}

QList<JournalLineModel> JournalEntriesControllerImpl::lines() const
{
    // The values are copied, so a save works on a fixed set of lines even if the user goes on
    // typing.
    QList<JournalLineModel> out;
    out.reserve(m_lineControllers.size());
    for (const JournalLineController *line : m_lineControllers)
        out << line->lineModel();
    return out;
}

QCoro::Task<void> JournalEntriesControllerImpl::fetchListAsync()
{
    // The controller can be deleted while the reply is awaited; this pointer then turns null and
    // no member is touched.
    QPointer<JournalEntriesControllerImpl> self(this);
    setListStatus(StatusRequest::loading);
    JournalListFilter filter{m_fromDate, m_toDate, m_currentPage, m_perPage};
    Result<JournalEntriesList> result = co_await m_repository->list(std::move(filter));
    if (!self)
        co_return;
    // A failed read empties the list, so old rows are not left standing beside an error status.
    if (result.isFailure()) {
        m_entriesPage.reset();
        m_entriesModel.clear();
        setListStatus(result.failure());
        co_return;
    }
    m_entriesPage = std::move(result).value();
    m_entriesModel.setRows(entryRows(*m_entriesPage));
    setListStatus(StatusRequest::success);
}

QList<QVariantMap> JournalEntriesControllerImpl::entryRows(const JournalEntriesList &page)
{
    QList<QVariantMap> rows;
    rows.reserve(page.data.size());
    // An entry without an id gets an invalid QVariant, not 0, which would look like a real number.
    for (const JournalEntryModel &entry : page.data)
        rows << QVariantMap{{QStringLiteral("id"), entry.id ? QVariant(*entry.id) : QVariant()},
                            {QStringLiteral("title"), entry.title()},
                            {QStringLiteral("date"), entry.date}};
    return rows;
}

void JournalEntriesControllerImpl::goToDetails(qint64 id)
{
    // Starts the read without waiting for it. The route is checked only after the reply, which is
    // applied if the details screen is on top by then.
    fetchById(id);
    nav::toNamed(kDetailsRoute, id);
}

QCoro::Task<std::optional<JournalEntryModel>> JournalEntriesControllerImpl::fetchById(qint64 id)
{
    QPointer<JournalEntriesControllerImpl> self(this);
    Result<JournalEntryModel> result = co_await m_repository->getById(id);
    if (!self)
        co_return std::nullopt;
    std::optional<JournalEntryModel> entry;
    if (result.isSuccess())
        entry = result.value();
    // Applied only while the details screen is the one on top.
    kit::Router *router = nav::router();
    if (router && router->currentRoute() == kDetailsRoute) {
        // On failure the selected entry becomes empty along with the status, so the details of an
        // earlier entry do not stay on screen.
        m_detailsStatus = result.status();
        m_selectedEntry = entry;
        Q_EMIT detailsChanged();
    }
    // The caller gets the entry even when the screen was not updated; a failed read gives nullopt.
    co_return entry;
}

void JournalEntriesControllerImpl::goToCreateEntry()
{
    // The fields are cleared directly, not through the setters, so the form is announced once it
    // is fully reset.
    m_date.clear();
    m_note.clear();
    m_dateError.clear();
    disposeLineControllers();
    // An entry in doubt stays so: the next create looks for it first.
    setFormStatus(StatusRequest::none);
    // Has to follow the clearing above: it fills the form when a kept entry exists and otherwise
    // leaves it empty, without any lines.
    holdChangeInDoubt();
    Q_EMIT formChanged();
    Q_EMIT linesChanged();
    loadAccounts();
    nav::toNamed(QStringLiteral("/journal-entry-form"));
}

QCoro::Task<void> JournalEntriesControllerImpl::loadAccounts()
{
    QPointer<JournalEntriesControllerImpl> self(this);
    const JsonResult result = co_await m_chart->listAccounts();
    if (!self)
        co_return;
    // A failed or unreadable reply is only logged; accounts loaded earlier stay available to the
    // form.
    if (result.isFailure()) {
        KIT_LOG(lcJournal, QStringLiteral("❌ Accounts not loaded: ") + statusText(result.failure()));
        co_return;
    }
    auto accounts = AccountListModel::fromReply(result.value());
    if (!accounts) {
        KIT_LOG(lcJournal, QStringLiteral("❌ The account list reply could not be read"));
        co_return;
    }
    m_accounts = std::move(*accounts);
    Q_EMIT accountsChanged();
}

void JournalEntriesControllerImpl::addLine()
{
    // The list and the model must hold the same rows in the same order, because removeLine uses
    // one index for both.
    auto *line = new JournalLineController(this);
    m_lineControllers.append(line);
    m_lineModel.append(line);
    Q_EMIT linesChanged();
}

void JournalEntriesControllerImpl::removeLine(int index)
{
    // Checked before the index, so with two lines or fewer even a bad index brings the warning.
    // Removing from three leaves the two that a save requires.
    if (m_lineControllers.size() < 3) {
        feedback::warningSnackbar(QStringLiteral("Warning"), QStringLiteral("The entry must contain at least two lines."));
        return;
    }
    if (index < 0 || index >= m_lineControllers.size())
        return;
    // The row leaves both the list and the model before it is deleted.
    JournalLineController *line = m_lineControllers.takeAt(index);
    m_lineModel.removeAt(index);
    delete line;
    Q_EMIT linesChanged();
}

void JournalEntriesControllerImpl::updateLine(int index, std::optional<qint64> accountId, std::optional<kit::Decimal> debit,
                                              std::optional<kit::Decimal> credit)
{
    if (index < 0 || index >= m_lineControllers.size())
        return;
    JournalLineController *line = m_lineControllers.at(index);
    line->m_line = line->m_line.copyWith(accountId, debit, credit);
    // Typing 50 as the debit of a line with credit 20 arrives here as debit 50 and credit 0: the
    // credit text is emptied, and the zero credit leaves the debit text alone.
    if (debit && debit->isPositive())
        line->m_creditText.clear();
    if (credit && credit->isPositive())
        line->m_debitText.clear();
    // Choosing an account removes its error at once, without waiting for the next validation.
    // Account 0 means none is chosen.
    if (accountId && *accountId != 0)
        line->m_accountError.clear();
    // The row's own bindings follow changed(); the totals and the balance follow linesChanged().
    Q_EMIT line->changed();
    Q_EMIT linesChanged();
}

void JournalEntriesControllerImpl::setLineDebit(int index, const QString &text)
{
    if (index < 0 || index >= m_lineControllers.size())
        return;
    // The filtered text is stored before updateLine, which emits changed(): a field reading its
    // text back then already gets the new one.
    m_lineControllers.at(index)->m_debitText = JournalLineController::filterAmount(text);
    updateLine(index, std::nullopt, amountOf(m_lineControllers.at(index)->m_debitText), kit::Decimal());
}

void JournalEntriesControllerImpl::setLineCredit(int index, const QString &text)
{
    if (index < 0 || index >= m_lineControllers.size())
        return;
    m_lineControllers.at(index)->m_creditText = JournalLineController::filterAmount(text);
    // The mirror of setLineDebit: the debit is passed as zero, so a line carries an amount on one
    // side only.
    updateLine(index, std::nullopt, kit::Decimal(), amountOf(m_lineControllers.at(index)->m_creditText));
}

void JournalEntriesControllerImpl::setLineAccount(int index, qint64 accountId) { updateLine(index, accountId, std::nullopt, std::nullopt); }

bool JournalEntriesControllerImpl::validateForm()
{
    bool valid = true;
    m_dateError = m_date.isEmpty() ? QStringLiteral("Date is required") : QString();
    valid = m_dateError.isEmpty();
    // Does not stop at the first error, so each row without an account shows its own message, and
    // rows since corrected lose theirs.
    for (JournalLineController *line : std::as_const(m_lineControllers)) {
        line->m_accountError = line->m_line.accountId == 0 ? QStringLiteral("مطلوب") : QString();
        valid = valid && line->m_accountError.isEmpty();
        Q_EMIT line->changed();
    }
    Q_EMIT formChanged();
    return valid;
}

QCoro::Task<void> JournalEntriesControllerImpl::createOrUpdateAsync()
{
    // The loading status is tested first: a second press during a save returns without running the
    // validation again.
    if (m_formStatus == StatusRequest::loading || !validateForm())
        co_return;
    const QList<JournalLineModel> formLines = lines();
    // validateForm checks only the rows that exist and so passes a form with a date and no rows;
    // the count needs its own test.
    if (formLines.size() < 2) {
        feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("At least two lines must be added."));
        co_return;
    }
    // Taken from the copied lines, so the totals sent belong to exactly the lines sent. A debit of
    // 100 against credits of 60 and 40 gives 100 on both sides.
    const JournalTotals totals = JournalTotals::of(formLines);
    if (!totals.isBalanced()) {
        feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("القيد غير متوازن"));
        co_return;
    }
    QPointer<JournalEntriesControllerImpl> self(this);
    // Taken before the await, because another screen may be on top when the answer comes.
    const nav::Screen form = nav::Screen::onTop();
    setFormStatus(StatusRequest::loading);
    JournalEntryModel entry;
    entry.date = m_date;
    entry.note = m_note;
    entry.lines = formLines;
    entry.totalDebit = totals.debit;
    entry.totalCredit = totals.credit;
    // The user knows the entry by its day and total. It is found among the entries of its day by
    // its lines.
    ChangeKey key(kNewEntryChange, entry.date + QStringLiteral(" · ") + totals.debit.toFixed(2));
    // The field texts are kept, not the parsed amounts, because holdChangeInDoubt replays them
    // through the line setters. The key names here and in the form below must match the ones it
    // reads.
    kit::Json keptLines = kit::Json::array();
    for (const JournalLineController *line : std::as_const(m_lineControllers))
        keptLines.push_back({{"account", line->accountId()}, {"debit", kit::toStd(line->debitText())}, {"credit", kit::toStd(line->creditText())}});
    key.form = {{"date", kit::toStd(m_date)}, {"note", kit::toStd(m_note)}, {"lines", std::move(keptLines)}};
    // The print must come from the same function that entriesOfDayPage uses, or a saved entry
    // would not be recognised. The reader is given by name and parameters, not as a closure, so it
    // can be found again after a restart.
    ChangeProbe<ListedRecords> probe = change_probe::added(entryPrint(entry.date, formLines),
                                                           ListedReader{QStringLiteral("journalEntriesOfDay"), kit::Json{{"date", kit::toStd(entry.date)}}});
    // Holds the repository and a copy of the entry but not this controller, so later edits to the
    // form do not change what is sent.
    auto create = [repository = m_repository, entry]() { return repository->create(entry); };
    const auto change = co_await newEntriesGuard().send(key, std::move(probe), create, &createdOutcome);
    if (!self || change.onItsWay())
        co_return;
    m_saveNotice.tell(change);
    if (changeMade(change.outcome)) {
        // Only an outcome of done brings the success message; the notice above has been told of
        // the others as well.
        if (change.outcome == ChangeOutcome::done)
            feedback::successSnackbar(QStringLiteral("Success"), QStringLiteral("Operation completed successfully"));
        // The list below the form loads with the entry; then the form goes, last: it may take
        // this controller and its repository with it.
        fetchListAsync();
        setFormStatus(StatusRequest::success);
        form.leave();
    } else if (change.outcome == ChangeOutcome::unknown || change.outcome == ChangeOutcome::earlierFoundDone) {
        // It may have been saved, or an earlier one was and this one waits for a press of its
        // own: the form stays as typed and the list shows what the server holds.
        setFormStatus(StatusRequest::none);
        fetchListAsync();
    } else if (change.refusedAndTold()) {
        // Nothing was sent, and the user was told why: one refusal, one message.
        setFormStatus(StatusRequest::none);
    } else {
        // A failed answer gives its own status. An answer that arrived without reporting success
        // has none to give, so the general failure is used.
        setFormStatus(change.answer.isFailure() ? change.answer.failure() : StatusRequest::failure);
        feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("The operation failed"));
    }
}

QCoro::Task<std::optional<ListedRecords>> JournalEntriesControllerImpl::entriesOfDay(QString date)
{
    // The date is taken by value here and in entriesOfDayPage: a coroutine keeps its parameters
    // across awaits, whereas a reference could outlive the string it points to.
    ListedPageRead readPage = [date](int page) { return entriesOfDayPage(date, page); };
    co_return co_await allPages(std::move(readPage));
}

QCoro::Task<std::optional<ListedPage>> JournalEntriesControllerImpl::entriesOfDayPage(QString date, int page)
{
    // The repository registered when it is read: an entry in doubt outlives this controller.
    JournalEntriesRepository *repository = kit::Container::instance().find<JournalEntriesRepository>();
    // None means the day could not be read, which differs from a page without entries: an entry
    // must not be taken as missing because the read failed.
    if (!repository)
        co_return std::nullopt;
    // The same date as start and end limits the list to one day. A day of 250 entries takes three
    // pages of 100.
    JournalListFilter filter{date, date, page, kDayPageSize};
    const Result<JournalEntriesList> result = co_await repository->list(std::move(filter));
    if (result.isFailure())
        co_return std::nullopt;
    ListedPage listed;
    listed.lastPage = result.value().lastPage;
    // The print is what the probe's print is compared with. It relies on the list reply carrying
    // each entry's lines: without them it would hold the date alone. An entry without an id is
    // recorded under 0.
    for (const JournalEntryModel &entry : result.value().data)
        listed.records << ListedRecord{entry.id.value_or(0), entryPrint(entry.date, entry.lines),
                                       recordNamed(entry.id.value_or(0), entry.totalDebit.toFixed(2), entry.date)};
    co_return listed;
}
