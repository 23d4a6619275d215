// A product saved behind a lost answer, new or edited: looked for among what the server holds,
// on the same form, the form opened again and after the application started again.
#include "pos_product_form_fixture.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_save_looks.h"
#include "support/doubt_roads.h"
#include "support/record_book.h"

#include <QPointer>
#include <QUrlQuery>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace {

using feedback::Kind;
using test::DoubtRoad;
using test::FormChange;
using test::Loss;

// The business server's products as the form saves and edits them and the till lists them
// (oldest first, 50 to a page), with the answer to the next save lost on request, the save made
// behind it or not. It starts with the edited product (#5 "Tea") and 55 products whose names
// hold "Cola", so that a new "Cola" is listed on the second page.
class ServedProducts
{
public:
    explicit ServedProducts(test::LoopbackServer &server)
    {
        reset();
        const std::shared_ptr<State> s = m_state;
        server.on("POST", "/api/pos/v1/product-management/check-sku", 200, R"({"success":true,"data":{"exists":false}})");
        server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/product-management/check-name"), [s](const test::RecordedRequest &r) {
            const kit::Json asked = kit::parseJson(r.body).value_or(kit::Json::object());
            const std::lock_guard lock(s->mutex);
            bool taken = false;
            for (const kit::Json &product : s->products)
                taken = taken || (product["name"] == asked.value("name", kit::Json()) && product["id"] != asked.value("product_id", kit::Json()));
            return reply({{"success", true}, {"data", {{"exists", taken}}}});
        });
        server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/product-management"),
                  [s](const test::RecordedRequest &r) { return s->save(kit::parseJson(r.body).value_or(kit::Json::object()), 0); });
        server.on(QStringLiteral("PUT"), QStringLiteral("/api/pos/v1/product-management/5"),
                  [s](const test::RecordedRequest &r) { return s->save(kit::parseJson(r.body).value_or(kit::Json::object()), 5); });
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/product-management/5/edit-data"), [s](const test::RecordedRequest &) {
            const std::lock_guard lock(s->mutex);
            return reply({{"data", {{"product", s->products.at(0)}}}});
        });
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/products/suggestion"), [s](const test::RecordedRequest &r) {
            const QUrlQuery query(r.query);
            const qint64 location = query.queryItemValue(QStringLiteral("location_id")).toLongLong();
            const QString term = query.queryItemValue(QStringLiteral("term"), QUrl::FullyDecoded);
            const int page = query.queryItemValue(QStringLiteral("page")).toInt();
            const std::lock_guard lock(s->mutex);
            kit::Json listed = kit::Json::array();
            for (const kit::Json &product : s->products) {
                const kit::Json &at = product["product_locations"];
                if (std::find(at.begin(), at.end(), kit::Json(location)) != at.end()
                    && kit::fromStd(product["name"].get<std::string>()).contains(term, Qt::CaseInsensitive))
                    listed.push_back({{"id", product["id"]}, {"product_id", product["id"]}, {"variation_id", product["id"]},
                                      {"name", product["name"]}, {"sku", product["sku"]}, {"product_type", product["type"]},
                                      {"selling_price", product["single"]["single_dsp"]}});
            }
            kit::Json onPage = kit::Json::array();
            for (std::size_t i = std::size_t(page - 1) * 50; i < listed.size() && i < std::size_t(page) * 50; ++i)
                onPage.push_back(listed[i]);
            return reply({{"success", true}, {"data", onPage}});
        });
    }

    void reset()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->products = kit::Json::array();
        m_state->products.push_back({{"id", 5}, {"name", "Tea"}, {"sku", "T-5"}, {"barcode_type", "C128"}, {"type", "single"},
                                     {"unit_id", 1}, {"tax", 3}, {"enable_stock", true}, {"product_locations", {1}},
                                     {"single", {{"single_dpp", 2}, {"single_dpp_inc_tax", 2.1}, {"profit_percent", 50},
                                                 {"single_dsp", 3}, {"single_dsp_inc_tax", 3.15}}}});
        for (int n = 1; n <= 55; ++n)
            m_state->products.push_back(m_state->productOf({{"name", "Cola light " + std::to_string(n)}, {"sku", "CL-" + std::to_string(n)},
                                                            {"type", "single"}, {"product_locations", {1}}},
                                                           10 + n));
        m_state->nextId = 100;
        m_state->saves = 0;
        m_state->loss = -1;
    }
    // The answer to the next save lost, the save made behind it or not.
    void loseNext(bool made, Loss loss)
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->records = made;
        m_state->loss = int(loss);
    }
    // A product another device made meanwhile.
    void addElsewhere(const std::string &name)
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->products.push_back(m_state->productOf({{"name", name}, {"type", "single"}, {"product_locations", {1, 7}}}, m_state->nextId++));
    }
    // The saves the server carried out.
    int saves() const { return m_state->saves; }
    int named(const std::string &name) const
    {
        const std::lock_guard lock(m_state->mutex);
        return int(std::count_if(m_state->products.begin(), m_state->products.end(), [&](const kit::Json &p) { return p["name"] == name; }));
    }
    // The edited product (#5) as the server holds it.
    void hold(kit::Json product)
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->products[0] = std::move(product);
    }
    kit::Json edited() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->products.at(0);
    }

