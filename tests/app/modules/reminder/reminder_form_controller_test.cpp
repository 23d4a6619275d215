// The add and edit forms: what each refuses with a snackbar, and what they hand over.
#include "reminder_fixture.h"

#include "app/core/functions/pickers.h"
#include "app/core/services/dialog_host.h"
#include "app/modules/reminder/controllers/reminder_form_controller.h"
#include "kit/key_value_store.h"
#include "kit/translations.h"
#include "support/auth_fixture.h"

namespace {

using namespace reminder_test;

// Drives the add and edit forms through their setters, pickers and save(), and checks what reaches
// the ReminderController, the store and the scheduler. A form built from a moment adds a reminder;
// one built from a reminder edits it under its id. save() answers at once whether the input was
// accepted, and the tests let events run before they look at the items. `run` is declared before
// `controller`, since the controller is made from its scheduler.
class ReminderFormTest : public ReminderFixture
{
protected:
    ReminderFormTest() : controller(makeController(run)) {}

    ProgramRun run{desktop};
    std::unique_ptr<ReminderController> controller;
    test::NoticeCapture notices;
};

TEST_F(ReminderFormTest, AddRefusesAnEmptyTitleAndAMomentInThePast)
{
    time.advance(30 * 1000); // opened at 09:00:30
    ReminderFormController form(*controller, now());
    // The title is checked before the time, so an untouched form reports the missing title.
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(notices.has(feedback::Kind::errorSnackbar, QStringLiteral("خطأ"), QStringLiteral("الرجاء إدخال عنوان التذكير")));

    // Two blanks count as a title, which gets the form past the first check and lets the time be
    // refused next.
    form.setTitle(QStringLiteral("  ")); // not trimmed: blanks pass
    // One minute before the opening minute, on the same day, with the clock at 09:00:30.
    form.chooseTime(8, 59);
    EXPECT_EQ(form.timeText(), QStringLiteral("08:59"));
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("خطأ في الوقت"), QStringLiteral("لا يمكن تحديد وقت في الماضي")));
    EXPECT_TRUE(controller->items().isEmpty());
}

