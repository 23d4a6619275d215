/*
 * Drives the discount controller with scripted HTTP answers and checks the two things it keeps:
 * the list of rules, and the lookups by variation, category and brand. A step scripts an answer,
 * runs the call to its end, then reads the list, the lookups, the status or the notices. List and
 * lookups are checked apart because they change at different moments: a toggle or a delete touches
 * the list alone, while a load or a save also rebuilds the lookups. State carries over from step
 * to step within a test, so the order of the steps matters.
 */
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "kit/router.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;
using test::ruleJson;

class PosDiscountControllerTest : public test::PosFixture
{
protected:
    void load(const kit::Json &rules)
    {
        answer("GET", "/discounts", {{"data", rules}});
        test::run(rules_.getDiscounts());
    }
    QStringList names() const
    {
        QStringList out;
        for (const PosDiscountModel &rule : rules_.discounts())
            out << rule.name;
        return out;
    }
    static QString nameOf(const QHash<qint64, PosDiscountModel> &map, qint64 key)
    {
        // A dash stands for no rule, so a missing key can be compared in the same table as the
        // names.
        return map.contains(key) ? map.value(key).name : QStringLiteral("-");
    }

    // Declared before rules_ because members are built in order of declaration: the fixed clock is
    // there before the controller that compares rule dates with it.
    test::VirtualTime time; // 2026-01-01 09:00 local
    PosDiscountController rules_{kit::Container::instance()};
};

TEST_F(PosDiscountControllerTest, TheListIsSortedByPriorityAndTheMapsHoldTheWinningActiveInDateRule)
{
    // Rule 2 names its variations in each accepted form: a number, numeric text, and an object
    // with either key. Rules 4 to 7 all claim variation 11, so that a single lookup shows which of
    // them counts.
    load({
        ruleJson(1, "p3", 3, "fixed", 1, {{"variations", {7}}, {"category_id", 0}}),
        ruleJson(2, "p5", 5, "fixed", 2, {{"variations", {7, "8", {{"variation_id", 9}}, {{"product_variation_id", "10"}}, "x", ""}}}),
        ruleJson(3, "p5 later", 5, "fixed", 3, {{"variations", {8}}, {"category_id", 30}, {"brand_id", 4}}),
        ruleJson(4, "inactive", 9, "fixed", 4, {{"variations", {11}}, {"is_active", 0}}),
        ruleJson(5, "future", 9, "fixed", 5, {{"variations", {11}}, {"starts_at", "2026-02-01"}}),
        ruleJson(6, "ended today", 9, "fixed", 6, {{"variations", {11}}, {"ends_at", "2026-01-01"}}),
        ruleJson(7, "unreadable start", 1, "fixed", 7, {{"variations", {11}}, {"starts_at", "whenever"}}),
    });
    EXPECT_EQ(rules_.statusRequest(), StatusRequest::success);
    // Higher priorities come first and equal ones keep the order of the answer: ids 4, 5, 6 at 9,
    // then 2, 3 at 5, then 1 at 3 and 7 at 1. Rules that do not apply now stay in the list.
    EXPECT_EQ(names(), (QStringList{"inactive", "future", "ended today", "p5", "p5 later", "p3", "unreadable start"}));

    struct Case {
        qint64 key;
        QString rule;
    };
    // Variation 7 goes to priority 5 over 3, and 8 to the earlier of two equal rules. For 11 the
    // three rules of priority 9 drop out as inactive, not started or ended, so priority 1 wins: a
    // start date that cannot be read sets no limit.
    for (const Case &c : {Case{7, "p5"}, Case{8, "p5"}, Case{9, "p5"}, Case{10, "p5"}, Case{11, "unreadable start"}, Case{12, "-"}})
        EXPECT_EQ(nameOf(rules_.variationDiscounts(), c.key), c.rule) << "variation " << c.key;
    EXPECT_EQ(rules_.variationDiscounts().size(), 5) << "the text x and the empty item are skipped";
    EXPECT_EQ(nameOf(rules_.categoryDiscounts(), 30), "p5 later");
    EXPECT_EQ(nameOf(rules_.brandDiscounts(), 4), "p5 later");
    EXPECT_EQ(rules_.categoryDiscounts().size(), 1) << "category 0 is no category";

    answer("GET", "/discounts", {}, 500);
    test::run(rules_.getDiscounts());
    EXPECT_EQ(rules_.statusRequest(), StatusRequest::serverfailure);
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "failed_to_load_discounts"));
    EXPECT_EQ(rules_.discounts().size(), 7) << "a failed load keeps the rules";
    EXPECT_EQ(rules_.variationDiscounts().size(), 5);
}

