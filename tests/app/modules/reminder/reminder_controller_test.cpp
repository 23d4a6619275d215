// The reminders' store and alarms: the stored list exactly as written, read back by the next
// run; every repeat type's alarms on virtual time; the notification each alarm shows.
#include "reminder_fixture.h"

#include "kit/key_value_store.h"
#include "support/auth_fixture.h"

#include <functional>

namespace {

using namespace reminder_test;

using ReminderStoreTest = ReminderFixture;

// Runs the ReminderController, the alarms it arms and the notification callback over a test store,
// virtual time and a desktop that records what it shows. Adding or editing a reminder writes the
// list to the store and arms alarms in the run's scheduler; when time advances, a due alarm calls
// the callback, which shows the notification. A further controller or ProgramRun over the same
// environment stands for a restart, so what it knows has to come from what was stored. Ids come
// from the fixture's counter, which makes the alarm numbers predictable.
TEST_F(ReminderStoreTest, TheListIsStoredInTheOrderOfAddingAndReadBackByTheNextRun)
{
    ProgramRun run(desktop);
    auto controller = makeController(run);
    EXPECT_TRUE(controller->items().isEmpty());
    EXPECT_TRUE(env.keyValue().read(QStringLiteral("reminders")).is_null()); // nothing written before the first add

    // The later date is added first, so the order of adding and the order of the dates differ and
    // a sorted list would fail.
    const QDateTime later(QDate(2026, 3, 1), QTime(8, 15));
    const QDateTime sooner(QDate(2026, 1, 2), QTime(17, 0));
    test::run(controller->addReminder(QStringLiteral("دفع الإيجار"), QStringLiteral("الشقة"), later, QStringLiteral("monthly"),
                                      QStringLiteral("customer"), QStringLiteral("7")));
    test::run(controller->addReminder(QStringLiteral("Call"), QString(), sooner, QStringLiteral("none"), std::nullopt, std::nullopt));
    test::run(controller->addReminder(QStringLiteral("Invoice"), QStringLiteral("x"), sooner.addDays(1), QStringLiteral("daily"),
                                      QStringLiteral("invoice"), QStringLiteral("INV-2")));

    // The stored form: local time with three millisecond digits and no offset, an absent
    // description as empty text, and an absent link as null under both keys rather than left out.
    const kit::Json expected = kit::parseJson(R"([
        {"id":"id-1","title":"دفع الإيجار","description":"الشقة","dateTime":"2026-03-01T08:15:00.000","repeatType":"monthly","linkType":"customer","linkId":"7"},
        {"id":"id-2","title":"Call","description":"","dateTime":"2026-01-02T17:00:00.000","repeatType":"none","linkType":null,"linkId":null},
        {"id":"id-3","title":"Invoice","description":"x","dateTime":"2026-01-03T17:00:00.000","repeatType":"daily","linkType":"invoice","linkId":"INV-2"}
    ])").value();
    EXPECT_EQ(kit::dumpJson(env.keyValue().read(QStringLiteral("reminders"))), kit::dumpJson(expected));

    // The next run reads the same list, in the same order, whatever the dates.
    const QList<ReminderModel> written = controller->items();
    // makeController() calls onInit(), and the list is there when it returns, so no events need to
    // run before the items are read.
    auto next = makeController(run);
    EXPECT_EQ(next->items(), written);
    EXPECT_EQ(next->items().at(1).linkType, std::nullopt);

    // An edit keeps the id and the place; a delete removes the record from the stored list.
    ReminderModel edited = written.at(1);
    edited.title = QStringLiteral("Call back");
    test::run(next->updateReminder(edited));
    EXPECT_EQ(next->items().at(1), edited);
    next->deleteReminder(QStringLiteral("id-1"));
    const kit::Json stored = env.keyValue().read(QStringLiteral("reminders"));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]["id"], "id-2");
    EXPECT_EQ(stored[0]["title"], "Call back");
    EXPECT_EQ(stored[1]["id"], "id-3");

    // An edit of an id no longer in the list stores nothing.
    ReminderModel gone = written.at(0);
    // id-1 was deleted through the same controller, so the update finds no record: it must neither
    // bring the reminder back nor touch the two that are left.
    gone.title = QStringLiteral("ghost");
    test::run(next->updateReminder(gone));
    EXPECT_EQ(env.keyValue().read(QStringLiteral("reminders")), stored);
}

