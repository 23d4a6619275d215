// The age calculator, its result dialog and the date converter, and the VAT calculator, on the
// real window in Arabic and English without a QML warning. With QALVORIN_SCREENSHOTS set to a
// folder, each state is also saved there as a picture.
#include "app/modules/age_time_calc/controllers/age_time_calc_controller.h"
#include "app/modules/auto_calculator/controllers/auto_calculator_controller.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/json.h"
#include "kit/key_value_store.h"
#include "support/quick_items.h"
#include "support/test_env.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// Runs the whole application on its real window, once per language code. start() writes that code
// to the store, builds the app at a route and begins collecting QML warnings. The tests then find
// items by object name, act on them through tap() or mouse clicks, and compare what the window
// shows with the controller taken from the container. The tests end by requiring that the
// collected warnings are empty. The app is declared after the environment and the clock, so it is
// destroyed before them.
class CalculatorViewsTest : public ::testing::TestWithParam<const char *>
{
protected:
    void start(const char *route)
    {
        // Written before MyApp is constructed, so that anything reading the language during
        // start-up finds it.
        env.keyValue().write(QStringLiteral("languageCode"), kit::Json(GetParam()));
        app = std::make_unique<MyApp>(QString::fromLatin1(route));
        ASSERT_TRUE(app->build());
        test::collectQmlWarnings(app->engine(), warnings);
        app->window()->show();
        test::processEvents(50);
    }

    // The visible item of that name anywhere in the window, popups included.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        return test::visibleItem(under ? under : app->window()->contentItem(), name);
    }
    QString text(const char *name) const
    {
        // A missing item gives a readable text such as "<missing totalDays>", so a comparison
        // fails with the item's name instead of following a null pointer.
        QQuickItem *found = item(QString::fromLatin1(name));
        return found ? found->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    void tap(const char *name)
    {
        // The signal is invoked by name, so the item's C++ type need not be known and its position
        // does not matter. A failed ASSERT leaves only tap(), not the test that called it.
        QQuickItem *found = item(QString::fromLatin1(name));
        ASSERT_NE(found, nullptr) << name;
        QMetaObject::invokeMethod(found, "clicked");
        test::processEvents(20);
    }
    void shoot(const char *state)
    {
        // True when the variable is unset as well as when it is empty, so ordinary runs skip the
        // long wait below.
        if (qEnvironmentVariableIsEmpty("QALVORIN_SCREENSHOTS"))
            return;
        test::processEvents(900); // entrance animations
        // The language ends the name, as in "date-converter-ar", which keeps the two runs from
        // overwriting each other's pictures.
        test::saveScreenshot(app->window(), QStringLiteral("%1-%2").arg(QLatin1String(state), QLatin1String(GetParam())));
    }

    test::AppEnvironment env;
    test::VirtualTime time; // 2026-01-01
    std::unique_ptr<MyApp> app;
    QStringList warnings;
};

