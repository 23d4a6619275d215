// The statement in one currency: the conversion, the figures and texts of its table with
// values of our own, and the written file read back with poppler.
#include "app/core/localization/my_translation.h"
#include "app/core/services/customer_statement_pdf_service.h"
#include "support/test_env.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

namespace {

// Builds a row with the arguments in an order handier for tests than that of the fields. Leaving
// out the notes means the row has none, which is not the same as empty notes.
StatementRow row(qint64 id, const char *type, double amount, const char *currency, const char *date = "2026-03-05",
                 std::optional<QString> notes = std::nullopt)
{
    return {id, QString::fromLatin1(date), std::move(notes), QString::fromLatin1(type), amount, QString::fromLatin1(currency)};
}

TEST(StatementModelTest, ConversionFiguresAndTableTexts)
{
    // Target SAR with a balance of 30: a debt of 50 then a credit of 20.
    const ConvertedStatement plain = convertStatement({{"SAR", 30}}, {row(1, "debt", 50, "SAR"), row(2, "credit", 20, "SAR")}, "SAR", {});
    // The final balance comes from the balances passed in, not from adding up the rows.
    EXPECT_DOUBLE_EQ(plain.finalBalance, 30);
    const StatementFigures figures = statementFigures(plain.transactions, plain.finalBalance);
    EXPECT_DOUBLE_EQ(figures.totalDebt, 50);
    EXPECT_DOUBLE_EQ(figures.totalCredit, 20);
    // The opening balance is worked backwards from the final one: 30 - (50 - 20) = 0. The running
    // balance then goes forward from it, a debt adding and a credit taking away: 0 + 50 = 50, 50 -
    // 20 = 30.
    EXPECT_DOUBLE_EQ(figures.opening, 0);
    EXPECT_EQ(figures.running, (QList<double>{50, 30}));
    const StatementTable table = statementTable(plain.transactions, plain.finalBalance);
    // The columns are listed from left to right as they stand on the page: balance, debt, credit,
    // details, date. Each row below keeps that order, and the column that does not apply to its
    // type stays empty.
    EXPECT_EQ(table.titles, (QStringList{"الرصيد", "عليه", "له", "التفاصيل", "التاريخ"}));
    EXPECT_EQ(table.rows.at(0), (QStringList{"50.00", "50.00", "", MyTranslation::tr("new_debt"), "2026/03/05"}));
    EXPECT_EQ(table.rows.at(1), (QStringList{"30.00", "", "20.00", MyTranslation::tr("payment_settled"), "2026/03/05"}));
    EXPECT_EQ(table.totals, (QStringList{"", "50.00", "20.00", "إجمالي العمليات", ""}));
    EXPECT_EQ(table.balanceLabel, "إجمالي عليه");
    EXPECT_EQ(table.balanceAmount, "30.00");

    // Other currencies go through their rate; none, or 0, is no rate.
    const QMap<QString, double> rates{{"EUR", 0.25}, {"USD", 0}};
    // An amount is divided by its currency's rate, so the balance is 10 + 5 / 0.25 = 30. The 100
    // USD and 7 JPY add nothing, as one rate is 0 and the other is not there.
    const ConvertedStatement mixed = convertStatement({{"SAR", 10}, {"EUR", 5}, {"USD", 100}, {"JPY", 7}},
                                                      {row(1, "debt", 5, "EUR"), row(2, "debt", 9, "USD"), row(3, "credit", 4, "JPY")}, "SAR", rates);
    EXPECT_DOUBLE_EQ(mixed.finalBalance, 30);
    // The whole row is compared: 5 EUR becomes 5 / 0.25 = 20, and the currency becomes the target
    // too. Rows without a rate stay in the list with an amount of 0.
    EXPECT_EQ(mixed.transactions.at(0), row(1, "debt", 20, "SAR"));
    EXPECT_EQ(mixed.transactions.at(1).amount, 0);
    EXPECT_EQ(mixed.transactions.at(2).amount, 0);
    EXPECT_EQ(statementTable(mixed.transactions, mixed.finalBalance).rows.at(0).at(1), "20.00");

    // The bar for each sign, and notes: empty stays empty, none gives the default text.
    struct Bar {
        double balance;
        QString label, amount;
    };
    // The label follows the sign of the balance before rounding, so 0.004 still reads as a debt
    // while its amount prints as 0.00. The amount is printed without its sign, the label carrying
    // it.
    for (const Bar &b : {Bar{-12.5, "إجمالي له", "12.50"}, Bar{0, "رصيد صفر", "0.00"}, Bar{0.004, "إجمالي عليه", "0.00"}}) {
        const StatementTable t = statementTable({}, b.balance);
        EXPECT_EQ(t.balanceLabel, b.label);
        EXPECT_EQ(t.balanceAmount, b.amount);
    }
    // QString() inside the optional is a note that is present but empty, so the default text is
    // not used. The opening is 0 - (1 - 1) = 0, and the credit that comes first takes the running
    // balance to -1.00.
    const StatementTable noted = statementTable({row(1, "credit", 1, "SAR", "", QString()), row(2, "debt", 1, "SAR", "x", QString("rent"))}, 0);
    EXPECT_EQ(noted.rows.at(0).at(3), "");
    EXPECT_EQ(noted.rows.at(1).at(3), "rent");
    EXPECT_EQ(noted.rows.at(0).at(0), "-1.00");
}

TEST(StatementModelTest, DatesAreWrittenAsWrittenWithoutTimeZones)
{
    // The day is the one written in the text: 01:00 at +05:00 is still 4 March in UTC, yet 5 March
    // is shown. The impossible 30 February loses its time but keeps its dashes, and text that is
    // no date comes back unchanged.
    const QList<QPair<QString, QString>> cases{
        {"2026-03-05", "2026/03/05"},
        {"2026-03-05 14:30:00", "2026/03/05"},
        {"2026-03-05T23:30:00Z", "2026/03/05"},
        {"2026-03-05T08:00:00.000000Z", "2026/03/05"},
        {"2026-03-05T01:00:00+05:00", "2026/03/05"},
        {"2026-02-30T01:00:00Z", "2026-02-30"},
        {"yesterday", "yesterday"},
        {"", ""},
    };
    for (const auto &[value, shown] : cases)
        EXPECT_EQ(statementDate(value), shown) << value.toStdString();
}

struct Word {
    QString text;
    double x;
    double y = 0;
};

// Reads the words of one page, counted from 0, with their positions in points. Compatibility
// normalization turns Arabic presentation forms, which a PDF may hold for shaped letters, back
// into the plain letters that the expected texts use. A file that cannot be loaded gives an empty
// list, so the searches made on it find nothing.
QList<Word> words(const QByteArray &pdf, int page)
{
    QList<Word> out;
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    if (!doc)
        return out;
    std::unique_ptr<poppler::page> p(doc->create_page(page));
    for (const poppler::text_box &box : p->text_list()) {
        const poppler::byte_array utf8 = box.text().to_utf8();
        out << Word{QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).normalized(QString::NormalizationForm_KC), box.bbox().x(),
                    box.bbox().y()};
    }
    return out;
}

