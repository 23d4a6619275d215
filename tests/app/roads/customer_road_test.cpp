// The customer's road through the real window: a first start with nobody signed in, the phone
// number typed on the sign-in screen, the code that came by message typed into its boxes, and
// the customer's landing screen, the personal ledger, loaded with the new token. Then a
// contact's statement made from the currency sheet, and the reminders sheet. A signed-in
// customer writes a new debt's note from the keyboard and Tab takes it on to the next field.
#include "app/core/services/my_services.h"
#include "app/modules/personal_ledger/controllers/personal_contact_details_controller.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/office_road.h"
#include "support/office_server.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using CustomerRoadTest = test::OfficeRoad;

TEST_F(CustomerRoadTest, ACustomerSignsInWithThePhoneAndTheCodeAndLandsOnTheLedger)
{
    test::serveCustomerSignIn(business);
    test::servePersonal(business);
    setLanguage("ar");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("CustomerLoginView"), {}));

    QQuickItem *phone = waitForItem(QStringLiteral("phoneNumber"));
    ASSERT_NE(phone, nullptr);
    click(phone);
    type(QString::fromLatin1(test::kCustomerPhone));
    shoot(QStringLiteral("road-customer-phone"));
    ASSERT_TRUE(click(QStringLiteral("sendCodeButton")));

    ASSERT_TRUE(reach(QStringLiteral("CustomerVerifyOtpView")));
    const QList<test::RecordedRequest> sent = business.server.requests();
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.last().path, QStringLiteral("/api/v1/customer/send-otp"));
    EXPECT_EQ(test::BusinessServer::bodyOf(sent.last()), kit::Json({{"contact_number", "+966512345678"}}));

    QQuickItem *boxes = waitForItem(QStringLiteral("otpBoxes"));
    ASSERT_NE(boxes, nullptr);
    click(boxes);
    type(QString::fromLatin1(test::kCustomerCode));

    ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView"), [this] { return item(QStringLiteral("contactRow_1")) != nullptr; }));
    EXPECT_EQ(route(), QStringLiteral("/customer-home"));
    EXPECT_EQ(app->router().depth(), 1) << "the sign-in screens are still under the ledger";
    EXPECT_EQ(MyServices::preferences()->getString(QStringLiteral("token")), QStringLiteral("customer-road-token"));
    bool ledgerAskedWithTheToken = false;
    for (const test::RecordedRequest &request : business.server.requests())
        if (request.path == QLatin1String("/api/v1/personal-ledger"))
            ledgerAskedWithTheToken = request.header(QStringLiteral("Authorization")) == QLatin1String("Bearer customer-road-token");
    EXPECT_TRUE(ledgerAskedWithTheToken);
    shoot(QStringLiteral("road-customer-ledger"));

    expectNoQmlProblems();
}

