/*
 * Loads the ledger dashboard's balances and contacts, filters the contacts for the list, archives
 * them and uploads the transaction form. A load fills m_currencyBalances and m_allContacts, and
 * the list models are derived from those two, so a new search text or filter starts again from the
 * full list and not from the rows shown. Archives and uploads go through m_changes with a key, a
 * probe and a request; the outcome that comes back decides between a message, a notice and a new
 * load. Coroutines that touch members after a wait hold a QPointer and test it first.
 */
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"

#include "app/core/class/reply_fields.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/loading_dialog.h"
#include "app/core/functions/number_format.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/dialog_host.h"
#include "app/core/services/my_services.h"
#include "app/data/models/accounting/accounting_json.h"
#include "app/data/repositories/personal_ledger/personal_ledger_repository.h"
#include "app/modules/home/controllers/custom_drawer_controller.h"
#include "app/modules/personal_ledger/controllers/ledger_changes.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/property.h"
#include "kit/router.h"

#include <QPointer>
#include <QVariantList>
#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcLedger, "qalvorin.ledger.dashboard")

const QString kError = QStringLiteral("error");

// An answer that arrived can still report a failure, so the body must also carry a true `success`.
// The order matters: value() is read only once isSuccess() holds.
bool succeeded(const JsonResult &result) { return result.isSuccess() && accounting::read::isTrue(result.value(), "success"); }

// One balance of a row: the magnitude with two decimals and the code; `owed` when the contact
// owes the user (drawn in the error colour).
QVariantList balanceTexts(const CurrencyBalances &balances)
{
    // The sign moves out of the text and into `owed`: -12.5 in SAR gives "12.50 SAR" with `owed`
    // false, and 12.5 gives the same text with `owed` true. A balance of 0 is not owed.
    QVariantList texts;
    for (const auto &[currency, amount] : balances)
        texts << QVariantMap{{QStringLiteral("text"), numbers::fixed2(std::abs(amount)) + QLatin1Char(' ') + currency},
                             {QStringLiteral("owed"), amount > 0}};
    return texts;
}

// Both card models use these roles, so one delegate can draw a card from either. The amount is
// written without abs() because currencyCards() lets only positive amounts through.
QList<kit::RecordListModel<CurrencyCardModel>::Role> cardRoles()
{
    return {{"caption", [](const CurrencyCardModel &c) { return QVariant(c.caption()); }},
            {"amountText", [](const CurrencyCardModel &c) { return QVariant(numbers::fixed2(c.amount) + QLatin1Char(' ') + c.currency); }},
            {"isDebt", [](const CurrencyCardModel &c) { return QVariant(c.isDebt); }}};
}

} // namespace

QString CurrencyCardModel::caption() const
{
    // isDebt is true for a card made from a currency's totalDebt and false for one made from its
    // totalCredit.
    return isDebt ? QStringLiteral("total_debts_you_owe") : QStringLiteral("total_debts_owed_to_you");
}

QString PersonalLedgerController::filterSheetKind()
{
    return QStringLiteral("qrc:/qt/qml/Qalvorin/app/modules/personal_ledger/views/ContactFilterSheet.qml");
}

