#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_form.h"
#include "kit/router.h"
#include "support/doubt_roads.h"
#include "support/pos_fixture.h"
#include "support/record_book.h"

#include <QUrl>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

using feedback::Kind;
using test::Loss;


class PosOfficeLostAnswerTest : public test::PosFixture
{
public:
    using test::PosFixture::envelope;

protected:
    PosOfficeLostAnswerTest()
    {
        kit::Container &di = kit::Container::instance();
        router = di.put(std::make_unique<kit::Router>(di), true);
        router->setRoutes({kit::RouteDefinition(QStringLiteral("/pos"), QUrl()), kit::RouteDefinition(QStringLiteral("/pos/cashier"), QUrl())});
        router->offAllNamed(QStringLiteral("/pos"));
    }
    bool toldFailed() const { return test::toldFailure(notices); }

    kit::Router *router = nullptr;
};

// The server's expenses, newest first.
test::RecordBook expenseBook(test::LoopbackServer &server)
{
    return test::RecordBook(server, QStringLiteral("/connector/api/expense"), QStringLiteral("/connector/api/expense"),
                            {.list = [](const kit::Json &records) {
                                 kit::Json newestFirst = kit::Json::array();
                                 for (auto it = records.rbegin(); it != records.rend(); ++it)
                                     newestFirst.push_back(*it);
                                 return kit::Json{{"data", {{"data", newestFirst}, {"last_page", 1}}}};
                             },
                             .record = [](const kit::Json &body, qint64 id) {
                                 return kit::Json{{"id", id}, {"final_total", body.value("final_total", 0.0)}, {"transaction_date", "2026-01-01 09:00:00"}};
                             },
                             .answer = [](const kit::Json &record) { return kit::Json{{"success", true}, {"data", {{"id", record["id"]}}}}; }});
}

PosExpenseInput cashExpense()
{
    PosExpenseInput input;
    input.amount = 12.5;
    input.method = QStringLiteral("cash");
    input.transactionDate = QStringLiteral("2026-01-01 09:00:00");
    return input;
}

TEST_F(PosOfficeLostAnswerTest, AnExpenseWhoseAnswerIsLostIsRecordedOnce)
{
    test::RecordBook book = expenseBook(server);
    const PosExpenseInput input = cashExpense();
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        book.reset();
        server.clearRequests();
        notices.clear();
        PosExpenseController expenses{kit::Container::instance()};

        book.loseNext(c.recorded, c.loss);
        EXPECT_FALSE(test::run(expenses.createExpense(input)));
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_TRUE(expenses.createNotice()->inDoubt());
        EXPECT_FALSE(toldFailed());
        ASSERT_TRUE(waitUntil([&] { return expenses.expensesStatus() == StatusRequest::success; }));
        EXPECT_EQ(expenses.expenses().size(), c.recorded ? 1 : 0) << "the list shows what the server holds";

        notices.clear();
        if (c.recorded) {
            // Another till's expense of 12.50 would look the same: the one found is named and
            // counts once the user says it is theirs.
            EXPECT_FALSE(test::run(expenses.createExpense(input)));
            EXPECT_EQ(expenses.createNotice()->likeRecord(), QStringLiteral("#100 · 12.50 · 2026-01-01 09:00"));
            test::run(expenses.createNotice()->settleByHand(Appeared::yes));
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "info", "change_taken_as_saved"));
        } else {
            EXPECT_TRUE(test::run(expenses.createExpense(input)));
        }
        EXPECT_FALSE(expenses.createNotice()->inDoubt());
        EXPECT_EQ(book.size(), 1) << "one expense recorded";
        EXPECT_EQ(notices.has(Kind::successSnackbar, "success_title", "expense_created_successfully"), !c.recorded);
    }
}

