/*
 * Runs the page of one ledger contact: it loads balances and transactions, uploads and deletes
 * transactions, sends or schedules reminders, and makes a statement PDF in one chosen currency.
 * start must set the contact's id before anything is loaded or changed. Uploads and deletions go
 * through m_changes with a probe of the contact's transactions, and a change that was made or is
 * in doubt reloads this page and the dashboard. Most methods are coroutines, so the contact's
 * details may be replaced, or the page closed, while one of them waits.
 */
#include "app/modules/personal_ledger/controllers/personal_contact_details_controller.h"

#include "app/core/config/app_settings.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/feedback_dialogs.h"
#include "app/core/functions/pickers.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/notification_service.h"
#include "app/core/services/print_service.h"
#include "app/core/services/share_service.h"
#include "app/core/services/url_launcher.h"
#include "app/data/models/currency/currency_response.h"
#include "app/data/models/currency/currency_symbols.h"
#include "app/data/repositories/personal_ledger/personal_ledger_repository.h"
#include "app/modules/personal_ledger/controllers/balance_reminder.h"
#include "app/modules/personal_ledger/controllers/ledger_changes.h"
#include "app/core/functions/ledger_dates.h"
#include "app/data/models/personal_ledger/transaction_form_result.h"
#include "app/core/functions/loading_dialog.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "kit/clock.h"
#include "kit/log.h"
#include "kit/router.h"

#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <exception>

namespace {
Q_LOGGING_CATEGORY(lcStatement, "qalvorin.ledger.statement")

kit::Container &di() { return kit::Container::instance(); }

// Serves refusals as well as successes: the server's own text wins, and the fallback key is used
// only when "message" is missing or is not a string.
QString successMessage(const kit::Json &reply, const char *fallback)
{
    const auto it = reply.find("message");
    if (it != reply.end() && it->is_string())
        return kit::fromStd(it->get<std::string>());
    return QString::fromLatin1(fallback);
}

// The failure test comes first because value() is read only from a result that succeeded. A reply
// without a boolean "success" counts as not succeeded.
bool succeeded(const JsonResult &result)
{
    if (result.isFailure() || !result.value().is_object())
        return false;
    const auto it = result.value().find("success");
    return it != result.value().end() && it->is_boolean() && it->get<bool>();
}

} // namespace

// Each entry of m_transactions pairs a role name with the function that reads it from a
// transaction. Notes and attachment are optional in the model and become empty strings here, so
// these roles always yield text.
PersonalContactDetailsController::PersonalContactDetailsController(UrlLauncher *launcher, PrintService *print, ShareService *share,
                                                                   NotificationService *notifications, QObject *parent)
    : QObject(parent), m_launcher(launcher), m_print(print), m_share(share), m_notifications(notifications), m_repository(m_crud),
      m_currencyData(m_ratesCrud),
      m_transactions({{"transactionId", [](const PersonalTransactionModel &t) { return QVariant::fromValue(t.id); }},
                      {"type", [](const PersonalTransactionModel &t) { return QVariant(t.type); }},
                      {"isDebt", [](const PersonalTransactionModel &t) { return QVariant(t.type == QLatin1String("debt")); }},
                      {"amount", [](const PersonalTransactionModel &t) { return QVariant(t.amount); }},
                      {"currency", [](const PersonalTransactionModel &t) { return QVariant(t.currency); }},
                      {"dateText", [](const PersonalTransactionModel &t) { return QVariant(ledger_dates::rowDate(t.transactionDate)); }},
                      {"notes", [](const PersonalTransactionModel &t) { return QVariant(t.notes.value_or(QString())); }},
                      {"attachmentUrl", [](const PersonalTransactionModel &t) { return QVariant(t.attachmentUrl.value_or(QString())); }}})
{
    // A change refers to its reader by name alone ("ledger.transactions"), so the readers are
    // registered before this page can send one.
    ledger_changes::addReaders();
    // Settling a doubt by hand brings no data with it, so the pages are read again to show what
    // the server really holds.
    for (ChangeNotice *notice : {&m_formNotice, &m_deleteNotice})
        connect(notice, &ChangeNotice::settledByHand, this, [this] { updateDataAfterChange(); });
}

PersonalContactDetailsController::~PersonalContactDetailsController() = default;

