#include "app/modules/transfers/controllers/transfers_controller.h"
#include "app/core/class/change_record.h"
#include "app/core/functions/app_navigation.h"
#include "app/routes/changes_in_doubt.h"
#include "kit/container.h"
#include "support/bookkeeping_fixture.h"
#include "support/doubt_roads.h"
#include "support/served_state.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;

const QString kTransfers = QStringLiteral("/api/v1/accounting/transfers");
const QString kAccounts = QStringLiteral("/api/v1/accounting/chart-of-accounts");

class TransfersControllerTest : public test::BookkeepingFixture
{
protected:
    TransfersControllerTest()
    {
        server.on("GET", kTransfers, 200,
                  json({{"success", true},
                        {"data",
                         {{{"id", 7}, {"ref_no", "TR-7"}, {"date", "2025-01-09"}, {"amount", 250}, {"from_account", "Cash"},
                           {"to_account", "Bank"}, {"note", "move"}},
                          {{"id", 8}, {"amount", 10}, {"from_account", "Cash"}, {"to_account", "Twin"}}}}}));
        server.on("GET", kAccounts, 200,
                  json({{"success", true},
                        {"data",
                         {{{"id", 1}, {"name", "Cash"}}, {{"id", 2}, {"name", "Bank"}}, {{"id", 3}, {"name", "Twin"}},
                          {{"id", 4}, {"name", "Twin"}}}}}));
    }

    void openList()
    {
        open("/transfers");
        controller = kit::Container::instance().find<TransfersController>();
        ASSERT_TRUE(waitUntil([this] { return controller->statusRequest() != StatusRequest::loading && !controller->accounts().isEmpty(); }));
    }

    // Save pressed; one that goes through closes the form after its pause.
    void pressSave(test::VirtualTime &time)
    {
        QCoro::Task<void> saving = controller->saveTransferAsync();
        ASSERT_TRUE(waitUntil([&] { return controller->saveStatus() != StatusRequest::loading; }));
        time.advance(900);
        test::run(std::move(saving));
    }
    // A new transfer found may be another device's: named, the form waits for its user, whose
    // "that is mine" settles it and closes the form after its pause.
    void sayTheNamedTransferIsMine(test::VirtualTime &time)
    {
        EXPECT_FALSE(controller->changeNotice()->likeRecord().isEmpty());
        EXPECT_EQ(currentRoute(), QStringLiteral("/transfer-form"));
        QCoro::Task<void> settling = controller->changeNotice()->settleByHand(Appeared::yes);
        ASSERT_TRUE(waitUntil([&] { return controller->saveStatus() != StatusRequest::loading; }));
        time.advance(900);
        test::run(std::move(settling));
    }
    // The form of a new transfer from Cash to Bank, or of the first one listed, with `amount`.
    void openForm(bool adding, const QString &amount)
    {
        if (adding) {
            controller->goToAddTransfer();
            controller->selectFromAccount(1);
            controller->selectToAccount(2);
        } else {
            controller->goToEditTransfer(0);
        }
        controller->setAmount(amount);
    }

    TransfersController *controller = nullptr;
};

TEST_F(TransfersControllerTest, ListStatesAndCards)
{
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        StatusRequest expected;
        bool snackbar;
    };
    const Case cases[] = {
        {"empty list", 200, R"({"success": true, "data": []})", StatusRequest::failure, false},
        {"refused", 200, R"({"success": false, "data": []})", StatusRequest::failure, true},
        {"unreadable row", 200, R"({"success": true, "data": [{"id": 1, "amount": "5"}]})", StatusRequest::failure, true},
        {"server error", 500, "{}", StatusRequest::serverfailure, true},
    };
    openList();
    EXPECT_EQ(controller->statusRequest(), StatusRequest::success);
    const QVariantMap second = controller->transfersModel()->get(1);
    EXPECT_EQ(second.value("date").toString(), QStringLiteral("-"));
    EXPECT_EQ(second.value("refNo").toString(), QStringLiteral("N/A"));
    EXPECT_EQ(controller->transfersModel()->get(0).value("amount").toString(), QStringLiteral("250.00"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        server.on("GET", kTransfers, c.status, c.body);
        test::run(controller->fetchTransfersAsync());
        EXPECT_EQ(controller->statusRequest(), c.expected);
        EXPECT_EQ(notices.has(Kind::errorSnackbar, "error_title", "load_failed"), c.snackbar);
        EXPECT_EQ(controller->transfers().size(), 2);
    }
}

