// The staff drawer and the other popups of a screen on the real window, in Arabic and English:
// the drawer hangs at the end edge with its entries right to left, and whatever a screen has
// open (the drawer, a drop-down list) closes when another screen covers it, so nothing of it
// stays over the new screen to catch the next click. The drawer comes back open with its
// screen; a dialog does not.
#include "kit/router.h"
#include "support/language_screen_test.h"

#include <QPointer>
#include <QQuickWindow>
#include <QTest>

namespace {

class ScreenPopupsViewTest : public test::LanguageScreenTest
{
protected:
    ScreenPopupsViewTest()
    {
        server.on("GET", "/api/v1/accounting/transactions", 200,
                  R"({"data": [], "meta": {"pagination": {"page": 1, "last_page": 1}}})");
        server.on("GET", "/api/v1/accounting/chart-of-accounts", 200, R"({"success": true, "data": []})");
    }

    // The popup of that kind ("QQuickDrawer", "QQuickPopup") declared in the screen on top.
    QObject *popupOfScreen(const char *kind) const
    {
        auto *stack = app->window()->findChild<QQuickItem *>(QStringLiteral("routeStack"));
        auto *screen = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
        if (!screen)
            return nullptr;
        const QList<QObject *> all = screen->findChildren<QObject *>();
        for (QObject *object : all) {
            if (object->inherits(kind))
                return object;
        }
        return nullptr;
    }
    static bool shown(QObject *popup) { return popup && popup->property("visible").toBool(); }
    static bool fullyOpen(QObject *popup) { return popup && popup->property("opened").toBool(); }

    QRectF sceneRect(QQuickItem *target) const { return target->mapRectToScene(QRectF(0, 0, target->width(), target->height())); }

    void openDrawer()
    {
        click(item(QStringLiteral("menuButton")));
        ASSERT_TRUE(test::waitUntil([this] { return fullyOpen(popupOfScreen("QQuickDrawer")); }));
    }

    QString route() const { return app->router().currentRoute(); }
};

TEST_P(ScreenPopupsViewTest, StaffDrawerHangsAtTheEndEdgeWithItsEntriesRightToLeft)
{
    start(QStringLiteral("/home_view"));
    app->window()->resize(1366, 768);
    ASSERT_TRUE(test::waitUntil([this] { return app->window()->width() == 1366; }));
    openDrawer();
    QQuickItem *header = item(QStringLiteral("drawerHeader"));
    ASSERT_NE(header, nullptr);
    const QRectF drawerRect = sceneRect(header);
    // The end edge of the reading direction: left in Arabic, right in English.
    if (language() == QLatin1String("ar"))
        EXPECT_EQ(drawerRect.left(), 0);
    else
        EXPECT_EQ(drawerRect.right(), app->window()->width());

    // Every entry reads right to left in both languages: the icon at the right, the title
    // aligned to the right beside it.
    QQuickItem *entry = item(QStringLiteral("drawerEntry_reports"));
    ASSERT_NE(entry, nullptr);
    QQuickItem *icon = nullptr;
    QQuickItem *title = nullptr;
    const QList<QQuickItem *> parts = entry->findChildren<QQuickItem *>();
    for (QQuickItem *part : parts) {
        if (part->inherits("QQuickLabel") && !part->property("text").toString().isEmpty())
            title = part;
        else if (part->metaObject()->indexOfProperty("name") >= 0 && part->property("name").toString() == QLatin1String("bar_chart"))
            icon = part;
    }
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_GT(sceneRect(icon).left(), sceneRect(title).left());
    EXPECT_EQ(title->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    shoot(QStringLiteral("staff-drawer"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

TEST_P(ScreenPopupsViewTest, ScreenOpenedFromTheDrawerIsNotCoveredByItNorIsTheHomeOnTheWayBack)
{
    start(QStringLiteral("/home_view"));
    openDrawer();
    QObject *drawer = popupOfScreen("QQuickDrawer");
    QQuickItem *reports = item(QStringLiteral("drawerEntry_reports"));
    ASSERT_NE(reports, nullptr);
    const QPoint reportsSpot = sceneRect(reports).center().toPoint();

    // "Transactions" closes the drawer as it opens its screen.
    click(item(QStringLiteral("drawerEntry_transactions")));
    ASSERT_EQ(route(), QStringLiteral("/show_transactions_view"));
    ASSERT_TRUE(test::waitUntil([drawer] { return !shown(drawer); }));
    shoot(QStringLiteral("drawer-left-for-transactions"));
    // A click where the reports entry was reaches the transactions screen, not the drawer.
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, reportsSpot);
    EXPECT_EQ(route(), QStringLiteral("/show_transactions_view"));

    // Back on the home screen the drawer stays closed: a click meant for the home is the home's.
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_EQ(route(), QStringLiteral("/home_view"));
    EXPECT_FALSE(shown(drawer));

    // So does every entry that opens a screen.
    openDrawer();
    ASSERT_TRUE(test::waitUntil([drawer] { return fullyOpen(drawer); }));
    click(item(QStringLiteral("drawerEntry_chart_of_accounts")));
    ASSERT_EQ(route(), QStringLiteral("/chart-of-accounts"));
    ASSERT_TRUE(test::waitUntil([drawer] { return !shown(drawer); }));
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_EQ(route(), QStringLiteral("/home_view"));
    EXPECT_FALSE(shown(drawer));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

TEST_P(ScreenPopupsViewTest, DialogOpenWhenAnotherScreenComesClosesForGood)
{
    start(QStringLiteral("/age-time-calc"));
    QQuickItem *value = item(QStringLiteral("toDayGregorianValue"));
    ASSERT_NE(value, nullptr);
    click(value);
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("toDayGregorianEntry")) != nullptr; }));
    QPointer<QQuickItem> entry = item(QStringLiteral("toDayGregorianEntry"));

    // Another screen comes while the dialog is open (as a controller's navigation would).
    ASSERT_TRUE(app->router().toNamed(QStringLiteral("/auto-calculator")));
    ASSERT_TRUE(test::waitUntil([entry] { return !entry || !entry->isVisible(); }));
    shoot(QStringLiteral("dialog-left-for-another-screen"));
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_EQ(route(), QStringLiteral("/age-time-calc"));
    EXPECT_EQ(item(QStringLiteral("toDayGregorianEntry")), nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenPopupsViewTest, ::testing::Values("ar", "en"));

} // namespace