// Another expense of the same amount is another change: milk of 12.50 in doubt, then bread of
// 12.50 is never told "found saved"; the milk is settled first and the bread recorded once.
TEST_F(PosOfficeLostAnswerTest, AnotherExpenseOfTheSameAmountIsRecordedOnce)
{
    test::RecordBook book = expenseBook(server);
    PosExpenseInput milk = cashExpense();
    milk.note = QStringLiteral("milk");
    PosExpenseInput bread = milk;
    bread.note = QStringLiteral("bread");
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        book.reset();
        notices.clear();
        PosExpenseController expenses{kit::Container::instance()};
        book.loseNext(c.recorded, c.loss);
        EXPECT_FALSE(test::run(expenses.createExpense(milk)));

        notices.clear();
        const bool sentAtOnce = test::run(expenses.createExpense(bread));
        EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "change_found_saved"));
        EXPECT_EQ(sentAtOnce, !c.recorded);
        if (c.recorded) {
            // The milk found may be another till's: named, it waits for the cashier's word.
            EXPECT_FALSE(expenses.createNotice()->likeRecord().isEmpty());
            test::run(expenses.createNotice()->settleByHand(Appeared::yes));
            EXPECT_EQ(book.size(), 1) << "nothing sent on the cashier's word";
            EXPECT_TRUE(test::run(expenses.createExpense(bread))) << "pressed again, the bread goes out";
        }
        EXPECT_EQ(book.size(), c.recorded ? 2 : 1) << "the bread recorded once";
    }
}

// An expense in doubt is looked for again when pressed on the same form, on the form opened
// again, and after the application started again: each road ends with it recorded once.
TEST_F(PosOfficeLostAnswerTest, AnExpenseInDoubtIsLookedForOnEveryRoadAndRecordedOnce)
{
    test::RecordBook book = expenseBook(server);
    const PosExpenseInput input = cashExpense();
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const test::LostChange &c : test::lostChanges()) {
            SCOPED_TRACE(c.name() + ", " + test::doubtRoadName(road));
            book.reset();
            notices.clear();
            auto expenses = std::make_unique<PosExpenseController>(kit::Container::instance());
            book.loseNext(c.recorded, c.loss);
            EXPECT_FALSE(test::run(expenses->createExpense(input)));
            ASSERT_TRUE(expenses->createNotice()->inDoubt());
            if (road != test::DoubtRoad::sameForm) {
                ASSERT_TRUE(test::leaveScreens(road, expenses.get(), [&] { expenses.reset(); }));
                expenses = std::make_unique<PosExpenseController>(kit::Container::instance());
            }

            notices.clear();
            if (c.recorded) {
                // The expense found may be another till's: named, it counts on the user's word.
                EXPECT_FALSE(test::run(expenses->createExpense(input)));
                EXPECT_EQ(expenses->createNotice()->likeRecord(), QStringLiteral("#100 · 12.50 · 2026-01-01 09:00"));
                test::run(expenses->createNotice()->settleByHand(Appeared::yes));
            } else {
                EXPECT_TRUE(test::run(expenses->createExpense(input)));
            }
            EXPECT_FALSE(expenses->createNotice()->inDoubt());
            EXPECT_EQ(book.size(), 1) << "one expense recorded";
        }
    }
}

// What the expenses held before a new one is what the server held when it was sent, never the
// list on screen: a like expense another till recorded meanwhile is never taken for a lost one
// that was not made.
TEST_F(PosOfficeLostAnswerTest, ALikeExpenseOfAnotherTillIsNeverTakenForTheLostOne)
{
    test::RecordBook book = expenseBook(server);
    const PosExpenseInput input = cashExpense();
    PosExpenseController screen{kit::Container::instance()};
    test::run(screen.fetchExpenses(true));
    ASSERT_EQ(screen.expensesStatus(), StatusRequest::success);
    {
        const test::AnotherDevice another;
        PosExpenseController otherTill{kit::Container::instance()};
        EXPECT_TRUE(test::run(otherTill.createExpense(input)));
    }
    ASSERT_TRUE(screen.expenses().isEmpty()) << "the screen still shows none";

    book.loseNext(false, Loss::dropped);
    EXPECT_FALSE(test::run(screen.createExpense(input)));
    notices.clear();
    EXPECT_TRUE(test::run(screen.createExpense(input))) << "not made: sent again";
    EXPECT_EQ(book.size(), 2);
    EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "change_found_saved"));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success_title", "expense_created_successfully"));
}

