// The contact statement against the loopback server: its load states, the transaction form's
// result uploaded through the ledger's repository, deletion, the reminders and the PDF in
// another currency. The dialog host answers every awaited dialog as the test scripts it.
#include "app/core/config/app_settings.h"
#include "app/core/functions/loading_dialog.h"
#include "app/core/functions/pickers.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/dialog_host.h"
#include "app/core/services/alarm_scheduler.h"
#include "app/core/services/notification_service.h"
#include "app/core/services/url_launcher.h"
#include "app/data/datasource/remote/personal_ledger/personal_ledger_data.h"
#include "app/data/repositories/personal_ledger/personal_ledger_repository.h"
#include "app/modules/personal_ledger/bindings/add_personal_transaction_binding.h"
#include "app/modules/personal_ledger/controllers/add_personal_transaction_controller.h"
#include "app/modules/personal_ledger/controllers/balance_reminder.h"
#include "app/modules/personal_ledger/bindings/personal_ledger_binding.h"
#include "app/modules/personal_ledger/controllers/personal_contact_details_controller.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "kit/container.h"
#include "support/auth_fixture.h"
#include "support/report_doubles.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <queue>

namespace {

using feedback::Kind;

const QString kContact = QStringLiteral("/api/v1/personal-ledger/contacts/5");
const QString kCreate = QStringLiteral("/api/v1/personal-ledger/transactions");

// Takes the place of the desktop's notifications and keeps what it is asked to show. Clearing
// "available" plays a desktop that cannot show any; show() itself never fails.
class RecordingPresenter : public NotificationPresenter
{
public:
    bool isAvailable() const override { return available; }
    bool show(const LocalNotification &notification, QString *) override
    {
        shown << notification;
        return true;
    }
    QList<LocalNotification> shown;
    bool available = true;
};

// Wires a real ledger repository, notification service and dialog host to the loopback server,
// with doubles only where something would leave the program. The service is given the scheduler,
// so it is declared after it and destroyed first.
class PersonalContactDetailsTest : public test::AuthFixture
{
protected:
    PersonalContactDetailsTest()
    {
        MyTranslation::install(translations);
        translations.setLocale(QStringLiteral("en_US"));
        host.mount();
        // Makes the launcher refuse this scheme, so the reminder test can check what the user is
        // told.
        launcher.refusedSchemes << QStringLiteral("sms"); // this desktop has no handler of text messages
        // Every awaited dialog gets the next scripted answer of its kind, once its opener waits.
        QObject::connect(&host, &DialogHost::openRequested, &host, [this](int id, const QString &kind) {
            // The kind is noted before anything else, so loading dialogs are recorded too.
            kinds << kind;
            // A loading dialog takes no answer from the queue, which would shift the later ones,
            // and it is not closed here: the code that opened it has to do that, and a test checks
            // that none stays open.
            if (kind == LoadingDialog::kind())
                return;
            QVariant answer;
            // With nothing queued the answer stays invalid, and the dialog is simply closed, as if
            // the user had dismissed it.
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop();
            }
            QMetaObject::invokeMethod(
                &host,
                [this, id, kind, answer] {
                    // A confirmation is answered by an action, other dialogs by a result. So true
                    // presses confirm and false only closes; "USD" is reported as the result and
                    // then the dialog closes.
                    if (kind == DialogHost::ConfirmKind && answer.toBool())
                        host.reportAction(id, QStringLiteral("confirm"));
                    if (kind != DialogHost::ConfirmKind && answer.isValid())
                        host.reportResult(id, answer);
                    // Closed last, after any answer has been reported, since closing alone means
                    // that the dialog was dismissed.
                    host.close(id);
                },
                Qt::QueuedConnection);
        });
        auto &di = kit::Container::instance();
        auto *withFile = di.put(std::make_unique<CrudWithFile>(), true);
        data = std::make_unique<PersonalLedgerData>(di.find<Crud>(), withFile, di.find<CrudJson>());
        // The repository gets a plain pointer; the fixture keeps the ownership of the data source.
        di.put(std::make_unique<PersonalLedgerRepository>(data.get()));
        // The service owns the presenter. The raw pointer is kept only to read what was shown and
        // to switch availability, and is good for as long as the service lives.
        notifications = std::make_unique<NotificationService>(scheduler, std::unique_ptr<NotificationPresenter>(presenter = new RecordingPresenter));
        EXPECT_TRUE(test::run(notifications->initialize()));
        // The default statement for contact 5. A test that needs another reply registers it before
        // calling loaded().
        server.on("GET", kContact, 200, json(contactReply({{"SAR", 150}, {"USD", -20.5}})));
        // Only the transaction form's route has a binding, so opening it puts the form's
        // controller in the container, where the tests find it. The other two need no controller:
        // the tests build the statement's themselves and answer for the attachments screen.
        router().setRoutes(testRoutes({{"/personal-contact-details", {}}, {"/add-personal-transaction", &AddPersonalTransactionBinding::dependencies},
                                   {"/user-attachments", {}}}));
    }
    ~PersonalContactDetailsTest() override { MyTranslation::uninstall(translations); }