TEST_F(ReminderStoreTest, AStoredElementThatDoesNotReadIsSkippedAndLogged)
{
    // Two of the six elements are kept, "a" and "d". The others have a word for a date, no title,
    // a number as the link type, or are no object at all; one bad element doesn't cost the rest of
    // the list.
    env.keyValue().write(QStringLiteral("reminders"), kit::parseJson(R"([
        {"id":"a","title":"ok","description":"","dateTime":"2026-05-01T10:00:00.000","repeatType":"none","linkType":null,"linkId":null},
        {"id":"b","title":"no date","description":"","dateTime":"tomorrow","repeatType":"none"},
        {"id":"c","description":"","dateTime":"2026-05-01T10:00:00.000","repeatType":"none"},
        {"id":"d","title":"micro","description":"","dateTime":"2026-05-01T10:00:00.000123","repeatType":"weekly","linkType":"task","linkId":null},
        {"id":"e","title":"bad link","description":"","dateTime":"2026-05-01T10:00:00.000","repeatType":"none","linkType":3},
        "text"
    ])").value());
    ProgramRun run(desktop);
    // Has to exist before the controller, because the list is read, and the skipped elements
    // logged, while makeController() runs.
    test::LogCapture log;
    auto controller = makeController(run);
    ASSERT_EQ(controller->items().size(), 2);
    EXPECT_EQ(controller->items().at(0).id, QStringLiteral("a"));
    EXPECT_EQ(controller->items().at(1).id, QStringLiteral("d"));
    // The stored time ends in .000123; the digits below the millisecond are dropped, which leaves
    // 10:00:00.000.
    EXPECT_EQ(controller->items().at(1).dateTime, QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
    // A link type without a link id is a readable record, so "d" keeps its type.
    EXPECT_EQ(controller->items().at(1).linkType, QStringLiteral("task"));
    EXPECT_EQ(log.count(QStringLiteral("A stored reminder could not be read and is skipped")), 4);
}

// In Berlin the clocks go back from 03:00 to 02:00 on 2026-10-25, so they show 02:30 twice. A
// reminder stored at that reading is read as the first 02:30, and stays that moment, whatever
// local time the program turned into a moment just before or after (the system's conversion of
// a reading it shows twice follows the one before).
TEST_F(ReminderStoreTest, AStoredTimeTheClocksShowTwiceIsTheFirstOfTheTwoWhateverWasConvertedBefore)
{
    ::reminder_test::LocalZone berlin("Europe/Berlin");
    // Written with its offset, so the expected moment, 00:30 UTC, doesn't itself depend on how the
    // system converts the doubtful reading. The second 02:30 is one hour, 3,600,000 ms, later.
    const qint64 first = QDateTime::fromString(QStringLiteral("2026-10-25T02:30:00+02:00"), Qt::ISODate).toMSecsSinceEpoch();
    const qint64 second = first + 3600 * 1000;
    ASSERT_TRUE(env.keyValue().write(QStringLiteral("reminders"), kit::parseJson(R"([
        {"id":"a","title":"Close the till","description":"","dateTime":"2026-10-25T02:30:00.000","repeatType":"none","linkType":null,"linkId":null}
    ])").value()));
    ProgramRun run(desktop);

    struct Before {
        const char *name;
        std::function<qint64()> convert;
    };
    // The second 02:30 and the winter time are at +01:00, the summer time is at +02:00, so the
    // reading is tried after a conversion on either side of the change, and after none as the base
    // case.
    const Before cases[] = {
        {"nothing", [] { return qint64(0); }},
        {"the second 02:30", [second] { return QDateTime::fromMSecsSinceEpoch(second).toMSecsSinceEpoch(); }},
        {"a winter time", [] { return QDateTime(QDate(2026, 12, 1), QTime(9, 0)).toMSecsSinceEpoch(); }},
        {"a summer time", [] { return QDateTime(QDate(2026, 7, 1), QTime(9, 0)).toMSecsSinceEpoch(); }},
    };
    for (const Before &before : cases) {
        SCOPED_TRACE(before.name);
        before.convert();
        // A new controller in each round reads the store again: the first round reads the record
        // written above, the later ones what updateReminder() wrote in the round before.
        const std::unique_ptr<ReminderController> controller = makeController(run);
        ASSERT_EQ(controller->items().size(), 1);
        const QDateTime read = controller->items().constFirst().dateTime;
        // The moment is compared in milliseconds, because the clock reading checked next is 02:30
        // for both candidates.
        EXPECT_EQ(read.toMSecsSinceEpoch(), first);
        EXPECT_EQ(read.time(), QTime(2, 30));
        // Saved again as read (an edit of its title), its alarm rings at the first 02:30.
        ReminderModel edited = controller->items().constFirst();
        edited.title = QStringLiteral("Close the till and count");
        test::run(controller->updateReminder(edited));
        // The stored text has no offset and is the same for either 02:30, so the choice of the
        // first has to be made again at each read.
        EXPECT_EQ(env.keyValue().read(QStringLiteral("reminders"))[0]["dateTime"], "2026-10-25T02:30:00.000");
        bool armedFirst = false;
        // The reminder's alarm may be at the first 02:30 but never an hour later; the flag makes
        // sure that the loop did meet it, since an empty list would pass the inner check.
        for (const ScheduledAlarm &alarm : run.scheduler.pending()) {
            EXPECT_NE(alarm.time.toMSecsSinceEpoch(), second);
            armedFirst = armedFirst || alarm.time.toMSecsSinceEpoch() == first;
        }
        EXPECT_TRUE(armedFirst);
        // `read` was made before these conversions. Its moment is asked for again after each one,
        // to show that it is fixed in the value and not worked out anew from the clock reading.
        for (const Before &after : cases) {
            after.convert();
            EXPECT_EQ(read.toMSecsSinceEpoch(), first) << "after " << after.name;
        }
    }
}

// An alarm number is the 32-bit FNV-1a hash of the id's UTF-8 bytes modulo 2^31 - 1. The remainder
// is at most 2^31 - 2, so the number after it, used for the repeating alarm, still fits a signed
// int.
TEST(ReminderAlarmNumberTest, IsFnv1aOfTheUtf8ModuloTheLargestSignedInt)
{
    // Pinned because stored alarms outlive a run: with another formula an edit or a delete would
    // no longer find the alarms armed before. For "" the hash is the FNV start value 2166136261,
    // less 2147483647 gives 18652614; for "a" it is 3826002220, which gives 1678518573.
    const std::pair<const char *, int> pinned[] = {
        {"", 18652614},
        {"a", 1678518573}, // the hash itself is above 2^31 - 1
        {"3f2b8c1e-9d4a-4b7e-8f10-2c6d5e4a1b90", 1522666440},
        {"تذكير", 488737679},
    };
    for (const auto &[id, number] : pinned)
        EXPECT_EQ(ReminderAlarms::alarmNumber(QString::fromUtf8(id)), number) << id;
}

using ReminderAlarmTest = ReminderFixture;

// A reminder arms alarm N at its own time and, for the four known repeat types, alarm N + 1 one
// period later. The first showing belongs to N, so N + 1 must not start at the same moment.
TEST_F(ReminderAlarmTest, EachRepeatTypeArmsItsAlarms)
{
    struct Case {
        const char *repeatType;
        QDateTime at;
        qint64 period;       // 0: the one-time alarm alone
        QDateTime secondRun; // the repeating alarm's first run
    };
    // Periods are fixed numbers of seconds, not calendar steps. Monthly is 30 days, so 15 February
    // leads to 17 March; yearly is 365 days, so 10 January 2028 leads to 9 January 2029. The
    // unknown type "hourly" arms the one-time alarm alone, like "none".
    const Case cases[] = {
        {"none", QDateTime(QDate(2026, 4, 10), QTime(18, 30)), 0, {}},
        {"daily", QDateTime(QDate(2026, 4, 10), QTime(9, 0)), 86400, QDateTime(QDate(2026, 4, 11), QTime(9, 0))},
        {"weekly", QDateTime(QDate(2026, 4, 10), QTime(18, 30)), 604800, QDateTime(QDate(2026, 4, 17), QTime(18, 30))},
        {"monthly", QDateTime(QDate(2026, 2, 15), QTime(9, 0)), 2592000, QDateTime(QDate(2026, 3, 17), QTime(9, 0))},
        {"yearly", QDateTime(QDate(2028, 1, 10), QTime(9, 0)), 31536000, QDateTime(QDate(2029, 1, 9), QTime(9, 0))}, // across 29 February
        {"hourly", QDateTime(QDate(2026, 4, 10), QTime(18, 30)), 0, {}},
    };
    ProgramRun run(desktop);
    auto controller = makeController(run);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.repeatType);
        test::run(controller->addReminder(QStringLiteral("t"), QString(), c.at, QString::fromLatin1(c.repeatType), std::nullopt, std::nullopt));
        const QString id = controller->items().constLast().id;
        const int n = ReminderAlarms::alarmNumber(id);
        // The checks below rely on N coming before N + 1 in this list.
        const QList<ScheduledAlarm> alarms = run.scheduler.pending(ReminderAlarms::kOwner);
        QList<ScheduledAlarm> mine;
        for (const ScheduledAlarm &alarm : alarms)
            if (alarm.id == n || alarm.id == n + 1)
                mine << alarm;
        ASSERT_EQ(mine.size(), c.period ? 2 : 1);
        EXPECT_EQ(mine.at(0).id, n);
        EXPECT_EQ(mine.at(0).time, c.at);
        EXPECT_EQ(mine.at(0).periodSeconds, 0);
        // The description is empty, so the alarm carries the default body; the payload is the
        // reminder's id.
        EXPECT_EQ(mine.at(0).params, (kit::Json{{"title", "t"}, {"body", "لديك تذكير جديد"}, {"payload", kit::toStd(id)}}));
        if (c.period) {
            EXPECT_EQ(mine.at(1).id, n + 1);
            EXPECT_EQ(mine.at(1).time, c.secondRun);
            EXPECT_EQ(mine.at(1).periodSeconds, c.period);
        }
        // A delete cancels N and N + 1.
        controller->deleteReminder(id);
        // The whole owner is empty, not just this pair, so the next round starts without alarms
        // from this one.
        EXPECT_TRUE(run.scheduler.pending(ReminderAlarms::kOwner).isEmpty());
    }
}

