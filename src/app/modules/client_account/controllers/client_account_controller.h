#pragma once
// One client's account, kept in memory for as long as the page is open: it starts from three
// demo entries, takes debts and payments typed in or spoken, and keeps a photo per entry.
#include "kit/container.h"
#include "kit/list_model.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

enum class TransactionType { debt, payment };

struct Transaction {
    QString id;
    QString notes;
    double amount = 0;
    TransactionType type = TransactionType::debt;
    QDateTime date;
    QString image; // a local file, empty for none
};

class ClientTransactionListModel : public kit::RecordListModel<Transaction>
{
public:
    explicit ClientTransactionListModel(QObject *parent = nullptr);
};

class ClientAccountController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the client account page's binding")
    Q_PROPERTY(bool isVoiceDialogOpen READ isVoiceDialogOpen NOTIFY isVoiceDialogOpenChanged)
    Q_PROPERTY(QString clientName READ clientName NOTIFY clientChanged)
    Q_PROPERTY(QString clientPhone READ clientPhone NOTIFY clientChanged)
    Q_PROPERTY(double totalBalance READ totalBalance NOTIFY totalBalanceChanged)
    Q_PROPERTY(kit::ListModelBase *transactions READ transactions CONSTANT)
    Q_PROPERTY(QString dialogImage READ dialogImage NOTIFY dialogImageChanged)
public:
    explicit ClientAccountController(QObject *parent = nullptr);

    void onInit() override;

    bool isVoiceDialogOpen() const { return m_isVoiceDialogOpen; }
    QString clientName() const { return m_clientName; }
    QString clientPhone() const { return m_clientPhone; }
    double totalBalance() const { return m_totalBalance; }
    kit::ListModelBase *transactions() { return &m_transactions; }
    const QList<Transaction> &entries() const { return m_transactions.items(); }
    QString dialogImage() const { return m_dialogImage; }

    void addTransaction(const QString &notes, TransactionType type, double amount, const QString &image = {});
    // The add dialog's save: false (with the error snackbar) when the amount is not above 0.
    Q_INVOKABLE bool saveFromDialog(bool isDebt, const QString &amountText, const QString &notesText);
    Q_INVOKABLE void clearDialogImage() { setDialogImage({}); }
    // A photo from the gallery (a chosen file) for the add dialog or an entry.
    Q_INVOKABLE void pickImageForDialog(const QUrl &file);
    Q_INVOKABLE void pickImageForTransaction(const QString &id, const QUrl &file);
    // A photo from the camera for the add dialog (`target` empty) or the entry with that id;
    // without a camera the user is told so and nothing changes.
    Q_INVOKABLE void takePhoto(const QString &target) { takePhotoFor(target); }
    QCoro::Task<void> takePhotoFor(QString target);
    Q_INVOKABLE void removeImageFromDialog() { setDialogImage({}); }
    Q_INVOKABLE void shareTransactionImage(const QString &id) { Q_UNUSED(id) }
    Q_INVOKABLE void downloadTransactionImage(const QString &id);
    Q_INVOKABLE void showVoiceInputDialog() { askVoice(); }
    QCoro::Task<void> askVoice();
    void handleVoiceResult(const QVariantMap &result);
    Q_INVOKABLE void shareOnWhatsApp();
    Q_INVOKABLE void exportAsPdf();
    Q_INVOKABLE void scheduleReminder();

    // "d MMM, yyyy" with Arabic month names.
    Q_INVOKABLE static QString formatDate(const QDateTime &date);

Q_SIGNALS:
    void isVoiceDialogOpenChanged();
    void clientChanged();
    void totalBalanceChanged();
    void dialogImageChanged();

private:
    void loadDemoData();
    void calculateTotalBalance();
    void setDialogImage(const QString &path);
    // The photo of the first entry with `id`; false when there is none.
    bool setEntryImage(const QString &id, const QString &path);
    // Re-encodes the picture at JPEG quality 80 into the private folder; empty on failure.
    static QString storePicture(const QUrl &file);

    bool m_isVoiceDialogOpen = false;
    QString m_clientName = QStringLiteral("اسم العميل");
    QString m_clientPhone;
    double m_totalBalance = 0;
    ClientTransactionListModel m_transactions;
    QString m_dialogImage;
};
