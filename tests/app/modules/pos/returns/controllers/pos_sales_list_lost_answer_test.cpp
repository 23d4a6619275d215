#include "app/modules/pos/returns/controllers/pos_sale_payment_form.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "support/doubt_roads.h"
#include "support/pos_fixture.h"
#include "support/record_book.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

using feedback::Kind;
using test::Loss;


// Sale 2 ("INV-0052"), a draft of 100 with nothing paid yet.
kit::Json saleJson(const kit::Json &payments = kit::Json::array())
{
    return {{"id", 2}, {"invoice_no", "INV-0052"}, {"status", "draft"}, {"payment_status", "due"}, {"final_total", 100},
            {"transaction_date", "2026-01-01 08:00:00"}, {"payment_lines", payments}};
}

class PosSalesListLostAnswerTest : public test::PosFixture
{
public:
    using test::PosFixture::envelope;

protected:
    PosSalesListLostAnswerTest()
    {
        answer("GET", "/sales", envelope(kit::Json::array({saleJson()})));
        answer("GET", "/payments/options", envelope({{"accounts_by_method", {{"cash", {{{"id", 11}, {"name", "Drawer"}}}}}}, {"default_accounts", {{"cash", "11"}}}}));
        test::run(sales.history()->loadSalesList(true));
        EXPECT_EQ(sales.history()->salesList().size(), 1);
    }
    bool toldFailed() const { return test::toldFailure(notices); }
    // When each payment sent was made, as it says.
    QStringList paidOn() const
    {
        QStringList dates;
        for (const test::RecordedRequest &sent : requestsTo("POST", "/sales/2/payments"))
            dates << QString::fromStdString(kit::parseJson(sent.body)->value("paid_on", std::string()));
        return dates;
    }
    // The payments of sale 2 as the server records them.
    test::RecordBook paymentBook()
    {
        return test::RecordBook(server, QStringLiteral("/api/pos/v1/sales/2"), QStringLiteral("/api/pos/v1/sales/2/payments"),
                                {.list = [](const kit::Json &records) { return envelope(saleJson(records)); },
                                 .record = [](const kit::Json &body, qint64 id) {
                                     return kit::Json{{"id", id}, {"amount", body.value("amount", 0.0)}, {"method", body.value("method", "cash")}};
                                 },
                                 .answer = [](const kit::Json &record) { return envelope(record); }});
    }

    test::VirtualTime time; // 2026-01-01 09:00
    PosSaleController sales{kit::Container::instance()};
};

TEST_F(PosSalesListLostAnswerTest, APaymentWhoseAnswerIsLostIsPaidOnceEvenFromTheDialogOpenedAgain)
{
    test::RecordBook payments = paymentBook();
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        payments.reset();
        notices.clear();
        const qsizetype sentBefore = paidOn().size();
        ASSERT_EQ(sales.history()->salesList().size(), 1);
        {
            PosSalePaymentForm dialog;
            test::run(dialog.prepare(&sales, sales.history()->salesList().at(0)));
            ASSERT_EQ(dialog.amountField()->text(), "100.00");
            payments.loseNext(c.recorded, c.loss);
            EXPECT_FALSE(test::run(dialog.save())) << "the dialog stays";
            // Told on the dialog's lasting notice, never by a snackbar that fades.
            EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
            EXPECT_FALSE(notices.has(Kind::warningSnackbar, "warning", "change_may_have_been_saved"));
            ASSERT_TRUE(dialog.notice());
            EXPECT_TRUE(dialog.notice()->inDoubt());
            EXPECT_FALSE(toldFailed());
        }
        // Two minutes on, the cashier closes the dialog, opens it again and pays the 100: the
        // same payment, made when it was first sent.
        time.advance(2 * 60 * 1000);
        notices.clear();
        PosSalePaymentForm again;
        test::run(again.prepare(&sales, sales.history()->salesList().at(0)));
        EXPECT_TRUE(again.notice()->inDoubt()) << "the dialog opened again shows the payment in doubt";
        again.amountField()->setText(QStringLiteral("100"));
        // A payment of 100 found is named (another till's would look the same) until the cashier
        // says it is theirs.
        EXPECT_EQ(test::run(again.save()), !c.recorded);
        EXPECT_EQ(again.notice()->likeRecord().isEmpty(), !c.recorded);
        if (c.recorded)
            test::run(again.notice()->settleByHand(Appeared::yes));
        EXPECT_FALSE(again.notice()->inDoubt());
        EXPECT_EQ(payments.size(), 1) << "paid once";
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.recorded);
        const QStringList sent = paidOn().mid(sentBefore);
        ASSERT_EQ(sent.size(), c.recorded ? 1 : 2);
        EXPECT_EQ(sent.constLast(), sent.constFirst());
    }
}

