#include "kit/container.h"
#include "kit/router.h"
#include "support/test_env.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>

namespace {

struct Recorder : kit::NavigationObserver {
    QStringList events;
    static QString n(const kit::RouteEntry *r) { return r ? r->name : QStringLiteral("null"); }
    void didPush(const kit::RouteEntry *r, const kit::RouteEntry *p) override { events << "push " + n(r) + " " + n(p); }
    void didPop(const kit::RouteEntry *r, const kit::RouteEntry *p) override { events << "pop " + n(r) + " " + n(p); }
    void didReplace(const kit::RouteEntry *r, const kit::RouteEntry *o) override { events << "replace " + n(r) + " " + n(o); }
    void didRemove(const kit::RouteEntry *r, const kit::RouteEntry *p) override { events << "remove " + n(r) + " " + n(p); }
};

struct ScreenController {
    static inline int alive = 0;
    ScreenController() { ++alive; }
    ~ScreenController() { --alive; }
};

struct AppWide {};

class RouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScreenController::alive = 0;
        router.setRoutes({
            {"/splash", QUrl("qrc:/splash.qml"), {}, {}},
            {"/home", QUrl("qrc:/home.qml"),
             {[this] {
                 bindingsRanBeforeScreen = pushedPages.isEmpty() || pushedPages.last() != QUrl("qrc:/home.qml");
                 di.lazyPut<ScreenController>([] { return std::make_unique<ScreenController>(); });
                 di.put(std::make_unique<AppWide>(), true);
             }},
             {}},
            {"/pos/sales/:id/receipt", QUrl("qrc:/receipt.qml"), {}, {}},
            {"/pos/sales/history", QUrl("qrc:/history.qml"), {}, {}},
        });
        router.addObserver(&recorder);
        QObject::connect(&router, &kit::Router::pushRequested, [this](const QUrl &page) { pushedPages << page; });
    }

    kit::Container di;
    kit::Router router{di};
    Recorder recorder;
    QList<QUrl> pushedPages;
    bool bindingsRanBeforeScreen = false;
};

TEST_F(RouterTest, BindingsRunBeforeTheScreenAndTheirRegistrationsLeaveWithTheRoute)
{
    router.toNamed("/splash");
    router.toNamed("/home");
    EXPECT_TRUE(bindingsRanBeforeScreen);
    ASSERT_NE(di.find<ScreenController>(), nullptr);
    EXPECT_EQ(ScreenController::alive, 1);

    router.back();
    EXPECT_FALSE(di.isRegistered<ScreenController>());
    EXPECT_TRUE(di.isRegistered<AppWide>()); // kept for the life of the process
    EXPECT_EQ(router.currentRoute(), "/splash");
}

TEST_F(RouterTest, ObserversHearEveryKindOfChangeWithNullForAMissingNeighbour)
{
    router.toNamed("/splash");
    router.toNamed("/home");
    router.offNamed("/pos/sales/history");
    router.back();
    router.toNamed("/home");
    router.offAllNamed("/splash");
    EXPECT_EQ(recorder.events, QStringList({
                                   "push /splash null",
                                   "push /home /splash",
                                   "replace /pos/sales/history /home",
                                   "pop /pos/sales/history /splash",
                                   "push /home /splash",
                                   "push /splash /home",
                                   "remove /home /splash",
                                   "remove /splash null",
                               }));
    EXPECT_EQ(router.depth(), 1);
}

TEST_F(RouterTest, BackToARouteClosesEveryScreenAboveItsTopmostEntryAndKeepsItsRegistrations)
{
    router.toNamed("/home");
    ScreenController *kept = di.find<ScreenController>();
    router.toNamed("/pos/sales/history");
    router.toNamed("/pos/sales/7/receipt");
    router.toNamed("/pos/sales/history");
    recorder.events.clear();

    EXPECT_FALSE(router.backTo("/splash")) << "not on the stack";
    EXPECT_EQ(router.depth(), 4);
    EXPECT_TRUE(router.backTo("/pos/sales/history")) << "already on top";
    EXPECT_EQ(router.depth(), 4);

    ASSERT_TRUE(router.backTo("/home"));
    EXPECT_EQ(recorder.events, QStringList({"pop /pos/sales/history /pos/sales/:id/receipt", "pop /pos/sales/:id/receipt /pos/sales/history",
                                            "pop /pos/sales/history /home"}));
    EXPECT_EQ(router.currentRoute(), "/home");
    EXPECT_EQ(di.find<ScreenController>(), kept);
    EXPECT_EQ(ScreenController::alive, 1);
}

