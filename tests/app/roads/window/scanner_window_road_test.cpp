// The scanner and a person's keys on the real window, through the X server: a scanner's code
// read in a figure field lands in the cart and leaves what was typed there; a figure typed by
// hand at a person's pace stays in its field and F9 sells it. The scanner is the one the till
// was walked with: its keys 7 ms apart, spaced by the X server, closed by Return or by the
// Linefeed key (`xdotool type "...\n"`), one of them late as a wireless scanner's may be.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "window_road.h"

namespace {

using test::kCoffee;
using test::kWater;
using Lines = QList<std::pair<qint64, double>>;

using ScanInAFieldWindowRoadTest = test::WindowRoad;

// The cashier clicks a figure field, types into it by hand, and scans the next product: the
// amount paid ("20", the scan closed by a line feed), a line's quantity ("3", the scan closed by
// Return with one key 35 ms late) and a row of the split dialog (the scan closed by a line feed).
// The product lands in the cart each time, the field keeps what was typed, and F9 sells it.
TEST_F(ScanInAFieldWindowRoadTest, AScanInTheAmountPaidALinesQuantityOrASplitRowLandsInTheCart_WhatWasTypedStays)
{
    serveTheTill();
    ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
    const test::Scanner lineFeed{QStringLiteral("Linefeed")};
    const test::Scanner wireless{QStringLiteral("Return"), {5}};

    // The amount paid.
    ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kCoffee, lineFeed));
    ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("paidField")));
    ASSERT_NO_FATAL_FAILURE(typeThroughX(QStringLiteral("20"), kPersonsPauseMs));
    ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("paidField")) == QLatin1String("20"); })) << textOf(QStringLiteral("paidField")).toStdString();
    ASSERT_NO_FATAL_FAILURE(scanThroughX(kWater, lineFeed));
    ASSERT_TRUE(waitFor([&] { return inTheCart(kWater) == 1; })) << "the scan is not in the cart; the amount paid reads "
                                                                 << textOf(QStringLiteral("paidField")).toStdString();
    EXPECT_EQ(textOf(QStringLiteral("paidField")), QStringLiteral("20"));
    kit::Json sold = payWithF9(1);
    EXPECT_EQ(linesOf(sold), (Lines{{101, 1}, {102, 1}}));
    EXPECT_DOUBLE_EQ(paidIn(sold), 14.5);

    // A line's quantity.
    ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kCoffee, wireless));
    ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("quantityField")));
    ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("a"), true));
    ASSERT_NO_FATAL_FAILURE(typeThroughX(QStringLiteral("3"), kPersonsPauseMs));
    ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("quantityField")) == QLatin1String("3"); }))
        << textOf(QStringLiteral("quantityField")).toStdString();
    ASSERT_NO_FATAL_FAILURE(scanThroughX(kWater, wireless));
    ASSERT_TRUE(waitFor([&] { return inTheCart(kWater) == 1; })) << "the scan is not in the cart; the quantity reads "
                                                                 << textOf(QStringLiteral("quantityField")).toStdString();
    sold = payWithF9(2);
    EXPECT_EQ(linesOf(sold), (Lines{{101, 3}, {102, 1}}));
    EXPECT_DOUBLE_EQ(paidIn(sold), 38.5);

    // A row of the split dialog.
    ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kCoffee, lineFeed));
    ASSERT_NE(clickUntilShown(QStringLiteral("multiPaymentButton"), QStringLiteral("amountField")), nullptr) << "no split dialog";
    ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("amountField")));
    const QString row = textOf(QStringLiteral("amountField"));
    ASSERT_NO_FATAL_FAILURE(scanThroughX(kWater, lineFeed));
    ASSERT_TRUE(waitFor([&] { return inTheCart(kWater) == 1; })) << "the scan is not in the cart; the row reads "
                                                                 << textOf(QStringLiteral("amountField")).toStdString();
    EXPECT_EQ(textOf(QStringLiteral("amountField")), row) << "the scan went into the row";
    ASSERT_NE(waitForItem(QStringLiteral("cancelSplitButton")), nullptr);
    ASSERT_NO_FATAL_FAILURE(clickThroughX(item(QStringLiteral("cancelSplitButton"))));
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("amountField")); })) << "the split dialog stayed";
    sold = payWithF9(3);
    EXPECT_EQ(linesOf(sold), (Lines{{101, 1}, {102, 1}}));
    EXPECT_DOUBLE_EQ(paidIn(sold), 14.5);
    EXPECT_FALSE(saidNotFound()) << "a part of a code was looked up";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

using FigureByHandWindowRoadTest = test::WindowRoad;

// A line's quantity "10" and the amount paid "1000" typed at 60 ms a key, F9 pressed 60 ms after
// the last: the sale carries ten, and the amount is taken whole (a part of it, 100 or less, would
// be short of the 120 due and refuse the sale). Nothing typed is looked up as a code.
TEST_F(FigureByHandWindowRoadTest, AFigureTypedAt60msAKeyThenF9IsSold)
{
    serveTheTill();
    ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
    ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kCoffee));

    ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("quantityField")));
    ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("a"), true));
    ASSERT_NO_FATAL_FAILURE(typeThroughX(QStringLiteral("10"), 60));
    ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("quantityField")) == QLatin1String("10"); }))
        << textOf(QStringLiteral("quantityField")).toStdString();
    ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("paidField")));
    ASSERT_NO_FATAL_FAILURE(typeThroughX(QStringLiteral("1000"), 60));
    ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("F9"), false, 60));
    ASSERT_TRUE(waitFor([&] { return sales() == 1 && sale()->cart()->cartLines().isEmpty(); }))
        << "F9 sold nothing; the amount paid reads " << textOf(QStringLiteral("paidField")).toStdString();
    const kit::Json sold = business.bodyOf(business.posRequests("POST", "/sales").last());
    EXPECT_EQ(linesOf(sold), (Lines{{101, 10}}));
    EXPECT_DOUBLE_EQ(paidIn(sold), 120);
    EXPECT_FALSE(lookedUp(QStringLiteral("1000")) || lookedUp(QStringLiteral("10")) || saidNotFound()) << "a figure typed was looked up as a code";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

} // namespace
