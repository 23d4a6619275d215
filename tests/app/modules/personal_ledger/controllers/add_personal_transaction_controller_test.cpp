// The transaction form: what the arguments make of it, the result compared whole, its rules,
// clearing, and device contacts read from contact files the user picks.
#include "app/core/functions/pickers.h"
#include "app/core/services/dialog_host.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/file_picker.h"
#include "app/data/models/personal_ledger/transaction_form_result.h"
#include "app/modules/personal_ledger/controllers/add_personal_transaction_controller.h"
#include "support/auth_fixture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <queue>

namespace {

using feedback::Kind;

// Stands in for the system's file dialog. Each pick takes the next queued path, whatever title or
// filters were passed. A queued nullopt and an empty queue look the same to the form: the user
// cancelled.
class ScriptedFilePicker : public FilePicker
{
public:
    QCoro::Task<std::optional<QString>> pickFile(QString, QStringList) override
    {
        std::optional<QString> next;
        if (!paths.empty()) {
            next = paths.front();
            paths.pop();
        }
        co_return next;
    }
    std::queue<std::optional<QString>> paths;
};

// The type is supplier, a value the form does not hold by default, so the tests can tell that it
// was copied from the contact.
PersonalContactModel contact()
{
    PersonalContactModel c;
    c.id = 5;
    c.name = QStringLiteral("Ali");
    c.phone = QStringLiteral("0555");
    c.userType = QStringLiteral("supplier");
    return c;
}

// Type and currency differ from the form's defaults, debt and SAR, so an edit that failed to copy
// them would show. The date cannot be parsed on purpose: the form then has to fall back to today.
PersonalTransactionModel transaction()
{
    PersonalTransactionModel t;
    t.id = 71;
    t.type = QStringLiteral("credit");
    t.amount = 1500;
    t.currency = QStringLiteral("XAU");
    t.transactionDate = QStringLiteral("not a date");
    t.notes = QStringLiteral("rent");
    t.attachmentUrl = QStringLiteral("https://files.example/a.jpg");
    return t;
}

class AddPersonalTransactionTest : public test::AuthFixture
{
protected:
    // The sheet for choosing among contacts is requested through this host, so it is mounted
    // before a test body runs.
    AddPersonalTransactionTest() { host.mount(); }