TEST_F(ReminderAlarmTest, AnEditReplacesBothAlarmsAndAPastTimeShowsOnceAtOnce)
{
    ProgramRun run(desktop);
    auto controller = makeController(run);
    test::run(controller->addReminder(QStringLiteral("Gym"), QStringLiteral("legs"), now().addSecs(3600), QStringLiteral("daily"),
                                      std::nullopt, std::nullopt));
    ReminderModel edited = controller->items().constFirst();
    const int n = ReminderAlarms::alarmNumber(edited.id);
    // N at 10:00 today and N + 1 at 10:00 tomorrow.
    ASSERT_EQ(run.scheduler.pending().size(), 2);

    // Daily to one time only, moved to yesterday: the repeating alarm goes, the one-time alarm
    // shows at once, once.
    edited.repeatType = QStringLiteral("none");
    edited.dateTime = now().addDays(-1);
    test::run(controller->updateReminder(edited));
    // Moves no time; it lets what is already due run. An alarm armed for a past moment is due at
    // once rather than dropped.
    time.advance(0);
    ASSERT_EQ(desktop->shown.size(), 1);
    EXPECT_EQ(desktop->shown.constFirst().notification.id, n);
    EXPECT_EQ(desktop->shown.constFirst().notification.body, QStringLiteral("legs"));
    // Three days would take in both old alarms: N at 10:00 today, and N + 1 at 10:00 on the two
    // following days. A count still at one shows that the edit replaced them.
    time.advance(3 * 86400 * 1000LL);
    EXPECT_EQ(desktop->shown.size(), 1);
    EXPECT_TRUE(run.scheduler.pending().isEmpty());
    EXPECT_EQ(controller->items().constFirst(), edited); // the reminder stays in the list
}

