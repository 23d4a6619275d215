// The two translation tables as built from their lists, and the lookup the screens rely on.
#include "app/core/config/app_settings.h"
#include "app/core/localization/my_translation.h"
#include "kit/translations.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Gives the keys as a set, so that the tests below can compare the tables by difference and union
// and a failure prints the keys concerned.
QSet<QString> keySet(const kit::Translations::Table &table)
{
    QSet<QString> keys;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        keys.insert(it.key());
    return keys;
}

// Gives each test its own translations object and makes it the one that the static
// `MyTranslation::tr` reads. TearDown has to take it out again: the object dies with the fixture,
// and the last test of the file expects nothing to be installed.
class MyTranslationTest : public ::testing::Test
{
protected:
    void SetUp() override { MyTranslation::install(translations); }
    void TearDown() override { MyTranslation::uninstall(translations); }

    // Looks a key up through the installed tables, as the screens do, after switching the
    // fixture's object to the locale. The locale stays set until the next call, so each lookup
    // names its own.
    QString in(const QString &locale, const QString &key, const kit::Translations::Params &params = {})
    {
        translations.setLocale(locale);
        return MyTranslation::tr(key, params);
    }

    kit::Translations translations;
};

} // namespace

// The lists begin with the pairs the application was given, in their order and with their
// texts; entries added later come after them and never repeat one of their keys (a repeat
// would replace the given text, the later pair winning).
TEST(MyTranslationTables, GivenPairsStayAsTheyWere)
{
    // `pairs` is how many entries at the head of the list are pinned, and `sha256` is the digest
    // of exactly those, in lower-case hex as `toHex()` writes it.
    struct Given {
        const char *language;
        int pairs;
        QByteArray sha256;
    };
    // Appending to a list leaves these values valid. Inserting, moving or editing within the first
    // 1221 English or 1267 Arabic pairs changes the digest.
    const Given given[] = {
        {"en", 1221, "dd182c50d805c4722317e6ecdd4d203962de5d5a5f3e426d5cc9d37cef2d44db"},
        {"ar", 1267, "744a14ca35ec3ffcb6285fc237e18886215714ab7782b15c92bc95f5cfe340b6"},
    };
    for (const Given &g : given) {
        const MyTranslation::Pairs list = MyTranslation::pairs(QString::fromLatin1(g.language));
        // Has to stop the test here, since the loop below indexes the list up to `g.pairs`.
        ASSERT_GE(list.size(), g.pairs) << g.language;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QSet<QString> givenKeys;
        for (int i = 0; i < g.pairs; ++i) {
            // The zero byte after each key and each text makes the boundaries part of the digest.
            // Without it the pairs ("ab", "c") and ("a", "bc") would feed the same bytes and a
            // shifted boundary would go unnoticed.
            hash.addData(list[i].first.toUtf8().append('\0'));
            hash.addData(list[i].second.toUtf8().append('\0'));
            givenKeys.insert(list[i].first);
        }
        EXPECT_EQ(hash.result().toHex(), g.sha256) << g.language << ": a given pair was changed, moved or removed";
        // Starts behind the given part, so repeats among the given pairs themselves pass here;
        // they are counted further down.
        for (int i = g.pairs; i < list.size(); ++i)
            EXPECT_FALSE(givenKeys.contains(list[i].first)) << g.language << ": added pair repeats " << list[i].first.toStdString();
    }
    EXPECT_TRUE(MyTranslation::pairs(QStringLiteral("fr")).isEmpty());

    // The given Arabic list repeats 23 keys (`waiter` three times); the English list none.
    QHash<QString, int> enCount, arCount;
    // Counts over the whole list, added pairs included, so a key repeated among the additions also
    // shifts the totals below.
    for (const auto &pair : MyTranslation::pairs(QStringLiteral("en")))
        ++enCount[pair.first];
    for (const auto &pair : MyTranslation::pairs(QStringLiteral("ar")))
        ++arCount[pair.first];
    // Iterating a QHash this way yields its values, so `n` is the number of times a key occurs and
    // not the key.
    EXPECT_EQ(std::count_if(enCount.cbegin(), enCount.cend(), [](int n) { return n > 1; }), 0);
    EXPECT_EQ(std::count_if(arCount.cbegin(), arCount.cend(), [](int n) { return n > 1; }), 23);
    EXPECT_EQ(arCount.value(QStringLiteral("waiter")), 3);

    // The order is fixed here because the tests below take index 0 as English and index 1 as
    // Arabic.
    const MyTranslation::Tables tables = MyTranslation::keys();
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[0].first, QStringLiteral("en"));
    EXPECT_EQ(tables[1].first, QStringLiteral("ar"));
    // A table holds one entry for each distinct key, however often the list repeats it: the three
    // `waiter` pairs count once on both sides of the Arabic comparison.
    EXPECT_EQ(keySet(tables[0].second).size(), enCount.size());
    EXPECT_EQ(keySet(tables[1].second).size(), arCount.size());
}