TEST_F(PosDiscountControllerTest, SwitchingDeletingAndSavingChangeTheListAtOnceAndTheMapsOnlyOnALoadOrSave)
{
    load({ruleJson(1, "a", 5, "fixed", 1, {{"variations", {7}}}), ruleJson(2, "b", 3, "percentage", 10, {{"variations", {8}}})});

    answer("POST", "/discounts/1/toggle-active", {{"success", true}});
    test::run(rules_.toggleStatus(rules_.discounts().first()));
    EXPECT_FALSE(rules_.discounts().first().isActive);
    EXPECT_EQ(nameOf(rules_.variationDiscounts(), 7), "a") << "the maps keep it until the next load";
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "status_updated_successfully"));

    // This answer has no success field, which is enough for the switch to count as failed.
    answer("POST", "/discounts/2/toggle-active", {{"ok", true}});
    test::run(rules_.toggleStatus(rules_.discounts().at(1)));
    EXPECT_TRUE(rules_.discounts().at(1).isActive) << "a failed switch puts the rule back";
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "failed_to_update_status"));

    answer("DELETE", "/discounts/2", {{"success", 1}});
    EXPECT_TRUE(test::run(rules_.deleteDiscount(2)));
    EXPECT_EQ(names(), QStringList{"a"});
    EXPECT_EQ(nameOf(rules_.variationDiscounts(), 8), "b");
    // The number 1 was taken as success just above; the text "true" is not, and the rule is not
    // reported as deleted.
    answer("DELETE", "/discounts/1", {{"success", "true"}});
    EXPECT_FALSE(test::run(rules_.deleteDiscount(1)));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "failed_to_delete_discount"));

    // A new rule goes last whatever its priority; an update replaces in place; both close the form.
    auto *router = kit::Container::instance().put(std::make_unique<kit::Router>(kit::Container::instance()), true);
    // The form can only be seen to close if both routes exist, so the router is set up before the
    // form is opened.
    router->setRoutes({kit::RouteDefinition(QStringLiteral("/pos/discounts"), QUrl()),
                       kit::RouteDefinition(QStringLiteral("/pos/discounts/form"), QUrl())});
    router->toNamed("/pos/discounts");
    rules_.openNewForm();
    answer("POST", "/discounts", envelope(ruleJson(3, "c", 99, "fixed", 2, {{"variations", {9}}})));
    // No id means a new rule, sent as a POST; with an id, as further down, the same call sends a
    // PUT.
    test::run(rules_.saveDiscount({{"name", "c"}}, std::nullopt));
    EXPECT_EQ(names(), (QStringList{"a", "c"}));
    EXPECT_EQ(nameOf(rules_.variationDiscounts(), 9), "c");
    EXPECT_FALSE(rules_.variationDiscounts().contains(8)) << "a save rebuilds the maps";
    EXPECT_EQ(router->currentRoute(), "/pos/discounts");
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "discount_saved_successfully"));

    // The argument is a row, not an id: row 1 now holds rule 3, since rule 2 was deleted.
    rules_.openEditForm(1);
    EXPECT_EQ(router->currentArguments().value<PosDiscountModel>().id, 3) << "the form receives the rule";
    answer("PUT", "/discounts/3", {{"success", true}});
    kit::Json body = {{"name", "c2"}};
    test::run(rules_.saveDiscount(body, 3));
    EXPECT_EQ(bodyOf(server.lastRequest()).value("_method", ""), "PUT");
    EXPECT_EQ(rules_.discounts().at(1).id, 3) << "the placeholder of a reply without the rule";
    EXPECT_EQ(rules_.discounts().at(1).discountType, "percentage");

    answer("PUT", "/discounts/3", {}, 422);
    // The earlier save closed the form, so it is put back on top for the failed save to leave
    // open.
    router->toNamed("/pos/discounts/form");
    test::run(rules_.saveDiscount(body, 3));
    EXPECT_EQ(rules_.statusRequest(), StatusRequest::failure);
    EXPECT_EQ(router->currentRoute(), "/pos/discounts/form") << "a failed save leaves the form open";
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "failed_to_save_discount"));
}

TEST(PosDiscountAmountText, ShortestDecimalFormWithOneDecimalPlace)
{
    EXPECT_EQ(PosDiscountController::amountText(10), "10.0");
    EXPECT_EQ(PosDiscountController::amountText(12.5), "12.5");
    // The sum is not exactly 0.3 as a double, and the text keeps the digits needed to read the
    // same double back.
    EXPECT_EQ(PosDiscountController::amountText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(PosDiscountController::amountText(-3), "-3.0");
}

} // namespace