TEST_F(ReminderAlarmTest, ADailyReminderLaterTodayShowsOnceThenTheNextRunShowsTheNextDay)
{
    const QDateTime due = now().addSecs(5 * 3600); // 14:00 today
    {
        ProgramRun run(desktop);
        auto controller = makeController(run);
        test::run(controller->addReminder(QStringLiteral("Water the plants"), QString(), due, QStringLiteral("daily"), std::nullopt, std::nullopt));
        // Stops one millisecond before 14:00, so the next step of 1 ms pins the exact moment of
        // showing.
        time.advance(5 * 3600 * 1000 - 1);
        EXPECT_TRUE(desktop->shown.isEmpty());
        time.advance(1);
        ASSERT_EQ(desktop->shown.size(), 1);
        EXPECT_EQ(desktop->shown.constFirst().at, due);
        EXPECT_EQ(desktop->shown.constFirst().notification.title, QStringLiteral("Water the plants"));
        EXPECT_EQ(desktop->shown.constFirst().notification.body, QStringLiteral("لديك تذكير جديد"));
        time.advance(3600 * 1000);
        // N has fired and is spent, and the first run of N + 1 is tomorrow at 14:00, so the hour
        // up to 15:00 stays quiet.
        EXPECT_EQ(desktop->shown.size(), 1);
    }
    // The program closes at 15:00 and starts again at 20:00: a new scheduler over the same file
    // shows the next day's run at its time.
    time.advance(5 * 3600 * 1000);
    // No controller is made in this run, so the notification below comes from the stored alarm
    // alone, not from a reminder armed again.
    ProgramRun next(desktop);
    EXPECT_EQ(desktop->shown.size(), 1);
    // From 20:00 to exactly 14:00 the next day.
    time.advance(18 * 3600 * 1000);
    ASSERT_EQ(desktop->shown.size(), 2);
    EXPECT_EQ(desktop->shown.at(1).at, due.addDays(1));
    // The number is N + 1: the repeating alarm shows the second day, while N showed the first.
    EXPECT_EQ(desktop->shown.at(1).notification.id, ReminderAlarms::alarmNumber(QStringLiteral("id-1")) + 1);
}