// The statement's currency picker offers these codes, in this order.
QStringList PersonalContactDetailsController::availableCurrencies()
{
    return {QStringLiteral("SAR"), QStringLiteral("YER"), QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("KWD"), QStringLiteral("OMR"),
            QStringLiteral("QAR"), QStringLiteral("AED"), QStringLiteral("EGP"), QStringLiteral("GBP"), QStringLiteral("JPY"), QStringLiteral("CHF"),
            QStringLiteral("CAD"), QStringLiteral("AUD"), QStringLiteral("CNY"), QStringLiteral("INR"), QStringLiteral("TRY")};
}

void PersonalContactDetailsController::onInit()
{
    start(nav::currentArguments());
}

void PersonalContactDetailsController::start(const QVariant &argument)
{
    bool ok = false;
    // Without an argument the id is 0 and `ok` stays false, so a missing id and one that is not a
    // number, such as "abc", both end in the failure branch and nothing is loaded.
    const qint64 id = argument.isValid() && !argument.isNull() ? argument.toLongLong(&ok) : 0;
    if (!ok) {
        setStatusRequest(StatusRequest::failure);
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("contact_id_is_missing"));
        return;
    }
    m_contactId = id;
    fetchContactDetails();
}

void PersonalContactDetailsController::setStatusRequest(StatusRequest status)
{
    // An unchanged status sends no signal, so a second reload that starts while the first is still
    // loading does not notify again.
    if (m_statusRequest == status)
        return;
    m_statusRequest = status;
    Q_EMIT statusRequestChanged();
}

QString PersonalContactDetailsController::contactName() const
{
    return m_contactDetails ? m_contactDetails->contact.name : QString();
}

QVariantList PersonalContactDetailsController::balanceCards() const
{
    QVariantList cards;
    if (m_contactDetails)
        for (const auto &[code, amount] : m_contactDetails->contact.balances)
            cards << QVariantMap{{QStringLiteral("currency"), code}, {QStringLiteral("amount"), amount}};
    // With no contact loaded, or one without balances, a single SAR card of 0.0 stands in, so the
    // list of cards is never empty. For that reason canRemind asks the balances themselves and not
    // the cards.
    if (cards.isEmpty())
        cards << QVariantMap{{QStringLiteral("currency"), QStringLiteral("SAR")}, {QStringLiteral("amount"), 0.0}};
    return cards;
}

bool PersonalContactDetailsController::canRemind() const
{
    return m_contactDetails && !m_contactDetails->contact.balances.isEmpty();
}

void PersonalContactDetailsController::toggleShowAllBalances()
{
    m_showAllBalances = !m_showAllBalances;
    Q_EMIT showAllBalancesChanged();
}

QCoro::Task<void> PersonalContactDetailsController::fetchContactDetails()
{
    setStatusRequest(StatusRequest::loading);
    // A QPointer turns null when its object is destroyed, which a plain `this` could not show
    // after the wait.
    QPointer<PersonalContactDetailsController> self(this);
    const JsonResult result = co_await m_repository.getContactDetails(m_contactId);
    if (!self) // the statement closed while its details were on their way
        co_return;
    if (result.isFailure()) {
        // The status is the failure's own kind, so the page can tell one failed request from
        // another. Replies that arrived but cannot be used get the general failure status further
        // down. The details loaded earlier stay in place in each of these cases.
        setStatusRequest(result.failure());
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_load_details"));
        co_return;
    }
    const kit::Json &reply = result.value();
    const auto data = reply.find("data");
    if (succeeded(result) && data != reply.end() && !data->is_null()) {
        // A reply of the wrong shape is a failed load: the last contact stays.
        std::optional<PersonalContactDetailsModel> details = PersonalContactDetailsModel::fromJson(*data);
        if (details) {
            // Details and rows are both replaced before any signal goes out, and success is set
            // last, so whoever reacts to either signal finds the new contact together with its own
            // transactions.
            m_contactDetails = std::move(details);
            m_transactions.replace(m_contactDetails->transactions);
            Q_EMIT contactDetailsChanged();
            setStatusRequest(StatusRequest::success);
            co_return;
        }
        KIT_LOG(lcStatement, QStringLiteral("⚠️ The contact's details could not be read"));
        setStatusRequest(StatusRequest::failure);
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_load_details"));
        co_return;
    }
    setStatusRequest(StatusRequest::failure);
    // This is reached when the server answered without success or without data; its own message is
    // shown if it sent one.
    feedback::errorSnackbar(QStringLiteral("error"), successMessage(reply, "failed_to_load_details"));
}

