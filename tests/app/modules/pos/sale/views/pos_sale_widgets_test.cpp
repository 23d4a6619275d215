// The cart's modifier dialog and payment row drawn by the real module, driven the way the
// cashier's clicks reach them.
#include "app/modules/pos/sale/controllers/cart/modifier_selection_dialog_state.h"
#include "app/my_app.h"
#include "kit/router.h"
#include "support/pos_fixture.h"
#include "support/quick_items.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Builds the whole application against a loopback server, then lets a test either create a small
// QML snippet in the application's own engine or open a real route in its window. Items are found
// by objectName in the visual tree and clicked by invoking their `clicked`, so no mouse
// coordinates are involved. QML warnings collected along the way must be empty at the end, so a
// broken binding fails a test even when the values it reads are right.
class PosSaleWidgetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs on an application
        // that did not build.
        ASSERT_TRUE(app.build());
        test::collectQmlWarnings(app.engine(), warnings);
    }

    // The caller owns the object and must check it: a failed creation is only recorded here with
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<QObject> create(const QByteArray &qml, const QVariantMap &properties)
    {
        QQmlComponent component(&app.engine());
        // The URL only names the snippet, for resolving relative addresses and for error messages;
        // the source is the bytes passed in.
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/WidgetHost.qml")));
        // Initial properties are set during creation, which is what satisfies a `required
        // property` such as `chosen`.
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }
    // The items of that name below `root` in the drawn tree (a popup's items sit in the
    // window's overlay, not among its QObject children).
    static QList<QQuickItem *> named(QQuickItem *root, const char *name)
    {
        QList<QQuickItem *> found;
        if (!root)
            return found;
        for (QQuickItem *child : root->childItems()) {
            if (child->objectName() == QLatin1String(name))
                found << child;
            // The search goes on below a match too, and an item comes before its own descendants,
            // so indexes into the result follow the order of the tree. `root` itself is not
            // tested.
            found += named(child, name);
        }
        return found;
    }
    static QList<QQuickItem *> named(QObject *root, const char *name) { return named(qobject_cast<QQuickItem *>(root), name); }
    // Null gives an empty text, so a lookup such as `named(...).value(0)` that finds nothing fails
    // the comparison instead of crashing.
    static QString textOf(QObject *item) { return item ? item->property("text").toString() : QString(); }

    // The order of these members matters: the environment takes the server's address, and the
    // application is constructed once both exist.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    MyApp app;
    QStringList warnings;
};

// Two modifier sets with three options in all: 1.50 and 2.25 in the first, 3.00 in the second.
PosProductModel burger()
{
    PosProductModel p = test::makeProduct(5, 10);
    p.name = QStringLiteral("Burger");
    p.modifiers = {test::makeModifierSet(10, {{101, 1.5}, {102, 2.25}}), test::makeModifierSet(20, {{201, 3.0}})};
    return p;
}