TEST_F(TransfersControllerTest, SaveClosesTheForm900MsAfterTheSnackbar)
{
    test::VirtualTime time;
    openList();
    controller->goToAddTransfer();
    EXPECT_EQ(controller->operationDate(), QDate(2026, 1, 1));

    controller->selectFromAccount(1);
    controller->selectToAccount(1);
    controller->setAmount(QStringLiteral("12.5"));
    test::run(controller->saveTransferAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "logical_error_title", "same_account_message"));
    controller->setAmount(QString());
    controller->selectToAccount(2);
    test::run(controller->saveTransferAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "missing_data_title", "fill_all_fields_message"));
    EXPECT_TRUE(requestsTo("POST", kTransfers).isEmpty());

    // An amount that cannot be read is refused before anything is sent.
    for (const char *typed : {"abc", "1,000.50", "0x10", "0", "-5"}) {
        notices.clear();
        controller->setAmount(QString::fromUtf8(typed));
        test::run(controller->saveTransferAsync());
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", "please_enter_valid_amount")) << typed;
        EXPECT_EQ(controller->amount(), QString::fromUtf8(typed)) << "the field keeps what was typed";
    }
    EXPECT_TRUE(requestsTo("POST", kTransfers).isEmpty());

    // A refusal, 422 included, is not a success: the form stays. Arabic-Indic digits are read.
    controller->setAmount(QString::fromUtf8("١٢٫٥"));
    server.on("POST", kTransfers, 422, R"({"success": false, "errors": {"amount": ["invalid"]}})");
    test::run(controller->saveTransferAsync());
    EXPECT_EQ(controller->saveStatus(), StatusRequest::failure);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", "save_failed"));
    EXPECT_EQ(currentRoute(), QStringLiteral("/transfer-form"));
    EXPECT_EQ(server.lastRequest().body,
              QByteArray(R"({"from_account":1,"to_account":2,"amount":12.5,"operation_date":"2026-01-01","note":""})"));

    server.on("POST", kTransfers, 201, R"({"success": true})");
    controller->setAmount(QStringLiteral("12.5"));
    QCoro::Task<void> saving = controller->saveTransferAsync();
    for (int i = 0; i < 1000 && !notices.has(Kind::successSnackbar, "success_title", "transfer_added_successfully"); ++i)
        test::processEvents(5);
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success_title", "transfer_added_successfully"));
    time.advance(899);
    EXPECT_EQ(currentRoute(), QStringLiteral("/transfer-form"));
    time.advance(1);
    test::run(std::move(saving));
    EXPECT_EQ(currentRoute(), QStringLiteral("/transfers"));
    // The list's load, a read just before each of the two saves (what the server held then) and
    // the reload after the save.
    for (int i = 0; i < 1000 && requestsTo("GET", kTransfers).size() < 4; ++i)
        test::processEvents(5);
    EXPECT_EQ(requestsTo("GET", kTransfers).size(), 4);

    // The next opening starts from a clean save state.
    controller->goToAddTransfer();
    EXPECT_EQ(controller->saveStatus(), StatusRequest::none);
}

