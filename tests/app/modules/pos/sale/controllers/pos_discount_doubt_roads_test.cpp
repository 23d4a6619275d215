// A discount rule saved from its form behind a lost answer, new or edited, pressed again on the
// same form, on the form opened again and after a restart: the rules are looked at first (a new
// rule of the name; the rule holding every field the update sets) and the rule is held once.
#include "app/modules/pos/catalogue/controllers/pos_add_edit_discount_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "support/doubt_roads.h"
#include "support/pos_fixture.h"
#include "support/lost_answer.h"
#include "support/record_book.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

kit::Json enveloped(const kit::Json &data) { return {{"success", true}, {"data", data}}; }

// The rules the server keeps: a POST adds one, a PUT sets the fields its body carries (dates
// kept to the second, as a server lists them); the answer to the next change lost on request.
class ServedRules
{
public:
    explicit ServedRules(test::LoopbackServer &server)
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/discounts"), [state = m_state](const test::RecordedRequest &) {
            const std::lock_guard lock(state->mutex);
            return test::ScriptedReply{.body = kit::dumpJson(enveloped(state->rules))};
        });
        server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/discounts"), [state = m_state](const test::RecordedRequest &request) {
            return state->change(request, [&state](const kit::Json &body) {
                kit::Json rule = test::ruleJson(state->nextId++, QString::fromStdString(body.value("name", "")), 1, "fixed", 0);
                setFields(rule, body);
                state->rules.push_back(rule);
                return rule;
            });
        });
        server.on(QStringLiteral("PUT"), QStringLiteral("/api/pos/v1/discounts/4"), [state = m_state](const test::RecordedRequest &request) {
            return state->change(request, [&state](const kit::Json &body) {
                kit::Json &rule = state->rules.at(0);
                setFields(rule, body);
                return rule;
            });
        });
    }
    // Rule 4 ("Eid", 5 off at location 1) held when `withRule`, nothing else; the answer to the
    // next change lost as `c` says.
    void reset(bool withRule, const test::LostChange &c) const
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->rules = kit::Json::array();
        if (withRule)
            m_state->rules.push_back(test::ruleJson(4, QStringLiteral("Eid"), 1, QStringLiteral("fixed"), 5, {{"location_id", 1}}));
        m_state->nextId = 100;
        m_state->changes = 0;
        m_state->lost.loseNext(test::lostAnswer(c.loss), c.recorded);
    }
    kit::Json rules() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->rules;
    }
    int changes() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->changes;
    }

private:
    static void setFields(kit::Json &rule, const kit::Json &body)
    {
        for (auto field = body.begin(); field != body.end(); ++field) {
            if (field.key() == "_method")
                continue;
            const bool date = field.key() == "starts_at" || field.key() == "ends_at";
            rule[field.key()] = date ? kit::Json(field.value().get<std::string>() + ":00") : field.value();
        }
    }
    struct State {
        std::mutex mutex;
        kit::Json rules = kit::Json::array();
        qint64 nextId = 100;
        int changes = 0;
        test::AnswerToLose lost;

        test::ScriptedReply change(const test::RecordedRequest &request, const std::function<kit::Json(const kit::Json &)> &make)
        {
            const std::lock_guard lock(mutex);
            const kit::Json body = kit::parseJson(request.body).value_or(kit::Json::object());
            return lost.answer([&] {
                ++changes;
                return test::ScriptedReply{.body = kit::dumpJson(enveloped(make(body)))};
            });
        }
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class PosDiscountDoubtRoadsTest : public test::PosFixture
{
protected:
    PosDiscountDoubtRoadsTest() { kit::Container::instance().put(std::make_unique<PosDiscountController>()); }

    // The rule form as its user fills it: a new rule "Eid" of 5 off, or rule 4 edited to 7 off
    // from 5 January.
    static std::unique_ptr<PosAddEditDiscountController> filledForm(test::FormChange what)
    {
        std::optional<PosDiscountModel> editing;
        if (what == test::FormChange::edit)
            editing = PosDiscountModel::fromJson(test::ruleJson(4, QStringLiteral("Eid"), 1, QStringLiteral("fixed"), 5, {{"location_id", 1}}));
        auto form = std::make_unique<PosAddEditDiscountController>(editing);
        form->setName(QStringLiteral("Eid"));
        form->setDiscountType(QStringLiteral("fixed"));
        form->setAmount(what == test::FormChange::edit ? QStringLiteral("7") : QStringLiteral("5"));
        form->setSelectedLocationId(1);
        if (what == test::FormChange::edit)
            form->pickStartDate(2026, 1, 5);
        return form;
    }
};

TEST_F(PosDiscountDoubtRoadsTest, ARuleSavedInDoubtIsLookedForOnEveryRoadAndHeldOnce)
{
    const ServedRules served(server);
    for (const test::FormRoad &road : test::kFormRoads) {
        if (road.what == test::FormChange::remove)
            continue; // a rule's deletion has its own table
        for (const test::LostChange &c : test::lostChanges()) {
            SCOPED_TRACE(test::formRoadName(road, c.name()));
            const bool edit = road.what == test::FormChange::edit;
            served.reset(edit, c);
            server.clearRequests();
            auto form = filledForm(road.what);
            test::run(form->onSubmit());
            ASSERT_TRUE(form->changeNotice()->inDoubt());
            if (road.road != test::DoubtRoad::sameForm) {
                ASSERT_TRUE(test::leaveScreens(road.road, form.get(), [&form] { form.reset(); }));
                if (road.road == test::DoubtRoad::restarted) {
                    kit::Container::instance().remove<PosDiscountController>();
                    kit::Container::instance().put(std::make_unique<PosDiscountController>());
                }
                form = filledForm(road.what);
            }

            notices.clear();
            test::run(form->onSubmit());
            // A new rule of the name found may be another till's: named until its user says.
            const bool named = !edit && c.recorded;
            EXPECT_EQ(form->changeNotice()->likeRecord().isEmpty(), !named);
            if (named)
                test::run(form->changeNotice()->settleByHand(Appeared::yes));
            EXPECT_FALSE(form->changeNotice()->inDoubt());
            const qsizetype sent = edit ? requestsTo("PUT", QStringLiteral("/discounts/4")).size() : requestsTo("POST", QStringLiteral("/discounts")).size();
            EXPECT_EQ(sent, c.recorded ? 1 : 2) << "looked for first, sent again only when not made";
            EXPECT_EQ(served.changes(), 1) << "made once";
            EXPECT_FALSE(test::toldFailure(notices));
            const kit::Json rules = served.rules();
            ASSERT_EQ(rules.size(), 1u) << "held once";
            EXPECT_EQ(rules[0].value("discount_amount", 0.0), edit ? 7.0 : 5.0);
        }
    }
}

} // namespace