// The callback is called directly, with no controller and no stored reminder, so a title or body
// can come only from its arguments or its defaults.
TEST_F(ReminderAlarmTest, TheCallbackReadsOnlyItsArgumentsWithItsDefaults)
{
    ProgramRun run(desktop);
    struct Case {
        const char *name;
        kit::Json params;
        QString title; // empty: nothing shows
        QString body;
    };
    // A missing or null value takes the default, but a value of the wrong type shows nothing at
    // all. The callback's default body ends in a full stop, unlike the one that the alarms are
    // armed with.
    const Case cases[] = {
        {"as armed", {{"title", "T"}, {"body", "B"}, {"payload", "id"}}, QStringLiteral("T"), QStringLiteral("B")},
        {"armed without a body", {{"title", "T"}}, QStringLiteral("T"), QStringLiteral("لديك تذكير جديد.")},
        {"null title", {{"title", nullptr}, {"body", "B"}}, QStringLiteral("تذكير"), QStringLiteral("B")},
        {"a body that is no text", {{"title", "T"}, {"body", 5}}, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The record is shared by the cases, so what the one before showed has to go first.
        desktop->shown.clear();
        test::run(showNotificationCallback(42, c.params));
        if (c.title.isEmpty()) {
            EXPECT_TRUE(desktop->shown.isEmpty());
            continue;
        }
        ASSERT_EQ(desktop->shown.size(), 1);
        EXPECT_EQ(desktop->shown.constFirst().notification.id, 42);
        EXPECT_EQ(desktop->shown.constFirst().notification.title, c.title);
        EXPECT_EQ(desktop->shown.constFirst().notification.body, c.body);
        // The payload given in the first case isn't handed on to the notification.
        EXPECT_EQ(desktop->shown.constFirst().notification.payload, QString());
    }

    // No notification service on this desktop: an info snackbar and a log line.
    desktop->available = false;
    // The presenter holds the same shared record, so switching `available` off reaches the service
    // that is already running. Both captures have to be in place before the callback is run.
    test::NoticeCapture notices;
    test::LogCapture log;
    test::run(showNotificationCallback(43, kit::Json{{"title", "T"}, {"body", "B"}}));
    EXPECT_TRUE(notices.has(feedback::Kind::infoSnackbar, QStringLiteral("T"), QStringLiteral("B")));
    EXPECT_TRUE(log.contains(QStringLiteral("Alarm 43")));
}

} // namespace
