/*
 * Keeps the transaction form's fields from opening to saving. applyArguments() chooses between
 * adding and editing and locks what the opener has fixed; after that the setters and pickers
 * change the fields and report through formChanged. saveTransaction() lets validate() pass the
 * fields before result() packs them into a map. With a sender, submitAsync() uploads that map and
 * leaves the screen once it is accepted; without one, the route goes back with it. The picker
 * methods are coroutines that change the fields after their dialog or route has answered.
 */
#include "app/modules/personal_ledger/controllers/add_personal_transaction_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/number_format.h"
#include "app/core/functions/pickers.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/functions/vcard.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/file_picker.h"
#include "app/data/models/personal_ledger/transaction_form_result.h"
#include "app/core/functions/ledger_dates.h"
#include "kit/clock.h"
#include "kit/log.h"
#include "kit/property.h"
#include "kit/router.h"
#include "kit/typed_number.h"

#include <QFile>
#include <QImageReader>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcTransactionForm, "qalvorin.ledger.transaction_form")

// A contact file larger than this is no contact file.
constexpr qint64 kMaxContactFileBytes = 4 * 1024 * 1024;

// Arabic name first, English name second; getTranslatedCurrency() relies on that order. The table
// is built once, on first use.
const QHash<QString, QPair<QString, QString>> &currencyNames()
{
    static const QHash<QString, QPair<QString, QString>> names{
        {QStringLiteral("SAR"), {QStringLiteral("ريال سعودي"), QStringLiteral("Saudi Riyal")}},
        {QStringLiteral("YER"), {QStringLiteral("ريال يمني"), QStringLiteral("Yemeni Rial")}},
        {QStringLiteral("KWD"), {QStringLiteral("دينار كويتي"), QStringLiteral("Kuwaiti Dinar")}},
        {QStringLiteral("BHD"), {QStringLiteral("دينار بحريني"), QStringLiteral("Bahraini Dinar")}},
        {QStringLiteral("AED"), {QStringLiteral("درهم إماراتي"), QStringLiteral("UAE Dirham")}},
        {QStringLiteral("QAR"), {QStringLiteral("ريال قطري"), QStringLiteral("Qatari Riyal")}},
        {QStringLiteral("OMR"), {QStringLiteral("ريال عماني"), QStringLiteral("Omani Rial")}},
        {QStringLiteral("USD"), {QStringLiteral("دولار أمريكي"), QStringLiteral("US Dollar")}},
    };
    return names;
}

QDateTime now()
{
    return kit::Clock::instance().now();
}

// A record the opener put in the arguments, when the value holds one.
template <class T>
std::optional<T> recordOf(const QVariant &value)
{
    // The type has to match exactly. value<T>() on a variant of an unrelated type returns a
    // default-made T, which would pass for a real record.
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

} // namespace

AddPersonalTransactionController::AddPersonalTransactionController(FilePicker *files, QObject *parent)
    : QObject(parent), m_files(files), m_selectedDate(now())
{
}

void AddPersonalTransactionController::onInit()
{
    applyArguments(nav::currentArguments());
}

