#pragma once
// The ledger's transaction form: a new debt or payment, for any contact or for the one the
// statement passes, or an edit of a listed transaction. It never talks to the server: save
// validates, then hands the form's result (TransactionFormResult) to the opener that passed
// itself as the sender and stays open until the opener's upload is accepted; without a sender
// the route goes back with the result.
#include "app/data/models/personal_ledger/personal_ledger_models.h"
#include "app/core/class/change_notice.h"
#include "app/core/class/saves.h"
#include "kit/container.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class FilePicker;

class AddPersonalTransactionController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the transaction form's route")
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY formChanged)
    Q_PROPERTY(QDateTime selectedDate READ selectedDate NOTIFY formChanged)
    Q_PROPERTY(QString selectedDateText READ selectedDateText NOTIFY formChanged)
    Q_PROPERTY(QString transactionType READ transactionType NOTIFY formChanged)
    Q_PROPERTY(bool isDebt READ isDebt NOTIFY formChanged)
    Q_PROPERTY(QString selectedImage READ selectedImage NOTIFY formChanged)
    Q_PROPERTY(QString existingAttachmentUrl READ existingAttachmentUrl NOTIFY formChanged)
    Q_PROPERTY(QString selectedCurrency READ selectedCurrency NOTIFY formChanged)
    Q_PROPERTY(bool isCurrencyEditable READ isCurrencyEditable NOTIFY modeChanged)
    Q_PROPERTY(QString selectedUserType READ selectedUserType NOTIFY formChanged)
    Q_PROPERTY(bool isUserTypeEditable READ isUserTypeEditable CONSTANT)
    Q_PROPERTY(bool hasSavedAttachment READ hasSavedAttachment NOTIFY formChanged)
    Q_PROPERTY(QString savedAttachmentName READ savedAttachmentName NOTIFY formChanged)
    Q_PROPERTY(bool isEditMode READ isEditMode NOTIFY modeChanged)
    Q_PROPERTY(bool isContactEditable READ isContactEditable NOTIFY modeChanged)
    Q_PROPERTY(bool isPickingImage READ isPickingImage NOTIFY formChanged)
    Q_PROPERTY(QString appBarTitle READ appBarTitle NOTIFY modeChanged)
    Q_PROPERTY(QStringList currencies READ currencies CONSTANT)
    Q_PROPERTY(QStringList userTypes READ userTypes CONSTANT)
    // The messages under the fields after a save that failed validation (empty: none).
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY errorsChanged)
    Q_PROPERTY(QString userTypeError READ userTypeError NOTIFY errorsChanged)
    Q_PROPERTY(QString amountError READ amountError NOTIFY errorsChanged)
    Q_PROPERTY(QString currencyError READ currencyError NOTIFY errorsChanged)
    // True while the opener uploads the form; the refusal of the last upload (the server's
    // words or a translation key); empty when none.
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY savingChanged)
    Q_PROPERTY(QString saveRefusal READ saveRefusal NOTIFY savingChanged)
    // The opener's uploads in doubt and what became of the last one, until the user acts; none
    // without an opener that uploads.
    Q_PROPERTY(ChangeNotice *saveNotice READ saveNotice NOTIFY modeChanged)