    // Returns the full path, ready to be queued in the picker. The QFile closes as it goes out of
    // scope, so the bytes are on disk before the form reads them.
    QString write(const char *name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    DialogHost host;
    ScriptedFilePicker files;
    // Removes itself and the files written into it when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(AddPersonalTransactionTest, ArgumentsGiveTheModesAndLocks)
{
    struct Case {
        const char *name;
        QVariant arguments;
        bool edit, contactEditable, currencyEditable;
        QString type, currency, userType, contactName, amount;
    };
    // The contact is locked as soon as the arguments hold a "contact" key, even with an invalid
    // value, as "no contact given" shows; an empty map leaves it editable. The currency is locked
    // by a predefined one or by an edit, not by the contact. An edit shows its amount with two
    // decimals: 1500 becomes "1500.00".
    const QList<Case> cases{
        {"none", QVariant(), false, true, true, "debt", "SAR", "", "", ""},
        {"an empty map", QVariantMap(), false, true, true, "debt", "SAR", "", "", ""},
        {"a contact paying in USD",
         QVariantMap{{"contact", QVariant::fromValue(contact())}, {"predefinedType", "credit"}, {"predefinedCurrency", "USD"}}, false, false,
         false, "credit", "USD", "supplier", "Ali", ""},
        {"a contact, no currency", QVariantMap{{"contact", QVariant::fromValue(contact())}}, false, false, true, "debt", "SAR", "supplier", "Ali", ""},
        {"no contact given", QVariantMap{{"contact", QVariant()}}, false, false, true, "debt", "SAR", "", "", ""},
        {"an edit", QVariantMap{{"transaction", QVariant::fromValue(transaction())}, {"contact", QVariant::fromValue(contact())}}, true, false,
         false, "credit", "XAU", "supplier", "Ali", "1500.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so no field or lock carries over from the case before.
        AddPersonalTransactionController form(&files);
        form.applyArguments(c.arguments);
        EXPECT_EQ(form.isEditMode(), c.edit);
        EXPECT_EQ(form.isContactEditable(), c.contactEditable);
        EXPECT_EQ(form.isCurrencyEditable(), c.currencyEditable);
        EXPECT_EQ(form.transactionType(), c.type);
        EXPECT_EQ(form.selectedCurrency(), c.currency);
        EXPECT_EQ(form.selectedUserType(), c.userType);
        EXPECT_EQ(form.name(), c.contactName);
        EXPECT_EQ(form.amount(), c.amount);
        // Today holds for the edit as well, since its own date text cannot be read.
        EXPECT_EQ(form.selectedDate().date(), kit::Clock::instance().now().date());
    }
}

TEST_F(AddPersonalTransactionTest, TheResultComparedWholeAndTheRules)
{
    AddPersonalTransactionController form(&files);
    // An untouched form fails on name, phone, user type and amount together, so validation does
    // not stop at the first error. The currency has no error because it starts as SAR.
    EXPECT_FALSE(form.validate());
    EXPECT_FALSE(form.nameError().isEmpty());
    EXPECT_FALSE(form.phoneError().isEmpty());
    EXPECT_EQ(form.userTypeError(), QStringLiteral("هذا الحقل مطلوب"));
    EXPECT_FALSE(form.amountError().isEmpty());
    EXPECT_TRUE(form.currencyError().isEmpty());

    form.setName(QStringLiteral("Sara"));
    form.setPhone(QStringLiteral("05 5"));
    form.onUserTypeChanged(QStringLiteral("general"));
    // false selects credit, as the "type" field of the result below shows.
    form.toggleTransactionType(false);
    // An amount that cannot be read, or is not above 0, is refused on its field.
    for (const char *typed : {" 12,5x ", "abc", "1e999", "0x10", "1_000", "0", "-3"}) {
        // The whole text has to be a number: "12,5x" is not cut down to its readable start.
        // "1e999" is beyond the range of a double, and "0x10" and "1_000" are programming
        // notations that must not slip through.
        form.setAmount(QString::fromUtf8(typed));
        EXPECT_FALSE(form.validate()) << typed;
        EXPECT_EQ(form.amountError(), MyTranslation::tr(QStringLiteral("please_enter_valid_amount"))) << typed;
    }
    // Arabic-Indic digits are read, and the amount goes in the C notation.
    form.setAmount(QString::fromUtf8(" ١٢٫٥ "));
    // Passing validation also clears the error left by the last refused amount.
    EXPECT_TRUE(form.validate());
    EXPECT_TRUE(form.amountError().isEmpty());
    // Taken from the form and not written out, so the comparison holds on whatever day the test
    // runs.
    const QString day = form.selectedDateText();
    const FormFields data{{"amount", "12.5"}, {"transaction_date", day}, {"notes", ""},        {"contact_name", "Sara"},
                          {"contact_phone", "05 5"}, {"type", "credit"},        {"currency", "SAR"}, {"user_type", "general"},
                          {"attachment_type", "file"}};
    // The map is compared whole, so an added, missing or renamed key fails here. The amount is
    // text in the C notation, the phone keeps its inner space, empty notes are still sent, and a
    // new transaction has no file and the id 0.
    EXPECT_EQ(form.result(), (QVariantMap{{"isEdit", false}, {"data", QVariantMap{{"amount", "12.5"}, {"transaction_date", day}, {"notes", ""},
                                                                                   {"contact_name", "Sara"}, {"contact_phone", "05 5"}, {"type", "credit"},
                                                                                   {"currency", "SAR"}, {"user_type", "general"},
                                                                                   {"attachment_type", "file"}}},
                                          {"file", QVariant()}, {"transactionId", 0}}));
    // Reading the map back into the typed result must give the same fields, so writer and reader
    // agree on the key names.
    const std::optional<TransactionFormResult> read = TransactionFormResult::fromVariant(form.result());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data, data);

    // An edit keeps its contact unchecked and carries its id; a saved file wins over a picture.
    AddPersonalTransactionController edit(&files);
    // The contact is present as a key but invalid, so name and phone have nothing to come from and
    // validation still has to pass.
    edit.applyArguments(QVariantMap{{"transaction", QVariant::fromValue(transaction())}, {"contact", QVariant()}});
    edit.onUserTypeChanged(QStringLiteral("customer"));
    EXPECT_TRUE(edit.validate());
    EXPECT_EQ(edit.existingAttachmentUrl(), "https://files.example/a.jpg");
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    // A real picture is written because the form checks what it is given: the text file further
    // down is refused.
    ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(picture));
    files.paths.push(picture);
    test::run(edit.pickImageAsync());
    EXPECT_EQ(edit.selectedImage(), picture);
    // Picking a picture only hides the saved address. It is not lost, and removeImage() brings it
    // back below.
    EXPECT_TRUE(edit.existingAttachmentUrl().isEmpty());
    QVariantMap result = edit.result();
    EXPECT_EQ(result.value("file").toUrl(), QUrl::fromLocalFile(picture));
    // An edit carries its id under both "id" and "transactionId", and both must name the same
    // transaction.
    EXPECT_EQ(result.value("id").toLongLong(), 71);
    EXPECT_EQ(result.value("transactionId").toLongLong(), 71);
    edit.removeImage();
    EXPECT_EQ(edit.existingAttachmentUrl(), "https://files.example/a.jpg");

    // A file that is no picture is refused.
    files.paths.push(write("notes.txt", "hello"));
    test::run(edit.pickImageAsync());
    // The picture was removed just before, so an empty path shows that the refused file was never
    // taken.
    EXPECT_TRUE(edit.selectedImage().isEmpty());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Error", "failed_to_pick_image"));

    // Clearing keeps a given contact and a locked currency; the type goes back to debt.
    edit.clearForm();
    // XAU stays because an edit locks the currency, while the type, credit until now, returns to
    // the form's default.
    EXPECT_EQ(edit.selectedCurrency(), "XAU");
    EXPECT_EQ(edit.transactionType(), "debt");
    EXPECT_TRUE(edit.amount().isEmpty());
    EXPECT_TRUE(notices.has(Kind::infoSnackbar, "cleared", "form_cleared_successfully"));
}

TEST_F(AddPersonalTransactionTest, ContactsComeFromAContactFileAndOneIsChosenAmongSeveral)
{
    AddPersonalTransactionController form(&files);
    // A single card fills the form without a choice sheet; nothing is connected yet that could
    // answer one. The spaces in the number are dropped: "+966 50 1" becomes "+966501".
    files.paths.push(write("one.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mona\r\nTEL:+966 50 1\r\nEND:VCARD\r\n"));
    test::run(form.pickContactAsync());
    EXPECT_EQ(form.name(), "Mona");
    EXPECT_EQ(form.phone(), "+966501");
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "contact_selected", "contact_info_filled_successfully"));

