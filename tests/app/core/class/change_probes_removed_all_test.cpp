// Many records removed at once (the ids given, or those of a print the list held before sending):
// told by what is still listed, the same in this process and by the look kept as data, which is
// what a look reads and judges after a restart.
#include "app/core/class/change_probes.h"

#include <gtest/gtest.h>

namespace {

const QString kReader = QStringLiteral("test.removals");

// What the reader of kReader lists (the server's list in these tests); none: it cannot be read.
std::optional<ListedRecords> &served()
{
    static std::optional<ListedRecords> records;
    return records;
}

QCoro::Task<std::optional<ListedRecords>> readServed() { co_return served(); }

TEST(ChangeProbesRemovedAll, ToldByWhatIsStillListedHereAndAfterARestart)
{
    listed_readers::add(kReader, [](const kit::Json &) -> ListedRecordsRead { return [] { return readServed(); }; });
    const ListedRecords held{{1, "settled"}, {2, "owing"}, {3, "settled"}};
    struct Case {
        const char *name;
        std::optional<QList<qint64>> ids; // none: the records of "settled" held before sending
        std::optional<ListedRecords> before;
        ListedRecords now;
        Appeared expected;
    };
    const Case cases[] = {
        {"every record of the print gone", std::nullopt, held, {{2, "owing"}}, Appeared::yes},
        {"every record of the print still listed", std::nullopt, held, held, Appeared::no},
        {"some of them still listed", std::nullopt, held, {{2, "owing"}, {3, "settled"}}, Appeared::cannotTell},
        {"only a record of another print gone", std::nullopt, held, {{1, "settled"}, {3, "settled"}}, Appeared::no},
        {"a record of the print new since is not one of them", std::nullopt, held, {{2, "owing"}, {4, "settled"}}, Appeared::yes},
        {"none of the print held before", std::nullopt, ListedRecords{{2, "owing"}}, {{2, "owing"}}, Appeared::yes},
        {"nothing read before sending", std::nullopt, std::nullopt, {{2, "owing"}}, Appeared::cannotTell},
        {"the ids given gone", QList<qint64>{1, 3}, std::nullopt, {{2, "owing"}}, Appeared::yes},
        {"the ids given still listed", QList<qint64>{1, 3}, std::nullopt, held, Appeared::no},
        {"one of the ids given still listed", QList<qint64>{1, 3}, std::nullopt, {{3, "settled"}}, Appeared::cannotTell},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ListedReader reader{kReader, kit::Json{{"kind", "contacts"}}};
        const ChangeProbe<ListedRecords> probe =
            c.ids ? change_probe::removedAll(*c.ids, reader) : change_probe::removedAllOf(QStringLiteral("settled"), reader);
        // The ids given need no read before sending; the records of a print are known only by it.
        EXPECT_EQ(probe.known != nullptr, c.ids.has_value());
        std::optional<ListedRecords> before = c.before;
        if (c.ids)
            before = probe.known();
        EXPECT_EQ(probe.appeared(before, c.now), c.expected);

        // The look kept as data, read anew: the reader by its name, the ids as they were before.
        served() = c.now;
        const kit::Json data = kit::parseJson(kit::dumpJson(probe.data(before))).value_or(kit::Json());
        const Look look = change_probe::lookOf(data);
        if (!before) {
            EXPECT_FALSE(look) << "nothing to judge by after a restart";
            continue;
        }
        ASSERT_TRUE(look);
        const Sight sight = QCoro::waitFor(look());
        EXPECT_EQ(sight.appeared, c.expected);
        EXPECT_TRUE(sight.taken.isEmpty()) << "a removal names no like record";
    }

    // A list that cannot be read tells nothing; a reader that is not registered gives no look.
    served().reset();
    kit::Json data = change_probe::removedAllOf(QStringLiteral("settled"), ListedReader{kReader}).data(held);
    ASSERT_TRUE(change_probe::lookOf(data));
    EXPECT_EQ(QCoro::waitFor(change_probe::lookOf(data)()).appeared, Appeared::cannotTell);
    data["reader"] = "test.gone";
    EXPECT_FALSE(change_probe::lookOf(data));
}

} // namespace