TEST_P(CalculatorViewsTest, AgeCalculatorKeepsChosenBoxesAndConverts)
{
    start("/age-time-calc");
    auto *controller = kit::Container::instance().find<AgeTimeCalcController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(text("fromDayGregorianValue"), "12");
    EXPECT_EQ(text("toYearGregorianValue"), "2026");

    // 31 February stays in its box while the Hijri date is that of 2 March.
    for (int i = 0; i < 25; ++i)
        tap("fromDayGregorianUp");
    // From 12, nineteen taps reach 31; the other six of the 25 must leave it there.
    EXPECT_EQ(text("fromDayGregorianValue"), "31");
    shoot("age-time-calc-gregorian");
    tap("hijriChoice");
    EXPECT_EQ(text("fromDayHijriValue"), "10");
    EXPECT_EQ(text("fromMonthHijriValue"), "1");
    EXPECT_EQ(text("fromYearHijriValue"), "1425");
    // Showing the Hijri date must not write the corrected 2 March back: the Gregorian day box
    // keeps its 31.
    EXPECT_EQ(controller->fromDayGregorian(), 31);
    shoot("age-time-calc-hijri");

    // The number dialog keeps a value outside the limits out and stays open with it.
    QQuickItem *value = item(QStringLiteral("toDayHijriValue"));
    ASSERT_NE(value, nullptr);
    // A real click on the centre of the value, mapped to scene coordinates, opens the dialog; the
    // wait lets it appear.
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, value->mapToScene(QPointF(value->width() / 2, value->height() / 2)).toPoint());
    test::processEvents(300);
    QQuickItem *entry = item(QStringLiteral("toDayHijriEntry"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->property("text").toString(), "12");
    entry->setProperty("text", QStringLiteral("31"));
    tap("toDayHijriSave");
    // An ASSERT, because the same entry pointer is written to again below and must still belong to
    // an open dialog.
    ASSERT_NE(item(QStringLiteral("toDayHijriEntry")), nullptr);
    shoot("age-time-calc-number-dialog");
    entry->setProperty("text", QStringLiteral("30"));
    tap("toDayHijriSave");
    test::processEvents(400);
    EXPECT_EQ(item(QStringLiteral("toDayHijriEntry")), nullptr);
    EXPECT_EQ(text("toDayHijriValue"), "30");
    // The end date moves from 12 to 30 Rajab, 18 days on from 1 January.
    EXPECT_EQ(controller->toDayGregorian(), 19); // 30 Rajab 1447 is 19 January 2026

    tap("resultButton");
    // Counted from 2 March 2004, which is what 31 February 2004 comes to: 7670 days to 2 March
    // 2025 and 323 more to 19 January 2026.
    EXPECT_EQ(text("totalDays"), "7993");
    // Only the end is compared, so the words before the difference may vary with the language.
    EXPECT_TRUE(text("differenceLine").endsWith(controller->hijriDifference()));
    shoot("age-time-calc-result");
    tap("closeResult");

    tap("openDateConverter");
    ASSERT_NE(controller->dateConverter(), nullptr);
    EXPECT_EQ(text("dateOutput"), "1447/7/12");
    QQuickItem *input = item(QStringLiteral("dateInput"));
    ASSERT_NE(input, nullptr);
    input->setProperty("text", QStringLiteral("1450/13/1"));
    // Setting the property from code does not emit textEdited, which stands for typing by the
    // user, so it is emitted by hand.
    QMetaObject::invokeMethod(input, "textEdited");
    tap("hijriToGregorian"); // swaps: the output becomes the input
    // The typed 1450/13/1 was not converted: the output was still today's 1447/7/12 when the swap
    // made it the input.
    EXPECT_EQ(text("dateInput"), "1447/7/12");
    EXPECT_EQ(text("dateOutput"), "2026/1/1");
    shoot("date-converter");
    tap("dateConverterBack");
    test::processEvents(400);
    EXPECT_EQ(controller->dateConverter(), nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(CalculatorViewsTest, VatCalculatorFollowsTheAmountAndCountry)
{
    start("/auto-calculator");
    auto *controller = kit::Container::instance().find<AutoCalculatorController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(text("totalAmount"), "0.00 SAR");
    QQuickItem *field = item(QStringLiteral("amountField"));
    ASSERT_NE(field, nullptr);
    field->setProperty("text", QStringLiteral("210"));
    controller->onCountryChanged(QStringLiteral("AE"));
    tap("includeTax");
    test::processEvents(20);
    // With the tax included the typed 210 is itself the total, and the currency follows the
    // country chosen.
    EXPECT_EQ(text("totalAmount"), "210.00 AED");
    EXPECT_EQ(text("amountCurrency"), "AED  ");
    // The country was changed on the controller, so this checks that the list in the view follows
    // it.
    EXPECT_EQ(item(QStringLiteral("countryList"))->property("currentIndex").toInt(), 1);
    shoot("auto-calculator");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(CalculatorViewsTest, VatModeChoicesKeepTheirPlacesWhenChosen)
{
    start("/auto-calculator");
    app->window()->resize(1366, 768);
    // The window takes its new size through events, and positions measured before that would shift
    // later.
    ASSERT_TRUE(test::waitUntil([this] { return app->window()->contentItem()->width() == 1366; }));
    auto *controller = kit::Container::instance().find<AutoCalculatorController>();
    ASSERT_NE(controller, nullptr);
    QQuickItem *exclude = item(QStringLiteral("excludeTax"));
    QQuickItem *include = item(QStringLiteral("includeTax"));
    ASSERT_NE(exclude, nullptr);
    ASSERT_NE(include, nullptr);
    // Where a tile stands across the row (the cards' entrance moves them down only).
    const auto place = [](QQuickItem *tile) { return qRound(tile->mapToScene(QPointF(0, 0)).x()); };
    const bool arabic = QLatin1String(GetParam()) == QLatin1String("ar");
    // "Exclude Tax" first, at the reading start; "Include Tax" second.
    ASSERT_TRUE(test::waitUntil([&] { return exclude->width() > 0 && place(exclude) != place(include); }));
    // In a right-to-left row the first tile has the larger x, so this comparison is true in Arabic
    // and false in English.
    EXPECT_EQ(place(exclude) > place(include), arabic);
    const int excludeAt = place(exclude);
    const int includeAt = place(include);

    // Chosen with the mouse, in turn, each stays where it was and only the choice moves.
    struct Step { QQuickItem *tile; bool included; };
    // Going to one tile, to the other and back covers a change in both directions, and leaves the
    // tax included for the picture.
    for (const Step &step : {Step{include, true}, Step{exclude, false}, Step{include, true}}) {
        // Worked out anew for each step, from where the tile stands at that moment.
        const QPointF centre = step.tile->mapToScene(QPointF(step.tile->width() / 2, step.tile->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre.toPoint());
        ASSERT_TRUE(test::waitUntil([&] { return controller->isTaxIncluded() == step.included; }));
        // Both tiles are checked, so a choice that selects the two together, or neither, fails.
        EXPECT_EQ(include->property("selected").toBool(), step.included);
        EXPECT_EQ(exclude->property("selected").toBool(), !step.included);
        EXPECT_EQ(place(exclude), excludeAt);
        EXPECT_EQ(place(include), includeAt);
    }
    shoot("auto-calculator-tax-included");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Each test runs once in a right-to-left and once in a left-to-right language.
INSTANTIATE_TEST_SUITE_P(Languages, CalculatorViewsTest, ::testing::Values("ar", "en"));

} // namespace
