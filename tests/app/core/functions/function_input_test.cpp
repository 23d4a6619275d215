/*
 * Checks validInput and isArabicOnly against tables of values. Each row of the first table gives a
 * value, its bounds and a type, and expects either no result, meaning valid, or one exact Arabic
 * message. The order of the checks matters as much as the checks: where a type has a pattern, a
 * value that fails it gets that type's message even when its length is wrong too. The second table
 * expects a plain yes or no.
 */
#include "app/core/functions/function_input.h"

#include <gtest/gtest.h>

namespace {

// Messages are compared in full, so a change of wording in validInput must be repeated here.
// kEmpty is expected only for the type "text": an empty password, name, address or phone is a
// matter for the pattern, and the rows for the first three expect the pattern's message.
const QString kLetters = QStringLiteral("يرجى إدخال حروف فقط");
const QString kEmail = QStringLiteral("هذا البريد الإلكتروني غير صالح");
const QString kPhone = QStringLiteral("رقم الهاتف غير صالح");
const QString kPassword = QStringLiteral("كلمة المرور غير صالحة");
const QString kEmpty = QStringLiteral("لا يجب أن يكون الحقل فارغًا");
// The bound closes the sentence in ASCII digits, so a row expecting atLeast(2) also proves which
// bound was reported, not just that the value was too short.
QString atLeast(int n) { return QStringLiteral("يجب ألا يقل عدد الأحرف عن ") + QString::number(n); }
QString atMost(int n) { return QStringLiteral("يجب ألا يزيد عدد الأحرف عن ") + QString::number(n); }

struct Case {
    const char *what;
    QString value;
    int min;
    // Inclusive: with a maximum of 30, a password of 30 letters passes and one of 31 gives
    // atMost(30).
    int max;
    const char *type;
    std::optional<QString> expected; // nullopt: valid
};

TEST(ValidInput, RulesPerType)
{
    // Far over the maximum of 30 in its row, so the row fails as soon as "username" gets a length
    // check.
    const QString longText(200, QLatin1Char('x'));
    const Case cases[] = {
        // "username" is never checked.
        {"empty user name", QString(), 6, 30, "username", std::nullopt},
        {"long user name", longText, 6, 30, "username", std::nullopt},

        // Passwords: the pattern runs first and the minimum never applies.
        {"empty password", QString(), 6, 30, "password", kPassword},
        {"three characters, below min", QStringLiteral("ab1"), 6, 30, "password", std::nullopt},
        {"dots and underscores inside", QStringLiteral("a.b_c9"), 8, 16, "password", std::nullopt},
        {"two characters", QStringLiteral("ab"), 6, 30, "password", kPassword},
        {"blank inside", QStringLiteral("abc 123"), 6, 30, "password", kPassword},
        {"starts with underscore", QStringLiteral("_abc123"), 6, 30, "password", kPassword},
        {"ends with dot", QStringLiteral("abc123."), 6, 30, "password", kPassword},
        {"other sign", QStringLiteral("abc#123"), 6, 30, "password", kPassword},
        {"Arabic letters", QStringLiteral("كلمةسر"), 6, 30, "password", kPassword},
        {"one over max", QString(31, QLatin1Char('a')), 6, 30, "password", atMost(30)},
        {"exactly max", QString(30, QLatin1Char('a')), 6, 30, "password", std::nullopt},

        // Names: ASCII letters only, or Arabic letters and blanks.
        {"Arabic words", QStringLiteral("محمد علي"), 2, 50, "samplename", std::nullopt},
        {"single Latin word", QStringLiteral("John"), 2, 50, "samplename", std::nullopt},
        {"Latin words with a blank", QStringLiteral("John Smith"), 2, 50, "samplename", kLetters},
        {"Latin with digit", QStringLiteral("John1"), 2, 50, "samplename", kLetters},
        {"mixed scripts", QStringLiteral("Johnمحمد"), 2, 50, "samplename", kLetters},
        {"empty name", QString(), 2, 50, "samplename", kLetters},
        {"one Arabic letter, min 2", QStringLiteral("م"), 2, 50, "samplename", atLeast(2)},

        // E-mail addresses.
        {"plain address", QStringLiteral("first.last@example.com"), 10, 100, "email", std::nullopt},
        {"quoted local part", QStringLiteral("\"john doe\"@example.com"), 10, 100, "email", std::nullopt},
        {"bracketed IPv4 domain", QStringLiteral("user@[192.168.1.1]"), 10, 100, "email", std::nullopt},
        {"hyphenated subdomain", QStringLiteral("user@mail-1.example.org"), 10, 100, "email", std::nullopt},
        {"one-letter top-level label", QStringLiteral("user@example.c"), 10, 100, "email", kEmail},
        {"double dot in local part", QStringLiteral("a..b@example.com"), 10, 100, "email", kEmail},
        {"blank in domain", QStringLiteral("user@exa mple.com"), 10, 100, "email", kEmail},
        {"no at sign", QStringLiteral("user.example.com"), 10, 100, "email", kEmail},
        {"empty address", QString(), 10, 100, "email", kEmail},
        {"nine characters, min 10", QStringLiteral("ab@cd.com"), 10, 100, "email", atLeast(10)},

        // Phones: 9 to 16 characters by the pattern, then the bounds.
        {"ten digits", QStringLiteral("0512345678"), 8, 10, "phone", std::nullopt},
        {"eight digits", QStringLiteral("05123456"), 8, 10, "phone", kPhone},
        {"eleven digits", QStringLiteral("05123456789"), 8, 10, "phone", atMost(10)},
        {"international with separators", QStringLiteral("+(966) 50-123.45"), 8, 20, "phone", std::nullopt},
        {"seventeen characters", QStringLiteral("+(966) 50-123.456"), 8, 20, "phone", kPhone},
        {"letters", QStringLiteral("05123abc45"), 8, 20, "phone", kPhone},
        {"bracket after digits", QStringLiteral("966 (50) 1234"), 8, 20, "phone", kPhone},

        // Other types: emptiness, then min, then max.
        {"empty text", QString(), 2, 5, "text", kEmpty},
        {"below min", QStringLiteral("a"), 2, 5, "text", atLeast(2)},
        {"above max", QStringLiteral("abcdef"), 2, 5, "text", atMost(5)},
        {"within bounds", QStringLiteral("abc"), 2, 5, "text", std::nullopt},
        // Lengths are UTF-16 code units: each emoji counts two.
        {"three emoji are six units", QStringLiteral("😀😀😀"), 1, 5, "text", atMost(5)},
        {"two emoji are four units", QStringLiteral("😀😀"), 5, 10, "text", atLeast(5)},
    };
    for (const Case &c : cases) {
        // All rows share the same expectations below, so without this a failure would not tell
        // which row it came from.
        SCOPED_TRACE(c.what);
        const std::optional<QString> got = validInput(c.value, c.min, c.max, QString::fromLatin1(c.type));
        // Not fatal, so the remaining rows still run after a mismatch; the text shows the message
        // received, or "valid" when there was none.
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << (got ? got->toStdString() : std::string("valid"));
        // The check above does not stop the test, so both sides must hold a value before they are
        // read. Two empty results already agree and need no comparison.
        if (got && c.expected) {
            EXPECT_EQ(got->toStdString(), c.expected->toStdString());
        }
    }
}

// True means that no character is foreign, not that there is a letter: blanks alone pass, yet an
// empty text does not. A single Latin letter or an ASCII "!" among Arabic letters is enough for
// false.
TEST(ValidInput, IsArabicOnly)
{
    const struct {
        QString value;
        bool expected;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("مرحبا"), true},
        {QStringLiteral("مرحبا بك"), true},
        {QStringLiteral("١٢٣"), true},                // Arabic-Indic digits are in the block
        {QStringLiteral("   "), true},                // white space alone
        {QStringLiteral("مرحباA"), false},
        {QStringLiteral("مرحبا!"), false},
        {QString(QChar(0x0750)), false},              // Arabic Supplement, outside the block
    };
    for (const auto &c : cases)
        EXPECT_EQ(isArabicOnly(c.value), c.expected) << c.value.toStdString();
}

} // namespace
