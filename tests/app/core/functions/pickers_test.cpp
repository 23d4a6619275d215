// The awaited date and time pickers: what they give the host and take back from it, and the
// pages on the real window in both languages.
#include "app/core/functions/pickers.h"
#include "app/core/services/dialog_host.h"
#include "support/language_screen_test.h"
#include "support/quick_items.h"
#include "support/test_env.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// The one dialog open on the host, answered with `answer` (an invalid one closes it).
QVariantMap answerOnly(DialogHost &host, const QString &kind, const QVariant &answer)
{
    const QList<int> open = host.openDialogs();
    EXPECT_EQ(open.size(), 1);
    if (open.size() != 1)
        return {};
    EXPECT_EQ(host.kindOf(open.constFirst()), kind);
    const QVariantMap properties = host.propertiesOf(open.constFirst());
    if (answer.isValid())
        host.reportResult(open.constFirst(), answer);
    else
        host.reportClosed(open.constFirst());
    return properties;
}

TEST(PickersTest, ADayComesBackOnlyWhenReadableAndInsideTheRange)
{
    DialogHost host;
    host.mount();
    const QDate first(2026, 1, 1), last(2026, 12, 31);
    struct Case {
        QDate initial;
        QVariant answer;
        QString opensOn;
        std::optional<QDate> gives;
    };
    const QList<Case> cases{
        {QDate(2026, 5, 17), QStringLiteral("2026-06-02"), QStringLiteral("2026-05-17"), QDate(2026, 6, 2)},
        {QDate(2025, 3, 1), QStringLiteral("2026-01-01"), QStringLiteral("2026-01-01"), first}, // opened inside the range
        {QDate(2027, 3, 1), QStringLiteral("2026-12-31"), QStringLiteral("2026-12-31"), last},
        {QDate(), QStringLiteral("2026-02-03"), QStringLiteral("2026-01-01"), QDate(2026, 2, 3)},
        {QDate(2026, 5, 17), QStringLiteral("2027-01-01"), QStringLiteral("2026-05-17"), std::nullopt}, // past the last day
        {QDate(2026, 5, 17), QStringLiteral("17/05/2026"), QStringLiteral("2026-05-17"), std::nullopt},
        {QDate(2026, 5, 17), QVariant(), QStringLiteral("2026-05-17"), std::nullopt}, // closed without an answer
    };
    for (const Case &c : cases) {
        auto picked = pickDate(first, last, c.initial);
        const QVariantMap given = answerOnly(host, pickers::DateKind, c.answer);
        EXPECT_EQ(given.value("first").toString(), "2026-01-01");
        EXPECT_EQ(given.value("last").toString(), "2026-12-31");
        EXPECT_EQ(given.value("initial").toString(), c.opensOn);
        EXPECT_EQ(test::run(std::move(picked)), c.gives) << c.answer.toString().toStdString();
    }
    // No day to pick: nothing opens.
    EXPECT_EQ(test::run(pickDate(last, first, first)), std::nullopt);
    EXPECT_TRUE(host.openDialogs().isEmpty());
}

TEST(PickersTest, ATimeComesBackAsHoursAndMinutes)
{
    DialogHost host;
    host.mount();
    struct Case {
        QTime initial;
        QVariant answer;
        QString opensOn;
        std::optional<QTime> gives;
    };
    const QList<Case> cases{
        {QTime(9, 5, 42), QStringLiteral("21:30"), QStringLiteral("09:05"), QTime(21, 30)},
        {QTime(), QStringLiteral("00:00"), QStringLiteral("00:00"), QTime(0, 0)},
        {QTime(9, 5), QStringLiteral("25:00"), QStringLiteral("09:05"), std::nullopt},
        {QTime(9, 5), QVariant(), QStringLiteral("09:05"), std::nullopt},
    };
    for (const Case &c : cases) {
        auto picked = pickTime(c.initial);
        EXPECT_EQ(answerOnly(host, pickers::TimeKind, c.answer).value("initial").toString(), c.opensOn);
        EXPECT_EQ(test::run(std::move(picked)), c.gives);
    }
}

