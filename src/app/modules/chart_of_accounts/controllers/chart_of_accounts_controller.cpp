#include "app/modules/chart_of_accounts/controllers/chart_of_accounts_controller.h"

#include "app/core/class/change_probes.h"
#include "app/core/class/kept_form.h"
#include "app/core/class/left_change.h"
#include "app/core/class/reply_fields.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/handling_data.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/accounting/accounting_json.h"
#include "app/data/repositories/accounting/chart_of_accounts/chart_of_accounts_repository.h"
#include "kit/log.h"
#include "kit/property.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

Q_LOGGING_CATEGORY(lcChartOfAccounts, "qalvorin.accounts.chart")

QVariantMap accountRow(const AccountListModel &account)
{
    return {{QStringLiteral("id"), account.id},
            {QStringLiteral("name"), account.name},
            {QStringLiteral("code"), account.code.value_or(QStringLiteral("N/A"))},
            {QStringLiteral("type"), account.type},
            {QStringLiteral("status"), account.status},
            {QStringLiteral("isActive"), account.isActive()}};
}

QVariantList dropdownVariant(const QList<DropdownModel> &entries)
{
    QVariantList list;
    for (const DropdownModel &entry : entries)
        list << QVariantMap{{QStringLiteral("id"), QString::number(entry.id)}, {QStringLiteral("name"), entry.name}};
    return list;
}

// What tells an account: its name and number.
QString accountPrint(const QString &name, const QString &code) { return name + QLatin1Char('|') + code; }

ListedRecords accountRecords(const QList<AccountListModel> &accounts)
{
    ListedRecords records;
    for (const AccountListModel &account : accounts)
        records << ListedRecord{account.id, accountPrint(account.name, account.code.value_or(QString())), recordNamed(account.id, account.name, QString())};
    return records;
}

// A chosen id in decimal, 0 for none or a text that is not a whole number.
qint64 chosenId(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? id : 0;
}

} // namespace