// A payment in doubt paid again from the same dialog, from the dialog opened again, or after a
// restart (the sales and their dialog made anew): the sale's payments are looked at first and
// the sale is paid once. On every road the payment found is named for the cashier to say.
TEST_F(PosSalesListLostAnswerTest, APaymentInDoubtIsLookedForOnEveryRoad)
{
    test::RecordBook payments = paymentBook();
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const bool recorded : {true, false}) {
            SCOPED_TRACE(std::string(test::doubtRoadName(road)) + (recorded ? ", recorded" : ", not recorded"));
            payments.reset();
            auto till = std::make_unique<PosSaleController>(kit::Container::instance());
            auto dialog = std::make_unique<PosSalePaymentForm>();
            const auto open = [&] {
                test::run(till->history()->loadSalesList(true));
                ASSERT_EQ(till->history()->salesList().size(), 1);
                test::run(dialog->prepare(till.get(), till->history()->salesList().at(0)));
                dialog->amountField()->setText(QStringLiteral("40"));
            };
            open();
            payments.loseNext(recorded, Loss::gateway504);
            EXPECT_FALSE(test::run(dialog->save()));

            if (road != test::DoubtRoad::sameForm) {
                const auto leave = [&] {
                    dialog.reset();
                    if (road == test::DoubtRoad::restarted)
                        till.reset();
                };
                ASSERT_TRUE(test::leaveScreens(road, dialog.get(), leave));
                if (!till)
                    till = std::make_unique<PosSaleController>(kit::Container::instance());
                dialog = std::make_unique<PosSalePaymentForm>();
                open();
            }
            // Paid again as it was (the form offers what is now due).
            dialog->amountField()->setText(QStringLiteral("40"));
            notices.clear();
            EXPECT_EQ(test::run(dialog->save()), !recorded);
            EXPECT_EQ(dialog->notice()->likeRecord().isEmpty(), !recorded);
            if (recorded)
                test::run(dialog->notice()->settleByHand(Appeared::yes));
            EXPECT_FALSE(dialog->notice() && dialog->notice()->inDoubt());
            EXPECT_EQ(payments.size(), 1) << "paid once";
        }
    }
}

// A payment of 40 recorded behind a lost answer; the dialog opened again the next day pays the
// other 60: a payment of its own, never taken for the 40 nor dated as it. The 40 found is named
// (another till's would look the same); the cashier says it is theirs, is told the 40 had been
// paid, the dialog stays with the 60, and the next press pays it.
TEST_F(PosSalesListLostAnswerTest, AnotherPaymentIsNeverTakenForTheOneInDoubt)
{
    test::RecordBook payments = paymentBook();
    {
        PosSalePaymentForm dialog;
        test::run(dialog.prepare(&sales, sales.history()->salesList().at(0)));
        dialog.amountField()->setText(QStringLiteral("40"));
        payments.loseNext(true, Loss::gateway504);
        EXPECT_FALSE(test::run(dialog.save()));
    }
    time.advance(27 * 3600 * 1000); // 2 January, 12:00
    PosSalePaymentForm again;
    test::run(again.prepare(&sales, sales.history()->salesList().at(0)));
    again.amountField()->setText(QStringLiteral("60"));
    notices.clear();
    EXPECT_FALSE(test::run(again.save())) << "the dialog stays with the 60";
    EXPECT_FALSE(again.notice()->likeRecord().isEmpty());
    EXPECT_EQ(payments.size(), 1);
    test::run(again.notice()->settleByHand(Appeared::yes));
    EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_earlier_found_saved"));
    EXPECT_FALSE(again.notice()->message().isEmpty()) << "the word stays on the dialog";
    EXPECT_EQ(payments.size(), 1);
    EXPECT_EQ(again.amountField()->text(), "60");

    EXPECT_TRUE(test::run(again.save()));
    EXPECT_EQ(payments.size(), 2);
    EXPECT_FALSE(notices.has(Kind::lastingNotice, "info", "change_found_saved"));
    EXPECT_EQ(paidOn(), QStringList({QStringLiteral("2026-01-01T09:00:00.000"), QStringLiteral("2026-01-02T12:00:00.000")}));
}

