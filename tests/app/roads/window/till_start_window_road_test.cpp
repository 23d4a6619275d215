// Every road into the till on the real window, through the X server: the first start, a sign-in,
// the register's opening at the gate, the gate's "Look again" after a close in doubt with the
// register's status unreadable (a gateway's 504) during the sign-in, back from a side-menu entry,
// and a location changed. On each the till chooses the server's default customer (Sara, who is
// not the first listed), and a scan then F9 sells once, to her.
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "register_window_road.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <optional>
#include <ostream>

namespace {

using test::kCoffee;

// Each value picks one case of takeTheRoad, whose switch has no default: a value added here needs
// its case there and a row in kTillRoads, or it is never run.
enum class Into { firstStart, signIn, opening, lookAgainAfterCloseInDoubt, backFromSideMenu, locationChanged };

// The name also ends the test's full name, so it must be unique in the table and hold nothing but
// letters, digits and underscores, as googletest requires.
struct TillRoad {
    const char *name;
    Into road;
    bool busy; // four CPU burners beside the application
};

// googletest finds this by the argument's type and prints the road's name in its messages instead
// of the raw bytes of the struct.
void PrintTo(const TillRoad &road, std::ostream *out) { *out << road.name; }

const TillRoad kTillRoads[] = {
    {"FirstStart", Into::firstStart, false},
    {"SignIn", Into::signIn, false},
    {"Opening", Into::opening, false},
    {"LookAgainAfterCloseInDoubt", Into::lookAgainAfterCloseInDoubt, false},
    {"LookAgainAfterCloseInDoubtBusy", Into::lookAgainAfterCloseInDoubt, true},
    {"BackFromSideMenu", Into::backFromSideMenu, false},
    {"LocationChanged", Into::locationChanged, false},
};

constexpr qint64 kSara = 2;

class TillStartWindowRoadTest : public test::RegisterWindowRoad, public ::testing::WithParamInterface<TillRoad>
{
protected:
    // The burners start before the base fixture is set up, so the load is already there when the
    // application launches.
    void SetUp() override
    {
        if (GetParam().busy)
            burners.emplace(4);
        RegisterWindowRoad::SetUp();
    }

    // The register as kept above; the default customer is Sara, listed second; a second location.
    void serve()
    {
        serveTheRegister();
        const kit::Json sara = {{"id", kSara}, {"name", "سارة أحمد"}, {"mobile", "0555123456"}, {"credit_limit", 1000}, {"balance", 120}};
        business.server.on("GET", "/api/pos/v1/customers/default", 200, kit::dumpJson({{"success", true}, {"data", sara}}));
        // Id 2 is the location the locationChanged road picks in the menu and then expects in the
        // sale's location_id.
        business.server.on("GET", "/api/pos/v1/locations", 200,
                           kit::dumpJson({{"success", true},
                                          {"data", {{{"id", 1}, {"name", "الفرع الرئيسي"}}, {{"id", 2}, {"name", "فرع الميناء"}}}}}));
    }

    // The till on screen with the keyboard in its search.
    void expectTheTill()
    {
        // A fatal assertion leaves only the function it stands in, so callers wrap this helper in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
        ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
        ASSERT_TRUE(waitFor([this] { return QGuiApplication::focusWindow() == window(); })) << "the window has not the keyboard";
    }

    // The item of the window's popups whose text reads `text`.
    QQuickItem *popupItemReading(const QString &text) const
    {
        // The walk is depth first and calls itself through the std::function, which is why it is
        // captured by reference. An invisible item is not a match, but its children are still
        // looked at.
        std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *at) -> QQuickItem * {
            // The type check keeps out labels and buttons that show the same text, such as the
            // text item inside the menu entry itself.
            if (at->isVisible() && at->property("text").toString() == text && at->inherits("QQuickMenuItem"))
                return at;
            for (QQuickItem *child : at->childItems())
                if (QQuickItem *found = find(child))
                    return found;
            return nullptr;
        };
        return find(window()->contentItem());
    }

