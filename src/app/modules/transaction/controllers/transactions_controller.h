/*
 * Holds the state behind three pieces of transaction UI, each with its own change signal: the
 * paged list, the entry form and the mapping dialog. Loads, saves and mappings are coroutines that
 * set a status, wait for a repository and then publish the result, stopping if the controller has
 * gone meanwhile. A save or mapping runs through a change guard, whose outcome decides whether the
 * form or dialog is kept or cleared, and is followed by a reload of the list unless it plainly
 * failed or, for a save, was refused unsent. The chart of accounts is loaded once and shared by
 * the form and the dialog.
 */
#pragma once
// The transaction list with its type filter and pages, the form that adds an income or an
// expense, and the dialog that maps a listed transaction to a deposit and a payment account.
#include "app/core/class/change_guard.h"
#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/accounting/accounts/account_models.h"
#include "app/data/models/accounting/transactions/transaction_models.h"
#include "kit/container.h"
#include "kit/map_list_model.h"

#include <QDate>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class ChartOfAccountsRepository;
class TransactionsRepository;

class TransactionsController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the transaction routes")
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY listChanged)
    Q_PROPERTY(kit::MapListModel *transactions READ transactionsModel CONSTANT)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY listChanged)
    Q_PROPERTY(int lastPage READ lastPage NOTIFY listChanged)
    Q_PROPERTY(QStringList filters READ filters CONSTANT)
    Q_PROPERTY(QString selectedFilter READ selectedFilter WRITE setSelectedFilter NOTIFY listChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
    Q_PROPERTY(QString amountError READ amountError NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    Q_PROPERTY(QString transactionType READ transactionType WRITE setTransactionType NOTIFY formChanged)
    Q_PROPERTY(QDate selectedDate READ selectedDate WRITE setSelectedDate NOTIFY formChanged)
    Q_PROPERTY(QString selectedDateText READ selectedDateText NOTIFY formChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest saveStatus READ saveStatus NOTIFY formChanged)
    Q_PROPERTY(QVariant selectedCategoryId READ selectedCategoryIdView NOTIFY formChanged)
    Q_PROPERTY(QVariant selectedAccountId READ selectedAccountIdView NOTIFY formChanged)
    Q_PROPERTY(QVariantList assetAccounts READ assetAccountsView NOTIFY accountsChanged)
    Q_PROPERTY(QVariantList expenseAccounts READ expenseAccountsView NOTIFY accountsChanged)
    Q_PROPERTY(QVariantList incomeAccounts READ incomeAccountsView NOTIFY accountsChanged)
    Q_PROPERTY(QVariantList allAccounts READ allAccountsView NOTIFY accountsChanged)
    Q_PROPERTY(bool mapDialogOpen READ mapDialogOpen NOTIFY mapChanged)
    Q_PROPERTY(QVariantMap mapRow READ mapRow NOTIFY mapChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest mapStatus READ mapStatus NOTIFY mapChanged)
    Q_PROPERTY(QVariant depositToAccountId READ depositToAccountIdView NOTIFY mapChanged)
    Q_PROPERTY(QVariant paymentAccountId READ paymentAccountIdView NOTIFY mapChanged)
    Q_PROPERTY(QString depositError READ depositError NOTIFY mapChanged)
    Q_PROPERTY(QString paymentError READ paymentError NOTIFY mapChanged)
    Q_PROPERTY(QString mapDescription READ mapDescription WRITE setMapDescription NOTIFY mapChanged)
    // A new transaction in doubt and what became of the last save, until the user acts.
    Q_PROPERTY(ChangeNotice *saveNotice READ saveNotice CONSTANT)
    // A mapping in doubt, until the user settles it.
    Q_PROPERTY(ChangeNotice *mapNotice READ mapNotice CONSTANT)
public:
    TransactionsController(TransactionsRepository *repository, ChartOfAccountsRepository *chart, QObject *parent = nullptr);

    // Selects the first filter, "sell", and through setSelectedFilter starts the first load; the
    // constructor itself loads nothing.
    void onInit() override;

    StatusRequest statusRequest() const { return m_statusRequest; }
    kit::MapListModel *transactionsModel() { return &m_transactionsModel; }
    const QList<TransactionModel> &transactions() const { return m_transactions; }
    ChangeNotice *saveNotice() { return &m_saveNotice; }
    ChangeNotice *mapNotice() { return &m_mapNotice; }
    int currentPage() const { return m_currentPage; }
    int lastPage() const { return m_lastPage; }
    static QStringList filters();
    QString selectedFilter() const { return m_selectedFilter; }
    // A new value reloads the list from page 1; the value it already has does nothing.
    void setSelectedFilter(const QString &value);

    QString amount() const { return m_amount; }
    void setAmount(const QString &value);
    // Set when a save is tried, not while typing, so a message stays until the next save or until
    // the form is cleared.
    QString amountError() const { return m_amountError; }
    QString notes() const { return m_notes; }
    void setNotes(const QString &value);
    QString transactionType() const { return m_transactionType; }
    // Also clears the chosen category (its list changes with the type).
    void setTransactionType(const QString &value);
    QDate selectedDate() const { return m_selectedDate; }
    // An invalid date is ignored, so the form keeps the last valid day.
    void setSelectedDate(const QDate &value);
    // "yyyy-MM-dd", for the screen's date label and picker.
    QString selectedDateText() const { return m_selectedDate.toString(Qt::ISODate); }
    StatusRequest saveStatus() const { return m_saveStatus; }
    std::optional<qint64> selectedCategoryId() const { return m_selectedCategoryId; }
    std::optional<qint64> selectedAccountId() const { return m_selectedAccountId; }
    QVariant selectedCategoryIdView() const;
    QVariant selectedAccountIdView() const;
    const QList<AccountListModel> &allAccounts() const { return m_allAccounts; }
    QVariantList assetAccountsView() const;
    QVariantList expenseAccountsView() const;
    QVariantList incomeAccountsView() const;
    QVariantList allAccountsView() const;

    bool mapDialogOpen() const { return m_mapRow.has_value(); }
    QVariantMap mapRow() const;
    StatusRequest mapStatus() const { return m_mapStatus; }
    QVariant depositToAccountIdView() const;
    QVariant paymentAccountIdView() const;
    QString depositError() const { return m_depositError; }
    QString paymentError() const { return m_paymentError; }
    QString mapDescription() const { return m_mapDescription; }
    void setMapDescription(const QString &value);

    // The amount field's rule: "" when valid, else its message.
    static QString amountRule(const QString &text);

    Q_INVOKABLE void goToNextPage();
    Q_INVOKABLE void goToPreviousPage();
    Q_INVOKABLE void onSearchPressed();
    // Loads the chart only while the asset, expense and income choices are all empty, so reopening
    // the form does not ask the server again.
    Q_INVOKABLE void fetchDataForAddScreen();
    // Resets the form to an expense dated today, then refills it from the kept form if a new
    // transaction is still in doubt, so the next save repeats the same request.
    Q_INVOKABLE void clearAddTransactionFields();
    Q_INVOKABLE void selectCategory(const QVariant &id);
    Q_INVOKABLE void selectAccount(const QVariant &id);
    // QML cannot await a QCoro task, so this starts the coroutine and drops the task; the result
    // shows through saveStatus and saveNotice.
    Q_INVOKABLE void saveTransaction() { saveTransactionAsync(); }
    // The row is an index into the page now loaded; one outside it is ignored.
    Q_INVOKABLE void openMapDialog(int row);
    // Does nothing while a mapping is being sent, so the dialog stays open until the answer
    // arrives.
    Q_INVOKABLE void closeMapDialog();
    Q_INVOKABLE void selectDepositTo(const QVariant &id);
    Q_INVOKABLE void selectPaymentAccount(const QVariant &id);
    Q_INVOKABLE void performMap() { performMapAsync(); }

    // Loads one page; only the reply of the latest load is applied.
    QCoro::Task<void> fetchTransactions(QString type, bool isRefresh = false, int page = 1);
    // A failed or unreadable reply is only logged: the accounts already held stay and
    // accountsChanged is not emitted.
    QCoro::Task<void> fetchAvailableAccounts();
    // Needs a positive amount, a category and an account before anything is sent. On success it
    // leaves the form last, since that may destroy this controller and its repository.
    QCoro::Task<void> saveTransactionAsync();
    QCoro::Task<void> performMapAsync();

Q_SIGNALS:
    void listChanged();
    void formChanged();
    void accountsChanged();
    void mapChanged();

private:
    // Neither repository is deleted here, and this one can go before the controller does, so the
    // handler for a doubt settled by hand checks that it is live before reloading.
    TransactionsRepository *m_repository;
    ChartOfAccountsRepository *m_chart;

    StatusRequest m_statusRequest = StatusRequest::loading;
    // Replaced together with the model's rows and in the same order, so a row number from the view
    // also indexes this list.
    QList<TransactionModel> m_transactions;
    kit::MapListModel m_transactionsModel;
    int m_currentPage = 1;
    int m_lastPage = 1;
    // Must differ from the first of filters(): setSelectedFilter returns early on an equal value,
    // and onInit would then load nothing.
    QString m_selectedFilter = QStringLiteral("sales");
    // Raised by each load and compared after the wait. If load 1 is pending when a filter change
    // starts load 2, reply 1 finds 2 here and is dropped.
    quint64 m_loadSerial = 0;

    QString m_amount;
    QString m_amountError;
    QString m_notes;
    QString m_transactionType = QStringLiteral("expense");
    QDate m_selectedDate;
    StatusRequest m_saveStatus = StatusRequest::none;
    std::optional<qint64> m_selectedCategoryId;
    std::optional<qint64> m_selectedAccountId;

    QList<AccountListModel> m_allAccounts;
    // Keeps a second request from starting beside the first; it is cleared before the reply is
    // checked, so a failed load can be tried again.
    bool m_accountsLoading = false;

    // A copy of the chosen row, so reloading the list does not change it. Holding a value is what
    // makes the dialog open.
    std::optional<TransactionModel> m_mapRow;
    StatusRequest m_mapStatus = StatusRequest::none;
    std::optional<qint64> m_depositToAccountId;
    std::optional<qint64> m_paymentAccountId;
    QString m_depositError;
    QString m_paymentError;
    QString m_mapDescription;

    // Mappings whose answer was lost, while this screen lives (a new transaction's doubt is
    // kept by a guard that outlives it).
    ChangeGuard m_guard{saves::guard::transactionMaps};
    ChangeNotice m_saveNotice;
    // Built on m_guard, so it must stay declared after it: members are initialised in declaration
    // order.
    ChangeNotice m_mapNotice;
};