// Work that began on a screen leaves that screen only: not one that came on top meanwhile, nor
// the one below it once the user has gone back there, nor the first screen.
TEST_F(RouterTest, BackFromLeavesOnlyTheScreenItNames)
{
    QList<std::pair<int, QVariant>> closed;
    QObject::connect(&router, &kit::Router::entryClosed, [&](int id, const QVariant &result) { closed.append({id, result}); });
    router.toNamed("/splash");
    const int splash = router.current()->id;
    router.toNamed("/home");
    router.toNamed("/pos/sales/history");
    const int history = router.current()->id;

    EXPECT_TRUE(router.backFrom(history, QStringLiteral("done")));
    EXPECT_EQ(router.currentRoute(), "/home");
    EXPECT_EQ(closed, (QList<std::pair<int, QVariant>>{{history, QStringLiteral("done")}}));
    EXPECT_FALSE(router.backFrom(history)) << "already gone";
    EXPECT_EQ(router.currentRoute(), "/home");

    router.toNamed("/pos/sales/history");
    EXPECT_FALSE(router.backFrom(splash)) << "nothing below";
    EXPECT_FALSE(router.backFrom(0));
    EXPECT_EQ(router.depth(), 3);
    router.offAllNamed("/splash");
    EXPECT_FALSE(router.backFrom(router.current()->id)) << "nothing below";
    EXPECT_EQ(router.depth(), 1);
}

// A screen whose work ends while others cover it is not shown again: it goes back as they close,
// in the same step, handing its opener its result then; its registrations go with it. Until then
// nothing moves, whatever replaces the screens above it.
TEST_F(RouterTest, ACoveredScreenThatLeavesGoesAsItIsUncovered)
{
    QList<std::pair<int, QVariant>> closed;
    QObject::connect(&router, &kit::Router::entryClosed, [&](int id, const QVariant &result) { closed.append({id, result}); });
    int pops = 0;
    QObject::connect(&router, &kit::Router::popRequested, [&] { ++pops; });
    router.toNamed("/splash");
    router.toNamed("/home");
    const int home = router.current()->id;
    ASSERT_NE(di.find<ScreenController>(), nullptr);
    router.toNamed("/pos/sales/history");
    router.toNamed("/pos/sales/7/receipt");
    recorder.events.clear();

    EXPECT_TRUE(router.backFrom(home, QStringLiteral("saved")));
    EXPECT_EQ(router.depth(), 4);
    EXPECT_EQ(pops, 0);
    EXPECT_TRUE(closed.isEmpty());
    router.offNamed("/pos/sales/history");
    router.back();
    EXPECT_EQ(router.currentRoute(), "/pos/sales/history") << "still covered";
    EXPECT_EQ(ScreenController::alive, 1);

    const int history = router.current()->id;
    closed.clear();
    recorder.events.clear();
    pops = 0;
    router.back(QStringLiteral("looked"));
    EXPECT_EQ(router.currentRoute(), "/splash");
    EXPECT_EQ(pops, 2);
    EXPECT_EQ(recorder.events, QStringList({"pop /pos/sales/history /home", "pop /home /splash"}));
    EXPECT_EQ(closed, (QList<std::pair<int, QVariant>>{{history, QStringLiteral("looked")}, {home, QStringLiteral("saved")}}));
    EXPECT_FALSE(di.isRegistered<ScreenController>());
    EXPECT_EQ(ScreenController::alive, 0);
}