    // Builds the statement's reply with the given balances and two fixed rows. They differ on
    // purpose: the second has its amount as text and no date. The phone holds a space, a question
    // mark and a hash, so that a link made from it shows whether it was encoded.
    static kit::Json contactReply(const kit::Json &balances, const char *name = "Ali")
    {
        return {{"success", true},
                {"data",
                 {{"contact", {{"id", 5}, {"name", name}, {"phone", "+9665 1?2#"}, {"balances", balances}}},
                  {"transactions",
                   {{{"id", 71}, {"type", "debt"}, {"amount", 150}, {"currency", "SAR"}, {"transaction_date", "2026-03-05T08:00:00Z"}},
                    {{"id", 72}, {"type", "credit"}, {"amount", "20.50"}, {"currency", "USD"}, {"notes", "cash"}}}}}}};
    }

    // Builds the controller outside the container with the recording doubles and waits for its
    // first load to end, whether well or badly. Exported files go to the temporary folder.
    std::unique_ptr<PersonalContactDetailsController> loaded()
    {
        auto controller = std::make_unique<PersonalContactDetailsController>(&launcher, &print, &share, notifications.get());
        controller->setDocumentsDirectory(documents.path());
        controller->start(5);
        EXPECT_TRUE(test::waitUntil([&] { return controller->statusRequest() != StatusRequest::loading; }));
        return controller;
    }

    // Shares the statement in the currency answered next; the share sheet opens 50 ms after
    // the file is written.
    void shareStatement(PersonalContactDetailsController &controller)
    {
        // The currency must be queued before this call. The task is started but not awaited,
        // because it stops at a delay that passes only when the virtual time is moved: each poll
        // adds 10 ms, so five polls cover the 50 ms once the file exists. After that the task is
        // run to its end.
        auto sharing = controller.sharePdfAsync();
        EXPECT_TRUE(test::waitUntil([&] {
            time.advance(10);
            return !share.shared.isEmpty();
        }));
        test::run(std::move(sharing));
    }

    kit::Translations translations;
    DialogHost host;
    std::queue<QVariant> answers;
    QStringList kinds;
    std::unique_ptr<PersonalLedgerData> data;
    test::RecordingLauncher launcher;
    test::RecordingPrintService print;
    test::RecordingShareService share;
    RecordingPresenter *presenter = nullptr;
    AlarmScheduler scheduler; // the schedule of this run, in the test's store folder
    std::unique_ptr<NotificationService> notifications;
    test::VirtualTime time;
    QTemporaryDir documents;
};