    // Several cards: the user picks the second from the sheet.
    QObject::connect(&host, &DialogHost::openRequested, &host, [this](int id, const QString &kind, const QVariantMap &properties) {
        if (kind != pickers::ChoiceKind)
            return;
        EXPECT_EQ(properties.value("choices").toList().size(), 2);
        // The answer is queued, not given inside the signal, so the code that opened the sheet has
        // gone on to wait for it. The result is the choice's position as text, counted from 0: "1"
        // is the second card.
        QMetaObject::invokeMethod(&host, [this, id] { host.reportResult(id, QStringLiteral("1")); }, Qt::QueuedConnection);
    });
    // These cards use bare line feeds and have no VERSION line. The second has no FN, so its name
    // is built from N, which holds the family name before the given name: "Saleh;Ali" becomes "Ali
    // Saleh". It has no TEL either, so the phone of the earlier pick must be emptied and not kept
    // beside a new name.
    files.paths.push(write("two.vcf", "BEGIN:VCARD\nFN:A\nTEL:1\nEND:VCARD\nBEGIN:VCARD\nN:Saleh;Ali;;;\nEND:VCARD\n"));
    test::run(form.pickContactAsync());
    EXPECT_EQ(form.name(), "Ali Saleh");
    EXPECT_TRUE(form.phone().isEmpty());

    notices.clear();
    files.paths.push(write("bad.vcf", "not a card"));
    test::run(form.pickContactAsync());
    // A file that cannot be read as a card leaves the fields as the last good pick set them.
    EXPECT_EQ(form.name(), "Ali Saleh");
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Error", "failed_to_pick_contact"));

    // Emptied first, so that the check after the cancelled pick sees only what that pick caused.
    // Cancelling is not an error and tells the user nothing.
    notices.clear();
    files.paths.push(std::nullopt); // cancelled
    test::run(form.pickContactAsync());
    EXPECT_TRUE(notices.notices().isEmpty());
}

} // namespace
