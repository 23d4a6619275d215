#include "app/modules/home/controllers/custom_drawer_controller.h"
#include "app/my_app.h"
#include "app/routes/app_pages.h"
#include "kit/container.h"
#include "kit/router.h"
#include "kit/preferences_store.h"
#include "kit/translations.h"
#include "support/qml_problems.h"
#include "support/test_env.h"

#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QVariantMap toMap(const QVariant &value)
{
    if (value.canConvert<QJSValue>())
        return value.value<QJSValue>().toVariant().toMap();
    return value.toMap();
}

// A running root window on fresh stores, with the QML warnings of its engine collected.
class AppPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.build());
        test::collectQmlWarnings(app.engine(), warnings);
        stack = app.window()->findChild<QQuickItem *>(QStringLiteral("routeStack"));
        ASSERT_NE(stack, nullptr);
    }

    QQuickItem *screen() const { return stack->property("currentItem").value<QQuickItem *>(); }
    static QString samplePath(const kit::RouteDefinition &route)
    {
        QString path = route.name;
        return path.replace(QLatin1String(":id"), QLatin1String("7"));
    }
    kit::Router &router() { return app.router(); }

    test::AppEnvironment env;
    test::VirtualTime time; // keeps the screens' own timers still
    MyApp app;
    QQuickItem *stack = nullptr;
    QStringList warnings;
};

// With QALVORIN_SCREENSHOTS set, each screen is saved once its entry animations have run, as
// "<route>_<language>.png".
void saveScreenshot(QQuickWindow *window, const QString &route, const QString &language)
{
    if (qEnvironmentVariableIsEmpty("QALVORIN_SCREENSHOTS"))
        return;
    QTest::qWait(1500);
    QString name = route.mid(1);
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char(':'), QString());
    test::saveScreenshot(window, name + QLatin1Char('_') + language);
}

