// The VAT calculator: the figures per country both ways, the amount field's reading, the
// shown texts and the clipboard report.
#include "app/modules/auto_calculator/controllers/auto_calculator_controller.h"
#include "support/test_env.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

class AutoCalculatorTest : public ::testing::Test
{
protected:
    // The controller is a plain member here, not one made for a route, so its start-up hook is
    // called by hand. Each test gets a new one.
    void SetUp() override { controller.onInit(); }
    AutoCalculatorController controller;
};

TEST_F(AutoCalculatorTest, OpensWithZerosForSaudiArabia)
{
    EXPECT_EQ(controller.selectedCountry(), QStringLiteral("SA"));
    EXPECT_EQ(controller.selectedCurrency(), QStringLiteral("SAR"));
    EXPECT_FALSE(controller.isTaxIncluded());
    EXPECT_EQ(controller.totalText(), QStringLiteral("0.00"));
    EXPECT_EQ(controller.taxPercent(), 15);
}

// With tax included, the net is the amount divided by one plus the rate: 100 / 1.15 = 86.96,
// leaving 13.04 of tax. Otherwise the tax is added on top: 115 x 0.15 = 17.25, for a total of
// 132.25. An unknown country falls back to USD at 0 percent.
TEST_F(AutoCalculatorTest, FiguresPerCountryAndDirection)
{
    // Text that cannot be read is refused on the field and leaves the amount as it was.
    const struct {
        const char *country;
        const char *amount;
        bool included;
        const char *net, *tax, *total;
        const char *currency;
        int percent;
        // True where the text must raise the field error; the figures in such a row are those of
        // the amount kept from before.
        bool refused;
    } cases[] = {
        {"SA", "115", true, "100.00", "15.00", "115.00", "SAR", 15, false},
        {"SA", "115", false, "115.00", "17.25", "132.25", "SAR", 15, false},
        {"SA", "100", true, "86.96", "13.04", "100.00", "SAR", 15, false},
        {"SA", "0.1", false, "0.10", "0.02", "0.12", "SAR", 15, false}, // 0.015 rounds up, and 0.10 + 0.02 is the total
        {"AE", "210", true, "200.00", "10.00", "210.00", "AED", 5, false},
        {"GB", "50", false, "50.00", "10.00", "60.00", "GBP", 20, false},
        {"EG", "100", false, "100.00", "14.00", "114.00", "EGP", 14, false},
        {"US", "80", true, "80.00", "0.00", "80.00", "USD", 0, false},
        {"US", "80", false, "80.00", "0.00", "80.00", "USD", 0, false},
        {"SA", "1e3", false, "1000.00", "150.00", "1150.00", "SAR", 15, false},
        {"SA", "١١٥", true, "100.00", "15.00", "115.00", "SAR", 15, false},
        {"SA", "1,000", true, "100.00", "15.00", "115.00", "SAR", 15, true},
        {"SA", "0x10", true, "100.00", "15.00", "115.00", "SAR", 15, true},
        {"SA", "۲۰٫۰", false, "20.00", "3.00", "23.00", "SAR", 15, false},
        {"SA", "-20", false, "-20.00", "-3.00", "-23.00", "SAR", 15, false},
        {"SA", "", false, "0.00", "0.00", "0.00", "SAR", 15, false},
        {"SA", ".", true, "0.00", "0.00", "0.00", "SAR", 15, true},
        {"SA", "abc", false, "0.00", "0.00", "0.00", "SAR", 15, true},
        {"SA", "inf", false, "0.00", "0.00", "0.00", "SAR", 15, true},
        {"XX", "100", false, "100.00", "0.00", "100.00", "USD", 0, false},
    };
    // One controller runs through all the rows, so their order matters. "1,000" and "0x10" expect
    // 100.00, 15.00 and 115.00 because the row before them left the amount at 115. Moving or
    // inserting a row can change what a refused row should show.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + c.amount);
        controller.onCountryChanged(QString::fromLatin1(c.country));
        controller.toggleTaxType(c.included);
        // Read as UTF-8 because some amounts use Arabic or Persian digits; the other columns are
        // plain ASCII.
        controller.setAmountText(QString::fromUtf8(c.amount));
        EXPECT_EQ(controller.netText(), QString::fromLatin1(c.net));
        EXPECT_EQ(controller.taxText(), QString::fromLatin1(c.tax));
        EXPECT_EQ(controller.totalText(), QString::fromLatin1(c.total));
        EXPECT_EQ(controller.selectedCurrency(), QString::fromLatin1(c.currency));
        EXPECT_EQ(controller.taxPercent(), c.percent);
        // An accepted text must also clear the error left by a refused one: the "۲۰٫۰" row follows
        // "0x10" and expects none.
        EXPECT_EQ(controller.amountError(), c.refused ? QStringLiteral("please_enter_valid_amount") : QString());
    }
    // An empty choice changes nothing.
    controller.onCountryChanged(QStringLiteral("GB"));
    controller.onCountryChanged(QString());
    // GB was chosen just before, so the empty choice had a known country to keep.
    EXPECT_EQ(controller.selectedCountry(), QStringLiteral("GB"));
}

TEST_F(AutoCalculatorTest, CopiesTheWholeReport)
{
    // Country and direction are left at their opening values, SA and tax not included, so 115
    // gives 17.25 of tax and 132.25 in total.
    controller.setAmountText(QStringLiteral("115"));
    controller.copyResult();
    const QString expected = QStringLiteral("🧾 تفاصيل الضريبة:\n"
                                            "-----------------------\n"
                                            "📍 الدولة: SA (15%)\n"
                                            "🔢 نوع المبلغ المدخل: غير شامل الضريبة\n"
                                            "-----------------------\n"
                                            "💰 المبلغ الأساسي: 115.00 SAR\n"
                                            "🏛️ مبلغ الضريبة: 17.25 SAR\n"
                                            "💵 الإجمالي النهائي: 132.25 SAR\n"
                                            "🔗 ملاحظات: لا يوجد\n"
                                            "    ");
    // The match is exact, including the line break and four spaces that end the report.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    // Checks the expected text itself: the building sign must be followed by the invisible
    // variation selector U+FE0F. An editor that drops it would otherwise change the literal
    // unnoticed.
    EXPECT_TRUE(expected.contains(QString::fromUcs4(U"\U0001F3DB\uFE0F")));

    // Reads report() directly, so the new direction shows without copying again.
    controller.toggleTaxType(true);
    EXPECT_TRUE(controller.report().contains(QStringLiteral("🔢 نوع المبلغ المدخل: شامل الضريبة\n")));
}

} // namespace
