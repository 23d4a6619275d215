// A screen that replaces another (a gate that forwards) keeps what it took over: the
// registrations its bindings only ask about, and what its controller looks up while it is
// built, stay alive under it once the screen before it is released.
#include "kit/container.h"
#include "kit/router.h"
#include "support/test_env.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Loaded by the gate, shown by the till's embedded grid.
class Catalogue : public QObject
{
    Q_OBJECT
};

// The till's controller: the views it embeds take their controllers from its properties.
class Till : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Catalogue *catalogue READ catalogue CONSTANT)
public:
    explicit Till(kit::Container &di) : m_catalogue(di.find<Catalogue>()) {}
    Catalogue *catalogue() const { return m_catalogue; }

private:
    QPointer<Catalogue> m_catalogue;
};

class RouteSharingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both routes' shared bindings register the catalogue only when it is missing, to be
        // rebuilt empty after a release; the till's bindings add its controller.
        const kit::BindingFn shared = [this] {
            if (!di.isRegistered<Catalogue>())
                di.lazyPut<Catalogue>([] { return std::make_unique<Catalogue>(); }, /*fenix*/ true);
        };
        router.setRoutes({
            {"/gate", QUrl("qrc:/gate.qml"), {shared}},
            {"/till", QUrl("qrc:/till.qml"),
             {shared, [this] { di.lazyPut<Till>([this] { return std::make_unique<Till>(di); }); }},
             {}, {}, kit::controller<Till>()},
            {"/other", QUrl("qrc:/other.qml")},
        });
    }

    kit::Container di;
    kit::Router router{di};
};

TEST_F(RouteSharingTest, AForwardingGateLeavesTheNextScreenWhatItTookOver)
{
    test::LogCapture log;
    ASSERT_TRUE(router.toNamed("/gate"));
    QPointer<Catalogue> loaded = di.find<Catalogue>();
    ASSERT_TRUE(router.offAllNamed("/till"));
    test::processEvents();

    Till *till = di.find<Till>();
    ASSERT_NE(till, nullptr);
    EXPECT_FALSE(loaded.isNull()) << "the gate's catalogue went with the gate";
    EXPECT_EQ(till->catalogue(), loaded.data());
    EXPECT_EQ(di.find<Catalogue>(), loaded.data());
    EXPECT_FALSE(log.contains("has no controller"));

    // Leaving the till for good releases it.
    router.offAllNamed("/other");
    test::processEvents();
    EXPECT_TRUE(loaded.isNull());
}

TEST_F(RouteSharingTest, AnEmbeddedControllerLostUnderItsScreenIsLoggedOnceWithTheRoute)
{
    test::LogCapture log;
    ASSERT_TRUE(router.toNamed("/till"));
    di.remove<Catalogue>();
    test::processEvents();
    router.toNamed("/other");
    router.back();
    router.toNamed("/other");
    router.back();
    EXPECT_EQ(log.count("Route /till: Till.catalogue has no controller"), 1) << log.text().toStdString();
}

} // namespace

#include "route_sharing_test.moc"