TEST_F(PersonalContactDetailsTest, LoadStatesKeepTheLastContact)
{
    PersonalContactDetailsController missing(&launcher, &print, &share, notifications.get());
    // Without an id the load fails at once: the user is told and no request goes out.
    missing.start(QVariant());
    EXPECT_EQ(missing.statusRequest(), StatusRequest::failure);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "contact_id_is_missing"));
    EXPECT_EQ(server.requestCount(), 0);

    auto controller = loaded();
    ASSERT_EQ(controller->statusRequest(), StatusRequest::success);
    EXPECT_EQ(controller->contactName(), "Ali");
    EXPECT_EQ(controller->balanceCards().size(), 2);
    // This amount came as the text "20.50" and must reach the model as a number.
    EXPECT_EQ(controller->transactionsModel()->get(1).value("amount").toDouble(), 20.5);
    // The date is in Arabic although the interface was set to English.
    EXPECT_EQ(controller->transactionsModel()->get(0).value("dateText").toString(),
              QLocale(QStringLiteral("ar")).toString(QDate(2026, 3, 5), QStringLiteral("d MMM, yyyy")));

    struct Case {
        const char *name;
        int status;
        QByteArray body;
        StatusRequest state;
        QString message;
    };
    // The server's own message is shown as it came, markup included; without one the general
    // message is used. A reply that arrives but is refused or lacks the contact is failure, and an
    // error status is serverfailure.
    const QList<Case> cases{
        {"refused without a message", 200, R"({"success": false})", StatusRequest::failure, "failed_to_load_details"},
        {"refused with one", 200, R"({"success": false, "message": "<b>gone</b>"})", StatusRequest::failure, "<b>gone</b>"},
        {"no contact in the data", 200, R"({"success": true, "data": {"transactions": []}})", StatusRequest::failure, "failed_to_load_details"},
        {"server error", 500, "{}", StatusRequest::serverfailure, "failed_to_load_details"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or a notice from the case before could satisfy the check, as
        // several share one message.
        notices.clear();
        server.on("GET", kContact, c.status, c.body);
        test::run(controller->fetchContactDetails());
        EXPECT_EQ(controller->statusRequest(), c.state);
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", c.message));
        // A failed reload leaves the contact loaded earlier on the screen.
        EXPECT_EQ(controller->contactName(), "Ali");
    }
}