// Every screen loads, with its controller when its route names one (a screen whose required
// controller is missing does not load and warns), and without any QML warning.
TEST_F(AppPagesTest, EveryRouteOpensItsScreenWithoutWarnings)
{
    const QUrl placeholder = AppPages::placeholderPage();
    for (const QString &language : {QStringLiteral("ar"), QStringLiteral("en")}) {
        for (const kit::RouteDefinition &route : router().routes()) {
            SCOPED_TRACE((language + QLatin1Char(' ') + route.name).toStdString());
            app.translations().setLocale(language);
            ASSERT_TRUE(router().toNamed(samplePath(route)));
            QQuickItem *item = screen();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(router().currentRoute(), route.name);
            if (route.page == placeholder) {
                EXPECT_EQ(item->objectName(), QStringLiteral("PlaceholderView"));
                EXPECT_EQ(item->property("routeName").toString(), route.name);
            } else {
                EXPECT_NE(item->objectName(), QStringLiteral("PlaceholderView"));
                saveScreenshot(app.window(), route.name, language);
            }
            if (route.controller) {
                QObject *controller = router().current()->controller;
                ASSERT_NE(controller, nullptr);
                EXPECT_STREQ(controller->metaObject()->className(), route.controller.typeName);
                EXPECT_EQ(item->property("controller").value<QObject *>(), controller);
            } else {
                EXPECT_FALSE(item->property("controller").isValid()) << "a screen without a controller in its route";
            }
            router().back();
        }
    }
    EXPECT_EQ(router().depth(), 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AppPagesTest, ParametersAndArgumentsReachTheScreen)
{
    const struct {
        const char *path;
        const char *route;
        QVariantMap parameters;
    } cases[] = {
        {"/pos/sales/42", "/pos/sales/:id", {{QStringLiteral("id"), QStringLiteral("42")}}},
        {"/pos/returns/9?from=list", "/pos/returns/:id",
         {{QStringLiteral("id"), QStringLiteral("9")}, {QStringLiteral("from"), QStringLiteral("list")}}},
        {"/pos/sales/a%20b/receipt", "/pos/sales/:id/receipt", {{QStringLiteral("id"), QStringLiteral("a b")}}},
        {"/clients-list", "/clients-list", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(router().toNamed(QString::fromUtf8(c.path)));
        ASSERT_NE(router().current(), nullptr);
        EXPECT_EQ(router().current()->name, QString::fromUtf8(c.route));
        EXPECT_EQ(router().currentParameters(), c.parameters);
    }

    // A route keeps what it was opened with when another route goes on top of it.
    ASSERT_TRUE(router().toNamed(QStringLiteral("/clients-list"), QVariantMap{{QStringLiteral("title"), QStringLiteral("T")}}));
    ASSERT_TRUE(router().toNamed(QStringLiteral("/pos/expenses/3")));
    const QList<kit::RouteEntry> &stack = router().stack();
    ASSERT_GE(stack.size(), 2);
    EXPECT_EQ(stack.at(stack.size() - 2).name, QStringLiteral("/clients-list"));
    EXPECT_EQ(toMap(stack.at(stack.size() - 2).arguments).value(QStringLiteral("title")), QStringLiteral("T"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(AppPagesTest, NamesWithoutAnEntryLogAndStay)
{
    test::LogCapture log;
    ASSERT_TRUE(router().toNamed(QStringLiteral("/settings")));
    QQuickItem *before = screen();
    for (const QString &name : {QStringLiteral("/whatsapp_verification_view"), QStringLiteral("/add-client-transaction")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(router().toNamed(name));
        EXPECT_FALSE(router().offNamed(name));
        EXPECT_FALSE(router().offAllNamed(name));
        EXPECT_TRUE(log.contains(QStringLiteral("Route not found: ") + name));
        EXPECT_EQ(router().depth(), 2);
        EXPECT_EQ(router().currentRoute(), QStringLiteral("/settings"));
        EXPECT_EQ(screen(), before);
    }
}

TEST_F(AppPagesTest, PosRouteRunsItsBindingThenLogsEachBuild)
{
    test::LogCapture log;
    const QString bindingLine = QStringLiteral("🔗 POS BINDING: dependencies() called");
    const QString routeLine = QStringLiteral("🚀 ROUTE: Navigating to POS page | Route: /pos, PosBinding will be called");
    // When the screen is asked for, the binding and the build hook have both run.
    int linesAtPush = -1;
    QObject::connect(&router(), &kit::Router::pushRequested, &app,
                     [&] { linesAtPush = log.count(bindingLine) + log.count(routeLine); });

    ASSERT_TRUE(router().toNamed(QStringLiteral("/pos")));
    EXPECT_EQ(linesAtPush, 2);
    router().back();
    ASSERT_TRUE(router().toNamed(QStringLiteral("/pos")));
    EXPECT_EQ(log.count(routeLine), 2);
    EXPECT_EQ(log.count(bindingLine), 2);

    const QStringList lines = log.lines();
    const auto indexOf = [&](const QString &fragment) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(fragment))
                return i;
        return -1;
    };
    EXPECT_LT(indexOf(bindingLine), indexOf(routeLine));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.routes: ") + routeLine));

    // Other POS routes run the binding without the gate's line.
    ASSERT_TRUE(router().toNamed(QStringLiteral("/pos/printers")));
    EXPECT_EQ(log.count(bindingLine), 3);
    EXPECT_EQ(log.count(routeLine), 2);
}

TEST_F(AppPagesTest, StaffHomeDrawerControllerLivesWithTheRoute)
{
    kit::Container &di = kit::Container::instance();
    bool registeredAtPush = false;
    QObject::connect(&router(), &kit::Router::pushRequested, &app,
                     [&] { registeredAtPush = di.isRegistered<CustomDrawerController>(); });

    ASSERT_TRUE(router().toNamed(QStringLiteral("/home_view")));
    EXPECT_TRUE(registeredAtPush);
    // The route's registration stands (DrawerBinding's permanent one was dropped), so the
    // controller goes with the route.
    QPointer<CustomDrawerController> first = di.find<CustomDrawerController>();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(di.find<CustomDrawerController>(), first.data());

    router().back();
    test::processEvents();
    EXPECT_FALSE(di.isRegistered<CustomDrawerController>());
    EXPECT_TRUE(first.isNull());

    ASSERT_TRUE(router().toNamed(QStringLiteral("/home_view")));
    EXPECT_NE(di.find<CustomDrawerController>(), nullptr);
}

// The binding rules, over the whole table: a route that names a controller finds it in the
// container once its bindings ran, and what the bindings registered leaves with the route.
TEST_F(AppPagesTest, EachControllerComesFromTheRoutesBindingsAndLeavesWithTheRoute)
{
    kit::Container &di = kit::Container::instance();
    // Controllers that stay for the rest of the run once their route has opened.
    const QSet<QString> keptForTheRun{QStringLiteral("/reminder-list")};
    // Registered by start-up for the whole run.
    const QSet<QString> appWideControllers{QStringLiteral("/settings")};
    // Released with the route, and rebuilt empty at the next lookup (the cashier's catalogue and
    // customers).
    const QSet<QString> rebuiltOnDemand{QStringLiteral("/pos/customers")};
    int withController = 0;
    for (const kit::RouteDefinition &route : router().routes()) {
        if (!route.controller)
            continue;
        SCOPED_TRACE(route.name.toStdString());
        ++withController;
        // Not there before the route's bindings run, unless start-up registered it for the
        // whole run (the settings): then the route uses that one and leaves it in place.
        ASSERT_TRUE(router().offAllNamed(QStringLiteral("/webview")));
        test::processEvents();
        QPointer<QObject> appWide = route.controller.find(di);

        ASSERT_TRUE(router().offAllNamed(samplePath(route)));
        QPointer<QObject> controller = router().current()->controller;
        ASSERT_FALSE(controller.isNull());
        EXPECT_EQ(route.controller.find(di), controller.data());
        if (appWide) {
            EXPECT_EQ(controller.data(), appWide.data());
        }

        ASSERT_TRUE(router().offAllNamed(QStringLiteral("/webview")));
        test::processEvents();
        if (appWideControllers.contains(route.name)) {
            EXPECT_FALSE(controller.isNull());
            EXPECT_EQ(route.controller.find(di), appWide.data());
        } else if (rebuiltOnDemand.contains(route.name)) {
            EXPECT_TRUE(controller.isNull());
            EXPECT_NE(route.controller.find(di), appWide.data());
        } else if (keptForTheRun.contains(route.name)) {
            EXPECT_FALSE(controller.isNull());
            EXPECT_EQ(route.controller.find(di), controller.data());
        } else {
            EXPECT_TRUE(controller.isNull());
            EXPECT_EQ(route.controller.find(di), nullptr);
        }
    }
    EXPECT_GE(withController, 11);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// The route test catches a screen left without its controller both ways.
TEST_F(AppPagesTest, AScreenWithoutItsControllerIsCaught)
{
    QList<kit::RouteDefinition> routes = AppPages::routes();
    kit::RouteDefinition *employee = nullptr;
    for (kit::RouteDefinition &route : routes)
        if (route.name == QLatin1String("/employee-login"))
            employee = &route;
    ASSERT_NE(employee, nullptr);

    // Bindings that register no controller: the route does not open.
    test::LogCapture log;
    const QList<kit::BindingFn> bindings = std::exchange(employee->bindings, {});
    router().setRoutes(routes);
    EXPECT_FALSE(router().toNamed(QStringLiteral("/employee-login")));
    EXPECT_TRUE(log.contains(QStringLiteral("Route /employee-login: its bindings registered no EmployeeLoginController")));
    EXPECT_EQ(router().currentRoute(), QStringLiteral("/splash"));

    // A row that names no controller for a screen that requires one: the screen warns, as
    // this test asks it to.
    employee->bindings = bindings;
    employee->controller = {};
    router().setRoutes(routes);
    test::ExpectedQmlProblems expected;
    ASSERT_TRUE(router().toNamed(QStringLiteral("/employee-login")));
    test::processEvents();
    EXPECT_TRUE(warnings.join(QLatin1Char('\n')).contains(QLatin1String("controller")))
        << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(expected.text().contains(QLatin1String("controller"))) << expected.text().toStdString();
}

// The desktop's back keys. Every screen opened over another leaves with Esc (a dialog open on
// it closes first); the first screen of the stack (the splash here, a home or a sign-in
// screen after a sign-in) stays.
TEST_F(AppPagesTest, EveryScreenOpenedOverAnotherLeavesWithEsc)
{
    ASSERT_EQ(router().currentRoute(), QStringLiteral("/splash"));
    for (const kit::RouteDefinition &route : router().routes()) {
        if (route.name == QLatin1String("/pos"))
            continue; // its own rule, below
        SCOPED_TRACE(route.name.toStdString());
        ASSERT_TRUE(router().toNamed(samplePath(route)));
        test::processEvents();
        // A dialog the screen opened by itself takes the first Esc.
        for (int press = 0; press < 3 && router().depth() > 1; ++press) {
            QTest::keyClick(app.window(), Qt::Key_Escape);
            test::processEvents();
        }
        EXPECT_EQ(router().depth(), 1);
        EXPECT_EQ(router().currentRoute(), QStringLiteral("/splash"));
        if (router().depth() > 1) {
            router().offAllNamed(QStringLiteral("/splash"));
            test::processEvents();
        }
    }
    // The first screen stays, whichever back key.
    QTest::keyClick(app.window(), Qt::Key_Escape);
    QTest::keyClick(app.window(), Qt::Key_Left, Qt::AltModifier);
    test::processEvents();
    EXPECT_EQ(router().depth(), 1);
    EXPECT_EQ(router().currentRoute(), QStringLiteral("/splash"));
}

TEST_F(AppPagesTest, AltLeftAndTheMouseBackButtonGoBackButNotFromAnOpenDialogOrAField)
{
    ASSERT_TRUE(router().toNamed(QStringLiteral("/settings")));
    ASSERT_TRUE(router().toNamed(QStringLiteral("/auto-calculator")));
    test::processEvents();

    // Alt+Left with the focus in a text field: the field keeps its keys, Alt+Left is back.
    auto *field = app.window()->findChild<QQuickItem *>(QStringLiteral("amountField"));
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QTest::keyClick(app.window(), Qt::Key_Backspace);
    QTest::keyClick(app.window(), Qt::Key_Left);
    test::processEvents();
    EXPECT_EQ(router().currentRoute(), QStringLiteral("/auto-calculator"));
    QTest::keyClick(app.window(), Qt::Key_Left, Qt::AltModifier);
    test::processEvents();
    EXPECT_EQ(router().currentRoute(), QStringLiteral("/settings"));

    // A drop-down list opened with a click: Esc closes the list and the screen stays.
    ASSERT_TRUE(router().toNamed(QStringLiteral("/auto-calculator")));
    test::processEvents();
    auto *countries = app.window()->findChild<QQuickItem *>(QStringLiteral("countryList"));
    ASSERT_NE(countries, nullptr);
    QObject *list = countries->property("popup").value<QObject *>();
    ASSERT_NE(list, nullptr);
    const QPointF centre = countries->mapToScene(QPointF(countries->width() / 2, countries->height() / 2));
    ASSERT_TRUE(QRectF(QPointF(), app.window()->size()).contains(centre));
    QTest::mouseClick(app.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    ASSERT_TRUE(test::waitUntil([&] { return list->property("opened").toBool(); }));
    QTest::keyClick(app.window(), Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !list->property("visible").toBool(); }));
    EXPECT_EQ(router().currentRoute(), QStringLiteral("/auto-calculator"));

    // The mouse's back button.
    QTest::mouseClick(app.window(), Qt::BackButton, Qt::NoModifier, QPoint(200, 300));
    test::processEvents();
    EXPECT_EQ(router().currentRoute(), QStringLiteral("/settings"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// The POS gate is never popped: staff who are not cashiers leave it for the staff home (the
// whole stack replaced, as by its back arrow), a cashier stays on it.
TEST_F(AppPagesTest, EscOnThePosGateTakesStaffHomeAndKeepsACashier)
{
    for (const bool cashier : {true, false}) {
        SCOPED_TRACE(cashier ? "cashier" : "staff");
        env.prefs().setBool(QStringLiteral("is_cashier"), cashier);
        ASSERT_TRUE(router().offAllNamed(QStringLiteral("/settings")));
        ASSERT_TRUE(router().toNamed(QStringLiteral("/pos")));
        test::processEvents();
        // A dialog the gate opened by itself (a failed register check) takes the first Esc.
        for (int press = 0; press < 3 && router().currentRoute() == QLatin1String("/pos"); ++press) {
            QTest::keyClick(app.window(), Qt::Key_Escape);
            test::processEvents();
        }
        EXPECT_EQ(router().currentRoute(), cashier ? QStringLiteral("/pos") : QStringLiteral("/home_view"));
        EXPECT_EQ(router().depth(), cashier ? 2 : 1);
    }
}

} // namespace
