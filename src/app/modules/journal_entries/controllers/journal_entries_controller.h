#pragma once
// The entry list, the details of one entry and the new-entry form with its editable lines.
#include "app/core/class/change_notice.h"
#include "app/core/class/change_guard.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/status_request.h"
#include "app/data/models/accounting/accounts/account_models.h"
#include "app/data/models/accounting/journal/journal_models.h"
#include "kit/container.h"
#include "kit/map_list_model.h"
#include "kit/object_list_model.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class ChartOfAccountsRepository;
class JournalEntriesRepository;

// The editing state of one line of the form: its values and the texts of its two fields.
class JournalLineController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the journal entries controller")
    Q_PROPERTY(qint64 accountId READ accountId NOTIFY changed)
    Q_PROPERTY(QString debitText READ debitText NOTIFY changed)
    Q_PROPERTY(QString creditText READ creditText NOTIFY changed)
    Q_PROPERTY(QString accountError READ accountError NOTIFY changed)
public:
    explicit JournalLineController(QObject *parent = nullptr);

    const JournalLineModel &lineModel() const { return m_line; }
    qint64 accountId() const { return m_line.accountId; }
    QString debitText() const { return m_debitText; }
    QString creditText() const { return m_creditText; }
    QString accountError() const { return m_accountError; }

    // The leading part of `text` that reads as an amount: digits, an optional point and at
    // most two decimals ("12.345" keeps "12.34", letters are dropped).
    static QString filterAmount(const QString &text);

Q_SIGNALS:
    void changed();

private:
    friend class JournalEntriesControllerImpl;
    JournalLineModel m_line;
    QString m_debitText;
    QString m_creditText;
    QString m_accountError;
};

class JournalEntriesControllerImpl : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the journal entry routes")
    Q_PROPERTY(StatusRequestNs::StatusRequest listStatus READ listStatus NOTIFY listStatusChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest formStatus READ formStatus NOTIFY formStatusChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest detailsStatus READ detailsStatus NOTIFY detailsChanged)
    Q_PROPERTY(kit::MapListModel *entries READ entriesModel CONSTANT)
    Q_PROPERTY(QVariantMap selectedEntry READ selectedEntryView NOTIFY detailsChanged)
    // A new entry in doubt and what became of the last save, until the user acts.
    Q_PROPERTY(ChangeNotice *saveNotice READ saveNotice CONSTANT)
    Q_PROPERTY(QString date READ date WRITE setDate NOTIFY formChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY formChanged)
    Q_PROPERTY(QString dateError READ dateError NOTIFY formChanged)
    Q_PROPERTY(kit::ObjectListModel *lineControllers READ lineControllersModel CONSTANT)
    Q_PROPERTY(QVariantList accounts READ accountsView NOTIFY accountsChanged)
    Q_PROPERTY(QString debitTotal READ debitTotal NOTIFY linesChanged)
    Q_PROPERTY(QString creditTotal READ creditTotal NOTIFY linesChanged)
    Q_PROPERTY(QString difference READ difference NOTIFY linesChanged)
    Q_PROPERTY(bool isBalanced READ isBalanced NOTIFY linesChanged)
    Q_PROPERTY(bool canRemoveLines READ canRemoveLines NOTIFY linesChanged)