TEST_F(PersonalContactDetailsTest, TheFormsResultIsUploadedAndBothScreensReload)
{
    // The statement's route is made current first, so the form opens above it and going back has
    // somewhere to return to.
    router().toNamed(QStringLiteral("/personal-contact-details"));
    auto controller = loaded();
    server.on("POST", kCreate, 200, R"({"success": true, "message": "Saved"})");
    server.on("POST", kCreate + QStringLiteral("/71"), 200, R"({"success": false, "message": "nope"})");

    // Add a debt in USD with a saved attachment's address.
    auto adding = controller->addTransactionAsync(QStringLiteral("USD"), QStringLiteral("debt"));
    auto *form = kit::Container::instance().find<AddPersonalTransactionController>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->name(), "Ali");
    EXPECT_EQ(form->selectedCurrency(), "USD");
    EXPECT_FALSE(form->isCurrencyEditable());
    form->setAmount(QString::fromUtf8("١٢٫٥")); // read, and sent in the C notation
    form->onUserTypeChanged(QStringLiteral("customer"));
    // Drops the requests of the first load, so the three counted below belong to the saving alone.
    server.clearRequests();
    // The library answers the picker with an address.
    auto picking = form->pickSavedAttachmentAsync();
    // Going back with a value ends the attachments screen, and the value becomes the picker's
    // answer.
    router().back(QStringLiteral("https://files.example/u/7/receipt.pdf"));
    test::run(std::move(picking));
    // The name shown is the last segment of the address.
    EXPECT_EQ(form->savedAttachmentName(), "receipt.pdf");
    form->saveTransaction();
    test::run(std::move(adding));
    // Three requests: the read before the upload, the upload, and the reload of the statement.
    ASSERT_TRUE(server.waitForRequests(3));
    QList<test::RecordedRequest> sent = server.requests();
    // What the contact held was read just before the upload went out.
    ASSERT_EQ(sent.at(0).method, "GET");
    // With the first read taken off, index 0 is the upload and index 1 the reload.
    sent.removeFirst();
    EXPECT_EQ(sent.at(0).method, "POST");
    EXPECT_EQ(sent.at(0).path, kCreate);
    QStringList names;
    for (const test::FormPart &part : sent.at(0).parts)
        names << part.name;
    // The server's record of the parts is keyed by name: their order is checked on the form.
    names.sort();
    EXPECT_EQ(names, (QStringList{"amount", "attachment_type", "attachment_url", "contact_name", "contact_phone", "currency", "notes",
                                  "transaction_date", "type", "user_type"}));
    EXPECT_EQ(sent.at(0).part("amount")->content, "12.5");
    EXPECT_EQ(sent.at(0).part("attachment_url")->content, "https://files.example/u/7/receipt.pdf");
    // A saved attachment goes as its address only, with no file part beside it.
    EXPECT_EQ(sent.at(0).part("attachment"), nullptr);
    EXPECT_TRUE(kinds.contains(LoadingDialog::kind()));
    // The loading dialog was opened, as checked above, and has been closed again.
    EXPECT_TRUE(host.openDialogs().isEmpty());
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "Saved"));
    EXPECT_EQ(sent.at(1).path, kContact); // reloaded

    // Edit the first row: the update goes as a POST with "_method" PUT; a refusal reloads
    // nothing, and the form stays with the server's reason until it is left.
    notices.clear();
    server.clearRequests();
    auto editing = controller->editTransactionAsync(0);
    // Looked up again, since the pointer from before belongs to the form that has been left. Row 0
    // is the debt of 150 SAR, hence "150.00" below.
    form = kit::Container::instance().find<AddPersonalTransactionController>();
    ASSERT_TRUE(form && form->isEditMode());
    EXPECT_EQ(form->amount(), "150.00");
    form->onUserTypeChanged(QStringLiteral("general"));
    form->saveTransaction();
    // The editing task cannot be awaited here: after a refusal it goes on until the form is left.
    // So the test waits for the refusal's text to appear.
    ASSERT_TRUE(test::waitUntil([form] { return !form->saveRefusal().isEmpty(); }));
    ASSERT_EQ(server.requestCount(), 1); // the update alone: an edit is looked for by its own record
    EXPECT_EQ(server.lastRequest().part("_method")->content, "PUT");
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "nope"));
    EXPECT_EQ(form->saveRefusal(), "nope");
    EXPECT_EQ(router().currentRoute(), "/add-personal-transaction");
    // What the user entered survives the refusal, so it can be corrected and sent again.
    EXPECT_EQ(form->selectedUserType(), "general");
    router().back();
    test::run(std::move(editing));
    // Still only the update: leaving a refused form does not reload the statement.
    EXPECT_EQ(server.requestCount(), 1);

    // Going back without saving changes nothing.
    server.clearRequests();
    notices.clear();
    // Leaving by the back button gives the task no result, so it ends without a request or a
    // notice.
    auto leaving = controller->addTransactionAsync(QStringLiteral("SAR"), QStringLiteral("credit"));
    router().back();
    test::run(std::move(leaving));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(notices.notices().isEmpty());
}

