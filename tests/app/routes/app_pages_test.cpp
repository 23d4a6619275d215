#include "app/core/bindings/initial_binding.h"
#include "app/modules/home/controllers/custom_drawer_controller.h"
#include "app/modules/home/bindings/home_page_bindings.h"
#include "app/modules/pos/bindings/pos_binding.h"
#include "app/modules/pos/bindings/pos_printer_settings_binding.h"
#include "app/my_app.h"
#include "app/routes/app_pages.h"
#include "kit/container.h"
#include "kit/router.h"
#include "support/test_env.h"

#include <QJSValue>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

using Binding = void (*)();

QList<Binding> bindingsOf(const kit::RouteDefinition &route)
{
    QList<Binding> out;
    for (const kit::BindingFn &fn : route.bindings) {
        const Binding *target = fn.target<Binding>();
        out << (target ? *target : nullptr);
    }
    return out;
}

const kit::RouteDefinition &definition(const QList<kit::RouteDefinition> &routes, const QString &name)
{
    for (const kit::RouteDefinition &route : routes)
        if (route.name == name)
            return route;
    ADD_FAILURE() << "no route " << name.toStdString();
    static const kit::RouteDefinition none;
    return none;
}

QVariantMap toMap(const QVariant &value)
{
    if (value.canConvert<QJSValue>())
        return value.value<QJSValue>().toVariant().toMap();
    return value.toMap();
}

TEST(AppPagesTable, AllRoutesInOrderWithTheirBindings)
{
    const char *const names[] = {
        "/splash", "/login_view", "/signup_view", "/reset_password_view", "/verification_code_view",
        "/verification_code_signup_view", "/new_password_view", "/webview", "/employee-login", "/customer-login",
        "/customer-verify-otp", "/home_view", "/profile_view", "/app_layout_view", "/settings", "/reports",
        "/show_transactions_view", "/add_transaction_view", "/AddInvoiceView", "/client-account", "/clients-list",
        "/personal-ledger", "/add-personal-transaction", "/personal-contact-details", "/debt-comparison",
        "/age-time-calc", "/activity-log", "/customer-home", "/currency-converter", "/chart-of-accounts",
        "/account-form", "/budget", "/chatbot", "/journal-entries", "/journal-entry-form", "/journal-entry-details",
        "/transfers", "/transfer-form", "/pos", "/pos/cashier", "/pos-settings", "/pos/sales", "/pos/sales/:id",
        "/pos/sales/:id/receipt-html", "/pos/receipt-templates", "/pos/sales/:id/receipt", "/pos/reports",
        "/pos/products/:id", "/pos/customers", "/pos/return", "/pos/direct-return", "/pos/printers",
        "/pos/returns-list", "/pos/returns/:id", "/pos/shift-details", "/auto-calculator", "/reminder-list",
        "/diagnostic", "/attachments", "/user-attachments", "/financial-goals", "/pos/discounts",
        "/pos/discounts/form", "/pos/expenses", "/pos/expenses/:id", "/pos-product-form", "/settings/print-test",
        "/biometric_auth_view", // the unlock screen the splash opens
    };
    const QList<kit::RouteDefinition> routes = AppPages::routes();
    ASSERT_EQ(routes.size(), 68);
    for (int i = 0; i < 68; ++i)
        EXPECT_EQ(routes[i].name.toStdString(), names[i]) << "route #" << i + 1;

    // Every POS route but the two HTML-receipt routes and the product form carries PosBinding;
    // the printer screen runs the printer-settings binding after it.
    const QList<Binding> pos{&PosBinding::dependencies};
    const QStringList withoutPosBinding{QStringLiteral("/pos/sales/:id/receipt-html"),
                                        QStringLiteral("/pos/receipt-templates"), QStringLiteral("/pos-product-form")};
    for (const kit::RouteDefinition &route : routes) {
        if (route.name == QLatin1String("/pos/printers"))
            continue;
        const bool posRoute = route.name.startsWith(QLatin1String("/pos")) && !withoutPosBinding.contains(route.name);
        if (posRoute) {
            EXPECT_EQ(bindingsOf(route), pos) << route.name.toStdString();
        } else {
            EXPECT_FALSE(bindingsOf(route).contains(&PosBinding::dependencies)) << route.name.toStdString();
        }
    }
    EXPECT_EQ(bindingsOf(definition(routes, QStringLiteral("/pos/printers"))),
              (QList<Binding>{&PosBinding::dependencies, &PosPrinterSettingsBinding::dependencies}));
    EXPECT_EQ(bindingsOf(definition(routes, QStringLiteral("/home_view"))),
              (QList<Binding>{&HomePageBindings::dependencies, &DrawerBinding::dependencies}));

    // The customer home is the personal ledger under another name.
    const kit::RouteDefinition &ledger = definition(routes, QStringLiteral("/personal-ledger"));
    const kit::RouteDefinition &customerHome = definition(routes, QStringLiteral("/customer-home"));
    EXPECT_EQ(customerHome.page, ledger.page);
    EXPECT_EQ(bindingsOf(customerHome), bindingsOf(ledger));
}

