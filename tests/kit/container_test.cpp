/*
 * Checks how the container owns objects by type and when it builds and destroys them. An object
 * enters ready-made, through a factory run on first use, or through an asynchronous factory, and
 * the container then hands out plain pointers to the one live instance. What is registered between
 * beginScope and endScope belongs to that scope and goes when the scope is released, unless it is
 * permanent or can be built again. Static counters in the helper types reveal each construction,
 * destruction and lifecycle call.
 */
#include "kit/container.h"

#include <gtest/gtest.h>

namespace {

struct Counter {
    static inline int built = 0;
    static inline int destroyed = 0;
    Counter() { ++built; }
    ~Counter() { ++destroyed; }
    int value = 0;
};

// The default of 7 differs from the 42 set by the factories, so a test can tell which way an
// instance was made.
struct Other {
    int value = 7;
};

// Counts the lifecycle calls the container makes, to prove that each hook runs once per instance.
class Observed : public QObject, public kit::Lifecycle
{
    Q_OBJECT
public:
    static inline int inits = 0;
    static inline int closes = 0;
    void onInit() override { ++inits; }
    void onClose() override { ++closes; }
};

class ContainerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counters are static and keep their values from one test to the next, while the
        // container is new for each test.
        Counter::built = Counter::destroyed = 0;
        Observed::inits = Observed::closes = 0;
    }
    kit::Container di;
};

TEST_F(ContainerTest, PutKeepsTheLiveInstanceAndDropsTheNewOne)
{
    auto *first = di.put(std::make_unique<Counter>());
    first->value = 1;
    // The caller gets the pointer to the older instance, since the object just passed in is
    // already destroyed.
    auto *second = di.put(std::make_unique<Counter>());
    EXPECT_EQ(second, first);
    EXPECT_EQ(di.find<Counter>()->value, 1);
    EXPECT_EQ(Counter::destroyed, 1); // the dropped one
}

TEST_F(ContainerTest, LazyRegistrationIsBuiltOnceAtFirstFindAndCountsAsRegistered)
{
    di.lazyPut<Counter>([] { return std::make_unique<Counter>(); });
    EXPECT_TRUE(di.isRegistered<Counter>());
    EXPECT_FALSE(di.isLive<Counter>());
    EXPECT_EQ(Counter::built, 0);
    Counter *a = di.find<Counter>();
    Counter *b = di.find<Counter>();
    EXPECT_EQ(a, b);
    EXPECT_EQ(Counter::built, 1);
}

TEST_F(ContainerTest, FindOrPutBuildsOnlyWhatIsNotRegistered)
{
    // Nothing registered: one is built and kept for the life of the process.
    Counter *made = di.findOrPut<Counter>(true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Counter::built, 1);
    di.beginScope(QStringLiteral("route#1:/a"));
    // Asking from inside a route does not tie a permanent instance to that route, so the release
    // below leaves it alone.
    EXPECT_EQ(di.findOrPut<Counter>(true), made);
    di.endScope();
    di.releaseScope(QStringLiteral("route#1:/a"));
    EXPECT_EQ(di.find<Counter>(), made);
    EXPECT_EQ(Counter::built, 1);

    // A lazy registration is built by its own factory, not replaced.
    di.lazyPut<Other>([] {
        auto other = std::make_unique<Other>();
        other->value = 42;
        return other;
    });
    EXPECT_EQ(di.findOrPut<Other>()->value, 42);

    // Asked for by a second route, a route's registration lives until both are gone.
    di.beginScope(QStringLiteral("route#2:/b"));
    Observed *scoped = di.findOrPut<Observed>();
    di.endScope();
    di.beginScope(QStringLiteral("route#3:/c"));
    // The second route gets the same instance and becomes another holder of it. Releasing route 2
    // therefore changes nothing, and releasing route 3 closes and removes it.
    EXPECT_EQ(di.findOrPut<Observed>(), scoped);
    di.endScope();
    di.releaseScope(QStringLiteral("route#2:/b"));
    EXPECT_TRUE(di.isLive<Observed>());
    di.releaseScope(QStringLiteral("route#3:/c"));
    EXPECT_FALSE(di.isRegistered<Observed>());
    EXPECT_EQ(Observed::inits, 1);
    EXPECT_EQ(Observed::closes, 1);
}

TEST_F(ContainerTest, LaterRegistrationAfterALazyOneIsDropped)
{
    // A lazy registration made by a route's bindings stands; a permanent put that follows
    // is dropped, and the instance in use lives and dies with the route.
    di.beginScope(QStringLiteral("route#1:/home_view"));
    di.lazyPut<Counter>([] { return std::make_unique<Counter>(); });
    // This object is built before the container sees it, then dropped: one built, one destroyed.
    // The find below runs the lazy factory for the second, which the release destroys, giving 2
    // and 2.
    di.put(std::make_unique<Counter>(), true);
    di.endScope();
    // The scope has already ended, yet the instance built now still belongs to the route that
    // registered it.
    Counter *inUse = di.find<Counter>();
    EXPECT_EQ(di.find<Counter>(), inUse);

    di.releaseScope(QStringLiteral("route#1:/home_view"));
    EXPECT_FALSE(di.isRegistered<Counter>());
    EXPECT_EQ(Counter::built, 2);
    EXPECT_EQ(Counter::destroyed, 2);
}

TEST_F(ContainerTest, ReleasingAScopeKeepsPermanentAndRecreatesFenix)
{
    di.put(std::make_unique<Other>(), true);
    di.beginScope(QStringLiteral("pos"));
    // With fenix set, releasing the scope destroys the instance but keeps the factory, so the type
    // stays registered and the next find builds afresh.
    di.lazyPut<Counter>([] { return std::make_unique<Counter>(); }, /*fenix*/ true);
    di.put(std::make_unique<Observed>());
    di.endScope();
    // Marks the first instance; reading 0 after the release proves that the later one is new.
    di.find<Counter>()->value = 5;
    EXPECT_EQ(Observed::inits, 1);

    di.releaseScope(QStringLiteral("pos"));
    EXPECT_TRUE(di.isRegistered<Other>());
    EXPECT_FALSE(di.isRegistered<Observed>());
    EXPECT_EQ(Observed::closes, 1);
    EXPECT_TRUE(di.isRegistered<Counter>());
    EXPECT_FALSE(di.isLive<Counter>());
    EXPECT_EQ(di.find<Counter>()->value, 0); // a new instance
    EXPECT_EQ(Counter::built, 2);
}

TEST_F(ContainerTest, RemoveForgetsEvenPermanentRegistrations)
{
    di.put(std::make_unique<Counter>(), true);
    EXPECT_TRUE(di.remove<Counter>());
    EXPECT_FALSE(di.isRegistered<Counter>());
    EXPECT_EQ(di.find<Counter>(), nullptr);
    // The result tells whether there was anything to remove, so a second call gives false.
    EXPECT_FALSE(di.remove<Counter>());
}

TEST_F(ContainerTest, PutAsyncRegistersWhatTheFactoryBuilds)
{
    // The lambda captures nothing, so its coroutine does not depend on the lambda object staying
    // alive.
    auto task = di.putAsync<Other>([]() -> QCoro::Task<std::unique_ptr<Other>> {
        auto o = std::make_unique<Other>();
        o->value = 42;
        co_return o;
    });
    // Runs an event loop until the task finishes, then returns the pointer that the container
    // registered.
    Other *other = QCoro::waitFor(std::move(task));
    EXPECT_EQ(other->value, 42);
    EXPECT_EQ(di.find<Other>(), other);
}

} // namespace

#include "container_test.moc"
