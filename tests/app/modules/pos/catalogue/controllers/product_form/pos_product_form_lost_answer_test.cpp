// A product saved behind a lost answer.
#include "pos_product_form_fixture.h"
#include "support/record_book.h"

#include <atomic>
#include <memory>

namespace {

using feedback::Kind;
using test::Loss;
using test::ProductFormTest;

class ProductFormLostAnswerTest : public ProductFormTest
{
protected:
    ProductFormLostAnswerTest()
    {
        server.on("POST", "/api/pos/v1/product-management/check-sku", 200, R"({"success":true,"data":{"exists":false}})");
        // The name is taken once the product was made.
        server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/product-management/check-name"), [made = m_made](const test::RecordedRequest &) {
            return test::ScriptedReply{.body = kit::dumpJson({{"success", true}, {"data", {{"exists", made->load() > 0}}}})};
        });
        server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/product-management"),
                  [made = m_made, loss = m_loss, records = m_records](const test::RecordedRequest &) {
                      const int lost = loss->exchange(-1);
                      if (lost < 0 || *records)
                          ++*made;
                      if (lost >= 0)
                          return test::lostAnswer(Loss(lost));
                      return test::ScriptedReply{.body = R"({"success":true,"message":"Saved","data":{"id":9}})"};
                  });
    }
    void loseNext(bool recorded, Loss loss)
    {
        *m_records = recorded;
        *m_loss = int(loss);
    }
    int made() const { return *m_made; }
    void reset() { *m_made = 0; }
    bool toldFailed() const
    {
        for (const feedback::Notice &notice : notices.notices())
            if (notice.kind == Kind::errorSnackbar || (notice.kind == Kind::warningSnackbar && notice.message != "change_may_have_been_saved"))
                return true;
        return false;
    }

private:
    std::shared_ptr<std::atomic_int> m_made = std::make_shared<std::atomic_int>(0);
    std::shared_ptr<std::atomic_int> m_loss = std::make_shared<std::atomic_int>(-1);
    std::shared_ptr<std::atomic_bool> m_records = std::make_shared<std::atomic_bool>(true);
};

TEST_F(ProductFormLostAnswerTest, ANewProductWhoseAnswerIsLostIsMadeOnce)
{
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        reset();
        notices.clear();
        auto closed = router().toNamedForResult(QStringLiteral("/pos-product-form"));
        form = kit::Container::instance().find<PosProductFormController>();
        waitUntil([&] { return form->statusRequest() == StatusRequest::success; });
        type(form->nameController(), QStringLiteral("Cola"));

        loseNext(c.recorded, c.loss);
        test::run(form->saveProduct());
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(toldFailed());
        EXPECT_EQ(router().currentRoute(), "/pos-product-form") << "the form stays as entered";
        EXPECT_NE(form->saveStatus(), StatusRequest::loading);

        notices.clear();
        test::run(form->saveProduct());
        EXPECT_EQ(made(), 1) << "made once";
        EXPECT_FALSE(toldFailed()) << "the product found made is not refused as a taken name";
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.recorded);
        ASSERT_EQ(router().currentRoute(), "/pos/cashier") << "the form closes as after a save";
        EXPECT_EQ(test::run(std::move(closed)), QVariant(true));
    }
}

} // namespace