TEST_F(PosSaleWidgetsTest, TheModifierDialogTicksOptionsShowsTheTotalAndClosesWithTheChoice)
{
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        // Declared before the window, so the window, whose QML holds a plain pointer to this
        // state, is destroyed first.
        ModifierSelectionDialogState state(burger(), {}, false);
        QSignalSpy closed(&state, &ModifierSelectionDialogState::closed);
        auto window = create(R"(
            import QtQuick
            import QtQuick.Controls
            import Qalvorin
            ApplicationWindow {
                required property ModifierSelectionDialogState chosen
                width: 800; height: 700
                ModifierSelectionDialog { objectName: "dialog"; dialogState: chosen; visible: true }
            }
        )", {{QStringLiteral("chosen"), QVariant::fromValue<QObject *>(&state)}});
        ASSERT_TRUE(window);
        // A popup is not an item, so it is looked up among the window's QObject children and not
        // with `named`.
        QObject *popup = window->findChild<QObject *>(QStringLiteral("dialog"));
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->property("title").toString().startsWith("Burger - "));
        test::processEvents(20);
        // The drawn popup: the item that holds its header, content and footer.
        QQuickItem *dialog = popup->property("contentItem").value<QQuickItem *>()->parentItem();
        ASSERT_NE(dialog, nullptr);

        const QList<QQuickItem *> checks = named(dialog, "optionCheck");
        ASSERT_EQ(checks.size(), 3);
        QMetaObject::invokeMethod(checks[0], "clicked");
        QMetaObject::invokeMethod(checks[1], "clicked");
        EXPECT_TRUE(checks[0]->property("checked").toBool());
        EXPECT_FALSE(checks[2]->property("checked").toBool());
        // `named` ignores visibility, so the pill of the set with nothing ticked is found as well,
        // and is checked below to be hidden.
        QList<QQuickItem *> pills = named(dialog, "selectedPill");
        ASSERT_EQ(pills.size(), 2);
        // The count and its word in the interface language (Arabic, as no language is stored).
        EXPECT_EQ(textOf(pills[0]), "2 محدد");
        EXPECT_FALSE(pills[1]->isVisible());
        // The first two options are ticked: 1.50 + 2.25 = 3.75.
        EXPECT_EQ(textOf(named(dialog, "extrasTotal").value(0)), "3.75");

        QMetaObject::invokeMethod(named(dialog, confirm ? "confirmExtras" : "cancelExtras").value(0), "clicked");
        ASSERT_EQ(closed.count(), 1);
        EXPECT_EQ(closed.first().first().toBool(), confirm);
        // Cancelling leaves the ticks in the state; the flag sent with `closed` is what tells the
        // two outcomes apart.
        EXPECT_EQ(state.allSelected().size(), 2);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(PosSaleWidgetsTest, APaymentRowShowsMethodAccountAmountAndNote)
{
    auto row = create(R"(
        import QtQuick
        import Qalvorin
        PaymentRowView { width: 400 }
    )", {{"method", "card"}, {"accountName", "Bank card"}, {"amount", 30.5}, {"note", QVariant()}, {"methodName", "Card"}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->property("iconName").toString(), "credit_card");
    EXPECT_EQ(textOf(named(row.get(), "paymentAmount").value(0)), "30.50");
    // Hidden texts are left out, so a label that exists but is not shown cannot satisfy the checks
    // below.
    QStringList texts;
    for (QObject *child : row->findChildren<QObject *>())
        if (child->metaObject()->indexOfProperty("text") >= 0 && child->property("visible").toBool())
            texts << child->property("text").toString();
    EXPECT_TRUE(texts.contains("Card"));
    EXPECT_TRUE(texts.contains("Bank card"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST_F(PosSaleWidgetsTest, TheDiscountListShowsTheRulesAndDeletesAfterConfirmation)
{
    const auto reply = [](const kit::Json &body) { return kit::dumpJson(body); };
    server.on("GET", "/api/pos/v1/discounts", 200,
              reply({{"data", {test::ruleJson(1, "Low", 1, "fixed", 2), test::ruleJson(2, "High", 5, "percentage", 10)}}}));
    server.on("DELETE", "/api/pos/v1/discounts/2", 200, reply({{"success", true}}));
    // In place of the splash, whose timer would move on to the sign-in on a slow machine.
    ASSERT_TRUE(app.router().offAllNamed(QStringLiteral("/pos/discounts")));
    QQuickItem *stack = app.window()->findChild<QQuickItem *>(QStringLiteral("routeStack"));
    ASSERT_NE(stack, nullptr);
    auto *screen = stack->property("currentItem").value<QQuickItem *>();
    ASSERT_NE(screen, nullptr);
    auto *list = screen->findChild<QQuickItem *>(QStringLiteral("discountList"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([list] { return list->property("count").toInt() == 2; }));
    // No row ever lies under the add button: the list ends above it, at rest and scrolled.
    auto *add = screen->findChild<QQuickItem *>(QStringLiteral("addDiscountButton"));
    ASSERT_NE(add, nullptr);
    EXPECT_GE(test::roomAboveButton(list, add), 0);

    // Sorted by priority: "High" first; its delete button asks before anything is sent.
    test::processEvents(20);
    const QList<QQuickItem *> deletes = named(list, "deleteButton");
    ASSERT_EQ(deletes.size(), 2);
    QMetaObject::invokeMethod(deletes[0], "clicked");
    // The one request so far is the GET that filled the list, so the click alone sent nothing.
    EXPECT_EQ(server.requestCount(), 1);
    QObject *dialog = screen->findChild<QObject *>(QStringLiteral("deleteDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("visible").toBool());
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.lastRequest().method, "DELETE");
    // Rule 2 is "High", so this also proves that the first row's button belongs to the rule with
    // the higher priority.
    EXPECT_EQ(server.lastRequest().path, "/api/pos/v1/discounts/2");
    // The server would still list both rules if asked again, so a count of 1 means the screen
    // dropped the row itself.
    EXPECT_TRUE(test::waitUntil([list] { return list->property("count").toInt() == 1; }));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

} // namespace