TEST_F(PersonalContactDetailsTest, DeletionAsksFirstAndAnEmptyReplyIsASuccess)
{
    auto controller = loaded();
    // Counts how often the screen is told that a deletion did not take place. Both declining and a
    // failed request must report it.
    QSignalSpy refused(controller.get(), &PersonalContactDetailsController::deleteRefused);
    server.clearRequests();
    // Declining closes the question without confirming, so nothing is sent, but the row still has
    // to be put back.
    answers.push(false);
    test::run(controller->confirmDeleteAsync(72));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(server.requestCount(), 0);

    // The dashboard below reloads too.
    server.on("GET", QStringLiteral("/api/v1/personal-ledger"), 200, R"({"success":true,"data":{"currency_balances":[],"contacts":[]}})");
    // Puts the dashboard's controller in the container, so that there is a second screen to
    // reload.
    PersonalLedgerBinding::dependencies();
    ASSERT_NE(kit::Container::instance().find<PersonalLedgerController>(), nullptr);
    ASSERT_TRUE(server.waitForRequests(1));
    // The dashboard's own first load has reached the server; these 50 ms let its reply be handled
    // before the requests are cleared, so that it does not count among those of the deletion.
    test::processEvents(50);
    server.clearRequests();
    // Status 200 with an empty body, which must not be taken for an unreadable reply.
    server.on("DELETE", kCreate + QStringLiteral("/72"), 200, "");
    answers.push(true);
    test::run(controller->confirmDeleteAsync(72));
    // A deletion is looked for by its record alone: nothing is read before it goes out.
    ASSERT_TRUE(server.waitForRequests(3));
    EXPECT_EQ(server.requests().at(0).method, "DELETE");
    QStringList reloaded{server.requests().at(1).path, server.requests().at(2).path};
    // The two reloads may arrive in either order, so their paths are sorted before comparing.
    reloaded.sort();
    EXPECT_EQ(reloaded, (QStringList{QStringLiteral("/api/v1/personal-ledger"), kContact}));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "transaction_deleted_successfully"));

    server.on("DELETE", kCreate + QStringLiteral("/72"), 500, "{}");
    // Called directly, without the question, so no answer is queued.
    test::run(controller->deleteTransaction(72));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "failed_to_delete_transaction"));
    EXPECT_EQ(refused.count(), 2); // the row comes back
}

TEST_F(PersonalContactDetailsTest, RemindersLeaveThroughTheLauncherOrAreScheduled)
{
    auto controller = loaded();
    // The same name, balances and language as the loaded contact, so the text must match what the
    // controller sends.
    const QString message = balance_reminder::message(QStringLiteral("Ali"), {{"SAR", 150}, {"USD", -20.5}});

    answers.push(QStringLiteral("whatsapp"));
    test::run(controller->showReminderOptionsAsync());
    ASSERT_EQ(launcher.launched.size(), 1);
    // The phone "+9665 1?2#" stays one encoded segment, and only its own question mark is escaped,
    // not the one that begins the query.
    EXPECT_EQ(launcher.launched.at(0), "https://wa.me/+9665%201%3F2%23?text=" + balance_reminder::encodeComponent(message));

    answers.push(QStringLiteral("sms"));
    test::run(controller->showReminderOptionsAsync());
    // Still the one link from before: the refused text message launched nothing, and the user is
    // told why.
    EXPECT_EQ(launcher.launched.size(), 1);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", MyTranslation::tr(QStringLiteral("messaging_app_not_found"))));

    // Today at a minute ago, twice: the same id, the past accepted.
    const QDateTime now = kit::Clock::instance().now();
    const QTime past = now.addSecs(-60).time();
    // Each round takes three answers in the order the dialogs open: the way to remind, the day,
    // then the time.
    for (int i = 0; i < 2; ++i) {
        answers.push(QStringLiteral("schedule"));
        answers.push(pickers::dayText(now.date()));
        answers.push(pickers::timeText(past));
        test::run(controller->showReminderOptionsAsync());
    }
    // Both rounds use the contact's id, so the second replaces the first instead of adding to it.
    // None may be left if the reminder, already due, has been shown.
    EXPECT_LE(notifications->pending().size(), 1);
    // A reminder in the past fires at once; a second of virtual time and a turn of the event loop
    // are enough.
    time.advance(1000);
    test::processEvents(10);
    ASSERT_FALSE(presenter->shown.isEmpty());
    for (const LocalNotification &shown : presenter->shown) {
        // The contact's id serves both as the notification's id and, as text, as its payload.
        EXPECT_EQ(shown.id, 5);
        EXPECT_EQ(shown.title, "Debt Reminder for Ali");
        EXPECT_EQ(shown.payload, "5");
    }
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "reminder_set",
                            MyTranslation::tr(QStringLiteral("reminder_scheduled_for"),
                                              {{"date", now.date().toString("yyyy-MM-dd")},
                                               {"time", QLocale(QStringLiteral("en_US")).toString(QTime(past.hour(), past.minute()), QLocale::ShortFormat)}})));

    // A settled contact has nothing to remind of.
    server.on("GET", kContact, 200, json(contactReply(kit::Json::object())));
    test::run(controller->fetchContactDetails());
    test::run(controller->showReminderOptionsAsync());
    EXPECT_TRUE(notices.has(Kind::infoSnackbar, "info", "no_balance_to_remind"));
}

