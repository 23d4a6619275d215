#pragma once
// The contact statement: one contact's balances and transactions, the form that adds and
// edits them, their deletion, the balance reminders and the statement PDF in one currency.
// A change whose answer is lost is told as maybe saved, the contact is loaded again, and the
// same change made again first looks at the contact's transactions on the server.
#include "app/core/class/change_guard.h"
#include "app/core/class/change_notice.h"
#include "app/core/class/crud.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/core/services/customer_statement_pdf_service.h"
#include "app/data/datasource/remote/currency/currency_data.h"
#include "app/data/models/personal_ledger/personal_ledger_models.h"
#include "app/data/models/personal_ledger/transaction_form_result.h"
#include "app/data/repositories/personal_ledger/personal_contact_details_repository.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class NotificationService;
class PrintService;
class ShareService;
class UrlLauncher;

class PersonalContactDetailsController : public QObject, public kit::Lifecycle, public TransactionFormSender
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the contact statement's route")
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY statusRequestChanged)
    Q_PROPERTY(bool hasContact READ hasContact NOTIFY contactDetailsChanged)
    Q_PROPERTY(QString contactName READ contactName NOTIFY contactDetailsChanged)
    // Every balance card, first the main one: {currency, amount}; one of 0 in "SAR" when the
    // contact has none.
    Q_PROPERTY(QVariantList balanceCards READ balanceCards NOTIFY contactDetailsChanged)
    // The contact has a balance to remind of (its map is not empty).
    Q_PROPERTY(bool canRemind READ canRemind NOTIFY contactDetailsChanged)
    Q_PROPERTY(kit::ListModelBase *transactions READ transactionsModel CONSTANT)
    Q_PROPERTY(bool showAllBalances READ showAllBalances NOTIFY showAllBalancesChanged)
    // The deletions in doubt, until the user settles them.
    Q_PROPERTY(ChangeNotice *deleteNotice READ deleteNotice CONSTANT)
    // The form's uploads in doubt, until the user settles them.
    Q_PROPERTY(ChangeNotice *formNotice READ formNotice CONSTANT)
public:
    PersonalContactDetailsController(UrlLauncher *launcher, PrintService *print, ShareService *share, NotificationService *notifications,
                                     QObject *parent = nullptr);
    ~PersonalContactDetailsController() override;

    // Reads the contact's id from the route and loads it.
    void onInit() override;
    // As onInit, with the route's argument given.
    void start(const QVariant &argument);

    StatusRequest statusRequest() const { return m_statusRequest; }
    const std::optional<PersonalContactDetailsModel> &contactDetails() const { return m_contactDetails; }
    bool hasContact() const { return m_contactDetails.has_value(); }
    QString contactName() const;
    QVariantList balanceCards() const;
    bool canRemind() const;
    kit::ListModelBase *transactionsModel() { return &m_transactions; }
    bool showAllBalances() const { return m_showAllBalances; }
    qint64 contactId() const { return m_contactId; }
    static QStringList availableCurrencies();

    Q_INVOKABLE void goToAddTransaction(const QString &currency, const QString &type) { addTransactionAsync(currency, type); }
    Q_INVOKABLE void goToEditTransaction(int row) { editTransactionAsync(row); }
    // Asks before deleting; deleteRefused(id) when the user says no.
    Q_INVOKABLE void confirmDeleteTransaction(qint64 id) { confirmDeleteAsync(id); }
    Q_INVOKABLE void toggleShowAllBalances();
    Q_INVOKABLE void showReminderOptions() { showReminderOptionsAsync(); }
    Q_INVOKABLE void generateAndPreviewPdf() { generateAndPreviewPdfAsync(); }
    Q_INVOKABLE void sharePdf() { sharePdfAsync(); }

    QCoro::Task<void> fetchContactDetails();
    QCoro::Task<void> addTransactionAsync(QString currency, QString type);
    QCoro::Task<void> editTransactionAsync(int row);
    QCoro::Task<void> handleTransactionResult(QVariant result);
    // Uploads the form's result; on success tells so and reloads, otherwise tells why.
    QCoro::Task<TransactionFormOutcome> uploadTransactionForm(TransactionFormResult result) override;
    ChangeNotice *formNotice() override { return &m_formNotice; }
    ChangeNotice *deleteNotice() { return &m_deleteNotice; }
    QCoro::Task<void> confirmDeleteAsync(qint64 id);
    QCoro::Task<void> deleteTransaction(qint64 id);
    // Reloads this contact and, when it is open below, the dashboard.
    void updateDataAfterChange();

    // The reminder sheet: WhatsApp, text message, or a notification at a chosen time.
    QCoro::Task<void> showReminderOptionsAsync();
    QCoro::Task<void> openReminderScheduler();
    // Opens the link elsewhere, or shows `failureMessage` when nothing can.
    void launchUrl(const QUrl &link, const QString &failureMessage);

    // The statement PDF.
    QCoro::Task<std::optional<QString>> showCurrencySelector();
    QCoro::Task<std::optional<ConvertedStatement>> convertTransactionsToCurrency(QString target);
    QCoro::Task<void> generateAndPreviewPdfAsync();
    QCoro::Task<void> sharePdfAsync();
    // Where the statement files go (the documents directory when empty).
    void setDocumentsDirectory(const QString &directory) { m_documents = directory; }
    // The changes whose answer was lost, until they are settled.
    const ChangeGuard &changes() const { return m_changes; }

Q_SIGNALS:
    void statusRequestChanged();
    void contactDetailsChanged();
    void showAllBalancesChanged();
    void deleteRefused(qint64 id);

private:
    void setStatusRequest(StatusRequest status);
    // The converted statement in the currency the user picks, written as a PDF; the path
    // and the document, or nothing (the message shown).
    struct Written {
        QString path;
        StatementDocument document;
    };
    QCoro::Task<std::optional<Written>> writeStatement(const char *failureMessage, bool logFailure);

    UrlLauncher *m_launcher;
    PrintService *m_print;
    ShareService *m_share;
    NotificationService *m_notifications;
    Crud m_crud;
    PersonalContactDetailsRepository m_repository;
    ChangeGuard m_changes{saves::guard::personalTransactions};
    // The form's uploads and the deletions in doubt, shown until the user settles them.
    ChangeNotice m_formNotice{m_changes, {QStringLiteral("transaction/add"), QStringLiteral("transaction/edit")}};
    ChangeNotice m_deleteNotice{m_changes, {QStringLiteral("transaction/delete")}};
    Crud m_ratesCrud;
    CurrencyData m_currencyData;
    qint64 m_contactId = 0;
    StatusRequest m_statusRequest = StatusRequest::loading;
    std::optional<PersonalContactDetailsModel> m_contactDetails;
    kit::RecordListModel<PersonalTransactionModel> m_transactions;
    bool m_showAllBalances = false;
    QString m_documents;
};