private:
    static test::ScriptedReply reply(const kit::Json &body) { return test::ScriptedReply{.body = kit::dumpJson(body)}; }

    struct State {
        mutable std::mutex mutex;
        kit::Json products;
        qint64 nextId = 100;
        std::atomic_int saves = 0;
        int loss = -1;
        bool records = true;

        // A product as the form's request makes it and its edit data gives it.
        static kit::Json productOf(const kit::Json &body, qint64 id)
        {
            kit::Json product = {{"id", id}};
            for (const char *key : {"name", "name_en", "sku", "barcode_type", "type", "unit_id", "brand_id", "category_id", "sub_category_id",
                                    "tax", "enable_stock", "not_for_selling", "alert_quantity", "product_locations", "sub_barcodes"})
                if (body.contains(key))
                    product[key] = body[key];
            if (product.value("sku", std::string()).empty())
                product["sku"] = "P-" + std::to_string(id);
            product["single"] = kit::Json::object();
            for (const char *key : {"single_dpp", "single_dpp_inc_tax", "profit_percent", "single_dsp", "single_dsp_inc_tax"})
                product["single"][key] = body.value(key, kit::Json(0));
            return product;
        }
        test::ScriptedReply save(const kit::Json &body, qint64 editedId)
        {
            const std::lock_guard lock(mutex);
            const int lost = std::exchange(loss, -1);
            qint64 id = editedId;
            if (lost < 0 || records) {
                ++saves;
                if (editedId)
                    products[0] = productOf(body, editedId);
                else
                    products.push_back(productOf(body, id = nextId++));
            }
            if (lost >= 0)
                return test::lostAnswer(Loss(lost));
            return reply({{"success", true}, {"message", "Saved"}, {"data", {{"id", id}}}});
        }
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class ProductFormLostAnswerTest : public test::ProductFormTest
{
protected:
    // Opens the form on a new product, or on #5 to edit, and waits until it has loaded; the
    // task ends with what the form closes with.
    QCoro::Task<QVariant> openForm(FormChange what)
    {
        const QVariant arguments = what == FormChange::edit ? QVariant(QVariantMap{{QStringLiteral("product_id"), 5}}) : QVariant();
        QCoro::Task<QVariant> closed = router().toNamedForResult(QStringLiteral("/pos-product-form"), arguments);
        form = kit::Container::instance().find<PosProductFormController>();
        waitUntil([&] { return form->statusRequest() == StatusRequest::success; });
        return closed;
    }
    // A new "Cola" (C-1), or #5 renamed "Green tea" and sold at 4.
    void enter(FormChange what)
    {
        if (what == FormChange::add) {
            type(form->nameController(), QStringLiteral("Cola"));
            type(form->skuController(), QStringLiteral("C-1"));
        } else {
            type(form->nameController(), QStringLiteral("Green tea"));
            type(form->singleDspController(), QStringLiteral("4"));
        }
    }
    // Leaves the form by the back control; the form goes once the view lets go of it.
    void leaveForm()
    {
        const QPointer<PosProductFormController> leaving(form);
        closeForm();
        waitUntil([&] { return leaving.isNull(); });
    }
    // An error, or a warning other than that the change may have been saved (a taken name).
    bool toldFailed() const
    {
        for (const feedback::Notice &notice : notices.notices())
            if (notice.kind == Kind::errorSnackbar || (notice.kind == Kind::warningSnackbar && notice.message != "change_may_have_been_saved"))
                return true;
        return false;
    }

    ServedProducts served{server};
};

// A new product or an edit whose answer is lost, made behind it or not, is pressed again on
// the same form, on the form opened again and after the application started again: a new
// product found is named and counts on its user's word, an edit found holding what it sets is
// found saved, and one not found goes out once; each road ends with the save made once.
TEST_F(ProductFormLostAnswerTest, ASaveInDoubtIsLookedForOnEveryRoadAndMadeOnce)
{
    for (const test::FormRoad &taken : test::kFormRoads) {
        if (taken.what == FormChange::remove)
            continue;
        const FormChange what = taken.what;
        for (const test::LostChange &c : test::lostChanges()) {
            SCOPED_TRACE(test::formRoadName(taken, c.name()));
            served.reset();
            notices.clear();
            QCoro::Task<QVariant> closed = openForm(what);
            enter(what);
            served.loseNext(c.recorded, c.loss);
            test::run(form->saveProduct());
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
            EXPECT_FALSE(toldFailed());
            EXPECT_EQ(router().currentRoute(), "/pos-product-form") << "the form stays as entered";
            EXPECT_NE(form->saveStatus(), StatusRequest::loading);
            ASSERT_TRUE(form->changeNotice()->inDoubt());
            if (taken.road != DoubtRoad::sameForm) {
                ASSERT_TRUE(test::leaveScreens(taken.road, form, [&] { leaveForm(); }));
                EXPECT_EQ(test::run(std::move(closed)), QVariant());
                closed = openForm(what);
                enter(what);
            }

            notices.clear();
            test::run(form->saveProduct());
            if (what == FormChange::add && c.recorded) {
                // A product of that name and SKU may be another device's: named, it counts on
                // its user's word.
                EXPECT_EQ(form->changeNotice()->likeRecord(), QStringLiteral("C-1 · 0.00"));
                EXPECT_EQ(router().currentRoute(), "/pos-product-form");
                test::run(form->changeNotice()->settleByHand(Appeared::yes));
            }
            EXPECT_FALSE(toldFailed()) << "the product found made is not refused as a taken name";
            EXPECT_EQ(served.saves(), 1) << "saved once";
            if (what == FormChange::add) {
                EXPECT_EQ(served.named("Cola"), 1);
            } else {
                EXPECT_EQ(served.edited()["name"], "Green tea");
                EXPECT_EQ(served.edited()["single"]["single_dsp"], 4);
                EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.recorded);
            }
            ASSERT_EQ(router().currentRoute(), "/pos/cashier") << "the form closes as after a save";
            EXPECT_EQ(test::run(std::move(closed)), QVariant(true));
        }
    }
}