// A running root window on fresh stores, with the QML warnings of its engine collected.
class AppPagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.build());
        QObject::connect(&app.engine(), &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
            for (const QQmlError &error : list)
                warnings << error.toString();
        });
        stack = app.window()->findChild<QQuickItem *>(QStringLiteral("routeStack"));
        ASSERT_NE(stack, nullptr);
    }

    QQuickItem *screen() const { return stack->property("currentItem").value<QQuickItem *>(); }
    kit::Router &router() { return app.router(); }

    test::AppEnvironment env;
    test::VirtualTime time; // keeps the screens' own timers still
    MyApp app;
    QQuickItem *stack = nullptr;
    QStringList warnings;
};

TEST_F(AppPagesTest, EveryRouteOpensItsScreenWithoutWarnings)
{
    const QUrl placeholder = AppPages::placeholderPage();
    for (const kit::RouteDefinition &route : router().routes()) {
        SCOPED_TRACE(route.name.toStdString());
        QString path = route.name;
        path.replace(QLatin1String(":id"), QLatin1String("7"));
        ASSERT_TRUE(router().toNamed(path));
        QQuickItem *item = screen();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(router().currentRoute(), route.name);
        if (route.page == placeholder) {
            EXPECT_EQ(item->objectName(), QStringLiteral("PlaceholderView"));
            EXPECT_EQ(item->property("routeName").toString(), route.name);
        } else {
            EXPECT_NE(item->objectName(), QStringLiteral("PlaceholderView"));
        }
        router().back();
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
        {"/pos/sales/42/receipt", "/pos/sales/:id/receipt", {{QStringLiteral("id"), QStringLiteral("42")}}},
        {"/pos/sales/42/receipt-html", "/pos/sales/:id/receipt-html", {{QStringLiteral("id"), QStringLiteral("42")}}},
        {"/pos/returns/9?from=list", "/pos/returns/:id",
         {{QStringLiteral("id"), QStringLiteral("9")}, {QStringLiteral("from"), QStringLiteral("list")}}},
        {"/pos/products/a%20b", "/pos/products/:id", {{QStringLiteral("id"), QStringLiteral("a b")}}},
        {"/pos/sales", "/pos/sales", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(router().toNamed(QString::fromUtf8(c.path)));
        EXPECT_EQ(screen()->property("routeName").toString(), QString::fromUtf8(c.route));
        EXPECT_EQ(toMap(screen()->property("routeParameters")), c.parameters);
    }

    // A screen keeps what it was opened with when another route goes on top of it.
    QQuickItem *details = nullptr;
    ASSERT_TRUE(router().toNamed(QStringLiteral("/webview"), QVariantMap{{QStringLiteral("title"), QStringLiteral("T")}}));
    details = screen();
    EXPECT_EQ(toMap(details->property("routeArguments")).value(QStringLiteral("title")), QStringLiteral("T"));
    ASSERT_TRUE(router().toNamed(QStringLiteral("/pos/expenses/3")));
    EXPECT_EQ(details->property("routeName").toString(), QStringLiteral("/webview"));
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

} // namespace