// Sale 2 on the server, and its deletion, whose next answer can be lost (the sale deleted or
// not behind it).
struct ServedSale {
    explicit ServedSale(test::LoopbackServer &server)
    {
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales/2"), [gone = gone](const test::RecordedRequest &) {
            if (*gone)
                return test::ScriptedReply{.status = 404, .body = kit::dumpJson({{"success", false}, {"message", "not found"}})};
            return test::ScriptedReply{.body = kit::dumpJson(PosSalesListLostAnswerTest::envelope(saleJson()))};
        });
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [gone = gone](const test::RecordedRequest &) {
            return test::ScriptedReply{.body = kit::dumpJson(PosSalesListLostAnswerTest::envelope(*gone ? kit::Json::array() : kit::Json::array({saleJson()})))};
        });
        server.on(QStringLiteral("DELETE"), QStringLiteral("/api/pos/v1/sales/2"),
                  [gone = gone, loss = loss, records = records, deletions = deletions](const test::RecordedRequest &) {
                      const int lost = loss->exchange(-1);
                      if (*gone)
                          return test::ScriptedReply{.status = 404, .body = kit::dumpJson({{"success", false}, {"message", "not found"}})};
                      if (lost < 0 || *records) {
                          *gone = true;
                          ++*deletions;
                      }
                      if (lost >= 0)
                          return test::lostAnswer(Loss(lost));
                      return test::ScriptedReply{.body = kit::dumpJson({{"success", true}})};
                  });
    }
    // The sale held again, and the answer to its next deletion lost as `c` says.
    void loseNext(const test::LostChange &c) const
    {
        *gone = false;
        *deletions = 0;
        *records = c.recorded;
        *loss = int(c.loss);
    }

    std::shared_ptr<std::atomic_bool> gone = std::make_shared<std::atomic_bool>(false);
    std::shared_ptr<std::atomic_int> loss = std::make_shared<std::atomic_int>(-1);
    std::shared_ptr<std::atomic_bool> records = std::make_shared<std::atomic_bool>(true);
    std::shared_ptr<std::atomic_int> deletions = std::make_shared<std::atomic_int>(0);
};

TEST_F(PosSalesListLostAnswerTest, ADeletionWhoseAnswerIsLostIsFoundByTheSaleBeingGone)
{
    const ServedSale served(server);
    const auto &gone = served.gone;
    const auto &loss = served.loss;
    const auto &records = served.records;
    const auto &deletions = served.deletions;
    for (const test::LostChange &c : test::lostChanges()) {
        SCOPED_TRACE(c.name());
        *gone = false;
        *deletions = 0;
        notices.clear();
        test::run(sales.history()->loadSalesList(true));
        ASSERT_EQ(sales.history()->salesList().size(), 1);

        *records = c.recorded;
        *loss = int(c.loss);
        EXPECT_FALSE(test::run(sales.history()->deleteSale(2)));
        // Told on the history's lasting notice, never by a snackbar that fades.
        EXPECT_TRUE(notices.has(Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_FALSE(notices.has(Kind::warningSnackbar, "warning", "change_may_have_been_saved"));
        EXPECT_TRUE(sales.history()->deletionNotice()->inDoubt());
        EXPECT_FALSE(toldFailed());
        EXPECT_EQ(sales.history()->salesList().size(), c.recorded ? 0 : 1) << "the list shows what the server holds";

        notices.clear();
        EXPECT_TRUE(test::run(sales.history()->deleteSale(2)));
        EXPECT_EQ(*deletions, 1);
        EXPECT_FALSE(toldFailed()) << "a sale already gone is no failure";
        EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.recorded);
        EXPECT_FALSE(sales.history()->deletionNotice()->inDoubt());
        EXPECT_EQ(int(requestsTo("DELETE", "/sales/2").size()), c.recorded ? 1 : 2);
        server.clearRequests();
    }
}

// A deletion in doubt is looked for again on the same list, on the list opened again, and after
// the application started again: each road ends with the sale deleted once.
TEST_F(PosSalesListLostAnswerTest, ADeletionInDoubtIsFoundOnEveryRoad)
{
    const ServedSale served(server);
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const test::LostChange &c : test::lostChanges()) {
            SCOPED_TRACE(c.name() + ", " + test::doubtRoadName(road));
            served.loseNext(c);
            auto list = std::make_unique<PosSaleController>(kit::Container::instance());
            test::run(list->history()->loadSalesList(true));
            ASSERT_EQ(list->history()->salesList().size(), 1);
            EXPECT_FALSE(test::run(list->history()->deleteSale(2)));
            ASSERT_TRUE(list->history()->deletionNotice()->inDoubt());
            if (road != test::DoubtRoad::sameForm) {
                ASSERT_TRUE(test::leaveScreens(road, list.get(), [&] { list.reset(); }));
                list = std::make_unique<PosSaleController>(kit::Container::instance());
                test::run(list->history()->loadSalesList(true));
            }

            notices.clear();
            EXPECT_TRUE(test::run(list->history()->deleteSale(2)));
            EXPECT_EQ(*served.deletions, 1) << "deleted once";
            EXPECT_FALSE(toldFailed());
            EXPECT_EQ(notices.has(Kind::lastingNotice, "info", "change_found_saved"), c.recorded);
            EXPECT_FALSE(list->history()->deletionNotice()->inDoubt());
        }
    }
}

} // namespace