// Another device makes a "Cola" after this form's answer was lost unmade: the look names it and
// the form stays; its user says it is not theirs, and the form's own product goes out once.
TEST_F(ProductFormLostAnswerTest, AProductOfTheSameNameMadeElsewhereIsRefusedByItsUserAndOursSentOnce)
{
    QCoro::Task<QVariant> closed = openForm(FormChange::add);
    type(form->nameController(), QStringLiteral("Cola"));
    served.loseNext(false, Loss::dropped);
    test::run(form->saveProduct());
    ASSERT_TRUE(form->changeNotice()->inDoubt());
    served.addElsewhere("Cola");

    test::run(form->saveProduct());
    EXPECT_EQ(form->changeNotice()->likeRecord(), QStringLiteral("P-100 · 0.00"));
    EXPECT_EQ(served.named("Cola"), 1);
    EXPECT_EQ(router().currentRoute(), "/pos-product-form");

    notices.clear();
    test::run(form->changeNotice()->settleByHand(Appeared::no));
    EXPECT_EQ(served.named("Cola"), 2) << "the other device's and the user's own";
    EXPECT_EQ(served.saves(), 1);
    EXPECT_FALSE(toldFailed());
    ASSERT_EQ(router().currentRoute(), "/pos/cashier");
    EXPECT_EQ(test::run(std::move(closed)), QVariant(true));
}

// What an update sets prints the same from the form's request as from the product the server
// gives to edit while it holds just that, for each kind of product; a price changed on the form
// prints otherwise.
TEST_F(ProductFormLostAnswerTest, AnUpdatePrintsAsTheProductItSetsIsGivenToEdit)
{
    struct Case {
        const char *type;
        kit::Json held;
        std::function<kit::FormTextField *()> price;
    };
    const kit::Json value = {{"id", 11}, {"value", "S"}, {"sub_sku", "T-S"}, {"default_purchase_price", 2}, {"default_sell_price", 3}};
    const QList<Case> cases = {
        {"single", kit::Json::object(), [&] { return form->singleDspController(); }},
        {"variable", {{"product_variations", {{{"id", 7}, {"name", "Size"}, {"variations", kit::Json::array({value})}}}}}, [&] { return form->variationSellController(0, 0); }},
        // Two of a component that costs 4, at 25% profit.
        {"combo",
         {{"combo", {{"combo_variation_id", 30}, {"item_level_purchase_price_total", 8}, {"profit_percent", 25}, {"selling_price", 10},
                     {"composition", {{{"variation_id", 201}, {"quantity", 2}, {"unit_id", 1}}}}}}},
         [&] { return form->comboSellController(); }},
    };
    openCatalogue({test::catalogueProduct({{"id", 201}, {"variation_id", 201}, {"name", "Water"}, {"cost_price", 4}})});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        kit::Json held = served.edited();
        held["type"] = c.type;
        held.update(c.held);
        served.hold(held);
        QCoro::Task<QVariant> closed = openForm(FormChange::edit);
        const PosEditableProduct product = PosEditableProduct::fromJson(held).value();
        EXPECT_EQ(product_save_looks::updatePrint(form->buildRequest()), product_save_looks::updatePrint(product));
        type(c.price(), QStringLiteral("12.5"));
        EXPECT_NE(product_save_looks::updatePrint(form->buildRequest()), product_save_looks::updatePrint(product));
        leaveForm();
        test::run(std::move(closed));
    }
}

} // namespace