// Gives the left edge of the first word with exactly this text. -1 means not found, so callers
// check for a value of at least 0 before comparing positions.
double xOf(const QList<Word> &all, const QString &text)
{
    for (const Word &w : all)
        if (w.text == text)
            return w.x;
    return -1;
}

// Each test runs once for each language code passed as the parameter, so the page is checked in
// both reading directions.
class StatementFileTest : public ::testing::TestWithParam<const char *>
{
protected:
    StatementFileTest()
    {
        MyTranslation::install(translations);
        translations.setLocale(QString::fromLatin1(GetParam()));
    }
    // The body of the destructor runs before the members are destroyed, so the translations are
    // uninstalled while the object still exists.
    ~StatementFileTest() override { MyTranslation::uninstall(translations); }
    kit::Translations translations;
    test::VirtualTime time;
    QTemporaryDir dir;
};

TEST_P(StatementFileTest, OneFileReadBackWithTheNameTheAmountsAndTheColumnsLeftToRight)
{
    QList<StatementRow> rows;
    // Debts and credits of 1 take turns and cancel out over the 120 rows, so the last debt of
    // 1234.5 alone makes the final balance. The numbered notes give every row a word that can be
    // found on the page.
    for (int i = 0; i < 120; ++i)
        rows << row(i, i % 2 ? "credit" : "debt", 1, "SAR", "2026-03-05", QStringLiteral("Note%1").arg(i));
    rows << row(500, "debt", 1234.5, "SAR");
    // Neither level of this folder exists yet, so the service has to create the whole path.
    const QString folder = dir.filePath(QStringLiteral("made/here"));
    const QString path = CustomerStatementPdfService::generateSingleCurrency(QStringLiteral("Zaid"), QStringLiteral("+96650"), "SAR", rows,
                                                                             1234.5, folder);
    EXPECT_EQ(path, folder + QStringLiteral("/statement_SAR.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));

    std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    ASSERT_TRUE(doc);
    EXPECT_GE(doc->pages(), 3); // 121 rows and a header on every page

    QProcess text;
    // Needs the pdftotext tool on the machine; "-" sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    QString all = QString::fromUtf8(text.readAllStandardOutput());
    // Removes the invisible direction marks, embeddings and isolates, which could otherwise split
    // a number or a name and make the searches below miss it.
    all.remove(QRegularExpression(QStringLiteral("[\\x{200e}\\x{200f}\\x{202a}-\\x{202e}\\x{2066}-\\x{2069}]")));
    EXPECT_TRUE(all.contains(QStringLiteral("Zaid")));
    EXPECT_TRUE(all.contains(QStringLiteral("1234.50")));
    // The phone number is part of the header, so it has to appear once on each page.
    EXPECT_EQ(all.count(QStringLiteral("+96650")), doc->pages());

    // The balance column stands left of the details whatever the direction; the name stands
    // at the reading start.
    const QList<Word> first = words(pdf, 0);
    const double balance = xOf(first, QStringLiteral("1.00")), details = xOf(first, QStringLiteral("Note0"));
    ASSERT_GE(balance, 0);
    ASSERT_GE(details, 0);
    EXPECT_LT(balance, details);
    const double name = xOf(first, QStringLiteral("Zaid"));
    ASSERT_GE(name, 0);
    // The name starts in the right half of the page in Arabic and in the left half in English;
    // 595.28 points is the width of an A4 page.
    EXPECT_EQ(name > 595.28 / 2, QString::fromLatin1(GetParam()) == QLatin1String("ar"));

    // A second statement in the currency replaces the first.
    CustomerStatementPdfService::generateSingleCurrency(QStringLiteral("Other"), QString(), "SAR", {}, 0, folder);
    QProcess again;
    again.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_TRUE(again.waitForFinished(20000));
    // The currency alone names the file, so the same path is read again, and the first name must
    // be gone from it.
    EXPECT_FALSE(QString::fromUtf8(again.readAllStandardOutput()).contains(QStringLiteral("Zaid")));
}

// The list gives its rows newest first; the statement runs them in time order, so the balance
// on each line is the contact's balance after that transaction.
TEST_P(StatementFileTest, RowsRunOldestFirstWithTheBalanceAfterEach)
{
    // The opening is 100 - (500 - 450 + 50) = 0, so from the oldest row on the balance runs 500,
    // 50, 100. The dates come in three written forms, which have to sort together.
    const QList<StatementRow> newestFirst{row(3, "debt", 50, "SAR", "2026-03-05T09:00:00Z"), row(2, "credit", 450, "SAR", "2026-03-03"),
                                          row(1, "debt", 500, "SAR", "2026-03-01 08:30:00")};
    const QString path = CustomerStatementPdfService::generateSingleCurrency(QStringLiteral("Zaid"), QString(), "SAR", newestFirst, 100, dir.path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<Word> page = words(file.readAll(), 0);
    struct Line {
        const char *date, *balance;
    };
    // Lower than any position on the page, so the first line passes; after it, each date must
    // stand further down than the one before.
    double above = -1;
    for (const Line &line : {Line{"2026/03/01", "500.00"}, Line{"2026/03/03", "50.00"}, Line{"2026/03/05", "100.00"}}) {
        SCOPED_TRACE(line.date);
        const auto date = std::find_if(page.begin(), page.end(), [&](const Word &w) { return w.text == QLatin1String(line.date); });
        ASSERT_NE(date, page.end());
        EXPECT_GT(date->y, above);
        above = date->y;
        // The balance is the leftmost word of the line.
        const Word *leftmost = nullptr;
        // Words whose tops are within 3 points of the date's count as the same line.
        for (const Word &w : page)
            if (std::abs(w.y - date->y) < 3 && (!leftmost || w.x < leftmost->x))
                leftmost = &w;
        ASSERT_TRUE(leftmost);
        EXPECT_EQ(leftmost->text, QLatin1String(line.balance));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, StatementFileTest, ::testing::Values("ar", "en"));

TEST(StatementFileNameTest, ACodeThatCouldLeaveTheFolderIsRefused)
{
    QTemporaryDir dir;
    // The code becomes part of the file name, so one with a path in it and an empty one both
    // throw, and no path is returned.
    EXPECT_THROW(CustomerStatementPdfService::filePath(QStringLiteral("../x"), dir.path()), std::runtime_error);
    EXPECT_THROW(CustomerStatementPdfService::filePath(QString(), dir.path()), std::runtime_error);
    EXPECT_EQ(CustomerStatementPdfService::filePath(QStringLiteral("USD"), dir.path()), dir.path() + QStringLiteral("/statement_USD.pdf"));
}

} // namespace