// Going back to a screen that left while covered goes past it; a screen closed another way before
// it was uncovered takes its leaving with it.
TEST_F(RouterTest, ACoveredScreenThatLeavesIsNeverGoneBackTo)
{
    router.toNamed("/splash");
    router.toNamed("/home");
    const int home = router.current()->id;
    router.toNamed("/pos/sales/history");
    router.toNamed("/pos/sales/7/receipt");
    ASSERT_TRUE(router.backFrom(home));
    router.backTo("/home");
    EXPECT_EQ(router.currentRoute(), "/splash");

    router.toNamed("/home");
    const int again = router.current()->id;
    router.toNamed("/pos/sales/history");
    ASSERT_TRUE(router.backFrom(again));
    router.offAllNamed("/home");
    router.toNamed("/pos/sales/history");
    router.back();
    EXPECT_EQ(router.currentRoute(), "/home") << "a fresh screen of the same route stays";
    EXPECT_EQ(router.depth(), 1);
}

TEST_F(RouterTest, PathParametersAndQueryReachTheScreen)
{
    router.toNamed("/pos/sales/A%2FB/receipt?copy=2", QVariantMap{{"reprint", true}});
    EXPECT_EQ(router.currentRoute(), "/pos/sales/:id/receipt");
    EXPECT_EQ(router.currentParameters().value("id").toString(), "A/B");
    EXPECT_EQ(router.currentParameters().value("copy").toString(), "2");
    EXPECT_TRUE(router.currentArguments().toMap().value("reprint").toBool());

    // A fixed name beats a pattern of the same shape.
    router.toNamed("/pos/sales/history");
    EXPECT_EQ(router.currentRoute(), "/pos/sales/history");
}

TEST_F(RouterTest, UnknownRouteIsLoggedAndLeavesTheStackAlone)
{
    test::LogCapture log;
    router.toNamed("/splash");
    EXPECT_FALSE(router.toNamed("/whatsapp_verification_view"));
    EXPECT_FALSE(router.offAllNamed("/add-client-transaction"));
    EXPECT_EQ(router.depth(), 1);
    EXPECT_EQ(router.currentRoute(), "/splash");
    EXPECT_TRUE(log.contains("/whatsapp_verification_view"));
}

TEST_F(RouterTest, AwaitedResultComesBackWhenTheScreenGoesBack)
{
    router.toNamed("/splash");
    auto task = router.toNamedForResult("/home");
    EXPECT_EQ(router.currentRoute(), "/home");
    router.back(QVariant(42));
    EXPECT_EQ(test::run(std::move(task)).toInt(), 42);
}

TEST_F(RouterTest, RemovedRouteCompletesItsAwaiterWithNoResult)
{
    router.toNamed("/splash");
    auto task = router.toNamedForResult("/home");
    router.offAllNamed("/splash");
    EXPECT_FALSE(test::run(std::move(task)).isValid());
}

struct BuiltScreen {};

// The screen-building hook of a route runs after its bindings, inside the route's scope,
// every time the route opens.
TEST(RouterBuildHook, RunsAfterTheBindingsInsideTheRouteScope)
{
    kit::Container di;
    kit::Router router(di);
    QStringList events;
    router.setRoutes({
        {"/home", QUrl(), {}, {}},
        {"/pos", QUrl(), {[&] { events << "binding"; }}, {},
         [&] {
             events << "build";
             di.put(std::make_unique<BuiltScreen>());
         }},
    });
    QObject::connect(&router, &kit::Router::pushRequested, [&] { events << "push"; });

    ASSERT_TRUE(router.toNamed("/home"));
    ASSERT_TRUE(router.toNamed("/pos"));
    EXPECT_TRUE(di.isRegistered<BuiltScreen>());
    router.back();
    EXPECT_FALSE(di.isRegistered<BuiltScreen>()); // released with the route
    ASSERT_TRUE(router.toNamed("/pos"));

    EXPECT_EQ(events, QStringList({"push", "binding", "build", "push", "binding", "build", "push"}));
}

} // namespace

