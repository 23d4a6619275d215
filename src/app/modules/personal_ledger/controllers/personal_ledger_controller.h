#pragma once
// The ledger dashboard: per-currency totals and the contacts, filtered and searched; archiving
// one settled contact or all of them; the contact statement and the transaction form, whose
// result the dashboard uploads itself. Lives as long as its route. A change whose answer is
// lost is told as maybe saved, the dashboard is loaded again, and the same change made again
// first looks at the contacts the server holds.
#include "app/core/class/change_guard.h"
#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/request_result.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/personal_ledger/personal_ledger_models.h"
#include "app/data/models/personal_ledger/transaction_form_result.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class CustomDrawerController;
class PersonalLedgerRepository;

// One total card of the dashboard: a currency's debt total ("total_debts_you_owe") or credit
// total ("total_debts_owed_to_you").
struct CurrencyCardModel {
    QString currency;
    double amount = 0;
    bool isDebt = false;

    QString caption() const;
};

class PersonalLedgerController : public QObject, public kit::Lifecycle, public TransactionFormSender
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the ledger dashboard's binding")
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY statusRequestChanged)
    Q_PROPERTY(kit::ListModelBase *contacts READ contactsModel CONSTANT)
    Q_PROPERTY(kit::ListModelBase *firstCards READ firstCardsModel CONSTANT)
    Q_PROPERTY(kit::ListModelBase *moreCards READ moreCardsModel CONSTANT)
    Q_PROPERTY(bool hasCurrencyBalances READ hasCurrencyBalances NOTIFY currencyBalancesChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString filterType READ filterType WRITE setFilterType NOTIFY filterTypeChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(bool showAllCurrencyCards READ showAllCurrencyCards NOTIFY showAllCurrencyCardsChanged)
    Q_PROPERTY(CustomDrawerController *drawerUser READ drawerUser CONSTANT)
    // The archives in doubt, until the user settles them.
    Q_PROPERTY(ChangeNotice *archiveNotice READ archiveNotice CONSTANT)
    // The transactions of the form's uploads in doubt, until the user settles them.
    Q_PROPERTY(ChangeNotice *formNotice READ formNotice CONSTANT)
    // A transaction added, changed or deleted on a contact's statement in doubt: the ledger is
    // where its user looks for it after a start, until it is settled.
    Q_PROPERTY(ChangeNotice *statementNotice READ statementNotice CONSTANT)
public:
    // The filter sheet's page; it reports the chosen filter type.
    static QString filterSheetKind();

    explicit PersonalLedgerController(PersonalLedgerRepository *repository, QObject *parent = nullptr);

    void onInit() override;

    StatusRequest statusRequest() const { return m_statusRequest; }
    const QList<CurrencyBalanceModel> &currencyBalances() const { return m_currencyBalances; }
    const QList<PersonalContactModel> &allContacts() const { return m_allContacts; }
    // `allContacts` through the filter, then the search; computed afresh on every call.
    QList<PersonalContactModel> contacts() const;
    // The total cards, in order: per currency its debt card, then its credit card, each only
    // when its total is above 0.
    QList<CurrencyCardModel> currencyCards() const;
    bool hasCurrencyBalances() const { return !m_currencyBalances.isEmpty(); }
    QString searchQuery() const { return m_searchQuery; }
    QString filterType() const { return m_filterType; }
    bool isSearching() const { return m_isSearching; }
    bool showAllCurrencyCards() const { return m_showAllCurrencyCards; }

    // The customer drawer's header: the drawer controller the binding registers.
    CustomDrawerController *drawerUser() const;
    kit::ListModelBase *contactsModel() { return &m_contactsModel; }
    kit::ListModelBase *firstCardsModel() { return &m_firstCards; }
    kit::ListModelBase *moreCardsModel() { return &m_moreCards; }

    // Stored as typed, untrimmed.
    void setSearchQuery(const QString &text);
    // "all", "debtors" or "creditors".
    void setFilterType(const QString &type);
    Q_INVOKABLE void toggleSearch();
    Q_INVOKABLE void toggleShowAllCurrencyCards();

    // The screen's gestures; each starts the operation and returns.
    Q_INVOKABLE void getLedgerData() { getLedgerDataAsync(); }
    Q_INVOKABLE void showFilterOptions() { showFilterOptionsAsync(); }
    Q_INVOKABLE void requestArchive(qint64 contactId) { requestArchiveAsync(contactId); }
    Q_INVOKABLE void requestArchiveAll() { requestArchiveAllAsync(); }
    Q_INVOKABLE void openContactAccount(qint64 contactId);
    Q_INVOKABLE void goToAddOrEditTransaction() { goToAddOrEditTransactionAsync(); }
    Q_INVOKABLE void openDrawer() { Q_EMIT drawerRequested(); }

    QCoro::Task<void> getLedgerDataAsync();
    QCoro::Task<void> showFilterOptionsAsync();
    // The swipe on a row: refused with a snackbar while the contact has a balance other than
    // 0, else asked for, then archived. The row stays until the archive succeeds.
    QCoro::Task<void> requestArchiveAsync(qint64 contactId);
    // The header's archive-all: asked for, then archived.
    QCoro::Task<void> requestArchiveAllAsync();
    QCoro::Task<void> archiveContact(PersonalContactModel contact);
    QCoro::Task<void> archiveAllContacts();
    QCoro::Task<void> goToAddOrEditTransactionAsync();
    // Uploads the form's result; on success tells so and reloads, otherwise tells why.
    QCoro::Task<TransactionFormOutcome> handleAddTransactionResult(TransactionFormResult result);
    QCoro::Task<TransactionFormOutcome> uploadTransactionForm(TransactionFormResult result) override
    {
        return handleAddTransactionResult(std::move(result));
    }
    ChangeNotice *formNotice() override { return &m_formNotice; }
    ChangeNotice *archiveNotice() { return &m_archiveNotice; }
    ChangeNotice *statementNotice() { return &m_statementNotice; }
    // The changes whose answer was lost, until they are settled.
    const ChangeGuard &changes() const { return m_changes; }

Q_SIGNALS:
    void statusRequestChanged();
    void currencyBalancesChanged();
    void allContactsChanged();
    void searchQueryChanged();
    void filterTypeChanged();
    void isSearchingChanged();
    void showAllCurrencyCardsChanged();
    // The screen opens its drawer.
    void drawerRequested();
    // The swipe on this contact's row has been dealt with; a row still shown springs back.
    void archiveSettled(qint64 contactId);

private:
    void setStatusRequest(StatusRequest status);
    void setCurrencyBalances(QList<CurrencyBalanceModel> balances);
    void setAllContacts(QList<PersonalContactModel> contacts);
    void refreshContacts();
    // What an archive sent came to: on success (or found made) the archived contacts leave and
    // the server's message (else `success`) shows; a lost answer is told and the dashboard
    // loaded again; otherwise the `failure` snackbar.
    void archived(const GuardedChange<JsonResult> &change, const QString &failure, const QString &success,
                  const std::function<bool(const PersonalContactModel &)> &leaves);
    static QString authToken();

    PersonalLedgerRepository *m_repository;
    ChangeGuard m_changes{saves::guard::personalContacts};
    // The form's uploads and the archives in doubt, shown until the user settles them.
    ChangeNotice m_formNotice{m_changes, {QStringLiteral("transaction/")}};
    ChangeNotice m_archiveNotice{m_changes, {QStringLiteral("contact")}};
    ChangeNotice m_statementNotice{changeGuardOf(*this, saves::guard::personalTransactions)};
    bool m_loaded = false; // the contacts are the server's
    StatusRequest m_statusRequest = StatusRequest::loading;
    QList<CurrencyBalanceModel> m_currencyBalances;
    QList<PersonalContactModel> m_allContacts;
    QString m_searchQuery;
    QString m_filterType = QStringLiteral("all");
    bool m_isSearching = false;
    bool m_showAllCurrencyCards = false;
    kit::RecordListModel<PersonalContactModel> m_contactsModel;
    kit::RecordListModel<CurrencyCardModel> m_firstCards;
    kit::RecordListModel<CurrencyCardModel> m_moreCards;
};
