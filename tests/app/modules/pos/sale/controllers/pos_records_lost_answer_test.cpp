/*
 * Creates customers and discount rules, and switches and deletes a rule, against a scripted server
 * that loses the answer to a change, then checks that pressing again leaves a single change on the
 * server. A test arms the loss, presses once and expects the lasting doubt warning, then presses
 * again. Where the lost creation had been recorded, the second press names the record found and
 * the test settles it by hand; where it had not, the second press makes it. RecordBook plays the
 * server's list for creations, while the switch and delete test keeps one rule of its own behind a
 * mutex. The loss has to be armed before the press it is meant for, and the notices cleared before
 * the press whose notices are checked.
 */
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "kit/router.h"
#include "support/doubt_roads.h"
#include "support/pos_fixture.h"
#include "support/record_book.h"

#include <QSignalSpy>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <utility>

namespace {

using feedback::Kind;
using test::Loss;


class PosRecordsLostAnswerTest : public test::PosFixture
{
protected:
    PosRecordsLostAnswerTest()
    {
        kit::Container &di = kit::Container::instance();
        // The container takes the router over and `router` keeps a plain pointer, so tests must
        // not delete it. It is put in before a test builds its controllers from the same
        // container.
        router = di.put(std::make_unique<kit::Router>(di), true);
        // The routes carry empty URLs because the tests compare route names and load no page.
        router->setRoutes({kit::RouteDefinition(QStringLiteral("/pos/discounts"), QUrl()),
                           kit::RouteDefinition(QStringLiteral("/pos/discounts/form"), QUrl())});
    }
    bool toldFailed() const { return test::toldFailure(notices); }
    static kit::Json listed(const kit::Json &records) { return envelope(records); }
    // The customers' list as the server keeps it: a customer is its id, name and mobile.
    static test::RecordBook::Shape customerShape()
    {
        return {.list = listed,
                .record = [](const kit::Json &body, qint64 id) {
                    // `name` falls back to an empty string, but `mobile` is read with no fallback,
                    // so a body posted to this book has to carry that key.
                    return kit::Json{{"id", id}, {"name", body.value("name", "")}, {"mobile", body["mobile"]}};
                },
                .answer = [](const kit::Json &record) { return envelope(record); }};
    }

    static test::RecordBook::Shape ruleShape()
    {
        // Just the name comes from the posted body; the other values are fixed. A body of {"name":
        // "Eid"} is therefore enough, and two rules saved under one name differ by id alone.
        return {.list = listed,
                .record = [](const kit::Json &body, qint64 id) { return test::ruleJson(id, QString::fromStdString(body.value("name", "")), 1, "fixed", 5); },
                .answer = [](const kit::Json &record) { return envelope(record); }};
    }

    // A change whose answer is lost, pressed again on the same form, on the form opened again
    // and after a restart: looked for first, held once on the server. On every road the record
    // found is named (another till could have made a like one), and taken once its user says so.
    // `press(screen, taken)` presses it and checks the screen went on as after a success when
    // `taken`.
    template <class Screen, class Press>
    void pressedAgainOnEveryRoad(test::RecordBook &book, Press press)
    {
        for (const test::DoubtRoad road : test::kDoubtRoads) {
            for (const test::LostChange &c : test::lostChanges()) {
                SCOPED_TRACE(c.name() + ", " + test::doubtRoadName(road));
                // Emptied for each case, so that the size of 1 checked at the end counts this
                // case's record and not an earlier one's.
                book.reset();
                notices.clear();
                auto screen = std::make_unique<Screen>(kit::Container::instance());
                // Armed right before the press, so that this press is the change whose answer is
                // lost. `c.recorded` says whether the server keeps the record all the same.
                book.loseNext(c.recorded, c.loss);
                press(*screen, false);
                EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
                if (road != test::DoubtRoad::sameForm) {
                    // On the other roads the controller is destroyed and a new one built, so the
                    // doubt has to outlive the object that raised it. A failed ASSERT returns from
                    // this helper alone, and it works here because the helper returns void.
                    ASSERT_TRUE(test::leaveScreens(road, screen.get(), [&screen] { screen.reset(); }));
                    screen = std::make_unique<Screen>(kit::Container::instance());
                }

                notices.clear();
                const bool named = c.recorded;
                // With the first press recorded, the second finds the record and is not taken
                // until settled. With nothing recorded, it creates the record and is taken at
                // once. Either way the book ends with one.
                press(*screen, !named);
                EXPECT_EQ(screen->changeNotice()->likeRecord().isEmpty(), !named);
                // Settling answers for the record already on the server, so it must not add
                // another: the size checked below stays 1.
                if (named)
                    test::run(screen->changeNotice()->settleByHand(Appeared::yes));
                EXPECT_FALSE(screen->changeNotice()->inDoubt());
                EXPECT_EQ(book.size(), 1) << "held once on the server";
                EXPECT_FALSE(toldFailed());
            }
        }
    }