TEST_F(TransfersControllerTest, EditFillsTheFormWithoutGuessing)
{
    openList();
    controller->goToEditTransfer(0);
    EXPECT_TRUE(controller->isEditing());
    EXPECT_EQ(controller->fromAccountId(), 1);
    EXPECT_EQ(controller->toAccountId(), 2);
    EXPECT_EQ(controller->amount(), QStringLiteral("250.0"));
    EXPECT_EQ(controller->note(), QStringLiteral("move"));
    EXPECT_EQ(controller->operationDate(), QDate(2025, 1, 9));

    server.on("PUT", kTransfers + "/7", 200, R"({"success": true})");
    test::VirtualTime time;
    QCoro::Task<void> saving = controller->saveTransferAsync();
    ASSERT_TRUE(test::waitUntil([&] { return !requestsTo("PUT", kTransfers + "/7").isEmpty(); }));
    const auto puts = requestsTo("PUT", kTransfers + "/7");
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].body, QByteArray(R"({"from_account":1,"to_account":2,"amount":250.0,"operation_date":"2025-01-09","note":"move"})"));
    // The pause before the form closes starts once the reply is read: on a loaded machine that
    // can take longer than any fixed wait, and a pause started after the clock moved would never end.
    ASSERT_TRUE(test::waitUntil([&] { return controller->saveStatus() == StatusRequest::success; }));
    time.advance(900);
    test::run(std::move(saving));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success_title", "transfer_updated_successfully"));

    // Two accounts named "Twin" and no date: the side stays unset and the form asks.
    notices.clear();
    nav::back();
    controller->goToEditTransfer(1);
    EXPECT_EQ(controller->fromAccountId(), 1);
    EXPECT_FALSE(controller->toAccountId());
    EXPECT_FALSE(controller->operationDate().isValid());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "Please select an account."));
    controller->selectToAccount(4);
    server.clearRequests();
    test::run(controller->saveTransferAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "missing_data_title", "fill_all_fields_message"));
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(TransfersControllerTest, DeleteNeedsConfirmationAndTheServersYes)
{
    openList();
    confirmAnswer = false;
    test::run(controller->deleteTransferAsync(0));
    EXPECT_TRUE(requestsTo("DELETE", kTransfers + "/7").isEmpty());

    confirmAnswer = true;
    server.on("DELETE", kTransfers + "/7", 422, R"({"success": false})");
    test::run(controller->deleteTransferAsync(0));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", "delete_failed"));
    EXPECT_EQ(controller->transfers().size(), 2);

    server.on("DELETE", kTransfers + "/7", 200, R"({"success": true})");
    server.clearRequests();
    test::run(controller->deleteTransferAsync(0));
    EXPECT_EQ(server.requestCount(), 1);
    ASSERT_EQ(controller->transfers().size(), 1);
    EXPECT_EQ(controller->transfers()[0].id, 8);
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success_title", "transfer_deleted_successfully"));
}

// The record of changes in doubt cannot be written (its file's path is a folder: that fails for
// root too): the save is not sent, the user is told why and the form keeps what was typed; once
// the record can be written again the next press goes out once.
TEST_F(TransfersControllerTest, ASaveTheRecordCannotTakeIsNotSentAndTheFormStays)
{
    test::VirtualTime time;
    openList();
    ChangesInDoubt told(nullptr);
    const QString file = ChangeRecord::defaultFile();
    ASSERT_TRUE(QDir().mkpath(file));
    openForm(true, QStringLiteral("88"));
    controller->setNote(QStringLiteral("rent"));
    server.on("POST", kTransfers, 201, R"({"success": true})");
    pressSave(time);
    EXPECT_TRUE(requestsTo("POST", kTransfers).isEmpty());
    EXPECT_TRUE(told.changeNotSent());
    EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", feedback::translate(QStringLiteral("change_not_sent_unrecorded"))));
    EXPECT_EQ(currentRoute(), QStringLiteral("/transfer-form"));
    EXPECT_EQ(controller->fromAccountId(), 1);
    EXPECT_EQ(controller->toAccountId(), 2);
    EXPECT_EQ(controller->amount(), QStringLiteral("88"));
    EXPECT_EQ(controller->note(), QStringLiteral("rent"));

    ASSERT_TRUE(QDir(file).removeRecursively());
    pressSave(time);
    EXPECT_EQ(requestsTo("POST", kTransfers).size(), 1);
    EXPECT_EQ(currentRoute(), QStringLiteral("/transfers"));
}

// The transfers the server holds, as the list shows them: a new one is listed with the names of
// its accounts; an edit changes its amount; a delete takes it away.
class ServedTransfers : public test::ServedState
{
public:
    explicit ServedTransfers(test::LoopbackServer &server)
        : ServedState(server, kit::Json::array({{{"id", 7}, {"ref_no", "TR-7"}, {"date", "2025-01-09"}, {"amount", 250}, {"from_account", "Cash"},
                                                 {"to_account", "Bank"}, {"note", "move"}}}))
    {
        show(kTransfers, [](const kit::Json &held) { return kit::Json{{"success", true}, {"data", held}}; });
        const kit::Json yes{{"success", true}};
        change(QStringLiteral("POST"), kTransfers, [](kit::Json &held, const kit::Json &body) {
            const auto name = [](const kit::Json &id) { return id == 1 ? "Cash" : id == 2 ? "Bank" : "Twin"; };
            held.push_back({{"id", 100 + held.size()}, {"date", body["operation_date"]}, {"amount", body["amount"]},
                            {"from_account", name(body["from_account"])}, {"to_account", name(body["to_account"])}, {"note", body["note"]}});
        }, yes);
        change(QStringLiteral("PUT"), kTransfers + "/7", [](kit::Json &held, const kit::Json &body) { held[0]["amount"] = body["amount"]; }, yes);
        change(QStringLiteral("DELETE"), kTransfers + "/7", [](kit::Json &held, const kit::Json &) { held.erase(0); }, yes);
    }
};