// Another till records an expense of 33.50 after this form's answer was lost unrecorded: the
// look names it and the form stays; its user says it is not theirs, and the form's own expense
// goes out once (the form pressed again from the notice).
TEST_F(PosOfficeLostAnswerTest, ALikeExpenseOfAnotherTillAfterTheLossIsRefusedByItsUserAndTheirsSentOnce)
{
    test::RecordBook book = expenseBook(server);
    PosExpenseController screen{kit::Container::instance()};
    PosExpenseForm form;
    form.setController(&screen);
    form.setProperty("amountText", QStringLiteral("33.50"));
    book.loseNext(false, Loss::dropped);
    EXPECT_FALSE(test::run(form.save()));
    ASSERT_TRUE(screen.createNotice()->inDoubt());
    PosExpenseInput theirs = cashExpense();
    theirs.amount = 33.5;
    {
        const test::AnotherDevice another;
        PosExpenseController otherTill{kit::Container::instance()};
        EXPECT_TRUE(test::run(otherTill.createExpense(theirs)));
    }

    EXPECT_FALSE(test::run(form.save()));
    EXPECT_EQ(book.size(), 1);
    EXPECT_EQ(screen.createNotice()->likeRecord(), QStringLiteral("#100 · 33.50 · 2026-01-01 09:00"));

    notices.clear();
    test::run(screen.createNotice()->settleByHand(Appeared::no));
    EXPECT_EQ(book.size(), 2) << "the other till's and the user's own";
    EXPECT_FALSE(screen.createNotice()->inDoubt());
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success_title", "expense_created_successfully"));
}

// The till's register on the server: its status (an open register, or, as the server says
// when none is open, no register at all: `is_open` false, status "closed"), its shift report
// (the open register's, or the last closed one's with its closing figures), and its opening and
// closing, whose next answer can be lost (the change made or not behind it).
struct ServedRegister {
    explicit ServedRegister(test::LoopbackServer &server)
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), [open = open](const test::RecordedRequest &) {
            const kit::Json data = *open ? kit::Json{{"register", {{"id", 3}, {"status", "open"}}}, {"is_open", true}}
                                         : kit::Json{{"register", nullptr}, {"is_open", false}, {"status", "closed"}};
            return test::ScriptedReply{.body = kit::dumpJson(PosOfficeLostAnswerTest::envelope(data))};
        });
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/details"), [open = open, closing = closing](const test::RecordedRequest &) {
            const std::lock_guard lock(closing->guard);
            if (!*open && closing->figures.is_null())
                return test::ScriptedReply{.body = kit::dumpJson(kit::Json{{"success", false}, {"message", "no register"}})};
            kit::Json shift = {{"register_id", 3}, {"status", *open ? "open" : "close"}};
            if (!*open)
                shift.update(closing->figures);
            return test::ScriptedReply{.body = kit::dumpJson(PosOfficeLostAnswerTest::envelope(shift))};
        });
        const auto change = [open = open, next = next, records = records, changes = changes, closing = closing](bool opening) {
            return [=](const test::RecordedRequest &request) {
                const int loss = next->exchange(-1);
                if (loss < 0 || *records) {
                    *open = opening;
                    ++*changes;
                    if (!opening) {
                        kit::Json body = kit::parseJson(request.body).value_or(kit::Json::object());
                        const std::lock_guard lock(closing->guard);
                        closing->figures = {{"closing_amount", body["closing_amount"]}, {"closing_note", body["closing_note"]}};
                    }
                }
                if (loss >= 0)
                    return test::lostAnswer(Loss(loss));
                return test::ScriptedReply{.body = kit::dumpJson(PosOfficeLostAnswerTest::envelope({{"id", 3}, {"status", opening ? "open" : "close"}}))};
            };
        };
        server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/open"), change(true));
        server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/close"), change(false));
    }
    // The answer to the next change lost as `c` says; the count of changes made starts anew.
    void loseNext(const test::LostChange &c) const
    {
        *changes = 0;
        *records = c.recorded;
        *next = int(c.loss);
    }

    struct Closing {
        std::mutex guard;
        kit::Json figures; // of the last closing made, null before
    };
    std::shared_ptr<std::atomic_bool> open = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<std::atomic_int> next = std::make_shared<std::atomic_int>(-1); // the loss of the next change, -1 for none
    std::shared_ptr<std::atomic_bool> records = std::make_shared<std::atomic_bool>(true);
    std::shared_ptr<std::atomic_int> changes = std::make_shared<std::atomic_int>(0);
    std::shared_ptr<Closing> closing = std::make_shared<Closing>();
};