void AddPersonalTransactionController::applyArguments(const QVariant &arguments)
{
    // No map, or an empty one, leaves the header's defaults in force: a new debt in SAR with an
    // editable contact.
    if (arguments.typeId() != QMetaType::QVariantMap || arguments.toMap().isEmpty())
        return;
    const QVariantMap map = arguments.toMap();
    // Held through a QPointer, so an opener destroyed while the form is open reads as null.
    m_sender = map.value(QStringLiteral("sender")).value<QObject *>();
    if (auto *sender = dynamic_cast<TransactionFormSender *>(m_sender.data())) {
        // Settled from the notice, the upload is pressed again (while this form is open).
        sender->formNotice()->setRetry([form = QPointer<AddPersonalTransactionController>(this)]() {
            // The notice comes from the sender and may outlive this form, so the retry checks that
            // the form still exists before it submits.
            return form ? form->submitAsync() : ChangeNotice::nothingToPress();
        });
        Q_EMIT modeChanged();
    }
    const std::optional<PersonalContactModel> contact = recordOf<PersonalContactModel>(map.value(QStringLiteral("contact")));
    // Tested before the add case, so arguments with both keys open an edit. The contact then only
    // supplies name, phone and user type.
    if (map.contains(QStringLiteral("transaction"))) {
        m_isEditMode = true;
        m_isContactEditable = false;
        m_isCurrencyEditable = false;
        m_editingTransaction = recordOf<PersonalTransactionModel>(map.value(QStringLiteral("transaction")));
        if (m_editingTransaction)
            populateFieldsForEdit(*m_editingTransaction, contact);
        Q_EMIT modeChanged();
        Q_EMIT formChanged();
        return;
    }
    // The predefined type and currency count only together with a contact.
    if (!map.contains(QStringLiteral("contact")))
        return;
    m_isEditMode = false;
    m_isContactEditable = false;
    fillContact(contact);
    if (map.contains(QStringLiteral("predefinedType")))
        m_transactionType = map.value(QStringLiteral("predefinedType")).toString();
    // A currency given by the opener is locked, while a given type can still be switched with
    // toggleTransactionType().
    if (map.contains(QStringLiteral("predefinedCurrency"))) {
        m_selectedCurrency = map.value(QStringLiteral("predefinedCurrency")).toString();
        m_isCurrencyEditable = false;
    }
    Q_EMIT modeChanged();
    Q_EMIT formChanged();
}

void AddPersonalTransactionController::fillContact(const std::optional<PersonalContactModel> &contact)
{
    if (!contact)
        return;
    m_name = contact->name;
    m_phone = contact->phone;
    m_selectedUserType = contact->userType;
}

void AddPersonalTransactionController::populateFieldsForEdit(const PersonalTransactionModel &transaction,
                                                             const std::optional<PersonalContactModel> &contact)
{
    m_amount = numbers::fixed2(transaction.amount);
    m_notes = transaction.notes.value_or(QString());
    const QDateTime date = ledger_dates::parse(transaction.transactionDate);
    // A stored date that cannot be parsed gives way to the current time, because the date picker
    // and the result both need a valid date.
    m_selectedDate = date.isValid() ? date : now();
    m_transactionType = transaction.type;
    m_selectedCurrency = transaction.currency;
    fillContact(contact);
    if (transaction.attachmentUrl && !transaction.attachmentUrl->isEmpty())
        m_existingAttachmentUrl = transaction.attachmentUrl;
}

void AddPersonalTransactionController::setAmount(const QString &value) { kit::assign(this, m_amount, value, &AddPersonalTransactionController::formChanged); }
void AddPersonalTransactionController::setNotes(const QString &value) { kit::assign(this, m_notes, value, &AddPersonalTransactionController::formChanged); }
void AddPersonalTransactionController::setName(const QString &value) { kit::assign(this, m_name, value, &AddPersonalTransactionController::formChanged); }
void AddPersonalTransactionController::setPhone(const QString &value) { kit::assign(this, m_phone, value, &AddPersonalTransactionController::formChanged); }

QString AddPersonalTransactionController::appBarTitle() const
{
    return MyTranslation::tr(m_isEditMode ? QStringLiteral("edit_transaction") : QStringLiteral("add_new_transaction"));
}

QStringList AddPersonalTransactionController::currencies()
{
    // Each code here needs an entry in currencyNames(), or the form shows the bare code instead of
    // a name.
    return {QStringLiteral("SAR"), QStringLiteral("YER"), QStringLiteral("KWD"), QStringLiteral("BHD"),
            QStringLiteral("AED"), QStringLiteral("QAR"), QStringLiteral("OMR"), QStringLiteral("USD")};
}

QStringList AddPersonalTransactionController::userTypes()
{
    return {QStringLiteral("supplier"), QStringLiteral("customer"), QStringLiteral("general")};
}