public:
    explicit AddPersonalTransactionController(FilePicker *files, QObject *parent = nullptr);

    // Reads the route's arguments.
    void onInit() override;
    // Fills the form from `arguments` (the route's): none, {"transaction", "contact"} to edit,
    // {"contact", "predefinedType", "predefinedCurrency"} to add for a contact.
    void applyArguments(const QVariant &arguments);

    QString amount() const { return m_amount; }
    void setAmount(const QString &value);
    QString notes() const { return m_notes; }
    void setNotes(const QString &value);
    QString name() const { return m_name; }
    void setName(const QString &value);
    QString phone() const { return m_phone; }
    void setPhone(const QString &value);
    QDateTime selectedDate() const { return m_selectedDate; }
    QString selectedDateText() const { return m_selectedDate.toString(QStringLiteral("yyyy-MM-dd")); }
    QString transactionType() const { return m_transactionType; }
    bool isDebt() const { return m_transactionType == QLatin1String("debt"); }
    QString selectedImage() const { return m_selectedImage; }
    QString existingAttachmentUrl() const { return m_existingAttachmentUrl.value_or(QString()); }
    QString selectedCurrency() const { return m_selectedCurrency; }
    bool isCurrencyEditable() const { return m_isCurrencyEditable; }
    QString selectedUserType() const { return m_selectedUserType; }
    bool isUserTypeEditable() const { return true; }
    std::optional<QString> savedAttachmentUrl() const { return m_savedAttachmentUrl; }
    bool hasSavedAttachment() const { return m_savedAttachmentUrl.has_value(); }
    QString savedAttachmentName() const { return m_savedAttachmentName; }
    bool isEditMode() const { return m_isEditMode; }
    bool isContactEditable() const { return m_isContactEditable; }
    bool isPickingImage() const { return m_isPickingImage; }
    QString appBarTitle() const;
    static QStringList currencies();
    static QStringList userTypes();
    QString nameError() const { return m_errors.value(QStringLiteral("name")); }
    QString phoneError() const { return m_errors.value(QStringLiteral("phone")); }
    QString userTypeError() const { return m_errors.value(QStringLiteral("userType")); }
    QString amountError() const { return m_errors.value(QStringLiteral("amount")); }
    QString currencyError() const { return m_errors.value(QStringLiteral("currency")); }
    bool isSaving() const { return m_isSaving; }
    QString saveRefusal() const { return m_saveRefusal; }

    // Checks the fields and shows their messages; true when every rule holds.
    bool validate();
    // The form's result as it stands (TransactionFormResult as a map).
    QVariantMap result() const;

    Q_INVOKABLE void saveTransaction();
    ChangeNotice *saveNotice() const;
    Q_INVOKABLE void removeImage();
    Q_INVOKABLE void clearSavedAttachment();
    Q_INVOKABLE void onCurrencyChanged(const QString &code);
    Q_INVOKABLE void onUserTypeChanged(const QString &type);
    Q_INVOKABLE QString getTranslatedCurrency(const QString &code) const;
    Q_INVOKABLE void toggleTransactionType(bool debt);
    Q_INVOKABLE void clearForm();
    Q_INVOKABLE void pickImage() { pickImageAsync(); }
    Q_INVOKABLE void pickSavedAttachment() { pickSavedAttachmentAsync(); }
    Q_INVOKABLE void selectDate() { selectDateAsync(); }
    Q_INVOKABLE void pickContact() { pickContactAsync(); }

    QCoro::Task<void> pickImageAsync();
    QCoro::Task<void> pickSavedAttachmentAsync();
    QCoro::Task<void> selectDateAsync();
    QCoro::Task<void> pickContactAsync();
    // Hands the result to the sender and closes the form once it is accepted.
    QCoro::Task<void> submitAsync();

Q_SIGNALS:
    void formChanged();
    void modeChanged();
    void errorsChanged();
    void savingChanged();

private:
    void fillContact(const std::optional<PersonalContactModel> &contact);
    void populateFieldsForEdit(const PersonalTransactionModel &transaction, const std::optional<PersonalContactModel> &contact);

    FilePicker *m_files;
    QString m_amount, m_notes, m_name, m_phone;
    QDateTime m_selectedDate;
    QString m_transactionType = QStringLiteral("debt");
    QString m_selectedImage;
    std::optional<QString> m_existingAttachmentUrl;
    QString m_selectedCurrency = QStringLiteral("SAR");
    bool m_isCurrencyEditable = true;
    QString m_selectedUserType;
    std::optional<QString> m_savedAttachmentUrl;
    QString m_savedAttachmentName;
    bool m_isEditMode = false;
    bool m_isContactEditable = true;
    bool m_isPickingImage = false;
    std::optional<PersonalTransactionModel> m_editingTransaction;
    QHash<QString, QString> m_errors;
    QPointer<QObject> m_sender;
    // What the form shows without an opener that uploads: nothing is ever in doubt there.
    ChangeGuard m_noUploads{saves::guard::personalTransactionUploads};
    ChangeNotice m_noNotice{m_noUploads};
    bool m_isSaving = false;
    QString m_saveRefusal;
};