QCoro::Task<void> PersonalContactDetailsController::addTransactionAsync(QString currency, QString type)
{
    kit::Router *router = nav::router();
    if (!router)
        co_return;
    // The form gets this page as "sender" and can upload through it while still open. A result
    // that comes back when the form closes is uploaded by handleTransactionResult instead. Without
    // loaded details the contact is passed as an empty QVariant.
    QVariantMap arguments{{QStringLiteral("contact"), m_contactDetails ? QVariant::fromValue(m_contactDetails->contact) : QVariant()},
                          {QStringLiteral("predefinedType"), type},
                          {QStringLiteral("predefinedCurrency"), currency},
                          {QStringLiteral("sender"), QVariant::fromValue(static_cast<QObject *>(this))}};
    const QVariant result = co_await router->toNamedForResult(QStringLiteral("/add-personal-transaction"), std::move(arguments));
    co_await handleTransactionResult(result);
}

QCoro::Task<void> PersonalContactDetailsController::editTransactionAsync(int row)
{
    kit::Router *router = nav::router();
    // A reload may have shortened the list since the row was shown, so the index is checked
    // against the current rows before it is used.
    if (!router || row < 0 || row >= m_transactions.count())
        co_return;
    // The transaction is passed as a copy, so a reload that reorders the rows while the form is
    // open cannot change which transaction is being edited.
    QVariantMap arguments{{QStringLiteral("transaction"), QVariant::fromValue(m_transactions.valueAt(row))},
                          {QStringLiteral("contact"), m_contactDetails ? QVariant::fromValue(m_contactDetails->contact) : QVariant()},
                          {QStringLiteral("sender"), QVariant::fromValue(static_cast<QObject *>(this))}};
    const QVariant result = co_await router->toNamedForResult(QStringLiteral("/add-personal-transaction"), std::move(arguments));
    co_await handleTransactionResult(result);
}

QCoro::Task<void> PersonalContactDetailsController::handleTransactionResult(QVariant value)
{
    // A form that uploaded through this page has closed with nothing left to send.
    std::optional<TransactionFormResult> result = TransactionFormResult::fromVariant(value);
    if (result)
        co_await uploadTransactionForm(std::move(*result));
}