TEST_F(ReminderFormTest, AddAfterPickingOnlyADayKeepsTheOpeningHourAndMinute)
{
    time.advance(30 * 1000 + 250); // opened at 09:00:30.250
    ReminderFormController form(*controller, now());
    EXPECT_EQ(form.repeatType(), QStringLiteral("none"));
    // A new reminder can't be given a day before today.
    EXPECT_EQ(form.dateBounds(now()), std::pair(QDate(2026, 1, 1), QDate(2100, 1, 1)));
    form.setTitle(QStringLiteral("Pay rent"));
    // Only the day changes. The hour and minute stay at 09:00, while the 30.250 seconds of the
    // opening moment are cut off, so the saved time is 2026-01-05 09:00:00.000.
    form.chooseDate(QDate(2026, 1, 5));
    EXPECT_EQ(form.dateText(), QStringLiteral("2026-01-05"));
    ASSERT_TRUE(form.save());
    test::processEvents();
    ASSERT_EQ(controller->items().size(), 1);
    const ReminderModel added = controller->items().constFirst();
    EXPECT_EQ(added.dateTime, QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    EXPECT_EQ(added.repeatType, QStringLiteral("none"));
    EXPECT_EQ(added.description, QString());
    EXPECT_EQ(added.linkType, std::nullopt);
    EXPECT_EQ(added.linkId, std::nullopt);
}

TEST_F(ReminderFormTest, EditAcceptsThePastAndKeepsTheLink)
{
    test::run(controller->addReminder(QStringLiteral("Invoice"), QStringLiteral("x"), now().addDays(2), QStringLiteral("daily"),
                                      QStringLiteral("invoice"), QStringLiteral("INV-2")));
    ReminderFormController form(*controller, controller->items().constFirst());
    EXPECT_TRUE(form.isEdit());
    // Index 1 stands for "daily"; index 3, set further down, is saved as "monthly".
    EXPECT_EQ(form.repeatIndex(), 1);
    // Unlike the add form, the edit form lets days in the past be picked.
    EXPECT_EQ(form.dateBounds(now()), std::pair(QDate(2025, 1, 1), QDate(2101, 1, 1)));
    // The pickers, answered through the dialog host: a day, then a dismissed time picker.
    DialogHost host;
    // The host has to be mounted before a picker is asked for, since the test reads and answers
    // the dialogs through it.
    host.mount();
    form.pickDate();
    ASSERT_EQ(host.openDialogs().size(), 1);
    const int dateDialog = host.openDialogs().constFirst();
    EXPECT_EQ(host.kindOf(dateDialog), pickers::DateKind);
    // Days go to the dialog, and come back from it, as ISO text; the initial day is the reminder's
    // own, two days after 2026-01-01.
    EXPECT_EQ(host.propertiesOf(dateDialog),
              (QVariantMap{{"first", "2025-01-01"}, {"last", "2101-01-01"}, {"initial", "2026-01-03"}}));
    host.reportResult(dateDialog, QStringLiteral("2025-12-31"));
    // The answer reaches the form through the event loop, so the text is waited for instead of
    // read at once.
    EXPECT_TRUE(test::waitUntil([&] { return form.dateText() == QStringLiteral("2025-12-31"); })) << form.dateText().toStdString();
    form.pickTime();
    ASSERT_EQ(host.openDialogs().size(), 1);
    EXPECT_EQ(host.propertiesOf(host.openDialogs().constFirst()), (QVariantMap{{"initial", "09:00"}}));
    // Closed without a result: the time has to stay as it was.
    host.reportClosed(host.openDialogs().constFirst());
    test::processEvents();
    EXPECT_EQ(form.timeText(), QStringLiteral("09:00"));
    form.setRepeatIndex(3);
    form.setTitle(QStringLiteral("Invoice due"));
    ASSERT_TRUE(form.save());
    test::processEvents();
    const ReminderModel saved = controller->items().constFirst();
    EXPECT_EQ(saved.id, QStringLiteral("id-1"));
    EXPECT_EQ(saved.title, QStringLiteral("Invoice due"));
    // The day before the virtual today, which the add form would refuse; here it is saved, and the
    // check of the notices below shows that no warning was given.
    EXPECT_EQ(saved.dateTime, QDateTime(QDate(2025, 12, 31), QTime(9, 0)));
    EXPECT_EQ(saved.repeatType, QStringLiteral("monthly"));
    // The form was never told about the link; it has to carry it over from the reminder that it
    // was opened with.
    EXPECT_EQ(saved.linkType, QStringLiteral("invoice"));
    EXPECT_EQ(saved.linkId, QStringLiteral("INV-2"));
    EXPECT_TRUE(notices.notices().isEmpty());

    form.setTitle(QString());
    EXPECT_FALSE(form.save());
    EXPECT_TRUE(notices.has(feedback::Kind::errorSnackbar, QStringLiteral("خطأ"), QStringLiteral("الرجاء إدخال عنوان التذكير")));
}

TEST_F(ReminderFormTest, ATimeTheClocksSkipBecomesTheFirstTimeAfterItAndIsNeverLost)
{
    ::reminder_test::LocalZone berlin("Europe/Berlin"); // on 2026-03-29 the clocks go from 02:00 to 03:00
    // Holds the premise of the test: with another zone in force 02:30 would exist and nothing
    // would have to be moved.
    ASSERT_FALSE(QDateTime(QDate(2026, 3, 29), QTime(2, 30)).isValid());
    const QString warning = feedback::translate(QStringLiteral("warning"));
    // Built from the same translation that the form uses, so the test doesn't depend on the
    // language or the wording.
    const QString movedTo3 = kit::Translations::fill(feedback::translate(QStringLiteral("reminder_time_skipped")),
                                                     {{QStringLiteral("time"), QStringLiteral("03:00")}});
    const QDateTime three(QDate(2026, 3, 29), QTime(3, 0));

    // A daily reminder at 02:30, edited to the day of the change.
    test::run(controller->addReminder(QStringLiteral("Medicine"), QString(), QDateTime(QDate(2026, 3, 28), QTime(2, 30)),
                                      QStringLiteral("daily"), std::nullopt, std::nullopt));
    // The form opens at 02:30 on the 28th, a time that exists. Moving the day alone makes it a
    // skipped one, which becomes 03:00, the first moment after the gap, and not 03:30.
    ReminderFormController edit(*controller, controller->items().constFirst());
    edit.chooseDate(QDate(2026, 3, 29));
    EXPECT_EQ(edit.dateText(), QStringLiteral("2026-03-29"));
    EXPECT_EQ(edit.timeText(), QStringLiteral("03:00"));
    EXPECT_TRUE(notices.has(feedback::Kind::infoSnackbar, warning, movedTo3));
    ASSERT_TRUE(edit.save());
    test::processEvents();
    EXPECT_EQ(controller->items().constFirst().dateTime, three);
    EXPECT_EQ(env.keyValue().read(QStringLiteral("reminders"))[0]["dateTime"], "2026-03-29T03:00:00.000");
    // A period of 0 picks out the one-time alarm; the repeating one has its first run a day later.
    bool armed = false;
    for (const ScheduledAlarm &alarm : run.scheduler.pending())
        armed = armed || (alarm.periodSeconds == 0 && alarm.time == three);
    EXPECT_TRUE(armed);

    // The add form takes the same pick as the first time after it, not as a time in the past.
    ReminderFormController add(*controller, now());
    add.setTitle(QStringLiteral("Call"));
    // The day comes first, so that 02:30 is then chosen on the day that lacks it.
    add.chooseDate(QDate(2026, 3, 29));
    add.chooseTime(2, 30);
    EXPECT_EQ(add.timeText(), QStringLiteral("03:00"));
    ASSERT_TRUE(add.save());
    test::processEvents();
    ASSERT_EQ(controller->items().size(), 2);
    EXPECT_EQ(controller->items().at(1).dateTime, three);
    EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("خطأ في الوقت"), QStringLiteral("لا يمكن تحديد وقت في الماضي")));

    // A skipped time already in the store is read as the first time after it; a reminder
    // without a time is never stored.
    kit::Json stored = env.keyValue().read(QStringLiteral("reminders"));
    // Put straight into the store, because the form would have moved it to 03:00 before saving.
    stored[1]["dateTime"] = "2026-03-29T02:30:00.000";
    ASSERT_TRUE(env.keyValue().write(QStringLiteral("reminders"), stored));
    // A null QDateTime isn't valid, so this add and the update below must leave no trace in the
    // store.
    test::run(controller->addReminder(QStringLiteral("No time"), QString(), QDateTime(), QStringLiteral("none"), std::nullopt, std::nullopt));
    ReminderModel timeless = controller->items().constFirst();
    timeless.dateTime = QDateTime();
    test::run(controller->updateReminder(timeless));
    const std::unique_ptr<ReminderController> restarted = makeController(run);
    // Two items, so "No time" was not stored. The first still has 03:00, so the update without a
    // time was refused too; the second was read from 02:30 as 03:00.
    ASSERT_EQ(restarted->items().size(), 2);
    EXPECT_EQ(restarted->items().at(0).dateTime, three);
    EXPECT_EQ(restarted->items().at(1).dateTime, three);
}