// A closing whose answer was lost, settled by "Look again": the register's status tells it.
// Closed, it was made (the till already shows no open register: there is nothing to close
// again); still open, it was not, and the cashier's next press closes it.
void closingSettledByALook(PosCashRegisterController &reg, const ServedRegister &served, bool recorded, const test::NoticeCapture &notices)
{
    EXPECT_EQ(reg.isRegisterOpen(), !recorded) << "the status is read again";
    test::run(reg.changeNotice()->lookAgainAsync());
    EXPECT_FALSE(notices.has(Kind::lastingNotice, "warning", "change_still_cannot_tell")) << "the register's status tells";
    EXPECT_FALSE(reg.changeNotice()->inDoubt());
    EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_not_saved_close_shift_again"), !recorded);
    if (!recorded) {
        EXPECT_TRUE(test::run(reg.closeCashRegister(QString(), 100, 0)));
    }
    EXPECT_EQ(*served.changes, 1) << "closed once";
    EXPECT_FALSE(*served.open);
    EXPECT_FALSE(reg.isRegisterOpen());
    EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "change_taken_as_saved")) << "the look found it";
    EXPECT_TRUE(reg.justClosed()) << "the till goes on as after a close";
}

TEST_F(PosOfficeLostAnswerTest, AnOpeningOrClosingOfTheRegisterWhoseAnswerIsLostIsFoundByItsStatus)
{
    const ServedRegister served(server);
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        PosCashRegisterController reg{kit::Container::instance()};

        // Opening.
        *served.open = false;
        notices.clear();
        router->offAllNamed(QStringLiteral("/pos"));
        served.loseNext(c);
        EXPECT_FALSE(test::run(reg.openCashRegister(150)));
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(toldFailed());
        EXPECT_EQ(reg.isRegisterOpen(), c.recorded) << "the status is read again";
        EXPECT_EQ(router->currentRoute(), c.recorded ? "/pos/cashier" : "/pos");

        notices.clear();
        EXPECT_TRUE(test::run(reg.openCashRegister(150)));
        EXPECT_EQ(*served.changes, 1) << "opened once";
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.recorded);
        EXPECT_TRUE(reg.isRegisterOpen());

        // Closing.
        notices.clear();
        served.loseNext(c);
        EXPECT_FALSE(test::run(reg.closeCashRegister(QString(), 100, 0)));
        // Told on the register's lasting notice, never by a snackbar that fades.
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(notices.has(Kind::warningSnackbar, "warning", "change_may_have_been_saved"));
        EXPECT_TRUE(reg.changeNotice()->inDoubt());
        EXPECT_FALSE(toldFailed());
        notices.clear();
        closingSettledByALook(reg, served, c.recorded, notices);
    }
}