// Sends the form as a guarded change, reports what became of it and returns the outcome to the
// form. An explicit true goes out only for done and foundDone, the two cases in which the server
// is known to hold the change.
QCoro::Task<TransactionFormOutcome> PersonalContactDetailsController::uploadTransactionForm(TransactionFormResult result)
{
    const QString failed = QStringLiteral("operation_failed");
    PersonalLedgerRepository *ledger = di().find<PersonalLedgerRepository>();
    if (!ledger) {
        KIT_LOG(lcStatement, QStringLiteral("⚠️ No ledger repository to upload through"));
        feedback::errorSnackbar(QStringLiteral("error"), failed);
        co_return TransactionFormOutcome{false, failed};
    }
    LoadingDialog progress;
    // A saved attachment travels as its address, a picked file as the file part.
    FormFields fields = result.data;
    QString filePath;
    if (result.fileKind == TransactionFormResult::FileKind::text)
        fields << qMakePair(QStringLiteral("attachment_url"), result.file);
    else if (result.fileKind == TransactionFormResult::FileKind::localFile)
        filePath = result.file;
    // The lambda owns copies of the form, fields and file path and holds no pointer to the page,
    // so it does not depend on the page staying open. The captured fields are const inside it, so
    // each run makes a copy of its own to hand over.
    auto upload = [ledger, result, fields, filePath]() {
        FormFields sent = fields;
        return result.isEdit ? ledger->updateTransaction(result.id.value_or(0), sent, filePath) : ledger->createTransaction(sent, filePath);
    };
    QPointer<PersonalContactDetailsController> self(this);
    // All new transactions share the key "transaction/add", whatever the form holds. That is why
    // the switch below has to deal with an earlier form's change, found saved or still on its way.
    const ChangeKey key = ledger_changes::formChange(result);
    // A new transaction that carries the form (named for the user to tell: it may be another
    // device's), or the edited one carrying it now (sending an edit again changes nothing more).
    const std::optional<qint64> edited = result.isEdit ? std::optional<qint64>(result.id.value_or(result.transactionId)) : std::nullopt;
    // The form's print is matched against this contact's transactions on the server. Type, amount,
    // currency and day take part in the match; notes and attachment do not.
    ChangeProbe<ListedRecords> look = change_probe::saved(edited, ledger_changes::printOf(result), ledger_changes::transactionsOf(m_contactId));
    // ledger_changes::outcomeOf is passed along so that the body is judged too: an answer that
    // arrived but says "success": false counts as refused, not as done.
    const GuardedChange<JsonResult> change = co_await m_changes.send(key, look, upload, ledger_changes::outcomeOf);
    // Closed as soon as the answer is in, so the dialog is gone before a notice or message
    // appears, and also when the page itself has closed.
    progress.close();
    if (!self)
        co_return TransactionFormOutcome{};
    // This notice is told of each outcome, before the switch picks what else to do. The deletion's
    // notice hears only of foundDone and unknown.
    m_formNotice.tell(change);
    switch (change.outcome) {
    case ChangeOutcome::done:
        feedback::successSnackbar(QStringLiteral("success"), successMessage(change.answer.value(), "operation_successful"));
        updateDataAfterChange();
        co_return TransactionFormOutcome{true, {}};
    // The probe found the change on the server, but there is no reply to take a message from, so
    // no success message is shown here and the notice does the telling.
    case ChangeOutcome::foundDone:
        updateDataAfterChange();
        co_return TransactionFormOutcome{true, {}};
    case ChangeOutcome::unknown:
        // The form's notice says it may have been saved, until the user settles it.
        updateDataAfterChange();
        co_return TransactionFormOutcome{false, {}};
    case ChangeOutcome::earlierFoundDone:
        // An earlier form was saved (the notice says so); this one stays for a press of its own.
        updateDataAfterChange();
        co_return TransactionFormOutcome{};
    case ChangeOutcome::onItsWay:
        // Another form's upload is on its way: it tells what becomes of it.
        co_return TransactionFormOutcome{};
    case ChangeOutcome::refused:
        // Kept back by the guard, which told why: one refusal, one message; the form stays.
        if (change.refusedAndTold())
            co_return TransactionFormOutcome{};
        break;
    }
    // A refusal says why in the server's words; anything else in the user's language.
    const QString refusal = change.answer.isSuccess() ? successMessage(change.answer.value(), "operation_failed") : failed;
    feedback::errorSnackbar(QStringLiteral("error"), refusal);
    co_return TransactionFormOutcome{false, refusal};
}

QCoro::Task<void> PersonalContactDetailsController::confirmDeleteAsync(qint64 id)
{
    const bool confirmed = co_await askConfirmation(QStringLiteral("confirm_delete"), QStringLiteral("are_you_sure_you_want_to_delete_this_transaction"),
                                                    QStringLiteral("delete"), QStringLiteral("cancel"));
    if (!confirmed) {
        // The same signal serves a declined question and a refused deletion, since in both the
        // transaction has not been deleted.
        Q_EMIT deleteRefused(id);
        co_return;
    }
    co_await deleteTransaction(id);
}

QCoro::Task<void> PersonalContactDetailsController::deleteTransaction(qint64 id)
{
    LoadingDialog progress;
    QPointer<PersonalContactDetailsController> self(this);
    PersonalContactDetailsRepository *repository = &m_repository;
    auto remove = [repository, id]() { return repository->deleteTransaction(id); };
    // The id is part of the key, so deletions of two transactions are separate changes, while a
    // second press on the same one meets the first.
    const QString key = QStringLiteral("transaction/delete/%1").arg(id);
    // Success looks different here than for an upload: the probe takes the deletion as made when
    // the id is no longer among the contact's transactions.
    ChangeProbe<ListedRecords> gone = change_probe::removed(id, ledger_changes::transactionsOf(m_contactId));
    const GuardedChange<JsonResult> change = co_await m_changes.send(key, gone, remove);
    progress.close();
    if (!self)
        co_return;
    // A deletion known to be made reloads the pages, and a refused one only signals deleteRefused.
    // In doubt both happen, with the signal first, so the row is kept until fresh data arrives.
    switch (change.outcome) {
    case ChangeOutcome::done:
        feedback::successSnackbar(QStringLiteral("success"), successMessage(change.answer.value(), "transaction_deleted_successfully"));
        updateDataAfterChange();
        break;
    case ChangeOutcome::foundDone:
        m_deleteNotice.tell(change);
        updateDataAfterChange();
        break;
    case ChangeOutcome::unknown:
        // The row stays until the reload shows whether it went.
        m_deleteNotice.tell(change);
        Q_EMIT deleteRefused(id);
        updateDataAfterChange();
        break;
    case ChangeOutcome::earlierFoundDone: // not met: every attempt here is the same change
    case ChangeOutcome::refused:
        // Kept back by the guard, which told why: one refusal, one message.
        if (!change.refusedAndTold())
            feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_delete_transaction"));
        Q_EMIT deleteRefused(id);
        break;
    case ChangeOutcome::onItsWay:
        // The deletion on its way tells what becomes of it.
        break;
    }
}