    kit::Router *router = nullptr;
};

TEST_F(PosRecordsLostAnswerTest, ACustomerWhoseAnswerIsLostIsCreatedOnceAndChosenForTheSale)
{
    test::RecordBook book(server, QStringLiteral("/api/pos/v1/customers"), QStringLiteral("/api/pos/v1/customers"), customerShape());
    const kit::Json body = PosCustomerController::createBody(QStringLiteral("Sara"), QStringLiteral("0550001"), QString(), QString());
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        book.reset();
        notices.clear();
        PosCustomerController customers{kit::Container::instance()};

        book.loseNext(c.recorded, c.loss);
        EXPECT_FALSE(test::run(customers.createCustomer(body)));
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(toldFailed());
        // The book was empty when the controller was built, so a count of 1 must have come in
        // after the press.
        EXPECT_EQ(customers.customers().size(), c.recorded ? 1 : 0) << "the list shows what the server holds";

        // Pressed again: a customer of that name and mobile found is named (another till's would
        // look the same); "that is mine" adds them again, found saved, and chooses them.
        notices.clear();
        // Attached after the first press, so it counts signals from the second press and the
        // settling alone. Recorded: 0 after the press, 1 after settling. Not recorded: 1 straight
        // after the press.
        QSignalSpy added(&customers, &PosCustomerController::customerAdded);
        test::run(customers.addCustomerAsync(body));
        EXPECT_EQ(customers.changeNotice()->likeRecord().isEmpty(), !c.recorded);
        if (c.recorded) {
            EXPECT_EQ(added.count(), 0) << "waits for the user's word";
            test::run(customers.changeNotice()->settleByHand(Appeared::yes));
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "info", "change_found_saved"));
        }
        EXPECT_EQ(added.count(), 1) << "the customer chosen for the sale";
        EXPECT_EQ(book.size(), 1) << "created once";
        // The doubt must be closed here, since the next case presses the same body with a new
        // controller and would otherwise start with this one still open.
        EXPECT_FALSE(customers.changeNotice()->inDoubt());
    }
}

TEST_F(PosRecordsLostAnswerTest, ACustomerInDoubtIsLookedForOnEveryRoadBeforeItIsSentAgain)
{
    test::RecordBook book(server, QStringLiteral("/api/pos/v1/customers"), QStringLiteral("/api/pos/v1/customers"), customerShape());
    const kit::Json body = PosCustomerController::createBody(QStringLiteral("Sara"), QStringLiteral("0550001"), QString(), QString());
    // The helper calls this twice a case, first with `taken` false. An empty result means there is
    // no customer yet to choose for the sale.
    pressedAgainOnEveryRoad<PosCustomerController>(book, [&](PosCustomerController &customers, bool taken) {
        EXPECT_EQ(test::run(customers.createCustomer(body)).has_value(), taken) << "the customer to choose for the sale";
    });
}

TEST_F(PosRecordsLostAnswerTest, ADiscountRuleInDoubtIsLookedForOnEveryRoadBeforeItIsSentAgain)
{
    test::RecordBook book(server, QStringLiteral("/api/pos/v1/discounts"), QStringLiteral("/api/pos/v1/discounts"), ruleShape());
    pressedAgainOnEveryRoad<PosDiscountController>(book, [&](PosDiscountController &rules, bool taken) {
        // The callback runs twice a case and a taken save leaves the form, so the route is put
        // back on the form before each press. The route afterwards then shows whether this press
        // was taken.
        router->offAllNamed(QStringLiteral("/pos/discounts"));
        router->toNamed(QStringLiteral("/pos/discounts/form"));
        test::run(rules.saveDiscount({{"name", "Eid"}}, std::nullopt));
        EXPECT_EQ(router->currentRoute(), taken ? "/pos/discounts" : "/pos/discounts/form");
    });
}

