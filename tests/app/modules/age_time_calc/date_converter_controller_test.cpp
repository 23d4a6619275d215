// The date converter page: typed dates both ways, the four messages, swapping directions.
#include "app/modules/age_time_calc/controllers/age_time_calc_controller.h"
#include "app/modules/age_time_calc/controllers/date_converter_controller.h"
#include "support/test_env.h"

namespace {

// The answers to text that cannot be converted. A format message is given when the text does not
// fall into three parts between slashes, as with 2024/3; an invalid-date message when it does but
// the parts give no acceptable date, as with 2024/3/x.
const QString kGregorianFormat = QStringLiteral("صيغة غير صحيحة (مثال: 2024/3/11)");
const QString kHijriFormat = QStringLiteral("صيغة غير صحيحة (مثال: 1445/9/1)");
const QString kBadGregorian = QStringLiteral("تاريخ ميلادي غير صالح");
const QString kBadHijri = QStringLiteral("تاريخ هجري غير صالح");

TEST(DateConverterController, OpensWithTodayConverted)
{
    test::VirtualTime time; // 2026-01-01
    DateConverterController controller;
    // onInit() puts today's date in and converts it, so the page opens with both texts filled.
    controller.onInit();
    EXPECT_EQ(controller.inputText(), QStringLiteral("2026/1/1"));
    EXPECT_EQ(controller.outputText(), QStringLiteral("1447/7/12"));
    EXPECT_TRUE(controller.isGregorianToHijri());
}

TEST(DateConverterController, ConvertsTypedDatesOrSaysWhyNot)
{
    // Parts past their range run over where they can: 2024/2/30 is read as 1 March, and 2024/13/1
    // as 1 January 2025, which gives the same 1446/7/1 as 2025/01/01. A Hijri month 13 is accepted
    // but 14 is refused. A number too long for a 64-bit integer gives the invalid-date message,
    // and an empty input clears the output without an error.
    const struct {
        bool gregorianToHijri;
        const char *input;
        const char *output;
        QString error;
    } cases[] = {
        {true, "2024/3/11", "1445/9/1", {}},
        {true, "2024/03/11", "1445/9/1", {}},
        {true, "2025 / 01 / 01", "1446/7/1", {}},
        {true, "2024/2/30", "1445/8/20", {}},
        {true, "2024/13/1", "1446/7/1", {}},
        {true, "2024-03-11", "", kGregorianFormat},
        {true, "2025-01-01", "", kGregorianFormat},
        {true, "2024/3", "", kGregorianFormat},
        {true, "   ", "", kGregorianFormat},
        {true, "2024/3/x", "", kBadGregorian},
        {true, "2025/1/x", "", kBadGregorian},
        {true, "600/1/1", "", kBadGregorian},
        {true, "599/12/31", "", kBadGregorian},
        {true, "1000000000/1/1", "", kBadGregorian},
        {true, "99999999999999999999/1/1", "", kBadGregorian},
        {false, "1445/9/1", "2024/3/11", {}},
        {false, "1445/13/1", "2024/7/8", {}},
        {false, "1450/13/1", "2029/5/15", {}},
        {false, "1445/14/1", "", kBadHijri},
        {false, "1447/14/1", "", kBadHijri},
        {false, "1000000000/1/1", "", kBadHijri},
        {false, "1445/1/99999999", "", kBadHijri},
        {false, "1445/9", "", kHijriFormat},
        {false, "", "", {}},
    };
    // One controller serves all the rows, so the output and error left by one row must be replaced
    // by the next.
    DateConverterController controller;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        // Called only on a change, because choosing a direction swaps the texts each time; the
        // input set next replaces what the swap left.
        if (controller.isGregorianToHijri() != c.gregorianToHijri)
            controller.setConversionDirection(c.gregorianToHijri);
        controller.setInputText(QString::fromUtf8(c.input));
        controller.convert();
        EXPECT_EQ(controller.outputText(), QString::fromUtf8(c.output));
        EXPECT_EQ(controller.errorText(), c.error);
    }
}

TEST(DateConverterController, ChoosingADirectionSwapsTheTextsEvenWhenAlreadyChosen)
{
    DateConverterController controller;
    controller.setInputText(QStringLiteral("2024/3/11"));
    controller.convert();
    ASSERT_EQ(controller.outputText(), QStringLiteral("1445/9/1"));

    controller.setConversionDirection(false);
    EXPECT_FALSE(controller.isGregorianToHijri());
    EXPECT_EQ(controller.inputText(), QStringLiteral("1445/9/1"));
    EXPECT_EQ(controller.outputText(), QStringLiteral("2024/3/11"));

    controller.setConversionDirection(true);
    controller.setConversionDirection(true); // 2024/3/11 read as Gregorian again, then swapped
    EXPECT_EQ(controller.inputText(), QStringLiteral("1445/9/1"));
    // The first call restores 2024/3/11 as input and 1445/9/1 as output. The second swaps again,
    // and 1445/9/1, now read as a Gregorian date, gives 849/5/19.
    EXPECT_EQ(controller.outputText(), QStringLiteral("849/5/19"));
}

TEST(DateConverterController, TheCalculatorOpensAndReleasesThePage)
{
    test::VirtualTime time;
    AgeTimeCalcController calculator;
    EXPECT_EQ(calculator.dateConverter(), nullptr);
    calculator.openDateConverter();
    ASSERT_NE(calculator.dateConverter(), nullptr);
    // The output is filled without a call to onInit() here, so opening the page prepares it too.
    EXPECT_EQ(calculator.dateConverter()->outputText(), QStringLiteral("1447/7/12"));
    // A QPointer becomes null when its object is deleted, which shows the release without touching
    // a dead page.
    QPointer<DateConverterController> page = calculator.dateConverter();
    calculator.closeDateConverter();
    EXPECT_EQ(calculator.dateConverter(), nullptr);
    // Lets a deletion left to the event loop take place before the pointer is checked.
    test::processEvents();
    EXPECT_TRUE(page.isNull());
}

} // namespace