namespace {

TEST_F(RouterTest, ReopeningTheRouteOnTopKeepsWhatItsBindingsRegistered)
{
    router.toNamed("/home");
    router.offAllNamed("/home");
    EXPECT_TRUE(di.isRegistered<ScreenController>());
    ASSERT_NE(di.find<ScreenController>(), nullptr);
    router.offNamed("/home");
    EXPECT_NE(di.find<ScreenController>(), nullptr);
    router.offAllNamed("/splash");
    EXPECT_FALSE(di.isRegistered<ScreenController>());
}

TEST_F(RouterTest, ARouteAboveThatAsksForTheSameTypeDoesNotTakeItAwayWhenItGoes)
{
    router.toNamed("/home");
    ScreenController *shared = di.find<ScreenController>();
    router.toNamed("/home");
    router.back();
    EXPECT_EQ(di.find<ScreenController>(), shared);
    router.offAllNamed("/splash");
    EXPECT_FALSE(di.isRegistered<ScreenController>());
}

// A screen's controller, as a binding registers it.
class FormController : public QObject
{
    Q_OBJECT
public:
    explicit FormController(QVariant opening) : opening(std::move(opening)) {}
    QVariant opening; // the arguments current while it was built
};

TEST(RouterControllerTest, TheRouteHandsItsScreenTheControllerItsBindingsRegistered)
{
    kit::Container di;
    kit::Router router{di};
    QVariant argumentsInBinding;
    router.setRoutes({
        {"/start", QUrl("qrc:/start.qml")},
        {"/form", QUrl("qrc:/form.qml"),
         {[&] {
             argumentsInBinding = router.currentArguments();
             di.lazyPut<FormController>([&] { return std::make_unique<FormController>(router.currentArguments()); });
         }},
         {}, {}, kit::controller<FormController>()},
        {"/broken", QUrl("qrc:/form.qml"), {[&] { di.put(std::make_unique<AppWide>()); }}, {}, {},
         kit::controller<FormController>()},
    });
    QList<QVariantMap> screenProperties;
    QObject::connect(&router, &kit::Router::pushRequested,
                     [&](const QUrl &, const QVariantMap &properties) { screenProperties << properties; });

    ASSERT_TRUE(router.toNamed("/start"));
    ASSERT_TRUE(router.toNamed("/form", QStringLiteral("A")));
    // Built after the bindings, with the arguments of the route being opened.
    QPointer<FormController> controller = di.find<FormController>();
    ASSERT_FALSE(controller.isNull());
    EXPECT_EQ(argumentsInBinding, QVariant(QStringLiteral("A")));
    EXPECT_EQ(controller->opening, QVariant(QStringLiteral("A")));
    EXPECT_EQ(router.current()->controller, controller.data());
    ASSERT_EQ(screenProperties.size(), 2);
    EXPECT_TRUE(screenProperties[0].isEmpty()); // a screen without a controller gets none
    EXPECT_EQ(screenProperties[1].value("controller").value<QObject *>(), controller.data());
    EXPECT_EQ(kit::controller<FormController>(), kit::controller<FormController>());
    EXPECT_STREQ(kit::controller<FormController>().typeName, "FormController");

    // It leaves with the route.
    router.back();
    test::processEvents();
    EXPECT_TRUE(controller.isNull());
    EXPECT_FALSE(di.isRegistered<FormController>());

    // Bindings that register no controller: the route does not open, and what they did
    // register is released.
    test::LogCapture log;
    EXPECT_FALSE(router.toNamed("/broken"));
    EXPECT_EQ(router.currentRoute(), "/start");
    EXPECT_EQ(router.depth(), 1);
    EXPECT_FALSE(di.isRegistered<AppWide>());
    EXPECT_TRUE(log.contains("Route /broken: its bindings registered no FormController"));
}

} // namespace

#include "router_test.moc"

namespace {

TEST_F(RouterTest, AnUnnamedScreenSitsAboveItsRouteAndKeepsTheRouteRegistrations)
{
    router.toNamed("/home");
    QObject owner;
    QVariantMap properties;
    QObject::connect(&router, &kit::Router::pushRequested, [&](const QUrl &, const QVariantMap &p) { properties = p; });
    router.push(QUrl("qrc:/report.qml"), &owner);
    EXPECT_EQ(pushedPages.last(), QUrl("qrc:/report.qml"));
    EXPECT_EQ(properties.value("controller").value<QObject *>(), &owner);
    EXPECT_EQ(router.depth(), 2);
    EXPECT_EQ(router.currentRoute(), QString());
    EXPECT_EQ(recorder.events.last(), QStringLiteral("push  /home"));
    router.back();
    EXPECT_EQ(router.currentRoute(), "/home");
    EXPECT_NE(di.find<ScreenController>(), nullptr); // the route below keeps its controller
}

} // namespace