// A customer corrected after the answer was lost (another mobile) is another customer: never
// "found saved"; the earlier is settled first and the corrected one created once.
TEST_F(PosRecordsLostAnswerTest, ACustomerCorrectedAfterALostAnswerIsCreatedOnce)
{
    test::RecordBook book(server, QStringLiteral("/api/pos/v1/customers"), QStringLiteral("/api/pos/v1/customers"), customerShape());
    const kit::Json typed = PosCustomerController::createBody(QStringLiteral("Sara"), QStringLiteral("0550001"), QString(), QString());
    // Differs from `typed` in the mobile alone, so a match made on the name would wrongly take the
    // first customer for this one.
    const kit::Json corrected = PosCustomerController::createBody(QStringLiteral("Sara"), QStringLiteral("0550002"), QString(), QString());
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        book.reset();
        notices.clear();
        PosCustomerController customers{kit::Container::instance()};
        book.loseNext(c.recorded, c.loss);
        EXPECT_FALSE(test::run(customers.createCustomer(typed)));

        // The earlier customer found is named: the corrected one waits until its user says the
        // one found is theirs, and is then pressed as a change of its own.
        notices.clear();
        // Not recorded: the corrected customer is created by this press. Recorded: the result is
        // empty, and the press has to be repeated once the earlier customer is settled.
        std::optional<PosCustomerModel> created = test::run(customers.createCustomer(corrected));
        EXPECT_FALSE(notices.has(Kind::infoSnackbar, "info", "change_found_saved"));
        EXPECT_EQ(created.has_value(), !c.recorded);
        EXPECT_EQ(customers.changeNotice()->likeRecord().isEmpty(), !c.recorded);
        if (c.recorded) {
            test::run(customers.changeNotice()->settleByHand(Appeared::yes));
            created = test::run(customers.createCustomer(corrected));
        }
        // Stops the test before the optional is dereferenced on the next line.
        ASSERT_TRUE(created) << "pressed again, the corrected customer is created";
        EXPECT_EQ(created->mobile, std::optional<QString>(QStringLiteral("0550002")));
        // Recorded: the book holds both mobiles, 0550001 and 0550002. Not recorded: the first
        // never reached it, so 0550002 stands alone.
        EXPECT_EQ(book.size(), c.recorded ? 2 : 1);
    }
}

TEST_F(PosRecordsLostAnswerTest, DiscountRulesWhoseAnswerIsLostAreMadeOnce)
{
    test::RecordBook book(server, QStringLiteral("/api/pos/v1/discounts"), QStringLiteral("/api/pos/v1/discounts"), ruleShape());
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        book.reset();
        notices.clear();
        // Starts on the form with the list beneath it, so that staying and leaving can be told
        // apart by the route.
        router->offAllNamed(QStringLiteral("/pos/discounts"));
        router->toNamed(QStringLiteral("/pos/discounts/form"));
        PosDiscountController rules{kit::Container::instance()};

        book.loseNext(c.recorded, c.loss);
        test::run(rules.saveDiscount({{"name", "Eid"}}, std::nullopt));
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(toldFailed());
        EXPECT_EQ(router->currentRoute(), "/pos/discounts/form") << "the form stays";
        EXPECT_EQ(rules.discounts().size(), c.recorded ? 1 : 0) << "the rules show what the server holds";

        // Pressed again: a rule of the name found is named and the form stays until the user
        // says it is theirs.
        notices.clear();
        test::run(rules.saveDiscount({{"name", "Eid"}}, std::nullopt));
        EXPECT_EQ(rules.changeNotice()->likeRecord().isEmpty(), !c.recorded);
        // Checked before settling: a rule that was found keeps the form open, while one created by
        // this press leads back to the list.
        EXPECT_EQ(router->currentRoute(), c.recorded ? "/pos/discounts/form" : "/pos/discounts");
        if (c.recorded)
            test::run(rules.changeNotice()->settleByHand(Appeared::yes));
        EXPECT_FALSE(rules.changeNotice()->inDoubt());
        EXPECT_EQ(book.size(), 1) << "made once";
    }
}

