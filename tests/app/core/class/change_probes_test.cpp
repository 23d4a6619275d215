#include "app/core/class/change_probes.h"

#include <QPointer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QCoro::Task<std::optional<ListedRecords>> unread() { co_return std::nullopt; }

ListedRecordsRead noRead() { return [] { return unread(); }; }

QCoro::Task<std::optional<ListedRecords>> listedNow(const ListedRecords *list) { co_return *list; }

TEST(ChangeProbes, TellAChangeFromWhatTheListShows)
{
    const ListedRecords two{{1, "tea"}, {2, "milk"}};
    struct Case {
        const char *name;
        ChangeProbe<ListedRecords> probe;
        std::optional<ListedRecords> before;
        ListedRecords now;
        Appeared expected;
    };
    const Case cases[] = {
        {"added: a new record of its print", change_probe::added("tea", noRead()), two, {{1, "tea"}, {2, "milk"}, {3, "tea"}}, Appeared::yes},
        {"added: only the old record of its print", change_probe::added("tea", noRead()), two, two, Appeared::no},
        {"added: a new record of another print", change_probe::added("tea", noRead()), two, {{1, "tea"}, {2, "milk"}, {3, "sugar"}}, Appeared::no},
        {"added: nothing known before", change_probe::added("tea", noRead()), std::nullopt, {{3, "tea"}}, Appeared::cannotTell},
        {"holds: every record as sent", change_probe::holds({{1, "tea"}, {2, "milk"}}, noRead()), std::nullopt, two, Appeared::yes},
        {"holds: one record as before", change_probe::holds({{1, "coffee"}, {2, "milk"}}, noRead()), std::nullopt, two, Appeared::no},
        {"holds: a record gone", change_probe::holds({{3, "tea"}}, noRead()), std::nullopt, two, Appeared::cannotTell},
        {"removed: gone", change_probe::removed(3, noRead()), std::nullopt, two, Appeared::yes},
        {"removed: still listed", change_probe::removed(2, noRead()), std::nullopt, two, Appeared::no},
        {"unseen", change_probe::unseen(), std::nullopt, two, Appeared::cannotTell},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.probe.appeared(c.before, c.now), c.expected);
    }
}

