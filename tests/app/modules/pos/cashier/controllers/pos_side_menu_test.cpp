// The cashier screen's side menu: a tap on its veil right after it opened is not taken for
// closing it, and Escape closes it before it runs any shortcut.
#include "pos_home_fixture.h"

#include <gtest/gtest.h>

namespace {

using test::makeProduct;
using test::PosHomeControllerTest;
using test::press;

TEST(PosSideMenu, AScrimTapCloses1100msAfterTheOpeningAndNotBefore)
{
    test::VirtualTime time;
    PosDrawerController drawer;
    drawer.scrimTapped(false); // closed: nothing happens
    EXPECT_FALSE(drawer.isOpen());
    drawer.open();
    time.advance(500);
    drawer.scrimTapped(true);
    EXPECT_TRUE(drawer.isOpen());
    time.advance(700);
    drawer.scrimTapped(true);
    EXPECT_FALSE(drawer.isOpen());
    // Opening again restarts the window.
    drawer.open();
    time.advance(1099);
    EXPECT_TRUE(drawer.shouldIgnoreScrimTap());
    time.advance(1);
    EXPECT_FALSE(drawer.shouldIgnoreScrimTap());
}

TEST_F(PosHomeControllerTest, EscapeClosesTheOpenSideMenuAndRunsNothingElse)
{
    start({{{"action_key", "increase_selected_line_qty"}, {"shortcut", "Esc"}, {"is_enabled", true}}});
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    sale->selectCartItem(0);
    PosDrawerController *drawer = home->drawer();
    ASSERT_NE(drawer, nullptr);
    drawer->open();
    home->handleKeyEvent(press(Qt::Key_Escape, QStringLiteral("\x1b")));
    EXPECT_FALSE(drawer->isOpen());
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), 1);
    // With the menu closed, Escape is the cashier's command again.
    home->handleKeyEvent(press(Qt::Key_Escape, QStringLiteral("\x1b")));
    EXPECT_EQ(sale->cart()->cartLines().first()->quantity(), 2);
}

} // namespace