    void takeTheRoad(Into road)
    {
        switch (road) {
        case Into::firstStart:
            ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
            return;
        case Into::signIn:
            launch();
            ASSERT_TRUE(waitForScreen(QStringLiteral("CustomerLoginView"))) << route().toStdString();
            ASSERT_NO_FATAL_FAILURE(signIn());
            ASSERT_NO_FATAL_FAILURE(expectTheTill());
            return;
        // The braces close right after the flag is set, so the lock is released before the launch;
        // the steps below still belong to this case.
        case Into::opening: {
            const std::lock_guard lock(reg->guard);
            reg->open = false;
        }
            // Staff are signed in before the launch, so the application comes up on the closed
            // register's screen and not on the login.
            signInStaff(true);
            launch();
            ASSERT_TRUE(waitForScreen(QStringLiteral("PosMainView"))) << route().toStdString();
            ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("openCashRegisterButton"))));
            ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("openingAmountField")));
            ASSERT_NO_FATAL_FAILURE(typeThroughX(QStringLiteral("200"), 30));
            // Keys sent through X arrive later than the call that sends them. Without this wait
            // the open button could be clicked while the field still reads "20".
            ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("openingAmountField")) == QStringLiteral("200"); }));
            ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("openButton"))));
            ASSERT_NO_FATAL_FAILURE(expectTheTill());
            return;
        case Into::lookAgainAfterCloseInDoubt:
            ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
            ASSERT_NO_FATAL_FAILURE(closeTheShiftAndLoseTheAnswer());
            ASSERT_NO_FATAL_FAILURE(signOut());
            // The baseline is taken after the sign-out and before the next sign-in, so only reads
            // made from here on count towards the wait below.
            statusReadsBefore = business.posRequests("GET", "/cash-register/status").size();
            {
                const std::lock_guard lock(reg->guard);
                // Set before the sign-in, so that the status reads it starts meet the gateway's
                // answer.
                reg->gateway = true;
            }
            ASSERT_NO_FATAL_FAILURE(signIn());
            // Either item will do: the entry leads to the button, and further down the entry is
            // clicked only when the button is not already there.
            ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("changeInDoubtEntry")) || item(QStringLiteral("lookAgainButton")); }))
                << "after the sign-in nothing tells the close in doubt, on " << route().toStdString();
            // Every read of the register's status the sign-in started (the gate's, its read after
            // its first frame, the till context's) found only the gateway.
            {
                int frames = 0;
                const QMetaObject::Connection counting = QObject::connect(window(), &QQuickWindow::frameSwapped, [&] { ++frames; });
                // An idle window may draw nothing, and the frame count would then stay at 0; this
                // asks for a frame.
                window()->update();
                // With 3 status reads before the sign-in, this waits for at least 5. The count
                // shows that requests arrived; the loading state and the checked flag show that
                // the application has finished with them. Lifting the gateway sooner could let one
                // of these reads succeed and settle the doubt without the button.
                const bool settled = waitFor([&] {
                    const PosController *context = kit::Container::instance().find<PosController>();
                    return frames >= 1 && business.posRequests("GET", "/cash-register/status").size() >= statusReadsBefore + 2 && cashRegister()
                           && cashRegister()->registerStatus() != StatusRequest::loading && context && context->isRegisterStatusChecked();
                });
                // The result is kept in a variable so that the disconnect runs on a timeout too.
                // An ASSERT around the wait would return first and leave the connection writing to
                // a counter that is gone.
                QObject::disconnect(counting);
                ASSERT_TRUE(settled) << "the register's status is still being read";
            }
            {
                const std::lock_guard lock(reg->guard);
                reg->gateway = false;
            }
            if (!item(QStringLiteral("lookAgainButton"))) {
                ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("changeInDoubtEntry"))));
            }
            ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("lookAgainButton"))));
            ASSERT_TRUE(waitFor([&] { return cashRegister() && !cashRegister()->changeNotice()->inDoubt(); })) << "the look settled nothing";
            ASSERT_NO_FATAL_FAILURE(expectTheTill());
            // The message may be missing without failing the road; when it is there, it is
            // dismissed before the scan.
            if (QQuickItem *dismiss = waitForItem(QStringLiteral("dismissChangeMessageButton"))) {
                ASSERT_NO_FATAL_FAILURE(clickThroughX(dismiss));
            }
            return;
        case Into::backFromSideMenu:
            ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
            ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("menuButton"))));
            ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("drawerEntry_expenses"))));
            // Escape is sent only once the route has changed, so that it acts on the expenses
            // screen and not on the drawer.
            ASSERT_TRUE(waitFor([&] { return route() == QStringLiteral("/pos/expenses"); })) << route().toStdString();
            ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("Escape")));
            ASSERT_NO_FATAL_FAILURE(expectTheTill());
            // The menu's button kept the keyboard: the cashier clicks into the search.
            ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("productSearchField")));
            return;
        case Into::locationChanged:
            ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
            ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("locationButton"))));
            ASSERT_TRUE(waitFor([&] { return popupItemReading(QStringLiteral("فرع الميناء")) != nullptr; })) << "the locations are not offered";
            // The entry is looked up afresh for the click; no pointer is kept from the wait.
            ASSERT_NO_FATAL_FAILURE(clickThroughX(popupItemReading(QStringLiteral("فرع الميناء"))));
            ASSERT_TRUE(waitFor([&] { return kit::Container::instance().find<PosController>()->locationId() == 2; }));
            ASSERT_NO_FATAL_FAILURE(expectTheTill());
            ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("productSearchField")));
            return;
        }
    }

    std::optional<test::CpuBurners> burners;
    qsizetype statusReadsBefore = 0;
};