// Collects all messages before publishing them, so one save marks every faulty field.
// errorsChanged is emitted only when the messages differ from the last run, and a corrected field
// keeps its message until the next call.
bool AddPersonalTransactionController::validate()
{
    QHash<QString, QString> errors;
    const QString required = MyTranslation::tr(QStringLiteral("required_field"));
    // Name and phone are checked only while the user can edit them; a locked contact could not be
    // corrected here.
    if (m_isContactEditable && m_name.isEmpty())
        errors.insert(QStringLiteral("name"), required);
    if (m_isContactEditable && m_phone.isEmpty())
        errors.insert(QStringLiteral("phone"), required);
    if (m_selectedUserType.isEmpty())
        errors.insert(QStringLiteral("userType"), QStringLiteral("هذا الحقل مطلوب"));
    // Blank text gets the "required" message. Text that typedNumber() cannot read counts as 0 and
    // fails together with zero and negative amounts, so "0" and "-5" both ask for a valid amount.
    // The comparison is negated so that a NaN would be turned down too.
    if (m_amount.trimmed().isEmpty())
        errors.insert(QStringLiteral("amount"), required);
    else if (!(kit::typedNumber(m_amount).value_or(0) > 0))
        errors.insert(QStringLiteral("amount"), MyTranslation::tr(QStringLiteral("please_enter_valid_amount")));
    if (m_selectedCurrency.isEmpty())
        errors.insert(QStringLiteral("currency"), required);
    if (errors != m_errors) {
        m_errors = errors;
        Q_EMIT errorsChanged();
    }
    return errors.isEmpty();
}

QVariantMap AddPersonalTransactionController::result() const
{
    const bool saved = m_savedAttachmentUrl.has_value();
    TransactionFormResult result;
    result.isEdit = m_isEditMode;
    // The amount as the one reader reads it, in the C notation ("١٢٫٥" goes as "12.5").
    result.data = {{QStringLiteral("amount"), kit::typedNumberText(m_amount).value_or(m_amount)},
                   {QStringLiteral("transaction_date"), selectedDateText()},
                   {QStringLiteral("notes"), m_notes},
                   {QStringLiteral("contact_name"), m_name},
                   {QStringLiteral("contact_phone"), m_phone},
                   {QStringLiteral("type"), m_transactionType},
                   {QStringLiteral("currency"), m_selectedCurrency},
                   {QStringLiteral("user_type"), m_selectedUserType},
                   {QStringLiteral("attachment_type"), saved ? QStringLiteral("url") : QStringLiteral("file")}};
    // A saved attachment travels as its URL text, a picked image as a local path. The existing
    // attachment takes no part in the result, so an edit that leaves the picture alone sends no
    // file.
    if (saved) {
        result.fileKind = TransactionFormResult::FileKind::text;
        result.file = *m_savedAttachmentUrl;
    } else if (!m_selectedImage.isEmpty()) {
        result.fileKind = TransactionFormResult::FileKind::localFile;
        result.file = m_selectedImage;
    }
    // Editing transaction 42 gives id 42 and transactionId 42; adding leaves id unset and sends
    // transactionId 0.
    const qint64 id = m_isEditMode && m_editingTransaction ? m_editingTransaction->id : 0;
    if (m_isEditMode)
        result.id = id;
    result.transactionId = id;
    return result.toVariant();
}

void AddPersonalTransactionController::saveTransaction()
{
    // The saving flag is tested first, so a second press during an upload neither submits again
    // nor changes the messages.
    if (m_isSaving || !validate())
        return;
    // Null without a sender, and also once the opener has been destroyed; the form then returns
    // its result through the route.
    if (!m_sender) {
        nav::back(result());
        return;
    }
    submitAsync();
}

// Gives the view a notice object in either case: the sender's, or the form's own idle one. The
// const_cast is needed because a const method hands out a pointer to a member that the property
// exposes as non-const.
ChangeNotice *AddPersonalTransactionController::saveNotice() const
{
    auto *sender = dynamic_cast<TransactionFormSender *>(m_sender.data());
    return sender ? sender->formNotice() : const_cast<ChangeNotice *>(&m_noNotice);
}