TEST_F(TransfersControllerTest, AChangeWhoseAnswerIsLostIsLookedForBeforeItIsSentAgain)
{
    using enum test::FormChange;
    test::VirtualTime time;
    for (const test::FormRoad &taken : test::kFormRoads) {
        const test::FormChange what = taken.what;
        const test::DoubtRoad road = taken.road;
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(test::formRoadName(taken, lost.name));
            ServedTransfers books(server);
            openList();
            const auto enter = [&] {
                if (what == add) {
                    controller->goToAddTransfer();
                    controller->selectFromAccount(1);
                    controller->selectToAccount(2);
                    controller->setAmount(QStringLiteral("40"));
                } else if (what == edit) {
                    controller->goToEditTransfer(0);
                    controller->setAmount(QStringLiteral("300"));
                }
            };
            const auto press = [&] {
                if (what == remove) {
                    test::run(controller->deleteTransferAsync(0));
                    return;
                }
                // A save that goes through closes the form after a pause.
                QCoro::Task<void> saving = controller->saveTransferAsync();
                ASSERT_TRUE(waitUntil([&] { return controller->saveStatus() != StatusRequest::loading; }));
                time.advance(900);
                test::run(std::move(saving));
            };
            enter();
            notices.clear();
            books.loseNextAnswer(lost.reply, lost.made);
            const qsizetype reads = requestsTo("GET", kTransfers).size();
            press();
            EXPECT_TRUE(toldMayHaveBeenSaved());
            EXPECT_EQ(books.changesReceived(), 1);
            // The list is read again; the form stays as typed.
            EXPECT_TRUE(waitUntil([&] {
                return requestsTo("GET", kTransfers).size() > reads && controller->statusRequest() != StatusRequest::loading;
            }));
            if (what == add) {
                EXPECT_EQ(controller->transfers().size(), lost.made ? 2 : 1);
            }
            if (what == edit) {
                EXPECT_EQ(controller->transfers().at(0).amount, lost.made ? 300 : 250);
            }
            if (what != remove) {
                EXPECT_EQ(currentRoute(), QStringLiteral("/transfer-form"));
            }
            if (road != test::DoubtRoad::sameForm) {
                ASSERT_TRUE(test::leaveScreens(road, controller, [this] { open("/home_view"); }));
                openList();
                enter();
            }

            notices.clear();
            press();
            if (what == add && lost.made) {
                ASSERT_NO_FATAL_FAILURE(sayTheNamedTransferIsMine(time));
            }
            EXPECT_EQ(books.changesReceived(), lost.made ? 1 : 2);
            EXPECT_EQ(toldFoundSaved(), lost.made);
            const kit::Json held = books.held();
            EXPECT_EQ(held.size(), what == add ? 2u : what == edit ? 1u : 0u);
            if (what == edit) {
                EXPECT_EQ(held[0]["amount"], 300.0);
            }
            if (what != remove) {
                EXPECT_EQ(currentRoute(), QStringLiteral("/transfers"));
            }
        }
    }
}

// A transfer corrected after its answer was lost is another change: never "found saved"; the
// earlier one is settled first and the corrected one sent once (at once when the earlier was not
// made, at the next press when it was).
TEST_F(TransfersControllerTest, ATransferCorrectedAfterALostAnswerIsSentOnce)
{
    test::VirtualTime time;
    for (const bool adding : {true, false}) {
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(std::string(adding ? "add, " : "edit, ") + lost.name);
            ServedTransfers books(server);
            openList();
            const auto press = [&] { pressSave(time); };
            openForm(adding, adding ? QStringLiteral("40") : QStringLiteral("300"));
            books.loseNextAnswer(lost.reply, lost.made);
            press();
            ASSERT_EQ(books.changesReceived(), 1);

            controller->setAmount(adding ? QStringLiteral("45") : QStringLiteral("310"));
            notices.clear();
            press();
            EXPECT_FALSE(toldFoundSaved());
            EXPECT_EQ(books.changesReceived(), lost.made ? 1 : 2);
            if (lost.made) {
                EXPECT_EQ(currentRoute(), QStringLiteral("/transfer-form")) << "the corrected transfer stays to be sent";
                if (adding) {
                    // The earlier transfer found may be another device's: named, it waits for its
                    // user's word; "that is mine" settles it and the corrected one still waits.
                    EXPECT_FALSE(controller->changeNotice()->likeRecord().isEmpty());
                    QCoro::Task<void> settling = controller->changeNotice()->settleByHand(Appeared::yes);
                    ASSERT_TRUE(waitUntil([&] { return controller->saveStatus() != StatusRequest::loading; }));
                    time.advance(900);
                    test::run(std::move(settling));
                    EXPECT_EQ(books.changesReceived(), 1);
                    EXPECT_EQ(currentRoute(), QStringLiteral("/transfer-form"));
                }
                press();
            }
            EXPECT_EQ(books.changesReceived(), 2);
            EXPECT_EQ(currentRoute(), QStringLiteral("/transfers"));
            const kit::Json held = books.held();
            EXPECT_EQ(held.back()["amount"], adding ? 45.0 : 310.0);
            EXPECT_EQ(held.size(), adding ? (lost.made ? 3u : 2u) : 1u);
        }
    }
}