// A return of a sale's lines, told apart among the returns listed: its own (the moment it was
// sent) is made; only one like it (another till's) is named for the user's word; judged the same
// by the probe and by its look kept as data (the record written, read back after a restart).
TEST(ChangeProbes, ANewRecordOfItsOwnIsMadeAndOneOnlyLikeItIsNamed)
{
    const ListedRecords before{{1, "like"}, {2, "other"}};
    struct Case {
        const char *name;
        std::optional<ListedRecords> before;
        ListedRecords now;
        Appeared expected;
        QString named; // the like record named for the user's word
    };
    const Case cases[] = {
        {"its own, new", before, {{1, "like"}, {2, "other"}, {3, "own"}}, Appeared::yes, {}},
        {"its own and one like it, new", before, {{1, "like"}, {3, "like", "RET-3"}, {4, "own"}}, Appeared::yes, {}},
        {"only one like it, new", before, {{1, "like"}, {2, "other"}, {3, "like", "RET-3"}}, Appeared::yes, QStringLiteral("RET-3")},
        {"like it, held before", before, before, Appeared::no, {}},
        {"another's, new", before, {{1, "like"}, {3, "other"}}, Appeared::no, {}},
        {"nothing read before", std::nullopt, {{3, "own"}}, Appeared::cannotTell, {}},
    };
    ListedRecords served;
    listed_readers::add(QStringLiteral("test.returns"), [&served](const kit::Json &params) -> ListedRecordsRead {
        EXPECT_EQ(params, (kit::Json{{"sale", 77}}));
        return [&served] { return listedNow(&served); };
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ChangeProbe<ListedRecords> probe = change_probe::addedOwnOrLike("own", "like", ListedReader{QStringLiteral("test.returns"), {{"sale", 77}}});
        EXPECT_EQ(probe.appeared(c.before, c.now), c.expected);
        EXPECT_EQ(probe.taken(c.before, c.now), c.named);

        const std::optional<kit::Json> kept = kit::parseJson(kit::dumpJson(probe.data(c.before)));
        ASSERT_TRUE(kept);
        const Look look = change_probe::lookOf(*kept);
        ASSERT_TRUE(look);
        served = c.now;
        const Sight sight = QCoro::waitFor(look());
        EXPECT_EQ(sight.appeared, c.expected) << "after a restart";
        EXPECT_EQ(sight.taken, c.named) << "after a restart";
    }
}

// A record brought to a state of its own (a register closed with the figures sent): made when it
// shows that state, not made while it shows the state it had; in another state it may be
// another's doing and is named for the user's word; other records alone leave nothing to send
// and are never named as its; nothing listed cannot tell. Judged the same by the probe and by its
// look kept as data.
TEST(ChangeProbes, ARecordBroughtToItsStateIsMade_InAnotherStateItIsNamed_NoOtherRecordIsEverNamed)
{
    struct Case {
        const char *name;
        ListedRecords now;
        Appeared expected;
        QString named;
    };
    const Case cases[] = {
        {"in the state sent", {{3, "closed|120.50|A", "#3 closed"}}, Appeared::yes, {}},
        {"in the state it had", {{3, "open", "#3 open"}}, Appeared::no, {}},
        {"in another state", {{3, "closed|80.00|A", "#3 closed 80"}}, Appeared::yes, QStringLiteral("#3 closed 80")},
        {"in another state, after another record", {{1, "closed|532.20|", "#1 closed"}, {3, "closed|80.00|A", "#3 closed 80"}},
         Appeared::yes, QStringLiteral("#3 closed 80")},
        // It has left the state it had and nothing listed is its: nothing to send, nothing named.
        {"another record in its place", {{7, "open", "#7 open"}}, Appeared::yes, {}},
        {"another record closed", {{1, "closed|532.20|", "#1 closed"}}, Appeared::yes, {}},
        {"a record of no id in the state sent", {{-2, "closed|120.50|A", "closed 120.50"}}, Appeared::yes, {}},
        {"nothing listed", {}, Appeared::cannotTell, {}},
    };
    ListedRecords served;
    listed_readers::add(QStringLiteral("test.register"), [&served](const kit::Json &) -> ListedRecordsRead {
        return [&served] { return listedNow(&served); };
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ChangeProbe<ListedRecords> probe = change_probe::turned(3, "closed|120.50|A", "open", ListedReader{QStringLiteral("test.register")});
        EXPECT_EQ(probe.appeared(std::nullopt, c.now), c.expected);
        EXPECT_EQ(probe.taken(std::nullopt, c.now), c.named);

        const std::optional<kit::Json> kept = kit::parseJson(kit::dumpJson(probe.data(std::nullopt)));
        ASSERT_TRUE(kept);
        const Look look = change_probe::lookOf(*kept);
        ASSERT_TRUE(look);
        served = c.now;
        const Sight sight = QCoro::waitFor(look());
        EXPECT_EQ(sight.appeared, c.expected) << "after a restart";
        EXPECT_EQ(sight.taken, c.named) << "after a restart";
    }
}

QCoro::Task<std::optional<NewestListed>> newestNow(const std::optional<NewestListed> *listed) { co_return *listed; }

// A return looked for among the newest returns listed (a first page) and the counts of what may
// still be returned of the sale's lines: its own, new there, is made; a count that did not fall by
// what it returns rules it out; a new one like it is named for the user's word; nothing new there
// while the counts fell cannot tell, even with the whole list read (a list cached or filtered does
// not show it yet: the two disagree); the whole list with nothing new and nothing taken is not
// made. Judged the same by the probe and by its look kept as data (the record written, read back
// after a restart).
TEST(ChangeProbes, AmongTheNewestItsOwnIsMadeTheCountsRuleItOutAndOneLikeItIsNamed)
{
    using kit::Decimal;
    // What may still be returned of the Tea (line 31) and the Cups (line 33); the return takes 1
    // Tea and 2 Cups.
    const auto counts = [](int tea, int cups) { return QHash<qint64, Decimal>{{31, Decimal::fromInt(tea)}, {33, Decimal::fromInt(cups)}}; };
    const NewestListed before{{{1, "like"}, {2, "other"}}, false, counts(2, 2)};
    const auto now = [](ListedRecords records, QHash<qint64, Decimal> held, bool whole = false) {
        return NewestListed{std::move(records), whole, std::move(held)};
    };
    const QHash<qint64, Decimal> unchanged = before.counts;
    const QHash<qint64, Decimal> taken = counts(1, 0);
    struct Case {
        const char *name;
        std::optional<NewestListed> before;
        std::optional<NewestListed> now; // none: the list cannot be read
        Appeared expected;
        QString named;
    };
    const Case cases[] = {
        {"its own, new", before, now({{3, "own"}, {1, "like"}}, taken), Appeared::yes, {}},
        {"its own and one like it, new", before, now({{4, "like", "RET-4"}, {3, "own"}, {1, "like"}}, taken), Appeared::yes, {}},
        {"one like it, new, the counts fell", before, now({{3, "like", "RET-3"}, {1, "like"}}, taken), Appeared::yes, QStringLiteral("RET-3")},
        {"one like it, new, the Cups did not fall", before, now({{3, "like", "RET-3"}, {1, "like"}}, counts(1, 1)), Appeared::no, {}},
        {"one like it, new, the counts unread", before, now({{3, "like", "RET-3"}}, {}), Appeared::yes, QStringLiteral("RET-3")},
        {"like it, held before; the counts unchanged", before, now(before.records, unchanged), Appeared::no, {}},
        {"nothing new, the counts fell", before, now(before.records, taken), Appeared::cannotTell, {}},
        {"nothing new, the counts fell, the whole list read (a list that lags)", before, now(before.records, taken, true), Appeared::cannotTell, {}},
        {"nothing new, the counts unread, the whole list read", before, now(before.records, {}, true), Appeared::no, {}},
        {"nothing new, the counts unread", before, now(before.records, {}), Appeared::cannotTell, {}},
        {"a count grew (something given back)", before, now(before.records, counts(3, 0)),
         Appeared::cannotTell, {}},
        {"counts that held less than it takes", NewestListed{before.records, false, counts(0, 1)}, now(before.records, counts(0, 1)),
         Appeared::cannotTell, {}},
        {"nothing read before", std::nullopt, now({{3, "own"}}, taken), Appeared::cannotTell, {}},
        {"the list unreadable", before, std::nullopt, Appeared::cannotTell, {}},
    };
    const QHash<qint64, Decimal> takes{{31, Decimal::fromInt(1)}, {33, Decimal::fromInt(2)}};
    std::optional<NewestListed> served;
    listed_readers::addNewest(QStringLiteral("test.newestReturns"), [&served](const kit::Json &params) -> NewestListedRead {
        EXPECT_EQ(params, (kit::Json{{"sale", 77}}));
        return [&served] { return newestNow(&served); };
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ChangeProbe<NewestListed> probe =
            change_probe::addedOwnOrLikeAmongNewest("own", "like", takes, ListedReader{QStringLiteral("test.newestReturns"), {{"sale", 77}}});
        served = c.now;
        const Sight seen = QCoro::waitFor(ChangeGuard::lookFor(probe, c.before));
        EXPECT_EQ(seen.appeared, c.expected);
        EXPECT_EQ(seen.taken, c.named);

        const std::optional<kit::Json> kept = kit::parseJson(kit::dumpJson(probe.data(c.before)));
        ASSERT_TRUE(kept);
        const Look look = change_probe::lookOf(*kept);
        ASSERT_TRUE(look);
        const Sight sight = QCoro::waitFor(look());
        EXPECT_EQ(sight.appeared, c.expected) << "after a restart";
        EXPECT_EQ(sight.taken, c.named) << "after a restart";
    }
}

TEST(ChangeProbes, AWriteIsDoneOnlyWhenItsReplySaysSuccess)
{
    EXPECT_EQ(successFlagOutcome(JsonResult(kit::Json{{"success", true}})), ChangeOutcome::done);
    EXPECT_EQ(successFlagOutcome(JsonResult(kit::Json{{"success", "true"}})), ChangeOutcome::refused);
    EXPECT_EQ(successFlagOutcome(JsonResult(kit::Json::object())), ChangeOutcome::refused);
    EXPECT_EQ(successFlagOutcome(JsonResult(fail(StatusRequest::serverfailure))), ChangeOutcome::refused);
    EXPECT_EQ(successFlagOutcome(JsonResult(failUnanswered(StatusRequest::serverException))), ChangeOutcome::unknown);
}


struct Row {
    int id;
    QString name;
};

TEST(ChangeProbes, ANewRecordShowsOnlyWhenItWasNotThereBeforeAndIsTheOneSent)
{
    const QList<Row> before{{1, "tea"}, {2, "coffee"}};
    struct Case {
        const char *name;
        std::optional<QList<Row>> before;
        QList<Row> now;
        Appeared expected;
    };
    const Case cases[] = {
        {"a new record of the name", before, {{3, "tea"}, {1, "tea"}, {2, "coffee"}}, Appeared::yes},
        {"only the old record of the name", before, {{1, "tea"}, {2, "coffee"}}, Appeared::no},
        {"a new record of another name", before, {{3, "milk"}, {1, "tea"}, {2, "coffee"}}, Appeared::no},
        {"a list that lost records", before, {{2, "coffee"}}, Appeared::no},
        {"nothing known before", std::nullopt, {{3, "tea"}}, Appeared::cannotTell},
    };
    for (const Case &c : cases)
        EXPECT_EQ(newRecordShows(c.before, c.now, [](const Row &r) { return r.id; }, [](const Row &r) { return r.name == "tea"; }), c.expected)
            << c.name;
}

// A list in the order given, two records to a page; pages from `unreadableFrom` on cannot be read.
struct PagedList {
    ListedRecords listed;
    int unreadableFrom = 0;
};

QCoro::Task<std::optional<ListedPage>> pageOf(const PagedList *list, int page)
{
    if (list->unreadableFrom > 0 && page >= list->unreadableFrom)
        co_return std::nullopt;
    ListedPage shown;
    shown.lastPage = std::max<int>(1, (list->listed.size() + 1) / 2);
    shown.records = list->listed.mid((page - 1) * 2, 2);
    co_return shown;
}

// A new record is told wherever the list puts it: pushed down by newer records, last on a list
// of the oldest first, among older records on a list by date; a like record held before never
// counts, wherever it is listed.
TEST(ChangeProbes, ANewRecordIsFoundOnAListOfManyPages)
{
    const ListedRecords held{{12, "milk"}, {11, "sugar"}, {10, "tea"}};
    struct Case {
        const char *name;
        ListedRecords before;
        ListedRecords after;
        int unreadableFrom;
        std::optional<Appeared> expected; // none: nothing read
    };
    const Case cases[] = {
        {"made, first on page 1", held, ListedRecords{{13, "tea"}} + held, 0, Appeared::yes},
        {"made, pushed to page 3 by newer ones", held, ListedRecords{{17, "salt"}, {16, "rice"}, {15, "oil"}, {14, "milk"}, {13, "tea"}} + held, 0,
         Appeared::yes},
        {"made, last of a list of the oldest first", {{10, "tea"}, {11, "sugar"}, {12, "milk"}},
         {{10, "tea"}, {11, "sugar"}, {12, "milk"}, {14, "rice"}, {15, "oil"}, {13, "tea"}}, 0, Appeared::yes},
        {"made, dated back among older records", held, {{15, "oil"}, {14, "rice"}, {12, "milk"}, {11, "sugar"}, {13, "tea"}, {10, "tea"}}, 0,
         Appeared::yes},
        {"not made, a like one held on page 2", held, ListedRecords{{13, "salt"}} + held, 0, Appeared::no},
        {"not made, a list of the oldest first", {{10, "tea"}, {11, "sugar"}, {12, "milk"}}, {{10, "tea"}, {11, "sugar"}, {12, "milk"}, {13, "salt"}},
         0, Appeared::no},
        {"not made, records gone since", held, ListedRecords{{13, "salt"}, {10, "tea"}}, 0, Appeared::no},
        {"not made, nothing held before", {}, {{3, "salt"}, {2, "milk"}, {1, "sugar"}}, 0, Appeared::no},
        {"made, nothing held before", {}, {{3, "salt"}, {2, "milk"}, {1, "tea"}}, 0, Appeared::yes},
        {"a page unreadable", held, ListedRecords{{15, "oil"}, {14, "milk"}, {13, "tea"}} + held, 2, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PagedList list{c.before};
        ChangeProbe<ListedRecords> probe = change_probe::addedToPages("tea", [&list](int page) { return pageOf(&list, page); });
        const std::optional<ListedRecords> before = QCoro::waitFor(probe.read());
        ASSERT_TRUE(before);
        list = PagedList{c.after, c.unreadableFrom};
        const std::optional<ListedRecords> now = QCoro::waitFor(probe.read());
        ASSERT_EQ(now.has_value(), c.expected.has_value());
        if (now) {
            EXPECT_EQ(probe.appeared(before, *now), *c.expected);
        }
    }

    PagedList list{{{3, "a"}, {2, "b"}, {1, "c"}}};
    EXPECT_EQ(QCoro::waitFor(allPages([&list](int page) { return pageOf(&list, page); })), list.listed);
    list.unreadableFrom = 2;
    EXPECT_FALSE(QCoro::waitFor(allPages([&list](int page) { return pageOf(&list, page); })));
}

TEST(ChangeProbes, AGuardKeptWithAnOwnerIsFoundAgainByNameAndGoesWithIt)
{
    QPointer<ChangeGuard> kept;
    {
        QObject owner;
        ChangeGuard &payments = changeGuardOf(owner, QStringLiteral("payments"));
        EXPECT_EQ(&changeGuardOf(owner, QStringLiteral("payments")), &payments) << "the next dialog finds the doubts";
        EXPECT_NE(&changeGuardOf(owner, QStringLiteral("deletions")), &payments);
        QObject other;
        EXPECT_NE(&changeGuardOf(other, QStringLiteral("payments")), &payments);
        kept = &payments;
    }
    EXPECT_TRUE(kept.isNull());
}

} // namespace

// A like record is named the same way on every screen: its reference, amount and time, to the
// minute, whatever form the server wrote the time in; what a screen does not know is left out.
TEST(ChangeProbes, ALikeRecordIsNamedInOneFormOnEveryScreen)
{
    struct Case {
        const char *screen;
        QString reference;
        QString amount;
        QString time;
        QString named;
    };
    const Case cases[] = {
        {"transactions and invoices", QStringLiteral("#103"), QStringLiteral("250.00"), QStringLiteral("2025-03-04 12:00:00"),
         QStringLiteral("#103 · 250.00 · 2025-03-04 12:00")},
        {"till expense by its reference", QStringLiteral("EX-7"), QStringLiteral("12.50"), QStringLiteral("2026-01-01 09:00"),
         QStringLiteral("EX-7 · 12.50 · 2026-01-01 09:00")},
        {"journal entry, a day alone", QStringLiteral("#5"), QStringLiteral("1500.00"), QStringLiteral("2026-03-05"),
         QStringLiteral("#5 · 1500.00 · 2026-03-05")},
        {"ledger transaction in its currency", QStringLiteral("#12"), QStringLiteral("75.00 SAR"), QStringLiteral("2025-03-04T09:30:00"),
         QStringLiteral("#12 · 75.00 SAR · 2025-03-04 09:30")},
        {"ledger contact, no time known", QStringLiteral("Ali"), QStringLiteral("40.00 SAR"), QString(), QStringLiteral("Ali · 40.00 SAR")},
        {"goal deposit without id nor date", QStringLiteral("Hajj"), QStringLiteral("300.00"), QString(), QStringLiteral("Hajj · 300.00")},
        {"a time that does not read stays as written", QStringLiteral("#9"), QStringLiteral("5.00"), QStringLiteral("yesterday"),
         QStringLiteral("#9 · 5.00 · yesterday")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.screen);
        EXPECT_EQ(recordNamed(c.reference, c.amount, c.time), c.named);
    }
    // By id, and a listed record without a naming of its own: its id.
    EXPECT_EQ(recordNamed(4, QStringLiteral("40.00"), QStringLiteral("2026-01-02 08:05:59")), QStringLiteral("#4 · 40.00 · 2026-01-02 08:05"));
    EXPECT_EQ((ListedRecord{4, QStringLiteral("print")}.named()), QStringLiteral("#4"));
    // A time in UTC is the user's own.
    const QDateTime utc(QDate(2026, 1, 2), QTime(8, 5), Qt::UTC);
    EXPECT_EQ(recordNamed(4, QString(), QStringLiteral("2026-01-02T08:05:00Z")),
              QStringLiteral("#4 · ") + utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")));
}