// Entered from saveTransaction() and from the notice's retry, so it checks for a sender and for a
// running upload itself.
QCoro::Task<void> AddPersonalTransactionController::submitAsync()
{
    auto *sender = dynamic_cast<TransactionFormSender *>(m_sender.data());
    // A copy of the form kept in the coroutine, so edits made during the upload do not alter what
    // is being sent.
    const std::optional<TransactionFormResult> form = TransactionFormResult::fromVariant(result());
    if (!sender || !form || m_isSaving)
        co_return;
    QPointer<AddPersonalTransactionController> self(this);
    // Taken before the await, so that acceptance closes the screen the save was started on and not
    // whatever is on top by then.
    const nav::Screen screen = nav::Screen::onTop();
    // Set before the await; from here until the upload answers, further submits return at once.
    m_isSaving = true;
    m_saveRefusal.clear();
    Q_EMIT savingChanged();
    const TransactionFormOutcome outcome = co_await sender->uploadTransactionForm(*form);
    if (!self) // the form was left while its upload ran
        co_return;
    m_isSaving = false;
    // A refusal keeps the form open with its input, so the user can correct it and save again.
    m_saveRefusal = outcome.accepted ? QString() : outcome.refusal;
    Q_EMIT savingChanged();
    if (outcome.accepted)
        screen.leave();
}

void AddPersonalTransactionController::removeImage()
{
    m_selectedImage.clear();
    // In edit mode this undoes a pick: the transaction's stored attachment, which the picked image
    // had replaced in the form, is shown again. A new transaction has none to return to.
    if (m_isEditMode && m_editingTransaction && m_editingTransaction->attachmentUrl)
        m_existingAttachmentUrl = m_editingTransaction->attachmentUrl;
    else
        m_existingAttachmentUrl.reset();
    Q_EMIT formChanged();
}

void AddPersonalTransactionController::clearSavedAttachment()
{
    m_savedAttachmentUrl.reset();
    m_savedAttachmentName.clear();
    Q_EMIT formChanged();
}

void AddPersonalTransactionController::onCurrencyChanged(const QString &code)
{
    // An empty code is ignored, so the currency can be changed this way but not emptied.
    if (!code.isEmpty())
        kit::assign(this, m_selectedCurrency, code, &AddPersonalTransactionController::formChanged);
}

void AddPersonalTransactionController::onUserTypeChanged(const QString &type)
{
    if (!type.isEmpty())
        kit::assign(this, m_selectedUserType, type, &AddPersonalTransactionController::formChanged);
}

QString AddPersonalTransactionController::getTranslatedCurrency(const QString &code) const
{
    const kit::Translations *translations = MyTranslation::installed();
    // Arabic is the fallback when no translations are installed or no language is set. "KWD"
    // becomes "Kuwaiti Dinar" in English and stays "KWD" in a language the table has no names for.
    const QString language = translations && !translations->language().isEmpty() ? translations->language() : QStringLiteral("ar");
    const auto it = currencyNames().constFind(code);
    if (it == currencyNames().constEnd())
        return code;
    if (language == QLatin1String("ar"))
        return it->first;
    if (language == QLatin1String("en"))
        return it->second;
    return code;
}

void AddPersonalTransactionController::toggleTransactionType(bool debt)
{
    kit::assign(this, m_transactionType, debt ? QStringLiteral("debt") : QStringLiteral("credit"), &AddPersonalTransactionController::formChanged);
}

void AddPersonalTransactionController::clearForm()
{
    // What the opener locked survives a clear: the contact's name and phone here, the currency
    // below. An editable currency returns to the default, SAR.
    if (m_isContactEditable) {
        m_name.clear();
        m_phone.clear();
    }
    if (m_isCurrencyEditable)
        m_selectedCurrency = QStringLiteral("SAR");
    m_amount.clear();
    m_notes.clear();
    m_selectedImage.clear();
    m_existingAttachmentUrl.reset();
    m_savedAttachmentUrl.reset();
    m_savedAttachmentName.clear();
    m_transactionType = QStringLiteral("debt");
    m_selectedDate = now();
    Q_EMIT formChanged();
    feedback::infoSnackbar(QStringLiteral("cleared"), QStringLiteral("form_cleared_successfully"));
}