// The list loaded again of its own accord (refreshed) after a lost answer reads what the server
// holds: an edit it shows made is settled (the user told) and the form keeps what was typed, so
// the corrected amount saved next is a change of its own and goes out at once. A list that shows
// nothing new keeps the doubt, and a new transfer's like record waits for its user's word.
TEST_F(TransfersControllerTest, TheListReloadedSettlesTheChangeItShowsAndTheFormKeepsWhatWasTyped)
{
    test::VirtualTime time;
    for (const bool adding : {false, true}) {
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(std::string(adding ? "add, " : "edit, ") + lost.name);
            ServedTransfers books(server);
            openList();
            const QString typed = adding ? QStringLiteral("40") : QStringLiteral("300");
            openForm(adding, typed);
            books.loseNextAnswer(lost.reply, lost.made);
            pressSave(time);
            ASSERT_EQ(books.changesReceived(), 1);

            notices.clear();
            test::run(controller->reloadTransfersAsync());
            const bool settled = lost.made && !adding;
            EXPECT_EQ(controller->changeNotice()->inDoubt(), !settled);
            EXPECT_EQ(notices.has(Kind::lastingNotice, "warning", "change_shown_saved"), settled);
            EXPECT_EQ(controller->changeNotice()->likeRecord().isEmpty(), !(lost.made && adding));
            EXPECT_EQ(controller->amount(), typed) << "what was typed stays";
            EXPECT_EQ(controller->fromAccountIdView().toLongLong(), 1);
            EXPECT_EQ(currentRoute(), QStringLiteral("/transfer-form"));
            EXPECT_EQ(books.changesReceived(), 1);
            if (adding)
                continue;

            controller->setAmount(QStringLiteral("320"));
            notices.clear();
            pressSave(time);
            EXPECT_EQ(books.changesReceived(), 2) << "the corrected edit goes out on its first press";
            EXPECT_FALSE(notices.has(Kind::lastingNotice, "warning", "change_earlier_found_saved"));
            EXPECT_FALSE(toldFoundSaved());
            EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_earlier_not_saved"), !lost.made);
            EXPECT_EQ(currentRoute(), QStringLiteral("/transfers"));
            EXPECT_EQ(books.held()[0]["amount"], 320.0);
        }
    }
}

