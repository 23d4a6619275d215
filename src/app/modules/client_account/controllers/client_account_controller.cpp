/*
 * Keeps one client's debts and payments in a list model, with a balance recomputed from them. New
 * entries come from the dialog or from a voice result, and both paths check the amount before
 * addTransaction() stores it. Pictures come from a chosen file or the camera and are kept as file
 * paths: one for the dialog waits in m_dialogImage until saveFromDialog() attaches it, one for an
 * existing entry is set by the entry's id. The coroutines check that the controller still exists
 * after each wait.
 */
#include "app/modules/client_account/controllers/client_account_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/camera_capture.h"
#include "app/core/functions/user_feedback.h"
#include "app/modules/voice_input/controllers/voice_input_controller.h"
#include "kit/clock.h"
#include "kit/log.h"
#include "kit/property.h"
#include "kit/store_paths.h"
#include "kit/typed_number.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(lcClientAccount, "qalvorin.clients.account")

QString typeName(TransactionType type) { return type == TransactionType::debt ? QStringLiteral("debt") : QStringLiteral("payment"); }

} // namespace

// Maps an entry to the roles the page reads. The stored picture is a plain path, so it is turned
// into a file URL here; an entry without one gives an empty string rather than a URL made from
// nothing.
ClientTransactionListModel::ClientTransactionListModel(QObject *parent)
    : kit::RecordListModel<Transaction>(
          {
              {"entryId", [](const Transaction &t) { return QVariant(t.id); }},
              {"notes", [](const Transaction &t) { return QVariant(t.notes); }},
              {"amount", [](const Transaction &t) { return QVariant(t.amount); }},
              {"isDebt", [](const Transaction &t) { return QVariant(t.type == TransactionType::debt); }},
              {"dateText", [](const Transaction &t) { return QVariant(ClientAccountController::formatDate(t.date)); }},
              {"image", [](const Transaction &t) { return QVariant(t.image.isEmpty() ? QString() : QUrl::fromLocalFile(t.image).toString()); }},
          },
          parent)
{
}

ClientAccountController::ClientAccountController(QObject *parent) : QObject(parent) {}

// Takes the client from the route's arguments, then fills the list. The balance comes last because
// it is summed from the list.
void ClientAccountController::onInit()
{
    const QVariant arguments = nav::currentArguments();
    if (arguments.canConvert<QVariantMap>() && arguments.isValid()) {
        const QVariantMap map = arguments.toMap();
        // The fallback is for a missing key only; a name that is present but empty stays empty.
        // The phone works the same way.
        m_clientName = map.contains(QStringLiteral("name")) ? map.value(QStringLiteral("name")).toString() : QStringLiteral("اسم غير معروف");
        m_clientPhone = map.contains(QStringLiteral("phone")) ? map.value(QStringLiteral("phone")).toString() : QStringLiteral("لا يوجد رقم هاتف");
        Q_EMIT clientChanged();
    }
    loadDemoData();
    calculateTotalBalance();
}

void ClientAccountController::loadDemoData()
{
    const auto demo = [](const char *id, const QString &notes, TransactionType type, double amount, QDate day) {
        return Transaction{QString::fromLatin1(id), notes, amount, type, QDateTime(day, QTime(0, 0)), {}};
    };
    // Replaces the whole list. With these three entries the balance comes to 1500 - 500 + 250 =
    // 1250.
    m_transactions.assign({
        demo("1", QStringLiteral("قيمة بضاعة"), TransactionType::debt, 1500, QDate(2025, 10, 1)),
        demo("2", QStringLiteral("دفعة على الحساب"), TransactionType::payment, 500, QDate(2025, 10, 3)),
        demo("3", QStringLiteral("فاتورة كهرباء"), TransactionType::debt, 250, QDate(2025, 10, 5)),
    });
}

// Sums from scratch, so it must run after any change to the amounts or types in the list. A
// positive total means the debts exceed the payments.
void ClientAccountController::calculateTotalBalance()
{
    double total = 0;
    for (const Transaction &t : m_transactions.items())
        total += t.type == TransactionType::debt ? t.amount : -t.amount;
    kit::assign(this, m_totalBalance, total, &ClientAccountController::totalBalanceChanged);
}

// Expects a positive amount, since the type alone decides the sign in the balance; the callers
// here reject anything else beforehand. The entry's id and date come from the same clock reading,
// the id being its milliseconds since the epoch.
void ClientAccountController::addTransaction(const QString &notes, TransactionType type, double amount, const QString &image)
{
    const QDateTime now = kit::Clock::instance().now();
    QList<Transaction> items = m_transactions.items();
    // Newest first. This changes a copy of the list, so the model shows nothing until assign()
    // below.
    items.prepend({QString::number(now.toMSecsSinceEpoch()), notes, amount, type, now, image});
    m_transactions.assign(items);
    calculateTotalBalance();
    KIT_LOG(lcClientAccount, QStringLiteral("Entry added"), typeName(type) + QStringLiteral(" ") + QString::number(amount, 'f', 2));
}