QCoro::Task<void> AddPersonalTransactionController::pickImageAsync()
{
    // One file dialog at a time: the flag is raised before the await and lowered after it, also
    // when the user cancels.
    if (m_isPickingImage || !m_files)
        co_return;
    m_isPickingImage = true;
    Q_EMIT formChanged();
    const QString title = MyTranslation::tr(QStringLiteral("add_attachment"));
    const QStringList filters{QStringLiteral("Images (*.png *.jpg *.jpeg *.webp *.bmp *.gif)")};
    const std::optional<QString> path = co_await m_files->pickFile(title, filters);
    if (path) {
        // The name filter says nothing about the content, so the file itself is probed before its
        // path is taken. canRead() is only a quick test; decoding the picture can still fail
        // later.
        QImageReader reader(*path);
        if (reader.canRead()) {
            m_selectedImage = *path;
            // Only the form's copy of the URL is dropped; the edited transaction keeps its own,
            // from which removeImage() can restore it.
            m_existingAttachmentUrl.reset();
        } else {
            KIT_LOG(lcTransactionForm, QStringLiteral("⚠️ The picked file is no picture: ") + reader.errorString());
            feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("failed_to_pick_image"));
        }
    }
    m_isPickingImage = false;
    Q_EMIT formChanged();
}

QCoro::Task<void> AddPersonalTransactionController::pickSavedAttachmentAsync()
{
    kit::Router *router = nav::router();
    if (!router)
        co_return;
    QVariantMap arguments{{QStringLiteral("mode"), QStringLiteral("picker")}};
    // The picker route answers with the chosen URL as a string. An answer of another type, such as
    // the empty variant, leaves the form as it was.
    const QVariant chosen = co_await router->toNamedForResult(QStringLiteral("/user-attachments"), std::move(arguments));
    if (chosen.typeId() != QMetaType::QString)
        co_return;
    const QString url = chosen.toString();
    m_savedAttachmentUrl = url;
    // The shown name is the last part of the URL's path: a path ending in "/files/receipt.png"
    // gives "receipt.png".
    m_savedAttachmentName = QUrl(url).fileName();
    // The saved attachment takes the place of both a picked image and the existing one.
    m_selectedImage.clear();
    m_existingAttachmentUrl.reset();
    Q_EMIT formChanged();
}

QCoro::Task<void> AddPersonalTransactionController::selectDateAsync()
{
    const std::optional<QDate> day = co_await pickDate(QDate(2000, 1, 1), QDate(2101, 1, 1), m_selectedDate.date());
    if (!day || *day == m_selectedDate.date())
        co_return;
    // Only the day is replaced. A form opened at 14:30 and moved to 5 March holds 5 March, 14:30,
    // while selectedDateText() sends the day alone.
    m_selectedDate = QDateTime(*day, m_selectedDate.time());
    Q_EMIT formChanged();
}

QCoro::Task<void> AddPersonalTransactionController::pickContactAsync()
{
    // The desktop has no address book to ask permission for: the contact comes from a contact
    // file the user picks.
    if (!m_files)
        co_return;
    const QString title = MyTranslation::tr(QStringLiteral("select_from_contacts"));
    const QStringList filters{QStringLiteral("vCard (*.vcf *.vcard)")};
    const std::optional<QString> path = co_await m_files->pickFile(title, filters);
    if (!path)
        co_return;
    QFile file(*path);
    std::optional<QList<VCardContact>> cards;
    // The size is checked before reading, so a file over 4,194,304 bytes is not loaded into
    // memory; one of exactly that size still passes.
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxContactFileBytes)
        cards = readVCards(file.readAll());
    // A file that cannot be opened, is too large or cannot be read as contacts ends in the same
    // message, with the fields untouched.
    if (!cards) {
        feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("failed_to_pick_contact"));
        co_return;
    }
    // constFirst() needs at least one card in the list. A single card is taken without asking.
    VCardContact chosen = cards->constFirst();
    if (cards->size() > 1) {
        QList<pickers::Choice> choices;
        // The key is the card's index as text, so two cards with the same name and phone stay
        // distinct: a picked "2" leads back to the third card.
        for (qsizetype i = 0; i < cards->size(); ++i)
            choices << pickers::Choice{QString::number(i), cards->at(i).name, cards->at(i).phone, QStringLiteral("person"), QString(), false};
        const std::optional<QString> picked = co_await pickChoice(title, std::move(choices));
        if (!picked)
            co_return;
        chosen = cards->at(picked->toInt());
    }
    // Name and phone are replaced together; the user type is not part of the card and keeps its
    // value.
    m_name = chosen.name;
    m_phone = chosen.phone;
    Q_EMIT formChanged();
    feedback::successSnackbar(QStringLiteral("contact_selected"), QStringLiteral("contact_info_filled_successfully"));
}
