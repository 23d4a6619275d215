// A change left in doubt by an earlier run, through the real window: the application started
// again on the same folders shows its owner, on the first screen, what is in doubt; the entry
// opens the screen where it is settled, whose own notice shows it. Another user signed in on
// the same machine is never told of it.
#include "app/core/class/change_record.h"
#include "app/core/services/session_service.h"
#include "kit/container.h"
#include "support/doubt_roads.h"
#include "support/office_road.h"
#include "support/quick_items.h"

#include <QQuickItem>

namespace {

class DoubtOnStartRoadTest : public test::OfficeRoad
{
protected:
    // The transfer of 88 the earlier run sent and heard nothing back about.
    static void leaveATransferInDoubt()
    {
        test::leaveInDoubt(QStringLiteral("transfers"), QStringLiteral("transfer/new"), QStringLiteral("88.00 · 2026-03-05"),
                           kit::Json{{"judge", "added"}, {"reader", "transfers"}, {"params", kit::Json::object()}, {"print", "0"},
                                     {"before", kit::Json::array({7, 8})}});
    }
    QString noticeText(const char *name) const
    {
        QQuickItem *found = item(QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    }
};

TEST_F(DoubtOnStartRoadTest, AChangeInDoubtIsToldOnTheFirstScreenAfterAStartAndOpensItsScreen)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    signInStaff(false);
    setLanguage("en");
    ASSERT_NO_FATAL_FAILURE(leaveATransferInDoubt());
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    QQuickItem *entry = waitForItem(QStringLiteral("changeInDoubtEntry"));
    ASSERT_NE(entry, nullptr) << "the owner is told at once";
    EXPECT_TRUE(liesInTheWindow(item(QStringLiteral("changesInDoubtNotice"))));
    EXPECT_NE(itemWithText(QStringLiteral("88.00 · 2026-03-05")), nullptr);
    shoot(QStringLiteral("road-doubt-on-start"));

    click(entry);
    ASSERT_TRUE(reach(QStringLiteral("TransfersView")));
    ASSERT_TRUE(waitFor([this] { return noticeText("changeDoubtText").contains(QStringLiteral("88.00 · 2026-03-05")); }))
        << "the screen's own notice shows the change in doubt";
    EXPECT_EQ(item(QStringLiteral("changeInDoubtEntry")), nullptr) << "the start notice closed";
    EXPECT_TRUE(business.server.requests().isEmpty() || std::none_of(business.server.requests().cbegin(), business.server.requests().cend(),
                                                                        [](const test::RecordedRequest &r) { return r.method == "POST"; }))
        << "nothing was sent again";
    expectNoQmlProblems();
}

// The cashier's first screen is the till, which the start reaches through its gate (the gate
// opens the cashier's screen by itself): the notice goes on with it and stays there.
TEST_F(DoubtOnStartRoadTest, TheCashierIsToldOnTheTillTheGateLeadsTo)
{
    business.servePos();
    signInStaff(true);
    setLanguage("ar");
    // A return against INV-77 the earlier run sent from the till and heard nothing back about.
    test::leaveInDoubt(QStringLiteral("posReturns"), QStringLiteral("returns/sale/77"), QStringLiteral("قهوة عربية × 1: 12.00"));
    launch();
    ASSERT_NO_FATAL_FAILURE(reachTheTill());
    ASSERT_NE(waitForItem(QStringLiteral("changeInDoubtEntry")), nullptr) << "the cashier is not told on the till";
    EXPECT_TRUE(liesInTheWindow(item(QStringLiteral("changesInDoubtNotice"))));
    EXPECT_NE(itemWithText(QStringLiteral("قهوة عربية × 1: 12.00")), nullptr);
    shoot(QStringLiteral("road-doubt-on-start-till"));

    // Its entry opens the returns, whose own notice shows the return in doubt.
    click(waitForItem(QStringLiteral("changeInDoubtEntry")));
    ASSERT_TRUE(reach(QStringLiteral("PosReturnListView")));
    ASSERT_TRUE(waitFor([this] { return noticeText("changeDoubtText").contains(QStringLiteral("قهوة عربية × 1: 12.00")); }))
        << "the returns do not show the return in doubt";
    EXPECT_TRUE(liesInTheWindow(item(QStringLiteral("lookAgainButton"))));
    EXPECT_TRUE(business.posRequests("POST", "/sell-returns").isEmpty()) << "the return was sent again";
    expectNoQmlProblems();
}

// A product's edit in doubt: its entry opens the product form on that product, whose own notice
// shows the change.
TEST_F(DoubtOnStartRoadTest, AProductEditInDoubtOpensTheFormOnThatProduct)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    business.servePos();
    signInStaff(false);
    setLanguage("en");
    test::leaveInDoubt(QStringLiteral("productSaves"), QStringLiteral("product/update/1101"), QStringLiteral("Arabic coffee"));
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    QQuickItem *entry = waitForItem(QStringLiteral("changeInDoubtEntry"));
    ASSERT_NE(entry, nullptr);
    click(entry);
    ASSERT_TRUE(reach(QStringLiteral("PosProductFormView")));
    QObject *form = item(QStringLiteral("PosProductFormView"))->property("controller").value<QObject *>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->property("productId").toLongLong(), 1101) << "the form opened on another product";
    ASSERT_TRUE(waitFor([this] { return noticeText("changeDoubtText").contains(QStringLiteral("Arabic coffee")); }))
        << "the form does not show the edit in doubt";
    expectNoQmlProblems();
}

TEST_F(DoubtOnStartRoadTest, AnotherUserIsNeverToldOfIt)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    signInStaff(false);
    setLanguage("en");
    ASSERT_NO_FATAL_FAILURE(leaveATransferInDoubt());
    // Another staff user of the same business signs in on this machine.
    SessionService::rememberEmployeeId(4242);
    launch();
    ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
    EXPECT_EQ(item(QStringLiteral("changeInDoubtEntry")), nullptr);
    expectNoQmlProblems();
}

} // namespace