// Returns false when the amount is refused, leaving the dialog's picture in place for another try.
bool ClientAccountController::saveFromDialog(bool isDebt, const QString &amountText, const QString &notesText)
{
    const double amount = kit::typedNumber(amountText).value_or(0);
    // Text that does not read as a number has become 0 and fails here too. Written as a negation
    // so that NaN, which compares false with everything, is also refused.
    if (!(amount > 0)) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("please_enter_valid_amount"));
        return false;
    }
    const QString notes = !notesText.isEmpty() ? notesText : isDebt ? QStringLiteral("دين جديد") : QStringLiteral("دفعة");
    addTransaction(notes, isDebt ? TransactionType::debt : TransactionType::payment, amount, m_dialogImage);
    // Cleared only after the entry has taken the path; otherwise the next entry would get the same
    // picture.
    setDialogImage({});
    feedback::successSnackbar(QStringLiteral("Success"), QStringLiteral("transaction_added_successfully"));
    return true;
}

// Decodes the picture and writes it again as a JPEG in the private folder, so an entry does not
// depend on the chosen file staying where it was. Returns the new path, or an empty string on
// failure, which the callers test for.
QString ClientAccountController::storePicture(const QUrl &file)
{
    // toLocalFile() gives an empty string for a URL that is not a local file, so such a URL is
    // passed on as its full text.
    const QString source = file.isLocalFile() ? file.toLocalFile() : file.toString();
    QImageReader reader(source);
    // Must be set before read(): it applies the orientation noted in the photo's metadata, so the
    // saved pixels are already upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    const QString dir = kit::StorePaths::privateDirectory(QStringLiteral("pictures"));
    if (image.isNull() || dir.isEmpty()) {
        KIT_LOG(lcClientAccount, QStringLiteral("❌ Picture not taken"), image.isNull() ? reader.errorString() : QStringLiteral("no private folder"));
        return {};
    }
    // Named by the moment of storing, for example photo_1759276800000.jpg.
    const QString target = QDir(dir).filePath(QStringLiteral("photo_%1.jpg").arg(kit::Clock::instance().now().toMSecsSinceEpoch()));
    if (!image.save(target, "JPEG", 80))
        return {};
    return target;
}

void ClientAccountController::pickImageForDialog(const QUrl &file)
{
    const QString stored = storePicture(file);
    // On failure the picture chosen earlier, if there was one, stays.
    if (stored.isEmpty()) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_pick_image"));
        return;
    }
    setDialogImage(stored);
}

// Finds the entry by id and writes back a changed copy at its row; in the starting list id "2" is
// row 1. The balance needs no new sum because the amount and type stay. Returns false for an
// unknown id.
bool ClientAccountController::setEntryImage(const QString &id, const QString &path)
{
    const QList<Transaction> &items = m_transactions.items();
    const auto it = std::find_if(items.begin(), items.end(), [&](const Transaction &t) { return t.id == id; });
    if (it == items.end())
        return false;
    Transaction changed = *it;
    changed.image = path;
    m_transactions.set(int(it - items.begin()), changed);
    return true;
}

void ClientAccountController::pickImageForTransaction(const QString &id, const QUrl &file)
{
    const QList<Transaction> &items = m_transactions.items();
    // Checked before storing, so an unknown id leaves no picture file behind.
    if (std::none_of(items.begin(), items.end(), [&](const Transaction &t) { return t.id == id; }))
        return;
    const QString stored = storePicture(file);
    if (stored.isEmpty()) {
        feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("failed_to_pick_image"));
        return;
    }
    setEntryImage(id, stored);
}

// An empty target means the dialog's picture, otherwise it is an entry's id. It is taken by value
// because the coroutine needs it after the wait, when a caller's string may be gone.
QCoro::Task<void> ClientAccountController::takePhotoFor(QString target)
{
    QPointer<ClientAccountController> self(this);
    QString folder = kit::StorePaths::privateDirectory(QStringLiteral("pictures"));
    const camera::PhotoResult photo = co_await camera::takePhoto(std::move(folder));
    if (!self)
        co_return;
    if (photo.noCamera) {
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("No cameras available on this device."));
        co_return;
    }
    if (!photo.path) {
        // Closed without a photo: nothing changes; a failure is said.
        if (!photo.error.isEmpty()) {
            KIT_LOG(lcClientAccount, QStringLiteral("❌ Photo not taken"), photo.error);
            feedback::errorSnackbar(target.isEmpty() ? QStringLiteral("error") : QStringLiteral("Error"), QStringLiteral("failed_to_pick_image"));
        }
        co_return;
    }
    // If the entry has left the list during the wait, setEntryImage() finds no match and changes
    // nothing.
    if (target.isEmpty())
        setDialogImage(*photo.path);
    else
        setEntryImage(target, *photo.path);
}