TEST_F(ReminderFormTest, ATimeTheClocksShowTwiceIsTheFirstOfTheTwoAndStaysSo)
{
    ::reminder_test::LocalZone berlin("Europe/Berlin"); // on 2026-10-25 the clocks go back from 03:00 to 02:00
    // Given with its offset, +02:00, so it names one moment, 00:30 UTC, whatever the local zone
    // makes of 02:30.
    const QDateTime first = QDateTime::fromString(QStringLiteral("2026-10-25T02:30:00+02:00"), Qt::ISODate);
    ASSERT_TRUE(first.isValid());

    ReminderFormController add(*controller, now());
    add.setTitle(QStringLiteral("Close the till"));
    add.chooseDate(QDate(2026, 10, 25));
    add.chooseTime(2, 30);
    EXPECT_EQ(add.timeText(), QStringLiteral("02:30"));
    // The text 02:30 fits both moments, so the milliseconds have to tell them apart.
    EXPECT_EQ(add.selectedDateTime().toMSecsSinceEpoch(), first.toMSecsSinceEpoch()) << "summer time, the first 02:30";
    EXPECT_TRUE(notices.notices().isEmpty()) << "nothing was moved";
    ASSERT_TRUE(add.save());
    test::processEvents();
    ASSERT_EQ(controller->items().size(), 1);
    EXPECT_EQ(controller->items().constFirst().dateTime.toMSecsSinceEpoch(), first.toMSecsSinceEpoch());
    // Without an offset the text doesn't say which 02:30 is meant; the restarted controller below
    // has to settle on the first again.
    EXPECT_EQ(env.keyValue().read(QStringLiteral("reminders"))[0]["dateTime"], "2026-10-25T02:30:00.000");
    bool armed = false;
    for (const ScheduledAlarm &alarm : run.scheduler.pending())
        armed = armed || alarm.time.toMSecsSinceEpoch() == first.toMSecsSinceEpoch();
    EXPECT_TRUE(armed);

    // Read back from the store after a restart: still the first.
    const std::unique_ptr<ReminderController> restarted = makeController(run);
    ASSERT_EQ(restarted->items().size(), 1);
    EXPECT_EQ(restarted->items().constFirst().dateTime.toMSecsSinceEpoch(), first.toMSecsSinceEpoch());
}

} // namespace