namespace {

// An unnamed page awaited for its result: its arguments reach it, and only its own going back
// completes the awaiter (a page pushed above it and closed first does not).
TEST_F(RouterTest, AnAwaitedUnnamedPageGivesBackItsOwnResult)
{
    router.toNamed("/home");
    auto task = router.pushForResult(QUrl("qrc:/form.qml"), nullptr, QVariantMap{{"mode", "picker"}});
    EXPECT_EQ(router.currentArguments().toMap().value("mode"), "picker");
    router.push(QUrl("qrc:/crop.qml"));
    router.back(QVariant("crop result"));
    router.back(QVariant("form result"));
    EXPECT_EQ(test::run(std::move(task)).toString(), "form result");
    EXPECT_EQ(router.currentRoute(), "/home");

    auto removed = router.pushForResult(QUrl("qrc:/form.qml"));
    router.offAllNamed("/home");
    EXPECT_FALSE(test::run(std::move(removed)).isValid());
}

// Notes the result once the awaiting coroutine has it.
QCoro::Task<void> noteResult(QCoro::Task<QVariant> waiting, std::shared_ptr<std::optional<QVariant>> came)
{
    const QVariant result = co_await std::move(waiting);
    *came = result;
}

// A screen goes back from its own handler (a button's onClicked): the coroutine awaiting its
// result goes on once back() has returned, never inside it, since what it does next may
// destroy that very screen or open a nested event loop under its handler.
TEST_F(RouterTest, AnAwaitedResultArrivesOnlyAfterBackHasReturned)
{
    router.toNamed("/splash");
    const std::function<QCoro::Task<QVariant>()> opens[] = {
        [this] { return router.toNamedForResult(QStringLiteral("/home")); },
        [this] { return router.pushForResult(QUrl(QStringLiteral("qrc:/form.qml"))); },
    };
    for (const auto &open : opens) {
        auto came = std::make_shared<std::optional<QVariant>>();
        QCoro::Task<void> noted = noteResult(open(), came);
        router.back(QVariant("chosen"));
        EXPECT_FALSE(came->has_value()) << "the awaiting coroutine went on inside back()";
        ASSERT_TRUE(test::waitUntil([&] { return came->has_value(); }));
        EXPECT_EQ(came->value().toString(), "chosen");
        EXPECT_EQ(router.currentRoute(), "/splash");
    }
}

// A screen that goes back while it is being pushed (from its own start-up) still hands its
// result to whoever awaits it, named route or unnamed page.
TEST_F(RouterTest, AScreenThatLeavesWhileBeingPushedStillGivesItsResult)
{
    router.toNamed("/splash");
    QVariant answer;
    QObject::connect(&router, &kit::Router::pushRequested, &router, [&](const QUrl &, const QVariantMap &) {
        if (answer.isValid())
            router.back(std::exchange(answer, QVariant()));
    });
    answer = QStringLiteral("from the route");
    EXPECT_EQ(test::run(router.toNamedForResult("/home")).toString(), "from the route");
    answer = QStringLiteral("from the page");
    EXPECT_EQ(test::run(router.pushForResult(QUrl("qrc:/form.qml"))).toString(), "from the page");
    EXPECT_EQ(router.currentRoute(), "/splash");
    EXPECT_EQ(router.depth(), 1);
}

// A controller made for one screen goes when the screen closes and only after the screen
// itself, which the window deletes later: its bindings never read a controller that is gone.
// A screen removed another way takes its controller with it too.
TEST_F(RouterTest, AScreensOwnControllerGoesAfterTheScreen)
{
    router.toNamed("/splash");
    QPointer<QObject> page; // the window's item for the screen on top
    std::optional<bool> controllerOutlivedPage;
    QObject::connect(&router, &kit::Router::pushRequested, &router, [&](const QUrl &, const QVariantMap &properties) {
        page = new QObject;
        const QPointer<QObject> controller = properties.value(QStringLiteral("controller")).value<QObject *>();
        QObject::connect(page, &QObject::destroyed, [&controllerOutlivedPage, controller] { controllerOutlivedPage = !controller.isNull(); });
    });
    QObject::connect(&router, &kit::Router::popRequested, &router, [&] { page->deleteLater(); });

    auto form = std::make_unique<QObject>();
    const QPointer<QObject> controller(form.get());
    auto came = std::make_shared<std::optional<QVariant>>();
    QCoro::Task<void> noted = noteResult(router.pushOwnedForResult(QUrl("qrc:/form.qml"), std::move(form)), came);
    EXPECT_EQ(router.current()->controller, controller);
    QMetaObject::invokeMethod(&router, [this] { router.back(QVariant("saved")); }, Qt::QueuedConnection); // a click
    ASSERT_TRUE(test::waitUntil([&] { return came->has_value() && controller.isNull() && page.isNull(); }));
    EXPECT_EQ(came->value().toString(), "saved");
    EXPECT_EQ(controllerOutlivedPage, std::optional(true));

    auto other = std::make_unique<QObject>();
    const QPointer<QObject> otherController(other.get());
    came = std::make_shared<std::optional<QVariant>>();
    QCoro::Task<void> removed = noteResult(router.pushOwnedForResult(QUrl("qrc:/form.qml"), std::move(other)), came);
    QMetaObject::invokeMethod(&router, [this] { router.offAllNamed("/splash"); }, Qt::QueuedConnection);
    ASSERT_TRUE(test::waitUntil([&] { return came->has_value() && otherController.isNull(); }));
    EXPECT_FALSE(came->value().isValid());
}

// A page made for one screen (a goal's form) that leaves while another covers it: its opener
// hears nothing and its controller stays until the user comes back; then the page goes with the
// screen above it, its opener gets its result, and its controller goes.
TEST_F(RouterTest, ACoveredPageThatLeavesAnswersItsOpenerAsItIsUncovered)
{
    router.toNamed("/splash");
    auto form = std::make_unique<QObject>();
    const QPointer<QObject> controller(form.get());
    auto came = std::make_shared<std::optional<QVariant>>();
    QCoro::Task<void> noted = noteResult(router.pushOwnedForResult(QUrl("qrc:/form.qml"), std::move(form)), came);
    const int page = router.current()->id;
    router.toNamed("/pos/sales/history");

    ASSERT_TRUE(router.backFrom(page, true));
    test::processEvents(50);
    EXPECT_FALSE(came->has_value());
    EXPECT_FALSE(controller.isNull());
    QMetaObject::invokeMethod(&router, [this] { router.back(); }, Qt::QueuedConnection); // a click
    ASSERT_TRUE(test::waitUntil([&] { return came->has_value() && controller.isNull(); }));
    EXPECT_EQ(came->value(), QVariant(true));
    EXPECT_EQ(router.currentRoute(), "/splash");
}

// The desktop's back action: one step back from a screen above another, nothing on the first
// screen, and a route's own action in place of the step where the route has one.
TEST_F(RouterTest, SystemBackStepsBackOrRunsTheRoutesOwnAction)
{
    int gateBacks = 0;
    QList<kit::RouteDefinition> routes = router.routes();
    kit::RouteDefinition gate{"/gate", QUrl("qrc:/gate.qml")};
    gate.onSystemBack = [&gateBacks] { ++gateBacks; };
    routes << gate;
    router.setRoutes(routes);

    router.toNamed("/splash");
    EXPECT_FALSE(router.systemBack());
    EXPECT_EQ(router.depth(), 1);

    router.toNamed("/pos/sales/history");
    EXPECT_TRUE(router.systemBack());
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/splash"));

    // The route's action decides, above another screen and as the first screen alike.
    router.toNamed("/gate");
    EXPECT_TRUE(router.systemBack());
    EXPECT_EQ(gateBacks, 1);
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/gate"));
    router.offAllNamed("/gate");
    EXPECT_TRUE(router.systemBack());
    EXPECT_EQ(gateBacks, 2);
    EXPECT_EQ(router.depth(), 1);

    // An unnamed page above the gate steps back to it.
    router.push(QUrl("qrc:/page.qml"));
    EXPECT_TRUE(router.systemBack());
    EXPECT_EQ(gateBacks, 2);
    EXPECT_EQ(router.currentRoute(), QStringLiteral("/gate"));
}

} // namespace