public:
    JournalEntriesControllerImpl(JournalEntriesRepository *repository, ChartOfAccountsRepository *accounts,
                                 QObject *parent = nullptr);
    ~JournalEntriesControllerImpl() override;

    void onInit() override;
    void onClose() override;

    StatusRequest listStatus() const { return m_listStatus; }
    StatusRequest formStatus() const { return m_formStatus; }
    ChangeNotice *saveNotice() { return &m_saveNotice; }
    StatusRequest detailsStatus() const { return m_detailsStatus; }
    const std::optional<JournalEntriesList> &entriesPage() const { return m_entriesPage; }
    kit::MapListModel *entriesModel() { return &m_entriesModel; }
    const std::optional<JournalEntryModel> &selectedEntry() const { return m_selectedEntry; }
    QVariantMap selectedEntryView() const;
    QString date() const { return m_date; }
    void setDate(const QString &value);
    QString note() const { return m_note; }
    void setNote(const QString &value);
    QString dateError() const { return m_dateError; }
    kit::ObjectListModel *lineControllersModel() { return &m_lineModel; }
    const QList<JournalLineController *> &lineControllers() const { return m_lineControllers; }
    const QList<AccountListModel> &accounts() const { return m_accounts; }
    QVariantList accountsView() const;

    // The list screen's rows of a page: id, title and date of each entry.
    static QList<QVariantMap> entryRows(const JournalEntriesList &page);

    // The line values in order, and their totals under the balance rule.
    QList<JournalLineModel> lines() const;
    JournalTotals currentTotals() const { return JournalTotals::of(lines()); }
    QString debitTotal() const { return currentTotals().debit.toFixed(2); }
    QString creditTotal() const { return currentTotals().credit.toFixed(2); }
    QString difference() const { return currentTotals().difference().toFixed(2); }
    bool isBalanced() const { return currentTotals().isBalanced(); }
    bool canRemoveLines() const { return m_lineControllers.size() > 2; }

    Q_INVOKABLE void fetchList() { fetchListAsync(); }
    Q_INVOKABLE void goToDetails(qint64 id);
    // The list's add button: an empty form, with the chart of accounts loaded for its lines.
    Q_INVOKABLE void goToCreateEntry();
    Q_INVOKABLE void addLine();
    Q_INVOKABLE void removeLine(int index);
    // The line rows' gestures: a typed debit or credit (filtered) and a chosen account.
    Q_INVOKABLE void setLineDebit(int index, const QString &text);
    Q_INVOKABLE void setLineCredit(int index, const QString &text);
    Q_INVOKABLE void setLineAccount(int index, qint64 accountId);
    Q_INVOKABLE void createOrUpdate() { createOrUpdateAsync(); }

    QCoro::Task<void> fetchListAsync();
    QCoro::Task<std::optional<JournalEntryModel>> fetchById(qint64 id);
    QCoro::Task<void> loadAccounts();
    QCoro::Task<void> createOrUpdateAsync();
    // One line changed; a debit above 0 empties the credit field and the other way round.
    void updateLine(int index, std::optional<qint64> accountId, std::optional<kit::Decimal> debit,
                    std::optional<kit::Decimal> credit);

Q_SIGNALS:
    void listStatusChanged();
    void formStatusChanged();
    void detailsChanged();
    void formChanged();
    void accountsChanged();
    void linesChanged();

private:
    void setListStatus(StatusRequest status);
    void setFormStatus(StatusRequest status);
    void disposeLineControllers();
    // The form holds the new entry in doubt as it was sent (after a restart too); false when
    // none is in doubt with its form kept.
    bool holdChangeInDoubt();
    bool validateForm();
    // What the server lists of the entries of `date`, every page of them; none when they
    // cannot be read whole.
    static QCoro::Task<std::optional<ListedRecords>> entriesOfDay(QString date);
    static QCoro::Task<std::optional<ListedPage>> entriesOfDayPage(QString date, int page);

    JournalEntriesRepository *m_repository;
    ChartOfAccountsRepository *m_chart;
    StatusRequest m_listStatus = StatusRequest::loading;
    StatusRequest m_formStatus = StatusRequest::none;
    StatusRequest m_detailsStatus = StatusRequest::none;
    std::optional<JournalEntriesList> m_entriesPage;
    kit::MapListModel m_entriesModel;
    std::optional<JournalEntryModel> m_selectedEntry;
    std::optional<QString> m_fromDate;
    std::optional<QString> m_toDate;
    int m_currentPage = 1;
    int m_perPage = 20;
    QString m_date;
    QString m_note;
    QString m_dateError;
    QList<JournalLineController *> m_lineControllers;
    kit::ObjectListModel m_lineModel;
    QList<AccountListModel> m_accounts;
    ChangeNotice m_saveNotice;
};