// An opening or a closing in doubt is looked for again on the same screen, on the screen opened
// again, and after the application started again (the look kept as data): the register is
// opened once and closed once.
TEST_F(PosOfficeLostAnswerTest, AnOpeningOrClosingInDoubtIsFoundByItsStatusOnEveryRoad)
{
    const ServedRegister served(server);
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const test::LostChange &c : test::lostChanges()) {
            SCOPED_TRACE(c.name() + ", " + test::doubtRoadName(road));
            *served.open = false;
            auto reg = std::make_unique<PosCashRegisterController>(kit::Container::instance());
            const auto comeBack = [&] {
                if (road == test::DoubtRoad::sameForm)
                    return;
                ASSERT_TRUE(test::leaveScreens(road, reg.get(), [&] { reg.reset(); }));
                reg = std::make_unique<PosCashRegisterController>(kit::Container::instance());
                test::run(reg->checkCashRegisterStatus(false));
            };

            served.loseNext(c);
            EXPECT_FALSE(test::run(reg->openCashRegister(150)));
            comeBack();
            notices.clear();
            EXPECT_TRUE(test::run(reg->openCashRegister(150)));
            EXPECT_EQ(*served.changes, 1) << "opened once";
            EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.recorded);

            served.loseNext(c);
            EXPECT_FALSE(test::run(reg->closeCashRegister(QString(), 100, 0)));
            comeBack();
            ASSERT_TRUE(reg->changeNotice()->inDoubt()) << "the closing in doubt is shown";
            notices.clear();
            closingSettledByALook(*reg, served, c.recorded, notices);
        }
    }
}

// Close Shift sent again on the cashier's word and its answer lost again, the register closed
// behind it or not: "send it anyway" over the closing in doubt, and "not mine: send mine" over a
// closing of other figures the look named. What was sent this time may have closed the register:
// in doubt again and told so, never that nothing was sent.
TEST_F(PosOfficeLostAnswerTest, AClosingSentAgainWhoseAnswerIsLostAgainIsInDoubtAgain)
{
    const ServedRegister served(server);
    for (const bool overALikeRecord : {false, true}) {
        for (const test::LostChange &c : test::lostChanges()) {
            SCOPED_TRACE(std::string(overALikeRecord ? "not mine: send mine, " : "send it anyway, ") + c.name());
            *served.open = true;
            {
                const std::lock_guard lock(served.closing->guard);
                served.closing->figures = nullptr;
            }
            router->offAllNamed(QStringLiteral("/pos/cashier"));
            PosCashRegisterController reg{kit::Container::instance()};
            test::run(reg.checkCashRegisterStatus(false));
            ASSERT_TRUE(reg.isRegisterOpen());
            served.loseNext({test::Loss::dropped, false});
            EXPECT_FALSE(test::run(reg.closeCashRegister(QStringLiteral("Shift A"), 100, 0)));
            ASSERT_TRUE(reg.changeNotice()->inDoubt());
            if (overALikeRecord) {
                // Someone else closed the register with other figures meanwhile.
                *served.open = false;
                {
                    const std::lock_guard lock(served.closing->guard);
                    served.closing->figures = {{"closing_amount", 80}, {"closing_note", "Other"}};
                }
                test::run(reg.changeNotice()->lookAgainAsync());
                ASSERT_FALSE(reg.changeNotice()->likeRecord().isEmpty());
            }

            served.loseNext(c);
            notices.clear();
            test::run(reg.changeNotice()->settleByHand(Appeared::no));
            EXPECT_EQ(*served.changes, c.recorded ? 1 : 0) << "sent again once";
            EXPECT_TRUE(reg.changeNotice()->inDoubt()) << "what was sent this time may have closed the register";
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
            for (const char *never : {"change_not_saved_enter_again", "change_not_saved_press_again", "change_taken_as_saved", "change_found_saved"}) {
                EXPECT_NE(reg.changeNotice()->message(), QString::fromLatin1(never));
                EXPECT_FALSE(std::any_of(notices.notices().cbegin(), notices.notices().cend(),
                                         [never](const feedback::Notice &n) { return n.message == QLatin1String(never); }))
                    << never;
            }
            EXPECT_FALSE(toldFailed());
            // The register found open again settles it for the next row.
            *served.open = true;
            test::run(reg.changeNotice()->lookAgainAsync());
            ASSERT_FALSE(reg.changeNotice()->inDoubt());
        }
    }
}

