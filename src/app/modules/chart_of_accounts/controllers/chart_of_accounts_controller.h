#pragma once
// The account list and the account form: one controller for both screens, living as long
// as the list route.
#include "app/core/class/change_notice.h"
#include "app/core/class/change_guard.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/data/models/accounting/accounts/account_models.h"
#include "app/data/models/accounting/accounts/dropdown_model.h"
#include "kit/container.h"
#include "kit/map_list_model.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class ChartOfAccountsRepository;

class ChartOfAccountsControllerImp : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the chart of accounts routes")
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY statusRequestChanged)
    Q_PROPERTY(kit::MapListModel *accounts READ accountsModel CONSTANT)
    Q_PROPERTY(StatusRequestNs::StatusRequest formStatus READ formStatus NOTIFY formChanged)
    Q_PROPERTY(QString accountName READ accountName WRITE setAccountName NOTIFY formChanged)
    Q_PROPERTY(QString accountNumber READ accountNumber WRITE setAccountNumber NOTIFY formChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY formChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY formChanged)
    // Why the server refused the last save, as it said it; empty when it did not.
    Q_PROPERTY(QString saveError READ saveError NOTIFY formChanged)
    Q_PROPERTY(QString accountPrimaryType READ accountPrimaryType WRITE setAccountPrimaryType NOTIFY formChanged)
    Q_PROPERTY(QString accountSubTypeId READ accountSubTypeId WRITE setAccountSubTypeId NOTIFY formChanged)
    Q_PROPERTY(QString detailTypeId READ detailTypeId WRITE setDetailTypeId NOTIFY formChanged)
    Q_PROPERTY(bool isEditMode READ isEditMode NOTIFY formChanged)
    Q_PROPERTY(QVariantList primaryTypes READ primaryTypes CONSTANT)
    Q_PROPERTY(QVariantList subTypes READ subTypesVariant NOTIFY formChanged)
    Q_PROPERTY(QVariantList detailTypes READ detailTypesVariant NOTIFY formChanged)
    // A change of this screen in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
public:
    ChangeNotice *changeNotice() { return &m_notice; }
    explicit ChartOfAccountsControllerImp(ChartOfAccountsRepository *repository, QObject *parent = nullptr);

    void onInit() override;

    StatusRequest statusRequest() const { return m_statusRequest; }
    kit::MapListModel *accountsModel() { return &m_accountsModel; }
    const QList<AccountListModel> &accounts() const { return m_accounts; }
    StatusRequest formStatus() const { return m_formStatus; }
    QString accountName() const { return m_accountName; }
    void setAccountName(const QString &value);
    QString accountNumber() const { return m_accountNumber; }
    void setAccountNumber(const QString &value);
    QString description() const { return m_description; }
    void setDescription(const QString &value);
    QString nameError() const { return m_nameError; }
    QString saveError() const { return m_saveError; }
    // "" stands for none in the three choices.
    QString accountPrimaryType() const { return m_accountPrimaryType; }
    void setAccountPrimaryType(const QString &value);
    QString accountSubTypeId() const { return m_accountSubTypeId; }
    void setAccountSubTypeId(const QString &value);
    QString detailTypeId() const { return m_detailTypeId; }
    void setDetailTypeId(const QString &value);
    bool isEditMode() const { return m_isEditMode; }
    std::optional<qint64> editingAccountId() const { return m_editingAccountId; }
    // {key, label}: the five primary types with their Arabic labels, shown in both languages.
    static QVariantList primaryTypes();
    const QList<DropdownModel> &subTypes() const { return m_subTypes; }
    const QList<DropdownModel> &detailTypes() const { return m_detailTypes; }
    QVariantList subTypesVariant() const;
    QVariantList detailTypesVariant() const;

    // The screens' gestures; each starts the operation and returns.
    Q_INVOKABLE void getAccounts() { getAccountsAsync(); }
    Q_INVOKABLE void goToCreateAccount();
    // Opens the form of the change in doubt in `area` ("account/new", "account/<id>/edit")
    // holding what was sent: the start notice's entry of that change.
    Q_INVOKABLE void openFormOf(const QString &area) { openFormOfAsync(area); }
    Q_INVOKABLE void goToEditAccount(int row) { goToEditAccountAsync(row); }
    Q_INVOKABLE void submit() { submitAsync(); }
    Q_INVOKABLE void deleteAccount(qint64 id) { deleteAccountAsync(id); }

    QCoro::Task<void> getAccountsAsync();
    QCoro::Task<void> goToEditAccountAsync(int row);
    QCoro::Task<void> openFormOfAsync(QString area);
    QCoro::Task<void> showAccountForm();
    QCoro::Task<void> getDropdownData();
    QCoro::Task<void> submitAsync();
    QCoro::Task<void> deleteAccountAsync(qint64 id);

Q_SIGNALS:
    void statusRequestChanged();
    void formChanged();

private:
    // The form now open makes the change under `key`; the doubt of the one before is dropped.
    void openFormChange(const QString &key);
    // The form holds the change in doubt under its key as it was sent (after a restart too).
    void holdChangeInDoubt();
    static QCoro::Task<std::optional<ListedRecords>> listedAccounts(QPointer<ChartOfAccountsControllerImp> self);
    void setStatusRequest(StatusRequest status);
    void setFormStatus(StatusRequest status);
    void setAccounts(QList<AccountListModel> accounts);
    void clearForm();
    bool validate();

    ChartOfAccountsRepository *m_repository;
    StatusRequest m_statusRequest = StatusRequest::loading;
    QList<AccountListModel> m_accounts;
    kit::MapListModel m_accountsModel;
    StatusRequest m_formStatus = StatusRequest::none;
    QString m_accountName;
    QString m_accountNumber;
    QString m_description;
    QString m_nameError;
    QString m_saveError;
    QString m_accountPrimaryType;
    QString m_accountSubTypeId;
    QString m_detailTypeId;
    bool m_isEditMode = false;
    std::optional<qint64> m_editingAccountId;
    QList<DropdownModel> m_subTypes;
    QList<DropdownModel> m_detailTypes;
    // Changes whose answer was lost, until the server shows whether they were made.
    ChangeGuard m_guard{saves::guard::accounts};
    ChangeNotice m_notice{m_guard};
    QString m_formChange;
};