// The list read again while the form of the change in doubt is opened anew (the start notice's
// entry opens it at once, new or edit): the read is the form's left before it, and the form
// opened meanwhile is its own press's to look for. The list's answer is held on the server until
// that form is open, then shows the change made: nothing settles the doubt under the open form,
// which keeps what was sent, and its Save finds the change made and sends nothing.
TEST_F(TransfersControllerTest, AFormOpenedWhileTheListIsReadKeepsItsDoubtForItsOwnSave)
{
    test::VirtualTime time;
    const QList<test::LostAnswer> lost = test::lostAnswers();
    const auto made = std::find_if(lost.begin(), lost.end(), [](const test::LostAnswer &answer) { return answer.made; });
    ASSERT_NE(made, lost.end());
    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "new" : "edit");
        ServedTransfers books(server);
        openList();
        const QString typed = adding ? QStringLiteral("40") : QStringLiteral("300");
        const QString area = adding ? QStringLiteral("transfer/new") : QStringLiteral("transfer/7/edit");
        openForm(adding, typed);
        books.loseNextAnswer(made->reply, true);
        const qsizetype reads = requestsTo("GET", kTransfers).size();
        pressSave(time);
        ASSERT_EQ(books.changesReceived(), 1);
        // The press's own read of the list is over; the form is left.
        ASSERT_TRUE(waitUntil([&] { return requestsTo("GET", kTransfers).size() > reads && controller->statusRequest() != StatusRequest::loading; }));
        nav::back();
        ASSERT_EQ(currentRoute(), QStringLiteral("/transfers"));

        server.holdNextAnswer(QStringLiteral("GET"), kTransfers);
        const qsizetype before = requestsTo("GET", kTransfers).size();
        QCoro::Task<void> reading = controller->reloadTransfersAsync();
        ASSERT_TRUE(waitUntil([&] { return requestsTo("GET", kTransfers).size() > before; })) << "the list was not read";
        controller->openFormOf(area);
        ASSERT_EQ(currentRoute(), QStringLiteral("/transfer-form"));
        notices.clear();
        server.releasePiece();
        test::run(std::move(reading));
        EXPECT_EQ(controller->transfers().size(), adding ? 2 : 1) << "the list shows the change made";
        EXPECT_TRUE(controller->changeNotice()->inDoubt()) << "the read settled the doubt under the form opened meanwhile";
        EXPECT_FALSE(notices.has(Kind::lastingNotice, "warning", "change_shown_saved"));
        EXPECT_EQ(currentRoute(), QStringLiteral("/transfer-form"));
        EXPECT_EQ(controller->amount(), typed) << "the form holds what was sent";

        pressSave(time);
        if (adding) {
            ASSERT_NO_FATAL_FAILURE(sayTheNamedTransferIsMine(time));
        }
        EXPECT_EQ(books.changesReceived(), 1) << "the change was sent again";
        EXPECT_EQ(books.held().size(), adding ? 2u : 1u);
        EXPECT_EQ(currentRoute(), QStringLiteral("/transfers"));
    }
}

// Sent again on the user's word and its answer lost again, recorded or not: "send it anyway" over
// the new transfer in doubt, and "not mine: send mine" over a like transfer another device made.
// What was sent this time may have been saved: in doubt again, and told so, never that nothing was
// sent (a user told so enters it again: two transfers). The form stays as typed.
TEST_F(TransfersControllerTest, ATransferSentAgainWhoseAnswerIsLostAgainIsInDoubtAgain)
{
    test::VirtualTime time;
    for (const bool overALikeRecord : {false, true}) {
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(std::string(overALikeRecord ? "not mine: send mine, " : "send it anyway, ") + lost.name);
            ServedTransfers books(server);
            openList();
            openForm(true, QStringLiteral("40"));
            books.loseNextAnswer(lost.reply, false);
            pressSave(time);
            ASSERT_TRUE(controller->changeNotice()->inDoubt());
            if (overALikeRecord) {
                // Another device's transfer of the same figures.
                const kit::Json sent = kit::parseJson(requestsTo("POST", kTransfers).constLast().body).value_or(kit::Json::object());
                books.alter([&sent](kit::Json &held) {
                    held.push_back({{"id", 50}, {"date", sent["operation_date"]}, {"amount", sent["amount"]}, {"from_account", "Cash"},
                                    {"to_account", "Bank"}, {"note", sent["note"]}});
                });
                pressSave(time);
                ASSERT_FALSE(controller->changeNotice()->likeRecord().isEmpty());
            }
            const std::size_t before = books.held().size();

            books.loseNextAnswer(lost.reply, lost.made);
            notices.clear();
            QCoro::Task<void> settling = controller->changeNotice()->settleByHand(Appeared::no);
            ASSERT_TRUE(waitUntil([&] { return controller->saveStatus() != StatusRequest::loading && !controller->changeNotice()->busy(); }));
            test::run(std::move(settling));
            EXPECT_EQ(books.changesReceived(), 2) << "sent again once";
            EXPECT_EQ(books.held().size(), before + (lost.made ? 1 : 0));
            EXPECT_TRUE(controller->changeNotice()->inDoubt()) << "what was sent this time may have been saved";
            EXPECT_TRUE(toldMayHaveBeenSaved());
            for (const char *never : {"change_not_saved_enter_again", "change_not_saved_press_again", "change_taken_as_saved"}) {
                EXPECT_NE(controller->changeNotice()->message(), QString::fromLatin1(never));
                EXPECT_FALSE(std::any_of(notices.notices().cbegin(), notices.notices().cend(),
                                         [never](const feedback::Notice &n) { return n.message == QLatin1String(never); }))
                    << never;
            }
            EXPECT_EQ(controller->amount(), QStringLiteral("40")) << "what was typed stays";
            EXPECT_EQ(currentRoute(), QStringLiteral("/transfer-form"));
        }
    }
}

} // namespace