// A closing whose answer was lost while someone else may have acted on the register: the look
// takes it as made only when the register the till closed shows closed with the figures sent.
// The till's register closed with other figures is named and waits for the cashier's word; no
// other register is ever named: with none open and the report of another register (or of none),
// the register is told no longer open and the till goes to the opening; with another register
// open the till goes on with it. A report that cannot be read tells nothing. Whatever the look
// finds, the till's register follows what the server says. A close sent on the cashier's word
// and refused tells the server's reason.
TEST_F(PosOfficeLostAnswerTest, AClosingInDoubtIsMadeOnlyWhenItsRegisterShowsClosedWithTheFiguresSent)
{
    enum class Seen { made, notMade, named, gone, anotherOpen, cannotTell };
    enum class Word { none, mine, notMine };
    struct Case {
        const char *name;
        kit::Json status; // the status's `data` after the loss
        kit::Json shift;  // the shift report's `data`; null: the report cannot be read
        Seen seen;
        const char *named; // a part of the record named
        bool openAfter;
        Word word;
        bool refused = false; // a closing sent again is refused: the register is not open
    };
    const kit::Json noneOpen = {{"register", nullptr}, {"is_open", false}, {"status", "closed"}};
    const kit::Json ours = {{"register_id", 3}, {"status", "close"}, {"closing_amount", 120.5}, {"closing_note", "Shift A"}};
    kit::Json otherFigures = ours;
    otherFigures["closing_amount"] = 80;
    kit::Json unnamed = ours;
    unnamed.erase("register_id");
    const kit::Json previousShift = {{"register_id", 1}, {"status", "close"}, {"closing_amount", 532.2}, {"closing_note", ""}, {"close_time", "21:03"}};
    const QList<Case> cases{
        {"closed with the figures sent", noneOpen, ours, Seen::made, "", false, Word::none},
        {"still open", {{"register", {{"id", 3}, {"status", "open"}}}, {"is_open", true}}, nullptr, Seen::notMade, "", true, Word::none},
        {"closed by someone else with other figures", noneOpen, otherFigures, Seen::named, "80.00", false, Word::mine},
        {"closed by someone else, the close sent refused", noneOpen, otherFigures, Seen::named, "#3", false, Word::notMine, true},
        {"closed, the report of the previous shift", noneOpen, previousShift, Seen::gone, "", false, Word::none},
        {"closed, the report naming no register", noneOpen, unnamed, Seen::gone, "", false, Word::none},
        {"another register opened since", {{"register", {{"id", 7}, {"status", "open"}, {"cash_in_hand", 50}}}, {"is_open", true}}, nullptr,
         Seen::anotherOpen, "", true, Word::none},
        {"closed, the report unreadable", noneOpen, nullptr, Seen::cannotTell, "", false, Word::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto status = std::make_shared<kit::Json>(kit::Json{{"register", {{"id", 3}, {"status", "open"}}}, {"is_open", true}});
        auto shift = std::make_shared<kit::Json>(kit::Json{{"register_id", 3}, {"status", "open"}});
        auto guard = std::make_shared<std::mutex>();
        auto closes = std::make_shared<std::atomic_int>(0);
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), [=](const test::RecordedRequest &) {
            const std::lock_guard lock(*guard);
            return test::ScriptedReply{.body = kit::dumpJson(envelope(*status))};
        });
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/details"), [=](const test::RecordedRequest &) {
            const std::lock_guard lock(*guard);
            if (shift->is_null())
                return test::ScriptedReply{.status = 500, .body = kit::dumpJson(kit::Json{{"success", false}})};
            return test::ScriptedReply{.body = kit::dumpJson(envelope(*shift))};
        });
        // The first closing's answer is lost; a closing sent again is answered, or refused.
        const bool refused = c.refused;
        server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/close"), [=](const test::RecordedRequest &) {
            if (++*closes == 1)
                return test::lostAnswer(Loss::dropped);
            if (refused)
                return test::ScriptedReply{.status = 422, .body = kit::dumpJson(kit::Json{{"success", false}, {"message", "There is no open cash register"}})};
            return test::ScriptedReply{.body = kit::dumpJson(envelope({{"id", 3}, {"status", "close"}}))};
        });
        server.clearRequests();
        notices.clear();
        router->offAllNamed(QStringLiteral("/pos/cashier"));
        PosCashRegisterController reg{kit::Container::instance()};
        test::run(reg.checkCashRegisterStatus(false));
        ASSERT_TRUE(reg.isRegisterOpen());
        {
            const std::lock_guard lock(*guard);
            *status = c.status;
            *shift = c.shift;
        }

        EXPECT_FALSE(test::run(reg.closeCashRegister(QStringLiteral("  Shift A "), 120.5, 40)));
        ASSERT_TRUE(reg.changeNotice()->inDoubt());
        test::run(reg.changeNotice()->lookAgainAsync());
        EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "change_taken_as_saved"));
        EXPECT_EQ(reg.isRegisterOpen(), c.openAfter) << "the till follows the server";
        EXPECT_EQ(reg.changeNotice()->inDoubt(), c.seen == Seen::named || c.seen == Seen::cannotTell);
        const QString named = reg.changeNotice()->likeRecord();
        EXPECT_EQ(named.isEmpty(), c.seen != Seen::named) << named.toStdString();
        EXPECT_TRUE(named.contains(QLatin1String(c.named))) << named.toStdString();
        EXPECT_EQ(notices.has(Kind::lastingNotice, "warning", "change_still_cannot_tell"), c.seen == Seen::cannotTell);
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.seen == Seen::made);
        // The close's own button sends it again.
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_not_saved_close_shift_again"), c.seen == Seen::notMade);
        EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "change_not_saved_press_again"));
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "cash_register_no_longer_open"), c.seen == Seen::gone);
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "cash_register_closed_another_open"), c.seen == Seen::anotherOpen);
        EXPECT_EQ(router->currentRoute(), c.seen == Seen::made || c.seen == Seen::gone ? "/pos" : "/pos/cashier")
            << "a closing made, or a register gone, goes to the register's opening";
        if (c.openAfter && reg.cashRegister()) {
            EXPECT_EQ(reg.cashRegister()->id, c.status["register"]["id"].get<qint64>());
        }

        // The cashier's word on the record named: theirs, the till goes on as after a close and
        // nothing is sent; not theirs, the very closing is sent again, once.
        if (c.word == Word::none)
            continue;
        test::run(reg.changeNotice()->settleByHand(c.word == Word::mine ? Appeared::yes : Appeared::no));
        EXPECT_FALSE(reg.changeNotice()->inDoubt());
        const QList<test::RecordedRequest> sent = requestsTo("POST", QStringLiteral("/cash-register/close"));
        ASSERT_EQ(sent.size(), c.word == Word::mine ? 1 : 2);
        EXPECT_EQ(sent.last().body, sent.first().body);
        EXPECT_EQ(router->currentRoute(), "/pos");
        EXPECT_FALSE(reg.isRegisterOpen());
        // Refused: the server's reason, and the register told no longer open, the close sent and
        // refused (never "nothing was sent").
        EXPECT_EQ(notices.has(Kind::errorSnackbar, "error_title", "There is no open cash register"), c.refused);
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "cash_register_close_refused_no_longer_open"), c.refused);
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "cash_register_no_longer_open"), c.seen == Seen::gone);
    }
}

} // namespace