// Every key stands in both tables, but for the two single digits the lists were given with
// (`1` English only, `2` Arabic only), which keep the fallback of the lookup in sight.
TEST(MyTranslationTables, BothTablesHoldTheSameKeys)
{
    const MyTranslation::Tables tables = MyTranslation::keys();
    const QSet<QString> enKeys = keySet(tables[0].second);
    const QSet<QString> arKeys = keySet(tables[1].second);
    // Each direction is checked on its own, so a key added to one list and forgotten in the other
    // is named in the failure, on the side that has it.
    EXPECT_EQ(enKeys - arKeys, QSet<QString>{QStringLiteral("1")});
    EXPECT_EQ(arKeys - enKeys, QSet<QString>{QStringLiteral("2")});
}

TEST(MyTranslationTables, TextsAreInTheirTablesLanguage)
{
    // Latin-script labels that the Arabic table holds on purpose.
    const QSet<QString> latinInArabic{QStringLiteral("zero_amount_hint"), QStringLiteral("ip_address"),
                                      QStringLiteral("port_default"),     QStringLiteral("mac_address"),
                                      QStringLiteral("vendor_id"),        QStringLiteral("product_id"),
                                      QStringLiteral("vat_tax")};
    // One character of this Unicode block is enough for a match, so an Arabic text may still
    // contain Latin words, digits or placeholders.
    const QRegularExpression arabicLetter(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
    const MyTranslation::Tables tables = MyTranslation::keys();
    for (auto it = tables[0].second.cbegin(); it != tables[0].second.cend(); ++it) {
        EXPECT_FALSE(it.value().contains(arabicLetter)) << it.key().toStdString();
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
    }
    // Compares both ways: an unlisted text without Arabic characters fails, and so does a listed
    // one that has gained some. An empty text has none either, so it fails here unless its key is
    // listed.
    for (auto it = tables[1].second.cbegin(); it != tables[1].second.cend(); ++it)
        EXPECT_EQ(it.value().contains(arabicLetter), !latinInArabic.contains(it.key())) << it.key().toStdString();
}

TEST(MyTranslationTables, PlaceholdersOfBothLanguagesMatch)
{
    // A key whose texts name different parameters would lose a value in one language; only
    // `paid` differs on purpose (the English text has no placeholder).
    const QRegularExpression placeholder(QStringLiteral("@([a-z][A-Za-z]*)"));
    const MyTranslation::Tables tables = MyTranslation::keys();
    // Sorted, because the two languages may place the same parameters in a different order.
    // Repeats are kept, so a name used twice in one text must be used twice in the other.
    const auto names = [&](const QString &text) {
        QStringList found;
        for (auto m = placeholder.globalMatch(text); m.hasNext();)
            found << m.next().captured(1);
        found.sort();
        return found;
    };
    int withPlaceholders = 0;
    const QSet<QString> enKeys = keySet(tables[0].second);
    // The union brings in the keys that stand in one table alone. For these, `value()` gives an
    // empty text for the other language, and so no names.
    const QSet<QString> all = enKeys | keySet(tables[1].second);
    for (const QString &key : all) {
        const QStringList en = names(tables[0].second.value(key));
        const QStringList ar = names(tables[1].second.value(key));
        // A key counts once when either of its texts has a placeholder, so `paid` is in the total
        // although it is left out of the comparison.
        if (!en.isEmpty() || !ar.isEmpty())
            ++withPlaceholders;
        // Keys missing from one table are passed over, as there is no second text to compare;
        // BothTablesHoldTheSameKeys deals with them.
        if (key != QLatin1String("paid") && enKeys.contains(key) && tables[1].second.contains(key)) {
            EXPECT_EQ(en, ar) << key.toStdString();
        }
    }
    // Guards the pattern as well: if it stopped matching, both name lists would be empty and the
    // comparisons above would pass. Adding or removing a key with placeholders means updating this
    // number.
    EXPECT_EQ(withPlaceholders, 85);
}

// Each row sets its own locale through `in()`, so the rows don't depend on their order.
TEST_F(MyTranslationTest, LookupFallsBackByLanguageCodeThenEnglishThenKey)
{
    struct Case {
        const char *locale;
        const char *key;
        QString expected;
    };
    // `1` has no Arabic text, so "ar" shows the English "hi"; `2` has no English text, so "en" and
    // "fr" show the key itself. "ar_SA" and "ar-SA" both reach the Arabic table, while "fr" falls
    // to English. An empty locale gives the key, not the English text. Keys are case-sensitive:
    // `Paid` and `paid` are separate entries.
    const Case cases[] = {
        {"ar", "1", QStringLiteral("hi")},
        {"en", "2", QStringLiteral("2")},
        {"ar", "2", QStringLiteral("هلا")},
        {"ar", "no_internet_connection", QStringLiteral("لا يوجد اتصال بالإنترنت")},
        {"en", "select_table", QStringLiteral("Select Table")},
        {"ar", "select_table", QStringLiteral("اختر الطاولة")},
        {"en", "not_a_key_anywhere", QStringLiteral("not_a_key_anywhere")},
        {"ar", "not_a_key_anywhere", QStringLiteral("not_a_key_anywhere")},
        {"ar", "info", QStringLiteral("ملاحظة")},
        {"en", "info", QStringLiteral("Information")},
        {"ar", "refund", QStringLiteral("مرتجع")},
        {"ar", "notes", QStringLiteral("الملاحظات")},
        {"en", "Paid", QStringLiteral("Paid")},
        {"en", "paid", QStringLiteral("Settled")},
        {"en", "error", QStringLiteral("Error.")},
        {"en", "Error", QStringLiteral("Error")},
        {"ar_SA", "select_table", QStringLiteral("اختر الطاولة")},
        {"en_US", "Salary", QStringLiteral("Salary")},
        {"ar-SA", "save", QStringLiteral(" حفظ")},
        {"fr", "save", QStringLiteral("Save")},
        {"fr", "2", QStringLiteral("2")},
        {"", "save", QStringLiteral("save")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(in(QString::fromUtf8(c.locale), QString::fromUtf8(c.key)), c.expected) << c.locale << " " << c.key;
}

// Leading, trailing and doubled blanks belong to these texts. The comparison is exact, so trimming
// or tidying them in the tables fails here.
TEST_F(MyTranslationTest, QuotedTextsKeepTheirBlanks)
{
    struct Case {
        const char *locale;
        const char *key;
        QString expected;
    };
    const Case cases[] = {
        {"ar", "save", QStringLiteral(" حفظ")},
        {"en", "latest invoices", QStringLiteral("Latest Invoices ")},
        {"en", "Version", QStringLiteral("Version 1.0.0")},
        {"ar", "Version", QStringLiteral(" الإصدار  1.0.0")},
        {"en", "welcome", QStringLiteral("Welcome back !")},
        {"ar", "Contacts List", QStringLiteral(" جهات الاتصال")},
        {"ar", "auto_calculator", QStringLiteral("حاسبة  والضرائب")},
        {"en", "press_to_start_recording", QStringLiteral("Press to start recording  ")},
        {"ar", "vat_tax", QStringLiteral("VAT(15%)")},
        {"ar", "zero_amount_hint", QStringLiteral("0.00")},
        {"ar", "error_title", QStringLiteral("خطأ")},
        {"en", "no_cashier_printer_selected", QStringLiteral("No Cashier Printer Selected. Go to Settings.")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(in(QString::fromUtf8(c.locale), QString::fromUtf8(c.key)), c.expected) << c.locale << " " << c.key;

    // The chat assistant's welcome is a multi-line key whose English text is the key itself.
    const QString welcome = QStringLiteral(
        "Welcome to my smart accounting assistant! 🤖\n\nI am here to help you with all your accounting inquiries. "
        "I can assist you with:\n\n• Explaining accounting concepts\n• Solving financial problems\n• Providing "
        "accounting tips\n• Answering your questions\n\nHow can I assist you today? 😊");
    // A missing entry would give the same result through the fallback, so this line alone doesn't
    // show that the key is in a table.
    EXPECT_EQ(in(QStringLiteral("en"), welcome), welcome);
    // This one does show an Arabic entry: without it the lookup would fall back to the English
    // text or the key, and both equal `welcome`.
    EXPECT_NE(in(QStringLiteral("ar"), welcome), welcome);
}

TEST_F(MyTranslationTest, PlaceholdersAreFilledInTheOrderGiven)
{
    // The parameters are a list of pairs whose order is kept, and they are filled in that order,
    // as the last two checks of this test show.
    const kit::Translations::Params pages{{QStringLiteral("currentPage"), QStringLiteral("2")},
                                          {QStringLiteral("totalPages"), QStringLiteral("5")}};
    EXPECT_EQ(in(QStringLiteral("en"), QStringLiteral("page_info"), pages), QStringLiteral("Page 2 of 5"));
    EXPECT_EQ(in(QStringLiteral("ar"), QStringLiteral("page_info"), pages), QStringLiteral("صفحة 2 من 5"));

    // The value has parentheses of its own, so the expected text ends in two: one from the value,
    // one from the Arabic template.
    const kit::Translations::Params cash{{QStringLiteral("method"), QStringLiteral("نقدي (كاش)")}};
    EXPECT_EQ(in(QStringLiteral("ar"), QStringLiteral("paid"), cash), QStringLiteral("مدفوع (نقدي (كاش))"));
    EXPECT_EQ(in(QStringLiteral("en"), QStringLiteral("paid"), cash), QStringLiteral("Settled"));

    // A placeholder without a parameter stays; a parameter without a placeholder changes nothing.
    EXPECT_EQ(in(QStringLiteral("en"), QStringLiteral("reminder_scheduled_for"),
                 {{QStringLiteral("date"), QStringLiteral("2025-06-26")}, {QStringLiteral("amount"), QStringLiteral("9")}}),
              QStringLiteral("A reminder has been scheduled for 2025-06-26 at @time."));
    // The names must match in their exact spelling, capitals included, and the value's own
    // parentheses reach the text unchanged.
    EXPECT_EQ(in(QStringLiteral("en"), QStringLiteral("logs.transaction_updated"),
                 {{QStringLiteral("contactName"), QStringLiteral("Sara")},
                  {QStringLiteral("oldAmount"), QStringLiteral("10")},
                  {QStringLiteral("newAmount"), QStringLiteral("15")},
                  {QStringLiteral("currency"), QStringLiteral("SAR")},
                  {QStringLiteral("transactionType"), QStringLiteral("(Owed to you)")}}),
              QStringLiteral("Updated a transaction for 'Sara'. Amount changed from 10 to 15 SAR (Owed to you)."));

    // Order matters when a value itself looks like a later placeholder.
    const QString text = QStringLiteral("@a/@b");
    // `@a` is filled first, giving "@b/@b"; then `@b` is replaced in both places, the one that
    // came from a value included, giving "x/x".
    EXPECT_EQ(kit::Translations::fill(text, {{QStringLiteral("a"), QStringLiteral("@b")}, {QStringLiteral("b"), QStringLiteral("x")}}),
              QStringLiteral("x/x"));
    // Here `@b` goes first, giving "@a/x", and the "@b" that `@a` then brings in is no longer
    // looked at.
    EXPECT_EQ(kit::Translations::fill(text, {{QStringLiteral("b"), QStringLiteral("x")}, {QStringLiteral("a"), QStringLiteral("@b")}}),
              QStringLiteral("@b/x"));
}

TEST_F(MyTranslationTest, ReminderEndsWithTheStoreLinksSetting)
{
    const QString en = in(QStringLiteral("en"), QStringLiteral("reminder_for_contact_message"));
    // Checked before a link is set, so the text stops at the colon.
    EXPECT_TRUE(en.endsWith(QStringLiteral("you can download the Qalvorin app:"))) << en.toStdString();

    AppSettings::instance().set(AppSettings::AppStoreLinks, QStringLiteral("https://store.example/qalvorin"));
    // SetUp installed the tables before the link was set, so they are installed again, into the
    // same object, to bring it in. The expected ending is the colon, a blank line and the link.
    MyTranslation::install(translations);
    AppSettings::instance().reload();
    EXPECT_TRUE(in(QStringLiteral("ar"), QStringLiteral("reminder_for_contact_message"))
                    .endsWith(QStringLiteral("قلفورين:\n\nhttps://store.example/qalvorin")));
}

// Uses plain TEST and not the fixture, so that no tables are installed. It also relies on the
// fixture's TearDown when the tests share one process.
TEST(MyTranslationService, WithoutInstalledTablesTheKeyIsTheText)
{
    EXPECT_EQ(MyTranslation::installed(), nullptr);
    EXPECT_EQ(MyTranslation::tr(QStringLiteral("save")), QStringLiteral("save"));
    EXPECT_EQ(MyTranslation::tr(QStringLiteral("page_info"), {{QStringLiteral("currentPage"), QStringLiteral("1")}}),
              QStringLiteral("page_info"));
}