// The repository is used without a null check and the archive requests capture its pointer, so it
// must be given and must outlive both the controller and those requests.
PersonalLedgerController::PersonalLedgerController(PersonalLedgerRepository *repository, QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_contactsModel({{"contactId", [](const PersonalContactModel &c) { return QVariant(c.id); }},
                       {"name", [](const PersonalContactModel &c) { return QVariant(c.name); }},
                       {"initial", [](const PersonalContactModel &c) {
                            // An empty name has no first letter, so "?" takes its place; "sara"
                            // gives "S".
                            return QVariant(c.name.isEmpty() ? QStringLiteral("?") : c.name.left(1).toUpper());
                        }},
                       {"settled", [](const PersonalContactModel &c) { return QVariant(c.isSettled()); }},
                       {"balances", [](const PersonalContactModel &c) { return QVariant(balanceTexts(c.balances)); }}}),
      m_firstCards(cardRoles()),
      m_moreCards(cardRoles())
{
    ledger_changes::addReaders();
    // Once the user settles a doubtful change by hand, the lists may be older than what was
    // settled, so they are loaded again. Passing `this` as the context ends the connections with
    // the controller.
    for (ChangeNotice *notice : {&m_formNotice, &m_archiveNotice, &m_statementNotice})
        connect(notice, &ChangeNotice::settledByHand, this, [this] { getLedgerDataAsync(); });
}

// The load is started and not awaited; onInit() returns while the status is still loading.
void PersonalLedgerController::onInit() { getLedgerDataAsync(); }

CustomDrawerController *PersonalLedgerController::drawerUser() const { return kit::Container::instance().find<CustomDrawerController>(); }

void PersonalLedgerController::setStatusRequest(StatusRequest status)
{
    kit::assign(this, m_statusRequest, status, &PersonalLedgerController::statusRequestChanged);
}

void PersonalLedgerController::setCurrencyBalances(QList<CurrencyBalanceModel> balances)
{
    // The cards are split at four: of six, the first four go to m_firstCards and the last two to
    // m_moreCards. With four or fewer, mid(4) is empty and so is the second model. The signal
    // comes last, so its listeners find both models filled.
    m_currencyBalances = std::move(balances);
    const QList<CurrencyCardModel> cards = currencyCards();
    m_firstCards.replace(cards.mid(0, 4));
    m_moreCards.replace(cards.mid(4));
    Q_EMIT currencyBalancesChanged();
}

void PersonalLedgerController::setAllContacts(QList<PersonalContactModel> contacts)
{
    // The rows are rebuilt under the current filter and search before the signal goes out, so a
    // listener finds the list and the model in agreement. Loads and archives both come through
    // here for that reason.
    m_allContacts = std::move(contacts);
    refreshContacts();
    Q_EMIT allContactsChanged();
}

void PersonalLedgerController::refreshContacts()
{
    // The id is the key because it stays the same when a load brings a changed name or balance.
    m_contactsModel.assignByKey(contacts(), [](const PersonalContactModel &c) { return c.id; });
}

QList<PersonalContactModel> PersonalLedgerController::contacts() const
{
    // A contact must pass both the filter and the search, and the order of m_allContacts is kept.
    // A filter type other than the two tested below, such as "all", holds nobody back.
    QList<PersonalContactModel> shown;
    // Query, name and phone are all lowered, so case does not matter: "ALI" finds "Khalid". The
    // text is not trimmed, so a space in it has to match too.
    const QString query = m_searchQuery.toLower();
    for (const PersonalContactModel &contact : m_allContacts) {
        if (m_filterType == QLatin1String("debtors") && !contact.owesUser())
            continue;
        if (m_filterType == QLatin1String("creditors") && !contact.isOwedByUser())
            continue;
        if (!query.isEmpty() && !contact.name.toLower().contains(query) && !contact.phone.toLower().contains(query))
            continue;
        shown << contact;
    }
    return shown;
}

QList<CurrencyCardModel> PersonalLedgerController::currencyCards() const
{
    // A currency gives two cards, one or none: a debt of 50 and a credit of 20 in SAR give a debt
    // card followed by a credit card, while two zeros give nothing. The split at four therefore
    // counts cards, not currencies.
    QList<CurrencyCardModel> cards;
    for (const CurrencyBalanceModel &balance : m_currencyBalances) {
        if (balance.totalDebt > 0)
            cards << CurrencyCardModel{balance.currency, balance.totalDebt, true};
        if (balance.totalCredit > 0)
            cards << CurrencyCardModel{balance.currency, balance.totalCredit, false};
    }
    return cards;
}

void PersonalLedgerController::setSearchQuery(const QString &text)
{
    if (kit::assign(this, m_searchQuery, text, &PersonalLedgerController::searchQueryChanged))
        refreshContacts();
}

void PersonalLedgerController::setFilterType(const QString &type)
{
    // The type is not checked here; showFilterOptionsAsync() does that before calling.
    if (kit::assign(this, m_filterType, type, &PersonalLedgerController::filterTypeChanged))
        refreshContacts();
}

void PersonalLedgerController::toggleSearch()
{
    m_isSearching = !m_isSearching;
    Q_EMIT isSearchingChanged();
    // Closing the search clears its text, otherwise a query no longer on screen would go on
    // narrowing the list.
    if (!m_isSearching)
        setSearchQuery(QString());
}

void PersonalLedgerController::toggleShowAllCurrencyCards()
{
    m_showAllCurrencyCards = !m_showAllCurrencyCards;
    Q_EMIT showAllCurrencyCardsChanged();
}

QCoro::Task<void> PersonalLedgerController::getLedgerDataAsync()
{
    QPointer<PersonalLedgerController> self(this);
    setStatusRequest(StatusRequest::loading);
    const JsonResult result = co_await m_repository->getDashboard();
    // The controller may have been destroyed during the wait, so no member is touched before this
    // test.
    if (!self)
        co_return;
    // A reply that cannot be read is a failed load like any other: the lists stay as they were.
    std::optional<PersonalLedgerDashboardModel> model;
    if (succeeded(result)) {
        model = PersonalLedgerDashboardModel::fromJson(result.value());
        if (!model)
            KIT_LOG(lcLedger, QStringLiteral("❌ The dashboard reply could not be read"));
    }
    if (!model) {
        setStatusRequest(StatusRequest::serverfailure);
        co_return;
    }
    // Both lists are in place before success is announced, so a view that reacts to the status
    // finds the new data.
    setCurrencyBalances(std::move(model->currencyBalances));
    setAllContacts(std::move(model->contacts));
    // A later load that fails does not clear this: it says that a load has succeeded at some time,
    // not that the latest one did.
    m_loaded = true;
    setStatusRequest(StatusRequest::success);
}

QCoro::Task<void> PersonalLedgerController::showFilterOptionsAsync()
{
    QPointer<PersonalLedgerController> self(this);
    const QVariant chosen = co_await execDialog(filterSheetKind());
    if (!self)
        co_return;
    // An answer that is none of the three names, such as the empty string an invalid QVariant
    // turns into, leaves the filter as it was.
    const QString type = chosen.toString();
    if (type == QLatin1String("all") || type == QLatin1String("debtors") || type == QLatin1String("creditors"))
        setFilterType(type);
}

QCoro::Task<void> PersonalLedgerController::requestArchiveAsync(qint64 contactId)
{
    // While the controller lives, each way out emits archiveSettled(contactId): unknown id, open
    // balance, a "no", or an archive that went well or badly. A new early return must emit it too,
    // or whoever waits for this contact is left waiting.
    QPointer<PersonalLedgerController> self(this);
    const auto it = std::find_if(m_allContacts.cbegin(), m_allContacts.cend(), [contactId](const auto &c) { return c.id == contactId; });
    if (it == m_allContacts.cend()) {
        Q_EMIT archiveSettled(contactId);
        co_return;
    }
    // A copy, because a load that ends while the dialog is open replaces m_allContacts and would
    // leave the iterator dangling.
    const PersonalContactModel contact = *it;
    // Tested before the dialog, so the user is not asked to confirm something that is then turned
    // down.
    if (contact.hasNonZeroBalance()) {
        feedback::infoSnackbar(QStringLiteral("info"), QStringLiteral("cannot_archive_contact_with_balance"));
        Q_EMIT archiveSettled(contactId);
        co_return;
    }
    const bool confirmed = co_await feedback::confirmDialog(QStringLiteral("confirm_delete"),
                                                            QStringLiteral("are_you_sure_you_want_to_delete_this_contact"),
                                                            QStringLiteral("delete"), QStringLiteral("cancel"));
    if (!self)
        co_return;
    if (confirmed)
        co_await archiveContact(contact);
    // Archiving waits as well, so the controller is tested a second time.
    if (self)
        Q_EMIT archiveSettled(contactId);
}

QCoro::Task<void> PersonalLedgerController::requestArchiveAllAsync()
{
    QPointer<PersonalLedgerController> self(this);
    const bool confirmed = co_await feedback::confirmDialog(QStringLiteral("are_you_absolutely_sure"),
                                                            QStringLiteral("this_action_will_archive_all_contacts"),
                                                            QStringLiteral("yes_archive_all"), QStringLiteral("cancel"));
    if (self && confirmed)
        co_await archiveAllContacts();
}

QCoro::Task<void> PersonalLedgerController::archiveContact(PersonalContactModel contact)
{
    if (!contact.isSettled()) {
        feedback::errorSnackbar(kError, QStringLiteral("cannot_archive_contact_with_balance"));
        co_return;
    }
    const qint64 id = contact.id;
    // The request captures the repository and the id instead of `this`, so running it does not
    // need the controller alive.
    PersonalLedgerRepository *repository = m_repository;
    QPointer<PersonalLedgerController> self(this);
    // Archived: gone from the contacts.
    ChangeProbe<ListedRecords> gone = change_probe::removed(id, ListedReader{QStringLiteral("ledger.contacts")});
    // The key names the contact and the action: contact 7 gives "contact/7/archive". Repeated
    // presses for one contact are thus the same change, and those for another contact are not.
    const QString key = QStringLiteral("contact/%1/archive").arg(id);
    std::function<QCoro::Task<JsonResult>()> request = [repository, id]() { return repository->archiveContact(id); };
    const GuardedChange<JsonResult> change = co_await m_changes.send(key, gone, request, ledger_changes::outcomeOf);
    if (self)
        archived(change, QStringLiteral("failed_to_archive_contact"), QStringLiteral("contact_archived_successfully"),
                 [id](const PersonalContactModel &c) { return c.id == id; });
}

// The common end of both archives. `leaves` picks the contacts to drop after a plain success, and
// `failure` and `success` are the texts shown when the answer or the guard gives none.
void PersonalLedgerController::archived(const GuardedChange<JsonResult> &change, const QString &failure, const QString &success,
                                        const std::function<bool(const PersonalContactModel &)> &leaves)
{
    switch (change.outcome) {
    case ChangeOutcome::done: {
        // The totals stay as they were until the next load.
        QList<PersonalContactModel> kept = m_allContacts;
        // The contacts are removed from a copy that then goes through setAllContacts(), which also
        // refreshes the rows and signals the change.
        kept.removeIf(leaves);
        setAllContacts(std::move(kept));
        feedback::successSnackbar(QStringLiteral("archived"), messageOr(change.answer.value(), success));
        break;
    }
    case ChangeOutcome::foundDone:
    case ChangeOutcome::unknown:
        // Here the answer does not settle what the list should hold, so no row is removed locally;
        // the notice tells the user and a new load brings the server's list.
        m_archiveNotice.tell(change);
        getLedgerDataAsync();
        break;
    case ChangeOutcome::earlierFoundDone: // not met: every attempt here is the same change
    case ChangeOutcome::refused:
        // Kept back by the guard, which told why: one refusal, one message.
        if (!change.refusedAndTold())
            feedback::errorSnackbar(kError, failure);
        break;
    case ChangeOutcome::onItsWay:
        // The press on its way tells what becomes of it.
        break;
    }
}

QCoro::Task<void> PersonalLedgerController::archiveAllContacts()
{
    QPointer<PersonalLedgerController> self(this);
    PersonalLedgerRepository *repository = m_repository;
    // Every contact that was settled when it was sent is gone from the contacts.
    ChangeProbe<ListedRecords> gone = change_probe::removedAllOf(ledger_changes::kSettled, ListedReader{QStringLiteral("ledger.contacts")});
    // The dialog belongs to the coroutine and not to the controller, so it is taken down at the
    // end even when the controller has gone in the meantime.
    auto progress = std::make_unique<LoadingDialog>();
    // One fixed key, since this change names no contact: a second press is the same change.
    const QString key = QStringLiteral("contacts/archive-all");
    std::function<QCoro::Task<JsonResult>()> request = [repository]() { return repository->archiveAllContacts(); };
    // Contacts with an open balance stay in the list, in step with the probe, which looks only for
    // the settled ones.
    std::function<bool(const PersonalContactModel &)> leaves = [](const PersonalContactModel &c) { return c.isSettled(); };
    const GuardedChange<JsonResult> change = co_await m_changes.send(key, gone, request, ledger_changes::outcomeOf);
    if (self)
        archived(change, QStringLiteral("failed_to_archive_contacts"), QStringLiteral("Zero balance contacts archived."), leaves);
    progress.reset();
}

void PersonalLedgerController::openContactAccount(qint64 contactId) { nav::toNamed(QStringLiteral("/personal-contact-details"), contactId); }

QCoro::Task<void> PersonalLedgerController::goToAddOrEditTransactionAsync()
{
    kit::Router *router = nav::router();
    if (!router)
        co_return;
    QPointer<PersonalLedgerController> self(this);
    // The form hands its result to this dashboard and stays open until the upload is accepted.
    QVariantMap arguments{{QStringLiteral("sender"), QVariant::fromValue(static_cast<QObject *>(this))}};
    const QVariant closedWith = co_await router->toNamedForResult(QStringLiteral("/add-personal-transaction"), std::move(arguments));
    if (!self)
        co_return;
    // A form closed without a result gives nothing here, and no upload follows.
    if (auto result = TransactionFormResult::fromVariant(closedWith))
        co_await handleAddTransactionResult(std::move(*result));
}

QString PersonalLedgerController::authToken()
{
    // Without a preferences store the token is empty, and the upload is still tried.
    kit::PreferencesStore *prefs = MyServices::preferences();
    return prefs ? prefs->string(QStringLiteral("token")) : QString();
}

QCoro::Task<TransactionFormOutcome> PersonalLedgerController::handleAddTransactionResult(TransactionFormResult result)
{
    // The outcome starts with true only when the upload was accepted or found on the server. A
    // refusal carries its text back to the form; a doubtful save carries none, because the notice
    // speaks for it.
    QPointer<PersonalLedgerController> self(this);
    const QString token = authToken();
    const ChangeKey key = ledger_changes::formChange(result);
    const QString name = result.field(QStringLiteral("contact_name"));
    const QString phone = result.field(QStringLiteral("contact_phone"));
    // Saved is 200 or 201; another success does not say what became of the form.
    const auto outcomeOf = [](const TransactionUploadReply &reply) {
        // Doubt is tested first, so a lost answer is never read as a refusal. 201 is done, 204 is
        // a success that does not count as saved and so is unknown, and 422 is refused.
        if (reply.outcomeUnknown || (reply.answeredOk() && !reply.saved()))
            return ChangeOutcome::unknown;
        return reply.saved() ? ChangeOutcome::done : ChangeOutcome::refused;
    };
    auto upload = [result, token]() { return PersonalLedgerData::sendTransactionForm(result, token); };
    // A new transaction of the form's contact that carries it (named for the user to tell: it
    // may be another device's), or the edited one carrying it now.
    const std::optional<qint64> edited = result.isEdit ? std::optional<qint64>(result.id.value_or(result.transactionId)) : std::nullopt;
    // An edit is looked up by its id, or by transactionId when the id is missing. For a new
    // transaction `edited` is empty, so the probe has no record to go by and works from the form's
    // print and the contact's name and phone.
    ChangeProbe<ListedRecords> look = change_probe::saved(edited, ledger_changes::printOf(result), ledger_changes::debtsOf(name, phone));
    const GuardedChange<TransactionUploadReply> change = co_await m_changes.send(key, look, upload, outcomeOf);
    if (!self)
        co_return TransactionFormOutcome{};
    const TransactionUploadReply &reply = change.answer;
    // The notice hears of every outcome, before any message or load below; the archives tell
    // theirs only when the answer left a doubt.
    m_formNotice.tell(change);
    switch (change.outcome) {
    case ChangeOutcome::done:
        feedback::successSnackbar(QStringLiteral("success"),
                                  messageOr(reply.body.value_or(kit::Json::object()), QStringLiteral("Transaction saved successfully")));
        getLedgerDataAsync();
        co_return TransactionFormOutcome{true, {}};
    case ChangeOutcome::foundDone:
        // No success message here: the notice was already told, and the form may close because its
        // transaction is on the server.
        getLedgerDataAsync();
        co_return TransactionFormOutcome{true, {}};
    case ChangeOutcome::unknown: {
        // Logged only when this press sent something; otherwise there is no reply of its own to
        // describe. A status of 0 means no HTTP status came, so the error text is used.
        if (change.sent) {
            const QString error = reply.status ? QStringLiteral("HTTP ") + QString::number(reply.status) : reply.error;
            KIT_LOG(lcLedger, QStringLiteral("Saving Transaction: the answer was lost"), QStringLiteral("PersonalLedgerController: ") + error);
        }
        // The form's notice says it may have been saved, until the user settles it.
        getLedgerDataAsync();
        co_return TransactionFormOutcome{false, {}};
    }
    case ChangeOutcome::earlierFoundDone:
        // An earlier form was saved (the notice says so); this one stays for a press of its own.
        getLedgerDataAsync();
        co_return TransactionFormOutcome{};
    case ChangeOutcome::onItsWay:
        // Another form's upload is on its way: it tells what becomes of it.
        co_return TransactionFormOutcome{};
    case ChangeOutcome::refused:
        // Kept back by the guard, which told why: one refusal, one message; the form stays.
        if (change.refusedAndTold())
            co_return TransactionFormOutcome{};
        // Only a refusal the user has not yet been told about gets past the switch; the other
        // cases have returned.
        break;
    }
    const QString error = reply.status ? QStringLiteral("HTTP ") + QString::number(reply.status) : reply.error;
    KIT_LOG(lcLedger, QStringLiteral("Error Saving Transaction"), QStringLiteral("PersonalLedgerController: ") + error);
    // A refusal says why in the server's words; anything else in the user's language.
    const QString refusal = messageOr(reply.body.value_or(kit::Json::object()), QStringLiteral("operation_failed"));
    feedback::errorSnackbar(kError, refusal);
    // The form gets the same text as the snackbar, so the two cannot disagree.
    co_return TransactionFormOutcome{false, refusal};
}