void PersonalContactDetailsController::updateDataAfterChange()
{
    // The returned task is dropped on purpose of not waiting: a QCoro task starts at once and runs
    // on without its handle. When this method returns, m_contactDetails may therefore still hold
    // the old balances.
    fetchContactDetails();
    // The dashboard below shows the same balances.
    if (di().isRegistered<PersonalLedgerController>())
        if (PersonalLedgerController *dashboard = di().find<PersonalLedgerController>())
            dashboard->getLedgerData();
}

// Reminders.

QCoro::Task<void> PersonalContactDetailsController::showReminderOptionsAsync()
{
    if (!m_contactDetails)
        co_return;
    // A copy, because a reload can replace m_contactDetails while the picker is open. The message
    // and the phone then still belong to the same reading of the contact.
    const PersonalContactModel contact = m_contactDetails->contact;
    if (contact.balances.isEmpty()) {
        feedback::infoSnackbar(QStringLiteral("info"), QStringLiteral("no_balance_to_remind"));
        co_return;
    }
    // Built before the question is asked, so WhatsApp and SMS carry the same text. A scheduled
    // reminder does not use it and has a title and body of its own.
    const QString message = balance_reminder::message(contact.name, contact.balances);
    QList<pickers::Choice> choices{
        {QStringLiteral("whatsapp"), MyTranslation::tr(QStringLiteral("send_whatsapp_reminder")), QString(), QStringLiteral("message"),
         QStringLiteral("success"), false},
        {QStringLiteral("sms"), MyTranslation::tr(QStringLiteral("send_sms_reminder")), QString(), QStringLiteral("sms"), QString(), false},
        {QStringLiteral("schedule"), MyTranslation::tr(QStringLiteral("setup_automatic_reminders")), QString(), QStringLiteral("event_repeat"),
         QString(), true}};
    const QString title = MyTranslation::tr(QStringLiteral("reminders"));
    const std::optional<QString> choice = co_await pickChoice(title, std::move(choices));
    if (!choice)
        co_return;
    if (*choice == QLatin1String("whatsapp")) {
        // The service's address comes from the settings. If it is not an http(s) address,
        // whatsappLink returns an invalid link, which is passed on together with the text to show
        // on failure.
        const QString service = AppSettings::instance().value(AppSettings::WhatsappChatUrl);
        launchUrl(balance_reminder::whatsappLink(service, contact.phone, message), MyTranslation::tr(QStringLiteral("whatsapp_not_installed")));
    } else if (*choice == QLatin1String("sms")) {
        launchUrl(balance_reminder::smsLink(contact.phone, message), MyTranslation::tr(QStringLiteral("messaging_app_not_found")));
    } else {
        // Of the three ids offered above only "schedule" is left, so a new choice in the list
        // needs a branch of its own before this one.
        co_await openReminderScheduler();
    }
}

void PersonalContactDetailsController::launchUrl(const QUrl &link, const QString &failureMessage)
{
    UrlLauncher::openOrTell(m_launcher, link, failureMessage);
}