void ClientAccountController::downloadTransactionImage(const QString &id)
{
    const QList<Transaction> &items = m_transactions.items();
    const auto it = std::find_if(items.begin(), items.end(), [&](const Transaction &t) { return t.id == id; });
    if (it == items.end() || it->image.isEmpty())
        return;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString target = QDir(pictures).filePath(QFileInfo(it->image).fileName());
    // Each step runs only if the one before succeeded. A file of the same name is removed first
    // because QFile::copy() does not overwrite.
    if (pictures.isEmpty() || !QDir().mkpath(pictures) || (QFile::exists(target) && !QFile::remove(target))
        || !QFile::copy(it->image, target)) {
        KIT_LOG(lcClientAccount, QStringLiteral("❌ Picture not saved"), target);
        feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("operation_failed"));
        return;
    }
    feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("image_saved_to_gallery_placeholder"));
}

QCoro::Task<void> ClientAccountController::askVoice()
{
    kit::assign(this, m_isVoiceDialogOpen, true, &ClientAccountController::isVoiceDialogOpenChanged);
    QPointer<ClientAccountController> self(this);
    const QVariant result = co_await VoiceInputController::ask();
    if (!self)
        co_return;
    // Lowered before the result is handled, so the dialog no longer counts as open when a message
    // appears. An invalid result adds nothing and shows no message.
    kit::assign(this, m_isVoiceDialogOpen, false, &ClientAccountController::isVoiceDialogOpenChanged);
    if (result.isValid())
        handleVoiceResult(result.toMap());
}

// Refuses in two stages: a missing or null amount or type, then an amount that is unreadable or
// not above zero. An amount of "250" with type "debt" passes both and becomes a debt of 250; "-5"
// fails the second.
void ClientAccountController::handleVoiceResult(const QVariantMap &result)
{
    const QVariant amountValue = result.value(QStringLiteral("amount"));
    const QVariant typeValue = result.value(QStringLiteral("transactionType"));
    if (!result.contains(QStringLiteral("amount")) || !result.contains(QStringLiteral("transactionType")) || amountValue.isNull()
        || typeValue.isNull()) {
        feedback::errorSnackbar(QStringLiteral("analysis_error"), QStringLiteral("could_not_determine_amount_or_type"));
        return;
    }
    // Whatever is not exactly "debt" counts as a payment.
    const TransactionType type = typeValue.toString() == QLatin1String("debt") ? TransactionType::debt : TransactionType::payment;
    // A number, or text that reads as one; anything else counts as no amount.
    bool ok = false;
    const double amount = amountValue.toDouble(&ok);
    // A default note replaces only a missing or null one; the dialog replaces an empty one as
    // well.
    const QString notes = result.contains(QStringLiteral("notes")) && !result.value(QStringLiteral("notes")).isNull()
                              ? result.value(QStringLiteral("notes")).toString()
                          : type == TransactionType::debt ? QStringLiteral("دين من تسجيل صوتي")
                                                          : QStringLiteral("دفعة من تسجيل صوتي");
    if (!ok || !(amount > 0)) {
        feedback::errorSnackbar(QStringLiteral("analysis_error"), QStringLiteral("invalid_amount_from_speech"));
        return;
    }
    addTransaction(notes, type, amount);
    feedback::successSnackbar(QStringLiteral("Success"), QStringLiteral("voice_transaction_recorded") + QStringLiteral(": ") + notes);
}

void ClientAccountController::shareOnWhatsApp()
{
    feedback::warningSnackbar(QStringLiteral("under_development"), QStringLiteral("whatsapp_share_coming_soon"));
}

void ClientAccountController::exportAsPdf()
{
    feedback::warningSnackbar(QStringLiteral("under_development"), QStringLiteral("pdf_export_coming_soon"));
}

void ClientAccountController::scheduleReminder()
{
    feedback::warningSnackbar(QStringLiteral("under_development"), QStringLiteral("reminders_coming_soon"));
}

// Gives day, Arabic month name and year, without the time. The numbers go through plain arg(),
// which ignores the locale, so the digits stay 0-9 beside the Arabic month.
QString ClientAccountController::formatDate(const QDateTime &date)
{
    static const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    return QStringLiteral("%1 %2, %3").arg(date.date().day()).arg(arabic.monthName(date.date().month(), QLocale::ShortFormat)).arg(date.date().year());
}

// Picking, the camera and the reset after saving all go through here; an empty path means no
// picture.
void ClientAccountController::setDialogImage(const QString &path)
{
    kit::assign(this, m_dialogImage, path, &ClientAccountController::dialogImageChanged);
}