// On a desktop that cannot show notifications the reminder is kept, the user is told in the
// interface's language that it will show inside the window, and at its time it does.
TEST_F(PersonalContactDetailsTest, AReminderTheDesktopCannotShowIsToldAndShowsInTheWindow)
{
    auto controller = loaded();
    // Switched off after the service was initialised, so availability has to be asked again and
    // not remembered from the start.
    presenter->available = false;
    const QDateTime now = kit::Clock::instance().now();
    const QDate tomorrow = now.date().addDays(1);
    answers.push(QStringLiteral("schedule"));
    answers.push(pickers::dayText(tomorrow));
    answers.push(pickers::timeText(QTime(9, 0)));
    test::run(controller->showReminderOptionsAsync());
    ASSERT_EQ(notifications->pending().size(), 1);
    const QString told = MyTranslation::tr(QStringLiteral("reminder_shows_in_window_at"),
                                           {{"date", tomorrow.toString("yyyy-MM-dd")},
                                            {"time", QLocale(QStringLiteral("en_US")).toString(QTime(9, 0), QLocale::ShortFormat)}});
    // Were the entry missing from the tables, the key itself would come back on both sides and the
    // next check would pass without proving a translation.
    EXPECT_NE(told, QStringLiteral("reminder_shows_in_window_at"));
    EXPECT_TRUE(notices.has(Kind::infoSnackbar, "reminder_set", told));
    // The ordinary confirmation must not appear as well, since it would promise a desktop
    // notification.
    EXPECT_FALSE(notices.has(Kind::successSnackbar, "reminder_set",
                             MyTranslation::tr(QStringLiteral("reminder_scheduled_for"),
                                               {{"date", tomorrow.toString("yyyy-MM-dd")},
                                                {"time", QLocale(QStringLiteral("en_US")).toString(QTime(9, 0), QLocale::ShortFormat)}})));
    notices.clear();
    // Moves the virtual time, in milliseconds, to a minute past the reminder. Started at 20:00,
    // that is 13 hours and 1 minute, or 46,860,000 ms.
    time.advance(qint64(now.secsTo(QDateTime(tomorrow, QTime(9, 1)))) * 1000);
    ASSERT_TRUE(test::waitUntil([&] { return !notices.notices().isEmpty(); }));
    EXPECT_TRUE(notices.has(Kind::infoSnackbar, "Debt Reminder for Ali", MyTranslation::tr(QStringLiteral("you_have_outstanding_balances_check_app"))));
    // The presenter was not used: the reminder came as a notice in the window.
    EXPECT_TRUE(presenter->shown.isEmpty());
}

