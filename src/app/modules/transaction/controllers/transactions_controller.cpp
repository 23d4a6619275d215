#include "app/modules/transaction/controllers/transactions_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/class/kept_form.h"
#include "app/core/class/saves.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/accounting/transfers/transfer_models.h"
#include "app/data/repositories/accounting/chart_of_accounts/chart_of_accounts_repository.h"
#include "app/data/repositories/accounting/transactions/transactions_repository.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/typed_number.h"
#include "kit/log.h"

#include <QPointer>

namespace {

Q_LOGGING_CATEGORY(lcTransactions, "qalvorin.accounts.transactions")
const QString kRequired = QStringLiteral("مطلوب");
const QString kNewTransaction = QStringLiteral("transaction/new");

// New transactions in doubt outlive the form and this controller: a form opened anew for the
// same transaction looks for it first.
ChangeGuard &newTransactionsGuard() { return lastingChangeGuard(saves::guard::newTransactions); }

// A mapping is done when the server says it mapped the transaction.
ChangeOutcome mappedOutcome(const Result<bool> &result)
{
    return changeOutcomeWhen(result, [](bool mapped) { return mapped; });
}

QVariantMap transactionRow(const TransactionModel &row)
{
    // The income look is for "sales" as written (the list's rows say "sell").
    return {{QStringLiteral("id"), row.id},
            {QStringLiteral("type"), row.type},
            {QStringLiteral("invoiceNo"), row.invoiceNo},
            {QStringLiteral("finalTotal"), row.finalTotal},
            {QStringLiteral("transactionDate"), row.transactionDate},
            // The moment the list shows; an unreadable date shows no day rather than a false one.
            {QStringLiteral("when"), readDateTime(row.transactionDate).value_or(QDateTime())},
            {QStringLiteral("isIncome"), row.type == QLatin1String("sales")}};
}

} // namespace

