/*
 * Drives the discount form against a scripted server and checks the body it sends or the notices
 * it raises. The fixture scripts a reply for each list before a form exists; open() then builds
 * one, waits until its status is success and wipes the recorded requests and notices, so a test
 * sees only what it caused itself. submitted() runs a whole submit and returns the body that went
 * out. Products refill in the background after a filter changes, so tests wait for both of them
 * before they submit.
 */
#include "app/modules/pos/catalogue/controllers/pos_add_edit_discount_controller.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

class PosDiscountFormTest : public test::PosFixture
{
protected:
    PosDiscountFormTest()
    {
        kit::Container &di = kit::Container::instance();
        di.put(std::make_unique<PosController>());
        // Scripted before PosDiscountController is built, so that a load of the rules finds its
        // answer.
        answer("GET", "/discounts", {{"data", kit::Json::array()}});
        di.put(std::make_unique<PosDiscountController>());
        answer("GET", "/locations", envelope({{{"id", 1}, {"name", "Main"}}, 5}));
        answer("GET", "/brands", {{"data", {{"data", {{{"id", 8}, {"name", "Acme"}}}}}}});
        // The categories sit under the key "brands", while the brands above are nested in two
        // levels of "data"; the form has to find both.
        answer("GET", "/categories", {{"brands", {{{"id", 30}, {"name", "Drinks"}}}}});
        // This list fails on purpose: open() still expects success, so one failed list must not
        // stop the form.
        answer("GET", "/selling-price-groups", {}, 500);
        // Tea carries a variation_id and Coffee only an id; the sent variation_ids are 70 and 71,
        // so id stands in where variation_id is absent.
        answer("GET", "/products/suggestion", envelope({{{"variation_id", 70}, {"name", "Tea"}}, {{"id", 71}, {"name", "Coffee"}}}));
        answer("POST", "/discounts", envelope(test::ruleJson(9, "new", 1, "fixed", 1)));
    }

    // A form as the route builds it: for a new rule, or for editing `rule`.
    std::unique_ptr<PosAddEditDiscountController> open(std::optional<PosDiscountModel> rule = std::nullopt)
    {
        // The test owns the form, not the container, so its start-up is run by hand.
        auto form = std::make_unique<PosAddEditDiscountController>(std::move(rule));
        form->onInit();
        auto *raw = form.get();
        EXPECT_TRUE(waitUntil([raw] { return raw->statusRequest() == StatusRequest::success; }));
        server.clearRequests();
        notices.clear();
        return form;
    }
    kit::Json submitted(PosAddEditDiscountController &form)
    {
        // Takes the last request whatever its path, so no list load should be pending here. The
        // result is a null value when the submit sent nothing.
        test::run(form.onSubmit());
        const QList<test::RecordedRequest> sent = server.requests();
        return sent.isEmpty() ? kit::Json() : bodyOf(sent.last());
    }
};

TEST_F(PosDiscountFormTest, TheListsComeFromWhereverTheRepliesHoldThem)
{
    auto form = open();
    EXPECT_EQ(form->selectedLocationId(), 1) << "the POS context's location";
    EXPECT_EQ(form->locationsModel()->count(), 1) << "an item that is not a map is left out";
    EXPECT_EQ(form->brandsModel()->get(0).value("name").toString(), "Acme");
    EXPECT_EQ(form->categoriesModel()->get(0).value("name").toString(), "Drinks") << "categories under brands";
    EXPECT_EQ(form->sellingPriceGroupsModel()->count(), 0);
    EXPECT_EQ(form->selectedProductsModel()->count(), 0) << "the location set at start fills nothing";
}

TEST_F(PosDiscountFormTest, ANewRuleSendsItsSevenKeysAndWhatWasChosen)
{
    auto form = open();
    form->setName("  Summer ");
    form->setAmount(" 1e2 ");
    form->setPriorityText("abc");
    // The whole object is compared, so choices left unmade must be absent rather than null. " 1e2
    // " is read as 100.0 and the priority "abc" falls back to 1.
    EXPECT_EQ(submitted(*form), kit::Json::parse(R"({"name": "Summer", "discount_type": "percentage", "discount_amount": 100.0,
        "priority": 1, "is_active": true, "applicable_in_cg": false, "location_id": 1})"));

    // Choosing a category fetches the matching products and selects all of them, here two.
    form->setSelectedCategoryId(30);
    ASSERT_TRUE(waitUntil([&form] { return form->selectedProducts().size() == 2; }));
    EXPECT_EQ(requestsTo("GET", "/products/suggestion").last().query, "location_id=1&category_id=30&per_page=200");
    form->setSelectedBrandId(8);
    form->setSelectedSpgId(kit::Json("2"));
    form->pickStartDate(2026, 3, 1);
    form->pickEndDate(2026, 3, 1);
    form->pickEndDate(2026, 2, 30); // no such day: kept as it was
    form->setPriorityText("4");
    ASSERT_TRUE(waitUntil([&form] { return form->selectedProducts().size() == 2; }));
    const kit::Json body = submitted(*form);
    EXPECT_EQ(body["brand_id"], 8);
    EXPECT_EQ(body["category_id"], 30);
    EXPECT_EQ(body["spg"], "2") << "as the server sent it";
    EXPECT_EQ(body["starts_at"], "2026-03-01 00:00");
    EXPECT_EQ(body["ends_at"], "2026-03-01 00:00");
    EXPECT_EQ(body["priority"], 4);
    EXPECT_EQ(body["variation_ids"], kit::Json::array({70, 71}));
}