namespace {

// The register's status on the server, as the test changes it between reads.
struct SwitchedStatus {
    SwitchedStatus(test::LoopbackServer &server, kit::Json first) : state(std::make_shared<State>(std::move(first)))
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), [state = state](const test::RecordedRequest &) {
            const std::lock_guard lock(state->guard);
            return test::ScriptedReply{.body = kit::dumpJson(PosOfficeLostAnswerTest::envelope(state->status))};
        });
    }
    void set(kit::Json status) const
    {
        const std::lock_guard lock(state->guard);
        state->status = std::move(status);
    }
    struct State {
        explicit State(kit::Json first) : status(std::move(first)) {}
        std::mutex guard;
        kit::Json status;
    };
    std::shared_ptr<State> state;
};

// The register closed elsewhere while the till sells: its details (the cash box) read no shift
// of a register that is not open; the till tells it and goes to the register's opening.
TEST_F(PosOfficeLostAnswerTest, TheCashBoxOfARegisterClosedElsewhereLeadsToTheOpening)
{
    const SwitchedStatus status(server, {{"register", {{"id", 2}, {"status", "open"}}}, {"is_open", true}});
    router->offAllNamed(QStringLiteral("/pos/cashier"));
    PosCashRegisterController reg{kit::Container::instance()};
    test::run(reg.checkCashRegisterStatus(false));
    ASSERT_TRUE(reg.isRegisterOpen());
    status.set({{"register", nullptr}, {"is_open", false}, {"status", "closed"}});
    server.clearRequests();
    notices.clear();
    test::run(reg.showCashRegisterDetails());
    EXPECT_FALSE(reg.isRegisterOpen());
    EXPECT_EQ(router->currentRoute(), "/pos");
    EXPECT_TRUE(notices.has(Kind::lastingNotice, "info", "cash_register_no_longer_open"));
    EXPECT_TRUE(requestsTo("GET", QStringLiteral("/cash-register/details")).isEmpty()) << "a shift was read for a register not open";
    EXPECT_FALSE(notices.has(Kind::errorSnackbar, "error_title", "failed_to_load_data"));
}