TEST_F(PersonalContactDetailsTest, TheStatementIsExportedInUsdWithTheRates)
{
    // Sends the rate requests to the loopback server too. The key set next is part of the
    // request's path.
    AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, server.baseUrl());
    AppSettings::instance().set(AppSettings::ExchangeRateKey, QStringLiteral("k3y"));
    // The rates say how much one dollar buys, so an amount in another currency is divided by its
    // rate.
    server.on("GET", QStringLiteral("/v6/k3y/latest/USD"), 200,
              R"({"result": "success", "base_code": "USD", "conversion_rates": {"USD": 1, "SAR": 3.75}})");
    auto controller = loaded();

    answers.push(QStringLiteral("USD"));
    shareStatement(*controller);
    ASSERT_EQ(share.shared.size(), 1);
    EXPECT_EQ(share.shared.at(0), documents.filePath(QStringLiteral("statement_USD.pdf")));
    // The last request is the one for the rates: the user's sign-in must not go to that service.
    EXPECT_FALSE(server.lastRequest().headers.contains("authorization"));
    QProcess text;
    // Reads the finished PDF through the external program pdftotext, which must be installed where
    // the tests run. The "-" sends the text to its standard output.
    text.start(QStringLiteral("pdftotext"), {share.shared.at(0), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString all = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(all.contains(QStringLiteral("Ali")));
    EXPECT_TRUE(all.contains(QStringLiteral("19.50"))); // 150 SAR / 3.75 - 20.50 USD
    EXPECT_TRUE(host.openDialogs().isEmpty());

    // Without rates: the message, and no file shared.
    server.on("GET", QStringLiteral("/v6/k3y/latest/USD"), 403, "{}");
    answers.push(QStringLiteral("USD"));
    test::run(controller->generateAndPreviewPdfAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "failed_to_convert_currency"));
    // The failed conversion stops the export before anything reaches the preview.
    EXPECT_TRUE(print.maps.isEmpty());
    // The settings are one object shared by the whole process, so they are reloaded before the
    // next test uses them.
    AppSettings::instance().reload();
}

// Only an amount in another currency needs a rate: without an exchange-rate service a statement
// whose amounts are all in the chosen currency is made, one that has another is refused.
TEST_F(PersonalContactDetailsTest, AStatementInItsOwnCurrencyNeedsNoRateService)
{
    AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, QString());
    AppSettings::instance().set(AppSettings::ExchangeRateKey, QString());
    // The balance fits the rows set below: a debt of 150 less a credit of 20 is 130. The dollar
    // balance of 0 is there to show that nothing to convert needs no rate.
    kit::Json reply = contactReply({{"SAR", 130}, {"USD", 0}});
    // Replaces both standard rows, because one of them is in dollars and would call for a rate.
    reply["data"]["transactions"] = {
        {{"id", 71}, {"type", "debt"}, {"amount", 150}, {"currency", "SAR"}, {"transaction_date", "2026-03-05T08:00:00Z"}},
        {{"id", 72}, {"type", "credit"}, {"amount", 20}, {"currency", "SAR"}, {"notes", "cash"}, {"transaction_date", "2026-03-06T08:00:00Z"}}};
    server.on("GET", kContact, 200, json(reply));
    auto controller = loaded();
    // Cleared after the load, so the count of 0 below speaks of the export alone.
    server.clearRequests();

    answers.push(QStringLiteral("SAR"));
    shareStatement(*controller);
    EXPECT_FALSE(notices.has(Kind::errorSnackbar, "error", "failed_to_convert_currency"));
    ASSERT_EQ(share.shared, QStringList{documents.filePath(QStringLiteral("statement_SAR.pdf"))});
    EXPECT_EQ(server.requestCount(), 0) << "no rate was asked for";
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {share.shared.at(0), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("130.00")));

    // In dollars the riyals need a rate, and there is no service to ask.
    answers.push(QStringLiteral("USD"));
    // Refused before the delay of the share sheet, so the task ends without moving the virtual
    // time.
    test::run(controller->sharePdfAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "failed_to_convert_currency"));
    // Still only the statement in riyals.
    EXPECT_EQ(share.shared.size(), 1);
    AppSettings::instance().reload();
}

} // namespace