TEST_P(TillStartWindowRoadTest, TheTillChoosesItsDefaultCustomer_AScanThenF9SellsOnce)
{
    const TillRoad &road = GetParam();
    ASSERT_NO_FATAL_FAILURE(serve());
    ASSERT_NO_FATAL_FAILURE(takeTheRoad(road.road));

    // The customer may arrive after the till is shown, so this is waited for, with a null check
    // until then.
    ASSERT_TRUE(waitFor([&] { return sale()->selectedCustomer() && sale()->selectedCustomer()->id == kSara; }))
        << "the till's customer: " << (sale()->selectedCustomer() ? sale()->selectedCustomerName().toStdString() : std::string("none"));
    // The scanner's keys reach the till wherever the keyboard rests on it.
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *focused = window()->activeFocusItem();
        return focused && (focused->objectName() == QLatin1String("productSearchField") || focused->objectName() == QLatin1String("barcodeKeyListener"));
    })) << "the keyboard is at " << focusedName();
    ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kCoffee));
    const kit::Json sold = payWithF9(1);
    ASSERT_FALSE(sold.is_null());
    EXPECT_EQ(linesOf(sold), (QList<std::pair<qint64, double>>{{101, 1}}));
    // The default is a null value, so a sale without a contact_id fails the comparison.
    EXPECT_EQ(sold.value("contact_id", kit::Json()), kSara);
    if (road.road == Into::locationChanged) {
        EXPECT_EQ(sold.value("location_id", kit::Json()), 2);
    }
    EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("please_select_customer")));
    // payWithF9 returns one sale; this count catches a second.
    EXPECT_EQ(sales(), 1) << "F9 sold more than once";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// The lambda supplies the last part of each name, as in
// Roads/TillStartWindowRoadTest.TheTillChoosesItsDefaultCustomer_AScanThenF9SellsOnce/SignIn, so
// one road can be run with a filter.
INSTANTIATE_TEST_SUITE_P(Roads, TillStartWindowRoadTest, ::testing::ValuesIn(kTillRoads),
                         [](const ::testing::TestParamInfo<TillRoad> &info) { return std::string(info.param.name); });

} // namespace
