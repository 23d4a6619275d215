/*
 * Pins the shared rules that turn loose JSON values and typed texts into integers, amounts, flags
 * and dates. Most tests are tables that run the same value through sibling functions, so a row
 * shows where those rules part ways. Lenient functions answer with a fallback or no value; strict
 * ones abandon the record, and guardRead turns that into an empty result with an error text. The
 * last test ties the default time to the process clock, which the test environment can replace.
 */
#include "app/data/models/pos/pos_json.h"
#include "pos_test_support.h"

#include "support/test_env.h"

#include <cmath>
#include <gtest/gtest.h>

using postest::json;

namespace {

constexpr auto kNone = std::nullopt;

// The JSON type matters as much as the value: 5.0 is a float and no integer, and the text "5.0" is
// refused even by the truncating rule.
TEST(PosJsonRules, IntegersTellWholeNumbersFromFloatsAndTexts)
{
    struct Case {
        const char *value;
        qint64 integer;                    // the Integer rule, fallback 0
        std::optional<qint64> integerOrNone;
        qint64 truncated;                  // floats truncated towards zero
    };
    // The texts may be padded with spaces. The text of twenty nines does not fit into 64 bits and
    // counts as unreadable. The last row is 2 to the power of 53 plus 1, which a double cannot
    // hold, so a detour through double would show up as a wrong last digit.
    const Case cases[] = {
        {"12", 12, 12, 12},
        {"\"12\"", 12, 12, 12},
        {"\" -7 \"", -7, -7, -7},
        {"5.0", 0, kNone, 5},
        {"\"5.0\"", 0, kNone, 0},
        {"12.7", 0, kNone, 12},
        {"-3.9", 0, kNone, -3},
        {"\"abc\"", 0, kNone, 0},
        {"\"\"", 0, kNone, 0},
        {"true", 0, kNone, 0},
        {"null", 0, kNone, 0},
        {"\"99999999999999999999\"", 0, kNone, 0},
        {"9007199254740993", 9007199254740993LL, 9007199254740993LL, 9007199254740993LL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const kit::Json v = json(c.value);
        EXPECT_EQ(pos::integer(v), c.integer);
        EXPECT_EQ(pos::integerOrNone(v), c.integerOrNone);
        EXPECT_EQ(pos::truncatedInteger(v), c.truncated);
    }
    // The fallback covers a null as well as a text that cannot be read.
    EXPECT_EQ(pos::integer(json("null"), 80), 80);
    EXPECT_EQ(pos::integer(json("\"x\""), 80), 80);
}

// The whole text must be a number: "12abc" is not read as 12, nor "1,250.00" as 1 or 1250.
TEST(PosJsonRules, DecimalsParseTextsButNotGroupedNumbers)
{
    struct Case {
        const char *value;
        std::optional<double> parsed;
    };
    const Case cases[] = {
        {"5", 5.0},          {"12.5", 12.5},      {"\"150.50\"", 150.5}, {"\" 7 \"", 7.0},
        {"\"1e3\"", 1000.0}, {"\".5\"", 0.5},     {"\"-2.\"", -2.0},     {"\"abc\"", kNone},
        {"\"1,250.00\"", kNone}, {"\"12abc\"", kNone}, {"\"\"", kNone},  {"true", kNone},
        {"null", kNone},     {"[1]", kNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const kit::Json v = json(c.value);
        EXPECT_EQ(pos::numberOrNone(v), c.parsed);
        // number is expected to match numberOrNone, with 0 standing in for a missing value.
        EXPECT_EQ(pos::number(v), c.parsed.value_or(0.0));
    }
}

TEST(PosJsonRules, OnlyFiniteAmountsWithinReachAreRead)
{
    // What a reply may carry in a money field: a word for a non-number, an exponent out of
    // range, or a number no shop has. Each counts as unreadable, so the field takes its default.
    struct Case {
        const char *value;
        std::optional<double> parsed;
    };
    // The rows place 1e12 within reach and -2e12 beyond it, so the limit applies to negative
    // amounts too.
    const Case replies[] = {
        {"\"NaN\"", kNone},          {"\"-NaN\"", kNone},   {"\"Infinity\"", kNone}, {"\"-Infinity\"", kNone},
        {"\"inf\"", kNone},          {"\"1e999\"", kNone},  {"1e300", kNone},          {"-2e12", kNone},
        {"\"1e12\"", 1e12},          {"999999999999.99", 999999999999.99}, {"\"6.90\"", 6.9},
    };
    for (const Case &c : replies) {
        SCOPED_TRACE(c.value);
        const kit::Json v = json(c.value);
        EXPECT_EQ(pos::numberOrNone(v), c.parsed);
        EXPECT_EQ(pos::number(v), c.parsed.value_or(0.0));
        // strictNumber runs here without guardRead around it, so a throw for 1e300 would fail the
        // test; it has to return no value instead.
        if (v.is_number()) {
            EXPECT_EQ(pos::strictNumber(v, "amount"), c.parsed) << "a number out of reach is no value, not a failed record";
        }
    }

    // What a cashier may type: the application's one reader of typed numbers. Anything it
    // cannot read is none, whether meant as a number ("NaN", "1e13") or not ("abc").
    struct Typed {
        const char *text;
        std::optional<double> amount;
    };
    // A comma makes the text unreadable, so "1,5" becomes neither 1.5 nor 15.
    const Typed typed[] = {
        {"12.50", 12.5}, {" 7 ", 7.0},      {"-1", -1.0},       {"0", 0.0},        {"", kNone},
        {"abc", kNone},  {"1,5", kNone},    {"NaN", kNone},     {"nan", kNone},    {"-NaN", kNone},
        {"Infinity", kNone}, {"-Infinity", kNone}, {"inf", kNone}, {"1e999", kNone}, {"1e13", kNone},
        {"-2e12", kNone},
    };
    for (const Typed &c : typed) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(pos::typedAmount(QString::fromUtf8(c.text)), c.amount);
        // parseDecimal is held to finite results only; the reach limit is checked on typedAmount.
        const std::optional<double> decimal = pos::parseDecimal(QString::fromUtf8(c.text));
        EXPECT_TRUE(!decimal || std::isfinite(*decimal)) << "parseDecimal never gives a non-finite number";
    }
}

// The five rules are not interchangeable. flagOne takes 1.0 but not the text "1", flagTextOne does
// the opposite, and flagLoose takes both. Swapping one for another in a model changes which
// replies count as true.
TEST(PosJsonRules, EachFlagRuleAcceptsItsOwnTrueValues)
{
    struct Case {
        const char *value;
        bool one, trueOnly, textOne, textTrue, loose;
    };
    const Case cases[] = {
        //  value        one    trueOnly textOne textTrue loose
        {"true",        true,  true,    true,   true,    true},
        {"false",       false, false,   false,  false,   false},
        {"1",           true,  false,   true,   true,    true},
        {"1.0",         true,  false,   false,  false,   true},
        {"\"1\"",       false, false,   true,   true,    true},
        {"\"true\"",    false, false,   false,  true,    true},
        {"\"TRUE\"",    false, false,   false,  true,    true},
        {"\"yes\"",     false, false,   false,  false,   false},
        {"0",           false, false,   false,  false,   false},
        {"2",           false, false,   false,  false,   false},
        {"null",        false, false,   false,  false,   false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const kit::Json v = json(c.value);
        EXPECT_EQ(pos::flagOne(v), c.one);
        EXPECT_EQ(pos::flagTrueOnly(v), c.trueOnly);
        EXPECT_EQ(pos::flagTextOne(v), c.textOne);
        EXPECT_EQ(pos::flagTextTrue(v), c.textTrue);
        EXPECT_EQ(pos::flagLoose(v), c.loose);
    }
}

// A text without a zone is local time, while one with Z or an offset is turned into UTC.
TEST(PosJsonRules, DatesReadIsoFormsAndRefuseOthers)
{
    struct Case {
        const char *text;
        std::optional<QDateTime> expected;
    };
    const QDate day(2024, 3, 5);
    // With an offset the clock time moves: 14:03:07+03:00 is 11:03:07 UTC, and 01:00 at -0130 is
    // 02:30 UTC. Microseconds are cut to milliseconds, so .123456 keeps 123. Impossible dates such
    // as 30 February are refused, not rolled over into March.
    const Case cases[] = {
        {"2024-03-05", QDateTime(day, QTime(0, 0), Qt::LocalTime)},
        {"2024-03-05T14:03:07", QDateTime(day, QTime(14, 3, 7), Qt::LocalTime)},
        {"2024-03-05 14:03:07", QDateTime(day, QTime(14, 3, 7), Qt::LocalTime)},
        {"2024-03-05 14:03", QDateTime(day, QTime(14, 3), Qt::LocalTime)},
        {"2024-03-05T14:03:07.123456", QDateTime(day, QTime(14, 3, 7, 123), Qt::LocalTime)},
        {"2024-03-05T14:03:07.000000Z", QDateTime(day, QTime(14, 3, 7), Qt::UTC)},
        {"2024-03-05T14:03:07+03:00", QDateTime(day, QTime(11, 3, 7), Qt::UTC)},
        {"2024-03-05T01:00:00-0130", QDateTime(day, QTime(2, 30), Qt::UTC)},
        {"05/03/2024", kNone},
        {"not a date", kNone},
        {"2024-02-30", kNone},
        {"2024-03-05T25:00:00", kNone},
        {"", kNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDateTime> parsed = pos::parseDateTime(QString::fromUtf8(c.text));
        // This must be an ASSERT, because the comparison below dereferences both values.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(*parsed, *c.expected);
            // QDateTime compares moments, so on a machine running in UTC a local and a UTC value
            // could be equal; the time spec tells them apart.
            EXPECT_EQ(parsed->timeSpec(), c.expected->timeSpec());
        }
    }
    // Milliseconds are written even when zero, and the Z marks UTC alone.
    EXPECT_EQ(pos::isoText(QDateTime(day, QTime(9, 5), Qt::LocalTime)), QStringLiteral("2024-03-05T09:05:00.000"));
    EXPECT_EQ(pos::isoText(QDateTime(day, QTime(9, 5), Qt::UTC)), QStringLiteral("2024-03-05T09:05:00.000Z"));
}

TEST(PosJsonRules, StrictRulesFailThroughTheGuardNeverAsAnException)
{
    struct Case {
        const char *json;
        bool ok;
    };
    // A reader that wants `id` as an integer, `name` as a text and `items` as objects.
    auto reader = [](const kit::Json &j, QString *error) {
        // The values returned by the strict calls are dropped, since the test asks only whether
        // they let the record pass.
        return pos::guardRead<int>(j, error, [&] {
            pos::strictInteger(pos::at(j, "id"), "id");
            pos::strictText(pos::at(j, "name"), "name");
            // The callback returns one number per object, so the size is the item count; a null or
            // absent list gives 0 and still succeeds.
            return int(pos::objectList<int>(pos::at(j, "items"), "items", [](const kit::Json &, const std::string &) {
                           return 1;
                       }).size());
        });
    };
    // Null and absent values pass the strict rules, whereas a value of the wrong type fails them.
    // A reply that is itself a list or a text fails as well.
    const Case cases[] = {
        {R"({"id": 1, "name": "a", "items": [{}]})", true},
        {R"({"id": null, "name": null, "items": null})", true},
        {R"({})", true},
        {R"({"id": 1.0})", false},
        {R"({"id": "1"})", false},
        {R"({"name": 5})", false},
        {R"({"items": {}})", false},
        {R"({"items": [1]})", false},
        {R"([1, 2])", false},
        {R"("text")", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        QString error;
        const std::optional<int> result = reader(json(c.json), &error);
        EXPECT_EQ(result.has_value(), c.ok);
        // The error text must be filled exactly when there is no result, so callers may rely on
        // either sign.
        EXPECT_EQ(error.isEmpty(), c.ok);
    }
}

TEST(PosJsonRules, TheDefaultTimeIsTheProcessClock)
{
    // The virtual time has to be in place before pos::now() is called. The two readings can match
    // because this clock does not run on between them.
    test::VirtualTime time;
    EXPECT_EQ(pos::now(), time.clock.now());
}

} // namespace