TEST_F(PosRecordsLostAnswerTest, ADiscountRuleSwitchedOrDeletedBehindALostAnswerIsSwitchedOrDeletedOnce)
{
    // Rule 1, active; the server switches and deletes it, each change counted.
    struct Rule {
        bool active = true;
        bool gone = false;
        // Counts changes applied, not requests received: one that is lost and not recorded leaves
        // it as it was.
        int changes = 0;
        // The Loss to answer the next change with, as an int; -1 means the change is answered
        // normally.
        int loss = -1;
        // Whether a change whose answer is lost is still applied. It has no effect while `loss` is
        // -1.
        bool records = true;
        // Guards the fields above, which the server's handlers and the test body both use.
        std::mutex guard;
    };
    // Shared because the handlers stay with the server and hold the rule themselves, beyond the
    // scope of this variable.
    auto rule = std::make_shared<Rule>();
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/discounts"), [rule](const test::RecordedRequest &) {
        const std::lock_guard lock(rule->guard);
        kit::Json list = kit::Json::array();
        // A deleted rule drops out of the list, while one switched off stays in it with
        // `is_active` false.
        if (!rule->gone)
            list.push_back(test::ruleJson(1, QStringLiteral("Eid"), 1, QStringLiteral("fixed"), 5, {{"is_active", rule->active}}));
        return test::ScriptedReply{.body = kit::dumpJson(envelope(list))};
    });
    const auto change = [rule](std::function<void(Rule &)> make) {
        return [rule, make](const test::RecordedRequest &) {
            const std::lock_guard lock(rule->guard);
            // Taking the loss also resets it to -1, so one scripted loss hits one change and the
            // request after it is answered normally.
            const int lost = std::exchange(rule->loss, -1);
            // Lost and not recorded: nothing is applied, and a second request brings the count to
            // 1. Lost but recorded: the count is 1 already, and a second request would make it 2.
            if (lost < 0 || rule->records) {
                make(*rule);
                ++rule->changes;
            }
            if (lost >= 0)
                return test::lostAnswer(Loss(lost));
            return test::ScriptedReply{.body = kit::dumpJson({{"success", true}})};
        };
    };
    // This flips the state instead of setting it, so a repeated request would switch the rule back
    // on.
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/discounts/1/toggle-active"), change([](Rule &r) { r.active = !r.active; }));
    server.on(QStringLiteral("DELETE"), QStringLiteral("/api/pos/v1/discounts/1"), change([](Rule &r) { r.gone = true; }));
    const auto script = [rule](const test::LostChange &c) {
        const std::lock_guard lock(rule->guard);
        rule->loss = int(c.loss);
        rule->records = c.recorded;
        // Zeroed for each change, so that the switch and the deletion are counted apart.
        rule->changes = 0;
    };
    const auto changes = [rule] {
        const std::lock_guard lock(rule->guard);
        return rule->changes;
    };
    // Each pressed again on the same screen, on the screen opened again and after a restart.
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const test::LostChange &c : test::lostChanges()) {
            SCOPED_TRACE(c.name() + ", " + test::doubtRoadName(road));
            {
                // The handlers serve all the cases, so the rule is restored for each one. The
                // block ends the lock before the list is read, because the GET handler takes the
                // same mutex.
                const std::lock_guard lock(rule->guard);
                rule->active = true;
                rule->gone = false;
            }
            auto rules = std::make_unique<PosDiscountController>(kit::Container::instance());
            test::run(rules->getDiscounts());
            ASSERT_EQ(rules->discounts().size(), 1);
            // Returns a bool so that the caller can ASSERT on it; an ASSERT inside a lambda
            // returning a value would not compile. `rules` is captured by reference because it is
            // replaced here.
            const auto openedAgain = [&] {
                if (road == test::DoubtRoad::sameForm)
                    return true;
                if (!test::leaveScreens(road, rules.get(), [&rules] { rules.reset(); }))
                    return false;
                rules = std::make_unique<PosDiscountController>(kit::Container::instance());
                // The new controller's list is read before going on, since the steps that follow
                // take the first rule from it.
                test::run(rules->getDiscounts());
                return true;
            };

            // Switched off.
            notices.clear();
            script(c);
            test::run(rules->toggleStatus(rules->discounts().first()));
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
            EXPECT_FALSE(toldFailed());
            EXPECT_EQ(rules->discounts().first().isActive, !c.recorded) << "the rule as the server holds it";
            ASSERT_TRUE(openedAgain());
            // A second press on the rule as it was shown before (a screen whose reload did not
            // come in): it is meant to switch the rule off, not back on.
            PosDiscountModel shown = rules->discounts().first();
            // Matters when the switch was recorded and the list already shows the rule off. The
            // press must then find the change saved and send no toggle; otherwise it sends the one
            // toggle that counts.
            shown.isActive = true;
            notices.clear();
            test::run(rules->toggleStatus(shown));
            EXPECT_EQ(changes(), 1) << "switched once";
            EXPECT_FALSE(rules->discounts().first().isActive);
            EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.recorded);

            // Deleted.
            notices.clear();
            // The rule is still listed here, though off, and the count starts again from 0.
            script(c);
            EXPECT_FALSE(test::run(rules->deleteDiscount(1)));
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
            EXPECT_FALSE(toldFailed());
            EXPECT_EQ(rules->discounts().size(), c.recorded ? 0 : 1);
            ASSERT_TRUE(openedAgain());
            notices.clear();
            // Expected to succeed even when the first deletion was recorded and the rule is
            // already gone from the list.
            EXPECT_TRUE(test::run(rules->deleteDiscount(1)));
            // The handler would count a second deletion even with the rule gone, so 1 shows that a
            // recorded deletion was not sent again.
            EXPECT_EQ(changes(), 1) << "deleted once";
            EXPECT_FALSE(toldFailed());
            EXPECT_TRUE(rules->discounts().isEmpty());
        }
    }
}

} // namespace