TEST_F(PosDiscountFormTest, BadInputIsRefusedBeforeAnythingIsSent)
{
    auto form = open();
    struct Case {
        const char *name;
        QString ruleName;
        QString amount;
        bool noLocation;
        QString message; // empty: the name field shows "required_field"
    };
    const Case cases[] = {
        {"empty name", "", "5", false, ""},
        {"a name of blanks", "   ", "5", false, "please_enter_discount_name"},
        {"all locations", "Rule", "5", true, "please_select_location"},
        {"letters", "Rule", "ten", false, "please_enter_valid_discount_amount"},
        {"not a number", "Rule", "NaN", false, "please_enter_valid_discount_amount"},
        {"a group separator", "Rule", "1,000.50", false, "please_enter_valid_discount_amount"},
        {"hexadecimal", "Rule", "0x10", false, "please_enter_valid_discount_amount"},
        {"out of reach", "Rule", "1e13", false, "please_enter_valid_discount_amount"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        notices.clear();
        form->setName(c.ruleName);
        form->setAmount(c.amount);
        // One form serves all the cases, so each sets every input again. Going from no location
        // back to 1 is a real change and starts a product load, unlike the location set at start.
        form->setSelectedLocationId(c.noLocation ? std::nullopt : std::optional<qint64>(1));
        test::run(form->onSubmit());
        // An empty name is reported at the field, while a name of blanks gets past that check and
        // is refused with a snackbar.
        if (c.message.isEmpty())
            EXPECT_EQ(form->nameError(), "required_field");
        else
            EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", c.message));
    }
    EXPECT_TRUE(requestsTo("POST", "/discounts").isEmpty());
    ASSERT_TRUE(waitUntil([&form] { return form->selectedProducts().size() == 2; })) << "the location chosen again fills the products";
    form->setSelectedLocationId(std::nullopt);
    EXPECT_TRUE(form->selectedProducts().isEmpty()) << "all locations empties the products";
}

TEST_F(PosDiscountFormTest, AnEditedRuleKeepsWhatItHadExceptGroupAndProducts)
{
    PosDiscountModel rule;
    rule.id = 4;
    rule.name = QStringLiteral("Old");
    rule.discountAmount = 10;
    rule.discountType = QStringLiteral("fixed");
    rule.priority = 3;
    rule.isActive = false;
    rule.brandId = 8;
    // Neither this group nor the variations below reach the body sent at the end, although both
    // are set on the rule.
    rule.spg = 2;
    rule.variations = kit::Json::array({70});
    rule.startsAt = QStringLiteral("2026-01-05 10:30:00");
    auto form = open(rule);
    EXPECT_TRUE(form->isEditing());
    EXPECT_EQ(form->amount(), "10.0");
    EXPECT_EQ(form->startsAtText(), "2026-01-05");

    // No location on the rule: it cannot be saved until one is chosen.
    test::run(form->onSubmit());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "please_select_location"));

    answer("PUT", "/discounts/4", {{"success", true}});
    form->setSelectedLocationId(1);
    ASSERT_TRUE(waitUntil([&form] { return form->selectedProducts().size() == 2; }));
    // The new location has just selected both products; they are cleared so that variation_ids is
    // left out.
    form->setSelectedProducts({});
    const kit::Json body = submitted(*form);
    EXPECT_EQ(server.lastRequest().method, "PUT");
    EXPECT_EQ(body["discount_amount"], 10.0);
    EXPECT_EQ(body["discount_type"], "fixed");
    EXPECT_EQ(body["priority"], 3);
    EXPECT_EQ(body["is_active"], false);
    EXPECT_EQ(body["starts_at"], "2026-01-05 10:30") << "keeps the time it was read with";
    EXPECT_FALSE(body.contains("spg"));
    EXPECT_FALSE(body.contains("variation_ids"));
}

TEST_F(PosDiscountFormTest, OnePressSavesOneRule)
{
    // The 200 ms delay keeps the first save in flight while the second press arrives.
    test::ScriptedReply slow;
    slow.delayMs = 200;
    slow.body = kit::dumpJson(envelope(test::ruleJson(9, "new", 1, "fixed", 1)));
    server.on("POST", "/api/pos/v1/discounts", slow);
    auto form = open();
    form->setName("Rule");
    form->setAmount("5");
    // A QCoro task runs at once up to its first suspension, so saving() is already true before
    // anything awaits it. The second submit then returns without posting.
    QCoro::Task<void> first = form->onSubmit();
    EXPECT_TRUE(form->saving());
    test::run(form->onSubmit());
    test::run(std::move(first));
    EXPECT_EQ(requestsTo("POST", "/discounts").size(), 1);
    EXPECT_FALSE(form->saving());
}

} // namespace
