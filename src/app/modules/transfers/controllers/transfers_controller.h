#pragma once
// The transfer list and the add and edit form: one controller for both screens, living as
// long as the list route.
#include "app/core/class/change_notice.h"
#include "app/core/class/change_guard.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/accounting/accounts/account_models.h"
#include "app/data/models/accounting/transfers/transfer_models.h"
#include "kit/container.h"
#include "kit/map_list_model.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class ChartOfAccountsData;
class TransfersRepository;

class TransfersController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the transfer routes")
    Q_PROPERTY(kit::MapListModel *transfers READ transfersModel CONSTANT)
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY statusRequestChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest saveStatus READ saveStatus NOTIFY formChanged)
    Q_PROPERTY(QVariant fromAccountId READ fromAccountIdView NOTIFY formChanged)
    Q_PROPERTY(QVariant toAccountId READ toAccountIdView NOTIFY formChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY formChanged)
    Q_PROPERTY(QDate operationDate READ operationDate WRITE setOperationDate NOTIFY formChanged)
    Q_PROPERTY(QString operationDateText READ operationDateText NOTIFY formChanged)
    Q_PROPERTY(QVariantList accounts READ accountsView NOTIFY accountsChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY formChanged)
    // Why the last save was not carried out: the server's words, or a translation key; empty
    // while nothing was refused. The form stays as typed beside it.
    Q_PROPERTY(QString saveRefusal READ saveRefusal NOTIFY formChanged)
    // A change of this screen in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
public:
    ChangeNotice *changeNotice() { return &m_notice; }
    TransfersController(TransfersRepository *repository, ChartOfAccountsData *chart, QObject *parent = nullptr);

    void onInit() override;

    kit::MapListModel *transfersModel() { return &m_transfersModel; }
    const QList<TransferListModel> &transfers() const { return m_transfers; }
    StatusRequest statusRequest() const { return m_statusRequest; }
    StatusRequest saveStatus() const { return m_saveStatus; }
    std::optional<qint64> fromAccountId() const { return m_fromAccountId; }
    std::optional<qint64> toAccountId() const { return m_toAccountId; }
    QVariant fromAccountIdView() const;
    QVariant toAccountIdView() const;
    QString amount() const { return m_amount; }
    void setAmount(const QString &value);
    QString note() const { return m_note; }
    void setNote(const QString &value);
    // Invalid while the form has no date (an edited transfer the server sent without one).
    QDate operationDate() const { return m_operationDate; }
    void setOperationDate(const QDate &value);
    QString operationDateText() const { return m_operationDate.isValid() ? m_operationDate.toString(Qt::ISODate) : QString(); }
    const QList<AccountListModel> &accounts() const { return m_accounts; }
    QVariantList accountsView() const;
    bool isEditing() const { return m_isEditing; }
    QString saveRefusal() const { return m_saveRefusal; }
    std::optional<qint64> editingTransferId() const { return m_editingTransferId; }

    // The amount as the edit form shows it: the shortest text of the double (150 -> "150.0").
    static QString amountText(double amount);

    Q_INVOKABLE void fetchTransfers() { reloadTransfersAsync(); }
    Q_INVOKABLE void goToAddTransfer();
    Q_INVOKABLE void goToEditTransfer(int row);
    // Opens the form of the change in doubt in `area` ("transfer/new", "transfer/<id>/edit")
    // holding what was sent: the start notice's entry of that change.
    Q_INVOKABLE void openFormOf(const QString &area);
    Q_INVOKABLE void selectFromAccount(const QVariant &id);
    Q_INVOKABLE void selectToAccount(const QVariant &id);
    Q_INVOKABLE void saveTransfer() { saveTransferAsync(); }
    Q_INVOKABLE void deleteTransfer(int row) { deleteTransferAsync(row); }

    QCoro::Task<void> fetchTransfersAsync();
    // The list loaded of its own accord (opened, refreshed): the form's change in doubt that it
    // shows made is settled (the user told), so that the next save is a change of its own; the
    // form keeps what it holds.
    QCoro::Task<void> reloadTransfersAsync();
    QCoro::Task<void> loadAccountsForForm();
    QCoro::Task<void> saveTransferAsync();
    QCoro::Task<void> deleteTransferAsync(int row);

Q_SIGNALS:
    void statusRequestChanged();
    void formChanged();
    void accountsChanged();

private:
    void setStatusRequest(StatusRequest status);
    void setSaveStatus(StatusRequest status);
    void setTransfers(QList<TransferListModel> rows);
    void clearForm();
    // The form now open makes the change under `key`; the doubt of the one before is dropped.
    void openFormChange(const QString &key);
    // The form holds the change in doubt under its key as it was sent (after a restart too).
    void holdChangeInDoubt();
    // The name the list gives the account of `id` (its id when the chart does not hold it).
    QString accountName(qint64 id) const;
    static QCoro::Task<std::optional<ListedRecords>> listedTransfers(QPointer<TransfersController> self);
    // The account of that name; none when no account has it, or when several do (warned).
    std::optional<qint64> accountNamed(const QString &name, bool *ambiguous) const;

    TransfersRepository *m_repository;
    ChartOfAccountsData *m_chart;
    QList<TransferListModel> m_transfers;
    kit::MapListModel m_transfersModel;
    StatusRequest m_statusRequest = StatusRequest::loading;
    StatusRequest m_saveStatus = StatusRequest::none;
    std::optional<qint64> m_fromAccountId;
    std::optional<qint64> m_toAccountId;
    QString m_amount;
    QString m_note;
    QDate m_operationDate;
    QList<AccountListModel> m_accounts;
    bool m_isEditing = false;
    QString m_saveRefusal;
    std::optional<qint64> m_editingTransferId;
    // Changes whose answer was lost, until the server shows whether they were made.
    ChangeGuard m_guard{saves::guard::transfers};
    ChangeNotice m_notice{m_guard};
    QString m_formChange;
    // How many times a form was opened (see reloadTransfersAsync).
    int m_formOpenings = 0;
};