TransactionsController::TransactionsController(TransactionsRepository *repository, ChartOfAccountsRepository *chart, QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_chart(chart),
      m_transactionsModel({QStringLiteral("id"), QStringLiteral("type"), QStringLiteral("invoiceNo"), QStringLiteral("finalTotal"),
                           QStringLiteral("transactionDate"), QStringLiteral("when"), QStringLiteral("isIncome")}),
      m_selectedDate(kit::Clock::instance().now().date()),
      m_saveNotice(newTransactionsGuard(), {kNewTransaction}),
      m_mapNotice(m_guard)
{
    // A look at a transaction in doubt after a restart reads the transactions through this reader.
    TransactionsRepository::registerListReader();
    // Settled from the notice: the save is pressed again, and settles the doubt on the user's word.
    m_saveNotice.setRetry([this]() { return m_amount.trimmed().isEmpty() ? ChangeNotice::nothingToPress() : saveTransactionAsync(); });
    // The screens show what the server holds, unless the form the press saved has left with them
    // (its route took the repository: nothing of it is touched again).
    for (ChangeNotice *notice : {&m_saveNotice, &m_mapNotice})
        connect(notice, &ChangeNotice::settledByHand, this, [this] {
            if (kit::Container::instance().isLive<TransactionsRepository>())
                fetchTransactions(m_selectedFilter, true);
        });
}

void TransactionsController::onInit() { setSelectedFilter(filters().constFirst()); }

QStringList TransactionsController::filters() { return {QStringLiteral("sell"), QStringLiteral("purchase"), QStringLiteral("expense")}; }

void TransactionsController::setSelectedFilter(const QString &value)
{
    if (m_selectedFilter == value)
        return;
    m_selectedFilter = value;
    Q_EMIT listChanged();
    fetchTransactions(value, true);
}

QCoro::Task<void> TransactionsController::fetchTransactions(QString type, bool isRefresh, int page)
{
    QPointer<TransactionsController> self(this);
    const quint64 serial = ++m_loadSerial;
    if (page == 1 || isRefresh) {
        m_transactions.clear();
        m_transactionsModel.clear();
        m_currentPage = 1;
        m_statusRequest = StatusRequest::loading;
        Q_EMIT listChanged();
    }
    Result<TransactionListModel> result = co_await m_repository->fetchTransactions(page, std::move(type));
    // A later load (another filter or page) has taken over: this reply is stale.
    if (!self || serial != m_loadSerial)
        co_return;
    if (result.isFailure()) {
        m_statusRequest = result.failure();
        Q_EMIT listChanged();
        co_return;
    }
    TransactionListModel list = std::move(result).value();
    m_transactions = std::move(list.data);
    QList<QVariantMap> rows;
    for (const TransactionModel &row : std::as_const(m_transactions))
        rows << transactionRow(row);
    m_transactionsModel.setRows(std::move(rows));
    m_lastPage = list.lastPage;
    m_currentPage = list.page;
    m_statusRequest = m_transactions.isEmpty() ? StatusRequest::none : StatusRequest::success;
    Q_EMIT listChanged();
}

void TransactionsController::goToNextPage()
{
    if (m_currentPage < m_lastPage)
        fetchTransactions(m_selectedFilter, false, m_currentPage + 1);
}

void TransactionsController::goToPreviousPage()
{
    if (m_currentPage > 1)
        fetchTransactions(m_selectedFilter, false, m_currentPage - 1);
}

void TransactionsController::onSearchPressed()
{
    feedback::warningSnackbar(QStringLiteral("Under construction"), QStringLiteral("The search feature will be available soon"));
}

#define QALVORIN_TEXT_SETTER(setter, member, signal) \
    void TransactionsController::setter(const QString &value) \
    {                                                         \
        if (member == value)                                  \
            return;                                           \
        member = value;                                       \
        Q_EMIT signal();                                      \
    }
QALVORIN_TEXT_SETTER(setAmount, m_amount, formChanged)
QALVORIN_TEXT_SETTER(setNotes, m_notes, formChanged)
QALVORIN_TEXT_SETTER(setMapDescription, m_mapDescription, mapChanged)
#undef QALVORIN_TEXT_SETTER

void TransactionsController::setTransactionType(const QString &value)
{
    m_transactionType = value;
    m_selectedCategoryId.reset();
    Q_EMIT formChanged();
}

void TransactionsController::setSelectedDate(const QDate &value)
{
    if (!value.isValid() || m_selectedDate == value)
        return;
    m_selectedDate = value;
    Q_EMIT formChanged();
}

QVariant TransactionsController::selectedCategoryIdView() const { return accountIdValue(m_selectedCategoryId); }
QVariant TransactionsController::selectedAccountIdView() const { return accountIdValue(m_selectedAccountId); }
QVariant TransactionsController::depositToAccountIdView() const { return accountIdValue(m_depositToAccountId); }
QVariant TransactionsController::paymentAccountIdView() const { return accountIdValue(m_paymentAccountId); }
QVariantList TransactionsController::assetAccountsView() const { return accountChoices(m_allAccounts, QStringLiteral("asset")); }
QVariantList TransactionsController::expenseAccountsView() const { return accountChoices(m_allAccounts, QStringLiteral("expense")); }
QVariantList TransactionsController::incomeAccountsView() const { return accountChoices(m_allAccounts, QStringLiteral("income")); }
QVariantList TransactionsController::allAccountsView() const { return accountChoices(m_allAccounts, QString()); }

void TransactionsController::selectCategory(const QVariant &id)
{
    m_selectedCategoryId = chosenAccountId(id);
    Q_EMIT formChanged();
}

void TransactionsController::selectAccount(const QVariant &id)
{
    m_selectedAccountId = chosenAccountId(id);
    Q_EMIT formChanged();
}

void TransactionsController::fetchDataForAddScreen()
{
    const bool noneLoaded = assetAccountsView().isEmpty() && expenseAccountsView().isEmpty() && incomeAccountsView().isEmpty();
    if (noneLoaded)
        fetchAvailableAccounts();
}

QCoro::Task<void> TransactionsController::fetchAvailableAccounts()
{
    if (m_accountsLoading)
        co_return;
    QPointer<TransactionsController> self(this);
    m_accountsLoading = true;
    const JsonResult result = co_await m_chart->listAccounts();
    if (!self)
        co_return;
    m_accountsLoading = false;
    if (result.isFailure()) {
        KIT_LOG(lcTransactions, QStringLiteral("Accounts not loaded: ") + statusText(result.failure()));
        co_return;
    }
    auto accounts = AccountListModel::fromReply(result.value());
    if (!accounts) {
        KIT_LOG(lcTransactions, QStringLiteral("Accounts reply could not be read"));
        co_return;
    }
    m_allAccounts = std::move(*accounts);
    KIT_LOG(lcTransactions, QStringLiteral("Accounts loaded: %1").arg(m_allAccounts.size()));
    Q_EMIT accountsChanged();
}

void TransactionsController::clearAddTransactionFields()
{
    // A transaction in doubt stays so (the next save looks for it first); what became of an
    // earlier one is no word for a fresh form.
    m_saveNotice.dismiss();
    m_amount.clear();
    m_amountError.clear();
    m_notes.clear();
    m_selectedCategoryId.reset();
    m_selectedAccountId.reset();
    m_selectedDate = kit::Clock::instance().now().date();
    m_transactionType = QStringLiteral("expense");
    // A new transaction in doubt (sent before a restart included): the form holds it as it was
    // sent, so that save sends the same request.
    const kit::Json kept = newTransactionsGuard().keptForm(kNewTransaction);
    if (kept.is_object()) {
        m_transactionType = kept_form::text(kept, "type");
        m_amount = kept_form::text(kept, "amount");
        m_notes = kept_form::text(kept, "notes");
        m_selectedCategoryId = kept_form::id(kept, "category");
        m_selectedAccountId = kept_form::id(kept, "account");
        if (const QDate day = QDate::fromString(kept_form::text(kept, "date"), Qt::ISODate); day.isValid())
            m_selectedDate = day;
    }
    Q_EMIT formChanged();
}

QString TransactionsController::amountRule(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("المبلغ مطلوب");
    const auto value = kit::typedDecimal(text);
    if (!value)
        return QStringLiteral("رقم غير صالح");
    if (!value->isPositive())
        return QStringLiteral("يجب أن يكون أكبر من صفر");
    return {};
}

QCoro::Task<void> TransactionsController::saveTransactionAsync()
{
    if (m_saveStatus == StatusRequest::loading)
        co_return;
    m_amountError = amountRule(m_amount);
    Q_EMIT formChanged();
    if (!m_amountError.isEmpty() || !m_selectedCategoryId || !m_selectedAccountId) {
        feedback::errorSnackbar(QStringLiteral("خطأ في الإدخال"), QStringLiteral("يرجى ملء جميع الحقول المطلوبة."));
        co_return;
    }
    QPointer<TransactionsController> self(this);
    const nav::Screen form = nav::Screen::onTop();
    m_saveStatus = StatusRequest::loading;
    Q_EMIT formChanged();
    const double amount = kit::typedDecimal(m_amount).value_or(kit::Decimal()).toDouble();
    const QString date = m_selectedDate.toString(Qt::ISODate);
    const QString print = TransactionsRepository::recordPrint(amount, date);
    // The user knows the transaction by its amount and day.
    ChangeKey key(kNewTransaction, kit::formatFixed(amount) + QStringLiteral(" · ") + date);
    key.form = {{"type", kit::toStd(m_transactionType)},       {"amount", kit::toStd(m_amount)},
                {"category", kept_form::id(m_selectedCategoryId)}, {"account", kept_form::id(m_selectedAccountId)},
                {"date", kit::toStd(date)},                      {"notes", kit::toStd(m_notes)}};
    ChangeProbe<ListedRecords> probe = change_probe::added(print, TransactionsRepository::listReader(m_transactionType));
    auto create = [repository = m_repository, account = *m_selectedAccountId, category = *m_selectedCategoryId, date, notes = m_notes,
                   type = m_transactionType, amount]() { return repository->createTransaction(account, category, date, notes, type, amount); };
    const auto change = co_await newTransactionsGuard().send(key, std::move(probe), create);
    if (!self || change.onItsWay())
        co_return;
    m_saveNotice.tell(change);
    if (change.refusedAndTold()) {
        // Nothing was sent, and the user was told why: one refusal, one message.
        m_saveStatus = StatusRequest::none;
        Q_EMIT formChanged();
        co_return;
    }
    if (change.outcome == ChangeOutcome::unknown || change.outcome == ChangeOutcome::earlierFoundDone) {
        // It may have been saved, or an earlier one was and this one waits for a press of its
        // own: the form stays as typed and the list shows what the server holds.
        m_saveStatus = StatusRequest::none;
        Q_EMIT formChanged();
        fetchTransactions(m_selectedFilter, true);
        co_return;
    }
    if (changeMade(change.outcome)) {
        m_saveStatus = StatusRequest::success;
        Q_EMIT formChanged();
        if (change.outcome == ChangeOutcome::done)
            feedback::successSnackbar(QStringLiteral("نجاح"), QStringLiteral("تم حفظ المعاملة بنجاح!"));
        // The list this controller shows below the form, if any, loads with the new record; the
        // form is fresh for the next one. Then the form goes, last: it may take this controller
        // and its repository with it.
        fetchTransactions(m_selectedFilter, true);
        clearAddTransactionFields();
        form.leave();
        co_return;
    }
    m_saveStatus = StatusRequest::failure;
    Q_EMIT formChanged();
    feedback::errorSnackbar(QStringLiteral("فشل الحفظ"), QStringLiteral("حدث خطأ أثناء الاتصال بالخادم."));
}

void TransactionsController::openMapDialog(int row)
{
    if (row < 0 || row >= m_transactions.size())
        return;
    m_depositToAccountId.reset();
    m_paymentAccountId.reset();
    m_depositError.clear();
    m_paymentError.clear();
    m_mapDescription.clear();
    m_mapRow = m_transactions.at(row);
    Q_EMIT mapChanged();
    // The dialog lists the whole chart: load it here when no screen has yet.
    if (m_allAccounts.isEmpty())
        fetchAvailableAccounts();
}

void TransactionsController::closeMapDialog()
{
    if (m_mapStatus == StatusRequest::loading)
        return;
    m_mapRow.reset();
    Q_EMIT mapChanged();
}

QVariantMap TransactionsController::mapRow() const { return m_mapRow ? transactionRow(*m_mapRow) : QVariantMap(); }

void TransactionsController::selectDepositTo(const QVariant &id)
{
    m_depositToAccountId = chosenAccountId(id);
    Q_EMIT mapChanged();
}

void TransactionsController::selectPaymentAccount(const QVariant &id)
{
    m_paymentAccountId = chosenAccountId(id);
    Q_EMIT mapChanged();
}

QCoro::Task<void> TransactionsController::performMapAsync()
{
    if (!m_mapRow || m_mapStatus == StatusRequest::loading)
        co_return;
    m_depositError = m_depositToAccountId ? QString() : kRequired;
    m_paymentError = m_paymentAccountId ? QString() : kRequired;
    Q_EMIT mapChanged();
    if (!m_depositToAccountId || !m_paymentAccountId)
        co_return;
    QPointer<TransactionsController> self(this);
    const TransactionModel row = *m_mapRow;
    m_mapStatus = StatusRequest::loading;
    Q_EMIT mapChanged();
    auto map = [repository = m_repository, depositTo = *m_depositToAccountId, description = m_mapDescription, row,
                payment = *m_paymentAccountId]() { return repository->mapTransaction(depositTo, description, row.id, payment, row.type); };
    // Nothing the list shows tells a mapping: one in doubt stays so while this screen lives.
    const ChangeKey key(QStringLiteral("transaction/%1/map").arg(row.id), row.invoiceNo);
    ChangeProbe<ListedRecords> unseen = change_probe::unseen();
    const auto change = co_await m_guard.send(key, std::move(unseen), map, &mappedOutcome);
    if (!self || change.onItsWay())
        co_return;
    m_mapStatus = StatusRequest::none;
    m_mapNotice.tell(change);
    if (change.outcome == ChangeOutcome::unknown || change.refusedAndTold()) {
        Q_EMIT mapChanged();
        fetchTransactions(m_selectedFilter, true);
        co_return;
    }
    if (changeMade(change.outcome)) {
        m_mapRow.reset();
        Q_EMIT mapChanged();
        feedback::successSnackbar(QStringLiteral("نجاح"), QStringLiteral("تم ربط المعاملة بنجاح."));
        fetchTransactions(m_selectedFilter, true);
        co_return;
    }
    Q_EMIT mapChanged();
    feedback::errorSnackbar(QStringLiteral("فشل"), QStringLiteral("حدث خطأ أثناء ربط المعاملة."));
}