TEST(PickersTest, AChoiceComesBackOnlyWhenItIsOneOfTheRows)
{
    DialogHost host;
    host.mount();
    const QList<pickers::Choice> rows{{"sms", "SMS", "", "sms", "", false}, {"later", "Later", "detail", "event_repeat", "success", true}};
    auto picked = pickChoice(QStringLiteral("Reminders"), rows);
    const QVariantMap given = answerOnly(host, pickers::ChoiceKind, QStringLiteral("later"));
    EXPECT_EQ(given.value("title").toString(), "Reminders");
    const QVariantList shown = given.value("choices").toList();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.at(1).toMap().value("color").toString(), "success");
    EXPECT_TRUE(shown.at(1).toMap().value("dividerBefore").toBool());
    EXPECT_EQ(test::run(std::move(picked)), QStringLiteral("later"));

    auto stranger = pickChoice(QStringLiteral("Reminders"), rows);
    answerOnly(host, pickers::ChoiceKind, QStringLiteral("rm"));
    EXPECT_EQ(test::run(std::move(stranger)), std::nullopt);
}

// The pages as the user sees them: a tap on a day then OK gives that day, Cancel gives
// nothing, the wheels give their time; in Arabic the month arrows swap sides and point the
// other way.
// The text of the row a wheel draws at `point` (in the window), if any.
QString rowDrawnAt(const QQuickItem *wheel, QPoint point)
{
    for (QQuickItem *child : wheel->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickText") && child->mapRectToScene(child->boundingRect()).contains(point))
            return child->property("text").toString();
        if (const QString row = rowDrawnAt(child, point); !row.isEmpty())
            return row;
    }
    return {};
}

class PickerPagesTest : public test::LanguageScreenTest
{
protected:
    // The drawn item of the open popup of that name (its buttons included).
    QQuickItem *popup(const char *name) const
    {
        QObject *popup = app->window()->findChild<QObject *>(QLatin1String(name));
        auto *content = popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
        return content && popup->property("visible").toBool() ? content->parentItem() : nullptr;
    }
};