// Huda owes 500 SAR. Her statement is made from the real currency sheet with a click on a row:
// in her own currency (no rate asked for, everything done at once) and in two others (a rate
// asked for first). Each time the print dialog comes up over the statement, the file is
// written, and the program is still there once the dialog is cancelled. The print dialog runs
// its own event loop: it is cancelled only once the sheet and every other popup have gone, as
// after a user's look at it; a sheet destroyed under its own click handler does not survive it.
TEST_F(CustomerRoadTest, AStatementChosenOnTheSheetInAnyCurrencyReachesThePrintDialog)
{
    test::servePersonal(business);
    test::serveOutsideServices(business);
    signInCustomer();
    setLanguage("ar");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView"), [this] { return item(QStringLiteral("contactRow_3")) != nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("contactRow_3")));
    ASSERT_TRUE(reach(QStringLiteral("PersonalContactDetailsView"), [this] { return item(QStringLiteral("transactionRow")) != nullptr; }));
    auto *statement = kit::Container::instance().find<PersonalContactDetailsController>();
    ASSERT_NE(statement, nullptr);
    QTemporaryDir documents;
    statement->setDocumentsDirectory(documents.path());

    const auto popupShown = [this] {
        for (QObject *popup : window()->findChildren<QObject *>())
            if (popup->inherits("QQuickPopup") && popup->property("visible").toBool())
                return true;
        return false;
    };
    QPointer<QObject> sheet;
    QStringList printDialogs;
    QStringList printButtons;
    QTimer cancelPrinting;
    QObject::connect(&cancelPrinting, &QTimer::timeout, [&] {
        // Once the sheet no longer shows: whether it is deleted yet depends on the event loop
        // the print dialog runs (a deletion asked for outside it waits until it returns).
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || (sheet && sheet->property("visible").toBool()) || popupShown())
            return;
        printDialogs << QString::fromLatin1(dialog->metaObject()->className());
        // Its buttons in the interface language, each word whole on its button.
        printButtons.clear();
        if (auto *box = dialog->findChild<QDialogButtonBox *>())
            for (const QDialogButtonBox::StandardButton which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel})
                if (QPushButton *button = box->button(which)) {
                    const int word = button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&')));
                    printButtons << button->text() + (button->contentsRect().width() >= word ? QString() : QStringLiteral(" (cut)"));
                }
        dialog->reject();
    });
    cancelPrinting.start(20);
    const auto ratesAsked = [this] {
        int asked = 0;
        for (const test::RecordedRequest &request : business.server.requests())
            asked += request.path.startsWith(QLatin1String("/v6/")) ? 1 : 0;
        return asked;
    };

    struct Case {
        const char *code;
        bool rateAsked;
    };
    const Case cases[] = {{"SAR", false}, {"YER", true}, {"USD", true}};
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        SCOPED_TRACE(c.code);
        const qsizetype shown = printDialogs.size();
        const int rates = ratesAsked();
        ASSERT_TRUE(click(QStringLiteral("pdfButton")));
        ASSERT_NE(waitForItem(QStringLiteral("choiceSheetTitle")), nullptr);
        sheet = window()->findChild<QObject *>(QStringLiteral("choiceSheet"));
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(click(QStringLiteral("choice_") + code));
        ASSERT_TRUE(waitFor([&] { return printDialogs.size() == shown + 1; })) << "no print dialog";
        EXPECT_EQ(printDialogs.last(), QStringLiteral("QPrintDialog"));
        printButtons.sort();
        EXPECT_EQ(printButtons, (QStringList{QStringLiteral("إلغاء"), QStringLiteral("طباعة")}));
        EXPECT_TRUE(QFileInfo::exists(documents.filePath(QStringLiteral("statement_%1.pdf").arg(code))));
        EXPECT_EQ(ratesAsked() > rates, c.rateAsked);
        ASSERT_TRUE(waitForScreen(QStringLiteral("PersonalContactDetailsView")));
        EXPECT_EQ(item(QStringLiteral("choiceSheetTitle")), nullptr);
        // The window takes the keys and the mouse back from the closed dialog.
        window()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }
    cancelPrinting.stop();

    // The reminders sheet: the automatic reminder's row leads on to the date picker.
    ASSERT_TRUE(click(QStringLiteral("remindersButton")));
    ASSERT_NE(waitForItem(QStringLiteral("choiceSheetTitle")), nullptr);
    ASSERT_TRUE(click(QStringLiteral("choice_schedule")));
    ASSERT_TRUE(waitFor([this] { return item(QStringLiteral("choiceSheetTitle")) == nullptr && item(QStringLiteral("okButton")) != nullptr; }))
        << "the date picker did not follow the sheet";
    ASSERT_TRUE(click(QStringLiteral("cancelButton")));
    ASSERT_TRUE(waitFor([this] { return item(QStringLiteral("okButton")) == nullptr; }));
    EXPECT_EQ(screen()->objectName(), QStringLiteral("PersonalContactDetailsView"));

    expectNoQmlProblems();
}

TEST_F(CustomerRoadTest, ANewDebtsNoteIsLeftWithTabLikeEveryOtherField)
{
    test::servePersonal(business);
    signInCustomer();
    setLanguage("ar");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView"), [this] { return item(QStringLiteral("contactRow_1")) != nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("addTransactionFab")));
    ASSERT_TRUE(reach(QStringLiteral("AddPersonalTransactionView")));

    QQuickItem *note = waitForItem(QStringLiteral("notesArea"));
    ASSERT_NE(note, nullptr);
    click(note);
    ASSERT_TRUE(waitFor([note] { return note->hasActiveFocus(); }));
    type(QStringLiteral("إيجار مارس"));
    key(Qt::Key_Tab);
    ASSERT_TRUE(waitFor([note] { return !note->hasActiveFocus(); })) << "Tab stayed in the note";
    EXPECT_EQ(note->property("text").toString(), QStringLiteral("إيجار مارس")) << "Tab typed into the note";
    EXPECT_NE(window()->activeFocusItem(), nullptr);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(waitFor([note] { return note->hasActiveFocus(); })) << "Shift+Tab did not come back to the note";
    shoot(QStringLiteral("road-customer-debt-note"));
    expectNoQmlProblems();
}

} // namespace