// A close the server refuses because the till's register was closed elsewhere meanwhile: its
// reason is told, and so is the register left, as a close sent and refused (never "nothing was
// sent"); with no register open the till goes to the opening, with another one open it goes on
// with that one.
TEST_F(PosOfficeLostAnswerTest, ACloseRefusedForARegisterClosedElsewhereIsToldAsRefused)
{
    struct Case {
        const char *name;
        kit::Json statusAfter;
        const char *told;
        const char *route;
        bool openAfter;
    };
    const QList<Case> cases{
        {"none open", {{"register", nullptr}, {"is_open", false}, {"status", "closed"}}, "cash_register_close_refused_no_longer_open", "/pos", false},
        {"another open", {{"register", {{"id", 7}, {"status", "open"}, {"cash_in_hand", 50}}}, {"is_open", true}},
         "cash_register_close_refused_another_open", "/pos/cashier", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SwitchedStatus status(server, {{"register", {{"id", 3}, {"status", "open"}}}, {"is_open", true}});
        server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/close"), 422,
                  kit::dumpJson(kit::Json{{"success", false}, {"message", "There is no open cash register"}}));
        router->offAllNamed(QStringLiteral("/pos/cashier"));
        PosCashRegisterController reg{kit::Container::instance()};
        test::run(reg.checkCashRegisterStatus(false));
        ASSERT_TRUE(reg.isRegisterOpen());
        status.set(c.statusAfter);
        server.clearRequests();
        notices.clear();

        EXPECT_FALSE(test::run(reg.closeCashRegister(QString(), 100, 0)));
        EXPECT_EQ(requestsTo("POST", QStringLiteral("/cash-register/close")).size(), 1);
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", "There is no open cash register"));
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "info", c.told));
        EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "cash_register_no_longer_open"));
        EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "cash_register_closed_another_open"));
        EXPECT_EQ(router->currentRoute(), c.route);
        EXPECT_EQ(reg.isRegisterOpen(), c.openAfter);
    }
}

} // namespace