ChartOfAccountsControllerImp::ChartOfAccountsControllerImp(ChartOfAccountsRepository *repository, QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_accountsModel({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("type"),
                       QStringLiteral("status"), QStringLiteral("isActive")})
{
    // A look at an account in doubt after a restart reads the accounts through this reader.
    listed_readers::add(QStringLiteral("accounts"), [](const kit::Json &) -> ListedRecordsRead { return [] { return listedAccounts(nullptr); }; });
}

void ChartOfAccountsControllerImp::onInit()
{
    connect(&m_notice, &ChangeNotice::settledByHand, this, [this] { getAccountsAsync(); });
    // Settled from the notice, the form's save is pressed again (when it holds an account).
    m_notice.setRetry([this]() { return m_accountName.trimmed().isEmpty() ? ChangeNotice::nothingToPress() : submitAsync(); });
    getAccountsAsync();
}

#define QALVORIN_FORM_SETTER(setter, member)                        \
    void ChartOfAccountsControllerImp::setter(const QString &value) \
    {                                                               \
        if (member == value)                                        \
            return;                                                 \
        member = value;                                             \
        Q_EMIT formChanged();                                       \
    }
QALVORIN_FORM_SETTER(setAccountName, m_accountName)
QALVORIN_FORM_SETTER(setAccountNumber, m_accountNumber)
QALVORIN_FORM_SETTER(setDescription, m_description)
QALVORIN_FORM_SETTER(setAccountPrimaryType, m_accountPrimaryType)
QALVORIN_FORM_SETTER(setAccountSubTypeId, m_accountSubTypeId)
QALVORIN_FORM_SETTER(setDetailTypeId, m_detailTypeId)
#undef QALVORIN_FORM_SETTER

QVariantList ChartOfAccountsControllerImp::primaryTypes()
{
    static const QStringList labels{QStringLiteral("الأصول"), QStringLiteral("الخصوم"), QStringLiteral("حقوق الملكية"),
                                    QStringLiteral("الإيرادات"), QStringLiteral("المصروفات")};
    QVariantList list;
    for (int i = 0; i < labels.size(); ++i)
        list << QVariantMap{{QStringLiteral("key"), accountPrimaryTypes().at(i)}, {QStringLiteral("label"), labels.at(i)}};
    return list;
}

QVariantList ChartOfAccountsControllerImp::subTypesVariant() const { return dropdownVariant(m_subTypes); }
QVariantList ChartOfAccountsControllerImp::detailTypesVariant() const { return dropdownVariant(m_detailTypes); }

void ChartOfAccountsControllerImp::setStatusRequest(StatusRequest status)
{
    kit::assign(this, m_statusRequest, status, &ChartOfAccountsControllerImp::statusRequestChanged);
}

void ChartOfAccountsControllerImp::setFormStatus(StatusRequest status)
{
    m_formStatus = status;
    Q_EMIT formChanged();
}

void ChartOfAccountsControllerImp::setAccounts(QList<AccountListModel> accounts)
{
    m_accounts = std::move(accounts);
    QList<QVariantMap> rows;
    rows.reserve(m_accounts.size());
    for (const AccountListModel &account : m_accounts)
        rows << accountRow(account);
    m_accountsModel.setRows(std::move(rows));
}

QCoro::Task<void> ChartOfAccountsControllerImp::getAccountsAsync()
{
    QPointer<ChartOfAccountsControllerImp> self(this);
    setStatusRequest(StatusRequest::loading);
    const JsonResult result = co_await m_repository->listAccounts();
    if (!self)
        co_return;
    if (result.isFailure()) {
        setStatusRequest(handlingData(result));
        co_return;
    }
    // A reply whose rows cannot be read is a failure, not a partial list.
    auto accounts = AccountListModel::fromReply(result.value());
    if (!accounts) {
        KIT_LOG(lcChartOfAccounts, QStringLiteral("❌ The account list reply could not be read"));
        setStatusRequest(StatusRequest::failure);
        co_return;
    }
    setAccounts(std::move(*accounts));
    setStatusRequest(m_accounts.isEmpty() ? StatusRequest::none : StatusRequest::success);
}

void ChartOfAccountsControllerImp::clearForm()
{
    m_accountName.clear();
    m_accountNumber.clear();
    m_description.clear();
    m_nameError.clear();
    m_saveError.clear();
    m_accountPrimaryType.clear();
    m_accountSubTypeId.clear();
    m_detailTypeId.clear();
    m_editingAccountId.reset();
    m_isEditMode = false;
    Q_EMIT formChanged();
}

void ChartOfAccountsControllerImp::openFormChange(const QString &key)
{
    // A doubt of an earlier form stays until its user settles it: the form opened anew for the
    // same change shows it, and its press looks first.
    m_formChange = key;
}

void ChartOfAccountsControllerImp::holdChangeInDoubt()
{
    const kit::Json kept = m_guard.keptForm(m_formChange);
    if (!kept.is_object())
        return;
    m_accountName = kept_form::text(kept, "name");
    m_accountNumber = kept_form::text(kept, "number");
    m_description = kept_form::text(kept, "description");
    m_accountPrimaryType = kept_form::text(kept, "primaryType");
    m_accountSubTypeId = kept_form::text(kept, "subType");
    m_detailTypeId = kept_form::text(kept, "detailType");
    Q_EMIT formChanged();
}

QCoro::Task<std::optional<ListedRecords>> ChartOfAccountsControllerImp::listedAccounts(QPointer<ChartOfAccountsControllerImp> self)
{
    // The screen's repository, or once the screen is gone the one registered now.
    ChartOfAccountsRepository *repository = self ? self->m_repository : kit::Container::instance().find<ChartOfAccountsRepository>();
    if (!repository)
        co_return std::nullopt;
    const JsonResult result = co_await repository->listAccounts();
    if (result.isFailure())
        co_return std::nullopt;
    const std::optional<QList<AccountListModel>> accounts = AccountListModel::fromReply(result.value());
    if (!accounts)
        co_return std::nullopt;
    co_return accountRecords(*accounts);
}

void ChartOfAccountsControllerImp::goToCreateAccount()
{
    clearForm();
    openFormChange(QStringLiteral("account/new"));
    holdChangeInDoubt();
    getDropdownData();
    nav::toNamed(QStringLiteral("/account-form"));
}

QCoro::Task<void> ChartOfAccountsControllerImp::goToEditAccountAsync(int row)
{
    if (row < 0 || row >= m_accounts.size())
        co_return;
    const AccountListModel account = m_accounts.at(row);
    clearForm();
    m_isEditMode = true;
    m_editingAccountId = account.id;
    openFormChange(QStringLiteral("account/%1/edit").arg(account.id));
    m_accountName = account.name;
    m_accountNumber = account.code.value_or(QString());
    m_accountPrimaryType = account.type;
    // The sub-type and detail type the account has, when its row names them: the form shows them
    // chosen and its edit sends them, so that what the user did not change stays as it is.
    if (account.subTypeId)
        m_accountSubTypeId = QString::number(*account.subTypeId);
    if (account.detailTypeId)
        m_detailTypeId = QString::number(*account.detailTypeId);
    co_await showAccountForm();
}

QCoro::Task<void> ChartOfAccountsControllerImp::openFormOfAsync(QString area)
{
    if (area == QLatin1String("account/new")) {
        goToCreateAccount();
        co_return;
    }
    static const QRegularExpression edit(QStringLiteral("^account/(\\d+)/edit$"));
    const QRegularExpressionMatch match = edit.match(area);
    if (!match.hasMatch())
        co_return;
    // The edit's values are the ones sent, whatever the list shows now.
    clearForm();
    m_isEditMode = true;
    m_editingAccountId = match.captured(1).toLongLong();
    openFormChange(area);
    co_await showAccountForm();
}

// The form as it was filled: the doubt it may hold kept with it, its lists read.
QCoro::Task<void> ChartOfAccountsControllerImp::showAccountForm()
{
    holdChangeInDoubt();
    nav::toNamed(QStringLiteral("/account-form"));
    QPointer<ChartOfAccountsControllerImp> self(this);
    setFormStatus(StatusRequest::loading);
    co_await getDropdownData();
    if (!self)
        co_return;
    setFormStatus(StatusRequest::success);
}

QCoro::Task<void> ChartOfAccountsControllerImp::getDropdownData()
{
    QPointer<ChartOfAccountsControllerImp> self(this);
    setFormStatus(StatusRequest::loading);
    // Both requests are on the wire before either is awaited.
    QCoro::Task<JsonResult> subTypesRequest = m_repository->listSubTypes();
    QCoro::Task<JsonResult> detailTypesRequest = m_repository->listDetailTypes();
    const JsonResult subTypes = co_await std::move(subTypesRequest);
    const JsonResult detailTypes = co_await std::move(detailTypesRequest);
    if (!self)
        co_return;
    const auto apply = [](const JsonResult &result, QList<DropdownModel> &into) {
        if (result.isFailure() || !accounting::read::isTrue(result.value(), "success"))
            return false;
        auto entries = DropdownModel::listFromReply(result.value());
        if (!entries)
            return false;
        into = std::move(*entries);
        return true;
    };
    const bool subTypesApplied = apply(subTypes, m_subTypes);
    const bool detailTypesApplied = apply(detailTypes, m_detailTypes);
    setFormStatus(subTypesApplied && detailTypesApplied ? StatusRequest::success : StatusRequest::serverfailure);
}

bool ChartOfAccountsControllerImp::validate()
{
    m_nameError = m_accountName.isEmpty() ? QStringLiteral("required_field") : QString();
    Q_EMIT formChanged();
    return m_nameError.isEmpty();
}

QCoro::Task<void> ChartOfAccountsControllerImp::submitAsync()
{
    if (m_formStatus == StatusRequest::loading || !validate())
        co_return;
    QPointer<ChartOfAccountsControllerImp> self(this);
    const nav::Screen form = nav::Screen::onTop();
    m_saveError.clear();
    setFormStatus(StatusRequest::loading);
    AccountBody body;
    body.name = m_accountName;
    body.glCode = m_accountNumber;
    body.description = m_description;
    if (!m_accountPrimaryType.isEmpty())
        body.primaryType = m_accountPrimaryType;
    body.subTypeId = chosenId(m_accountSubTypeId);
    body.detailTypeId = chosenId(m_detailTypeId);
    const bool editing = m_isEditMode && m_editingAccountId;
    const QString print = accountPrint(body.name, body.glCode);
    auto read = [self]() { return listedAccounts(self); };
    ChangeProbe<ListedRecords> probe = change_probe::saved(
        editing ? m_editingAccountId : std::nullopt, print, ListedReader{QStringLiteral("accounts")}, read);
    auto send = [repository = m_repository, body, id = m_editingAccountId.value_or(0), editing]() {
        return editing ? repository->updateAccount(id, body.toEditJson()) : repository->createAccount(body.toJson());
    };
    ChangeKey key(m_formChange, body.name);
    key.form = {{"name", kit::toStd(m_accountName)},           {"number", kit::toStd(m_accountNumber)},
                {"description", kit::toStd(m_description)},    {"primaryType", kit::toStd(m_accountPrimaryType)},
                {"subType", kit::toStd(m_accountSubTypeId)},   {"detailType", kit::toStd(m_detailTypeId)}};
    // Sent through the guard of its name kept for the process: the list and its form left while
    // the guard looks before sending (the reachability test included) send it all the same, and
    // tell how it ended.
    const QString guardName = m_guard.name();
    const auto change = co_await lastingChangeGuard(guardName).send(key, std::move(probe), send, successFlagOutcome);
    if (!self) {
        left_change::tell(change, left_change::named(editing ? QStringLiteral("change_kind_account_edit") : QStringLiteral("change_kind_account"), body.name),
                          editing ? QStringLiteral("account_updated_success") : QStringLiteral("account_created_success"),
                          QStringLiteral("account_operation_failed"));
        co_return;
    }
    if (change.onItsWay())
        co_return;
    m_notice.tell(change);
    if (change.outcome == ChangeOutcome::unknown || change.outcome == ChangeOutcome::earlierFoundDone) {
        // It may have been saved, or an earlier one was and this one waits for a press of its
        // own: the form stays as typed and the list shows what the server holds.
        setFormStatus(StatusRequest::none);
        getAccountsAsync();
        co_return;
    }
    if (changeMade(change.outcome)) {
        // The list below the form loads with the account; then the form goes, last: it may take
        // this controller and its repository with it.
        co_await getAccountsAsync();
        if (!self)
            co_return;
        if (change.outcome == ChangeOutcome::done)
            feedback::successSnackbar(QStringLiteral("Success"),
                                      editing ? QStringLiteral("account_updated_success") : QStringLiteral("account_created_success"));
        Q_EMIT formChanged();
        form.leave();
        co_return;
    }
    if (change.refusedAndTold()) {
        // Nothing was sent, and the user was told why: one refusal, one message.
        setFormStatus(StatusRequest::none);
        co_return;
    }
    // Refused: the form stays as typed, with the server's reason beside its button.
    const QString fallback = feedback::translate(QStringLiteral("account_operation_failed"));
    m_saveError = change.answer.isSuccess() ? messageOr(change.answer.value(), fallback) : fallback;
    setFormStatus(StatusRequest::none);
}

QCoro::Task<void> ChartOfAccountsControllerImp::deleteAccountAsync(qint64 id)
{
    QPointer<ChartOfAccountsControllerImp> self(this);
    const bool confirmed = co_await feedback::confirmDialog(QStringLiteral("delete_confirmation"), QStringLiteral("delete_question"),
                                                            QStringLiteral("yes"), QStringLiteral("cancel"));
    if (!self || !confirmed)
        co_return;
    auto send = [repository = m_repository, id]() { return repository->deleteAccount(id); };
    const QString key = QStringLiteral("account/%1/delete").arg(id);
    ChangeProbe<ListedRecords> gone = change_probe::removed(id, ListedReader{QStringLiteral("accounts")}, [self]() { return listedAccounts(self); });
    const auto change = co_await m_guard.send(key, std::move(gone), send, successFlagOutcome);
    if (!self || change.onItsWay())
        co_return;
    m_notice.tell(change);
    if (change.outcome == ChangeOutcome::unknown) {
        getAccountsAsync();
        co_return;
    }
    if (changeMade(change.outcome)) {
        QList<AccountListModel> kept;
        for (const AccountListModel &account : m_accounts)
            if (account.id != id)
                kept << account;
        setAccounts(std::move(kept));
        if (change.outcome == ChangeOutcome::done)
            feedback::successSnackbar(QStringLiteral("Success"), QStringLiteral("account_deleted_success"));
        co_return;
    }
    if (!change.refusedAndTold())
        feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("account_delete_failed"));
}