QCoro::Task<void> PersonalContactDetailsController::openReminderScheduler()
{
    if (!m_contactDetails || !m_notifications)
        co_return;
    // Copied for the same reason as in the reminder options: two pickers and the scheduling call
    // wait below, and the name and id must not change between them.
    const PersonalContactModel contact = m_contactDetails->contact;
    // The clock is read once, so today, the day 365 days on and tomorrow are all counted from the
    // same moment, even if midnight passes while a picker is open.
    const QDateTime now = kit::Clock::instance().now();
    const std::optional<QDate> day = co_await pickDate(now.date(), now.addDays(365).date(), now.addSecs(24 * 3600).date());
    if (!day)
        co_return;
    const std::optional<QTime> time = co_await pickTime(now.addSecs(3600).time());
    if (!time)
        co_return;
    // Only hour and minute are taken over, so a picked 14:35:20 becomes 14:35:00. The moment is in
    // the computer's local time.
    const QDateTime moment(*day, QTime(time->hour(), time->minute()));
    const QString title = MyTranslation::tr(QStringLiteral("reminder_title"), {{QStringLiteral("contactName"), contact.name}});
    const QString body = MyTranslation::tr(QStringLiteral("you_have_outstanding_balances_check_app"));
    // The contact's id is passed as the notification's number and again as text, so a later
    // reminder for the same contact carries the same number.
    const NotificationResult scheduled =
        co_await m_notifications->scheduleNotification(int(contact.id), title, body, moment, QString::number(contact.id));
    if (!scheduled) {
        KIT_LOG(lcStatement, QStringLiteral("⚠️ The reminder was not scheduled: ") + scheduled.error);
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("reminder_not_scheduled"));
        co_return;
    }
    const kit::Translations *translations = MyTranslation::installed();
    // Without installed translations the time is written the ar_SA way. Only the time follows the
    // locale; the date is always in the yyyy-MM-dd form.
    const QLocale locale(translations ? translations->locale() : QStringLiteral("ar_SA"));
    const QList<QPair<QString, QString>> when{{QStringLiteral("date"), moment.date().toString(QStringLiteral("yyyy-MM-dd"))},
                                              {QStringLiteral("time"), locale.toString(moment.time(), QLocale::ShortFormat)}};
    // A desktop without notifications gets the reminder inside the window; the user is told so.
    if (scheduled.inWindowOnly)
        feedback::infoSnackbar(QStringLiteral("reminder_set"), MyTranslation::tr(QStringLiteral("reminder_shows_in_window_at"), when));
    else
        feedback::successSnackbar(QStringLiteral("reminder_set"), MyTranslation::tr(QStringLiteral("reminder_scheduled_for"), when));
}

// The statement PDF.

QCoro::Task<std::optional<QString>> PersonalContactDetailsController::showCurrencySelector()
{
    QList<pickers::Choice> choices;
    // The code is the id of the choice and the symbol appears only in its label, so the picked
    // value can go straight into the conversion as the target currency.
    for (const QString &code : availableCurrencies())
        choices << pickers::Choice{code, code + QStringLiteral(" - ") + currencySymbol(code), QString(), QString(), QString(), false};
    const QString title = MyTranslation::tr(QStringLiteral("select_target_currency"));
    co_return co_await pickChoice(title, std::move(choices));
}

QCoro::Task<std::optional<ConvertedStatement>> PersonalContactDetailsController::convertTransactionsToCurrency(QString target)
{
    if (!m_contactDetails)
        co_return std::nullopt;
    // The rows are copied out before the rates are requested, so nothing held during the wait
    // points into m_contactDetails, which a reload may replace.
    QList<StatementRow> rows;
    rows.reserve(m_contactDetails->transactions.size());
    for (const PersonalTransactionModel &t : m_contactDetails->transactions)
        rows << StatementRow{t.id, t.transactionDate, t.notes, t.type, t.amount, t.currency};
    // Only an amount in another currency needs a rate: a statement all in `target` is made
    // without the exchange-rate service.
    if (!needsRates(m_contactDetails->contact.balances, rows, target)) {
        const QMap<QString, double> noRates;
        co_return convertStatement(m_contactDetails->contact.balances, rows, target, noRates);
    }
    const JsonResult reply = co_await m_currencyData.getRates(target);
    // A failed request, an unreadable reply and a reply that reports no success all end as none,
    // which writeStatement turns into one message about the conversion.
    if (reply.isFailure())
        co_return std::nullopt;
    const std::optional<CurrencyResponse> rates = CurrencyResponse::fromJson(reply.value());
    if (!rates || !rates->isSuccess() || !m_contactDetails)
        co_return std::nullopt;
    co_return convertStatement(m_contactDetails->contact.balances, rows, target, rates->conversionRates);
}