TEST_P(PickerPagesTest, TheUserPicksADayAndATime)
{
    start(QStringLiteral("/age-time-calc"));
    ASSERT_NE(rootDialogHost(), nullptr);

    auto picked = pickDate(QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2026, 3, 10));
    test::processEvents(400);
    QQuickItem *page = popup("datePickerPage");
    ASSERT_TRUE(page) << warningText().toStdString();
    // Each arrow points the way it goes: out toward its own side, away from the month's name.
    const QString arrows = test::monthArrowsFault(item(QStringLiteral("previousMonth"), page), item(QStringLiteral("nextMonth"), page), language() == QLatin1String("ar"));
    EXPECT_TRUE(arrows.isEmpty()) << arrows.toStdString();
    shoot(QStringLiteral("date_picker"));
    click(item(QStringLiteral("day24"), page));
    click(item(QStringLiteral("okButton"), page));
    EXPECT_EQ(test::run(std::move(picked)), QDate(2026, 3, 24));

    auto cancelled = pickDate(QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2026, 3, 10));
    test::processEvents(400);
    click(item(QStringLiteral("cancelButton"), popup("datePickerPage")));
    EXPECT_EQ(test::run(std::move(cancelled)), std::nullopt);

    auto time = pickTime(QTime(8, 15));
    test::processEvents(400);
    QQuickItem *timePage = popup("timePickerPage");
    ASSERT_TRUE(timePage);
    QQuickItem *hours = item(QStringLiteral("hoursTumbler"), timePage);
    QQuickItem *minutes = item(QStringLiteral("minutesTumbler"), timePage);
    ASSERT_TRUE(hours && minutes);
    EXPECT_EQ(hours->property("currentIndex").toInt(), 8);
    EXPECT_EQ(minutes->property("currentIndex").toInt(), 15);
    EXPECT_LT(hours->mapToScene({}).x(), minutes->mapToScene({}).x()); // hours first in both languages
    shoot(QStringLiteral("time_picker"));
    hours->setProperty("currentIndex", 17);
    minutes->setProperty("currentIndex", 45);
    click(item(QStringLiteral("okButton"), timePage));
    EXPECT_EQ(test::run(std::move(time)), QTime(17, 45));

    auto choice = pickChoice(QStringLiteral("Choose"), {{"a", "<b>First</b>", "one", "sms", "", false},
                                                        {"b", QString::fromUtf8("الثاني"), "", "event_repeat", "success", true}});
    test::processEvents(400);
    QQuickItem *sheet = popup("choiceSheet");
    ASSERT_TRUE(sheet);
    shoot(QStringLiteral("choice_sheet"));
    click(item(QStringLiteral("choice_b"), sheet));
    EXPECT_EQ(test::run(std::move(choice)), QStringLiteral("b"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// Each wheel of the time picker turns as a desktop user turns it, not only by dragging: a notch
// of the mouse wheel, the arrow keys, and a click on a row above or below the middle one (after
// which the keys turn it).
TEST_P(PickerPagesTest, EachTimeWheelTurnsWithTheMouseWheelAClickAndTheKeys)
{
    start(QStringLiteral("/age-time-calc"));
    auto time = pickTime(QTime(8, 15));
    test::processEvents(400);
    QQuickItem *timePage = popup("timePickerPage");
    ASSERT_TRUE(timePage);
    for (const char *name : {"hoursTumbler", "minutesTumbler"}) {
        SCOPED_TRACE(name);
        QQuickItem *wheel = item(QString::fromLatin1(name), timePage);
        ASSERT_TRUE(wheel);
        const int opened = wheel->property("currentIndex").toInt();
        const QPoint centre = wheel->mapToScene(QPointF(wheel->width() / 2, wheel->height() / 2)).toPoint();
        const auto turnWheel = [&](int notches) {
            QWheelEvent event(centre, app->window()->mapToGlobal(centre), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(app->window(), &event);
        };
        // A click on the row `rows` from the middle one, where the wheel draws it.
        const auto clickRow = [&](int rows) {
            const qreal rowHeight = wheel->property("availableHeight").toReal() / wheel->property("visibleItemCount").toInt();
            QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre + QPoint(0, qRound(rows * rowHeight)));
        };
        const struct {
            const char *gesture;
            std::function<void()> make;
            int moved; // rows from the one before
        } gestures[] = {
            {"a notch down", [&] { turnWheel(1); }, 1},
            {"two notches up", [&] { turnWheel(-2); }, -2},
            {"a click two rows up", [&] { clickRow(-2); }, -2},
            {"a click on the row below", [&] { clickRow(1); }, 1},
            // The clicked wheel has the keys.
            {"the down key", [&] { QTest::keyClick(app->window(), Qt::Key_Down); }, 1},
            {"the up key", [&] { QTest::keyClick(app->window(), Qt::Key_Up); }, -1},
            {"a click on the row above", [&] { clickRow(-1); }, -1},
        };
        int expected = opened;
        for (const auto &gesture : gestures) {
            SCOPED_TRACE(gesture.gesture);
            gesture.make();
            expected += gesture.moved;
            // The row drawn in the middle, once the wheel has come to rest there, so that the
            // next click finds the rows where they are drawn.
            EXPECT_TRUE(test::waitUntil([&] { return wheel->property("currentIndex").toInt() == expected && rowDrawnAt(wheel, centre) == QString::number(expected); }))
                << wheel->property("currentIndex").toInt() << " instead of " << expected << ", " << rowDrawnAt(wheel, centre).toStdString() << " drawn in the middle";
        }
        EXPECT_EQ(expected, opened - 3);
    }
    click(item(QStringLiteral("okButton"), timePage));
    EXPECT_EQ(test::run(std::move(time)), QTime(5, 12));
}

INSTANTIATE_TEST_SUITE_P(Languages, PickerPagesTest, ::testing::Values("ar", "en"));

} // namespace