// The common part of preview and sharing: it asks for the currency, converts, writes the PDF and
// returns its path with the data it was made from. None means either that the user chose nothing
// or that a failure was already reported here, so callers simply stop. failureMessage is the key
// shown when writing fails.
QCoro::Task<std::optional<PersonalContactDetailsController::Written>> PersonalContactDetailsController::writeStatement(const char *failureMessage,
                                                                                                                   bool logFailure)
{
    if (!m_contactDetails)
        co_return std::nullopt;
    const std::optional<QString> target = co_await showCurrencySelector();
    // Closing the picker without a choice ends quietly. The details are tested again because they
    // were last checked before the picker opened.
    if (!target || !m_contactDetails)
        co_return std::nullopt;
    // Opened only after the currency is chosen, so it does not cover the picker. Each way out
    // below closes it before showing a message or returning.
    LoadingDialog progress;
    const std::optional<ConvertedStatement> converted = co_await convertTransactionsToCurrency(*target);
    if (!converted) {
        progress.close();
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_convert_currency"));
        co_return std::nullopt;
    }
    // This reference leads into m_contactDetails, which is sound only because nothing below it
    // waits. A co_await added after this line would need a copy instead.
    const PersonalContactModel &contact = m_contactDetails->contact;
    try {
        const QString path = CustomerStatementPdfService::generateSingleCurrency(contact.name, contact.phone, *target, converted->transactions,
                                                                                 converted->finalBalance, m_documents);
        const kit::Translations *translations = MyTranslation::installed();
        // The document holds the same converted rows and final balance as the file, so it can be
        // painted again without reading the file or the contact. With no translations installed
        // the layout runs right to left.
        StatementDocument document{contact.name, contact.phone, *target, converted->transactions, converted->finalBalance,
                                   translations ? translations->rightToLeft() : true};
        progress.close();
        co_return Written{path, std::move(document)};
    } catch (const std::exception &error) {
        progress.close();
        // Preview asks for the log line and sharing does not; the user sees a message in both
        // cases.
        if (logFailure)
            KIT_LOG(lcStatement, QStringLiteral("PDF Preview Error: ") + QString::fromUtf8(error.what()));
        feedback::errorSnackbar(QStringLiteral("error"), QString::fromLatin1(failureMessage));
        co_return std::nullopt;
    }
}

QCoro::Task<void> PersonalContactDetailsController::generateAndPreviewPdfAsync()
{
    const std::optional<Written> written = co_await writeStatement("failed_to_preview_pdf", true);
    if (!written || !m_print)
        co_return;
    try {
        // The painter keeps its own copy of the statement, so it can be called for any device, and
        // more than once, without depending on this page's details, which may have been reloaded
        // meanwhile.
        const StatementDocument document = written->document;
        std::function<void(QPagedPaintDevice *)> paint = [document](QPagedPaintDevice *device) {
            CustomerStatementPdfService::paint(device, document);
        };
        co_await m_print->printDocument(CustomerStatementPdfService::pageSizePoints(), std::move(paint));
    } catch (const std::exception &error) {
        // A failure while printing is shown under the same key as a failure while writing the
        // preview's file, so the user gets one message for either.
        KIT_LOG(lcStatement, QStringLiteral("PDF Preview Error: ") + QString::fromUtf8(error.what()));
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_preview_pdf"));
    }
}

QCoro::Task<void> PersonalContactDetailsController::sharePdfAsync()
{
    const std::optional<Written> written = co_await writeStatement("failed_to_generate_pdf", false);
    if (!written || !m_share)
        co_return;
    co_await kit::sleep(50);
    const QString text = MyTranslation::tr(QStringLiteral("customer_statement_for")) + QStringLiteral(": ") + contactName();
    try {
        // Sharing hands over the written file, where the preview paints from the document, so the
        // file has to stay in place while the share is running.
        co_await m_share->shareFileWithText(written->path, text);
    } catch (const std::exception &error) {
        KIT_LOG(lcStatement, QStringLiteral("⚠️ Sharing failed: ") + QString::fromUtf8(error.what()));
        // The key differs from the one for a failed PDF, since at this point the statement has
        // been written and only the sharing went wrong.
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_share_file"));
    }
}
