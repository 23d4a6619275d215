/*
 * These tests cover journal entries from reply to request body, and the rule that decides whether
 * debits and credits balance. Lines arrive in two forms, a type with an amount or separate debit
 * and credit, and both end as a debit and a credit held as decimals. Entry and page readers build
 * on the line reader, so one unreadable line refuses all that contains it. Totals are summed from
 * the lines and judged without passing through doubles.
 */
#include "app/data/models/accounting/journal/journal_models.h"

#include "support/json_text.h"

#include <gtest/gtest.h>

namespace {

using test::j;
// Goes through text so that an expected value such as 10.01 is exact, with no double in between.
// The result is dereferenced unchecked, so the literal has to be a valid decimal.
kit::Decimal dec(const char *text) { return *kit::Decimal::fromText(QString::fromUtf8(text)); }

// A line for the totals tests, where only the two amounts matter; the account is fixed at 1 and
// the optional fields stay empty.
JournalLineModel line(const char *debit, const char *credit) { return JournalLineModel{std::nullopt, 1, std::nullopt, dec(debit), dec(credit), std::nullopt}; }

} // namespace

TEST(JournalLineModel, ReadsBothFormsStrictly)
{
    struct Case {
        const char *json;
        // The debit and credit expected after reading, as decimal text; nullopt means the line
        // must be refused.
        std::optional<std::pair<const char *, const char *>> debitCredit;
    };
    // The type decides the form. With "credit" or "debit" the amount goes to that side and the
    // other side is 0, so in the second case the stray credit of 5 is ignored. With another type
    // or none, debit and credit are read as they stand: "other" gives 3 and 2. Missing or null
    // amounts are 0, but amounts sent as text are refused, and so is a line without account_id.
    const Case cases[] = {
        {R"({"type": "credit", "amount": 150, "account_id": 4})", {{"0", "150"}}},
        {R"({"type": "debit", "amount": 12.5, "credit": 5, "account_id": 4})", {{"12.5", "0"}}},
        {R"({"type": "debit", "account_id": 4})", {{"0", "0"}}},
        {R"({"debit": 10.01, "credit": null, "account_id": 4})", {{"10.01", "0"}}},
        {R"({"type": "other", "debit": 3, "credit": 2, "account_id": 4})", {{"3", "2"}}},
        {R"({"account_id": 4})", {{"0", "0"}}},
        {R"({"debit": "10", "account_id": 4})", std::nullopt},
        {R"({"type": "credit", "amount": "150", "account_id": 4})", std::nullopt},
        {R"({"debit": 1})", std::nullopt},
        {R"({"debit": 1, "account_id": "4"})", std::nullopt},
        {R"({"account_id": 4, "id": "9"})", std::nullopt},
        {R"({"account_id": 4, "description": 5})", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const auto read = JournalLineModel::fromJson(j(c.json));
        ASSERT_EQ(read.has_value(), c.debitCredit.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->debit, dec(c.debitCredit->first));
        EXPECT_EQ(read->credit, dec(c.debitCredit->second));
        EXPECT_EQ(read->accountId, 4);
    }
}

TEST(JournalEntryModel, ReadsEntriesAndPages)
{
    // The time is cut from the date, and a title is made from the id since no reference is given.
    // Debit 100 and credit 99.995 differ by 0.005, under a cent, so the entry counts as balanced
    // while its total keeps the third decimal.
    const auto entry = JournalEntryModel::fromJson(j(R"({"id": 8, "date": "2024-03-05 10:20:00", "added_by": "Sara",
        "lines": [{"account_id": 1, "debit": 100}, {"account_id": 2, "type": "credit", "amount": 99.995}]})"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->date, QStringLiteral("2024-03-05"));
    EXPECT_EQ(entry->title(), QStringLiteral("JE-8"));
    EXPECT_EQ(entry->totalCredit, dec("99.995"));
    EXPECT_TRUE(entry->isBalanced());

    // An entry without lines is readable and balanced, since 0 equals 0. Balance alone therefore
    // doesn't show that an entry has content.
    const auto bare = JournalEntryModel::fromJson(j(R"({"date": "2024-03-05"})"));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->lines.isEmpty());
    EXPECT_TRUE(bare->totalDebit.isZero());
    EXPECT_TRUE(bare->isBalanced());

    for (const char *bad : {R"({"lines": {}})", R"({"ref_no": 5})", R"({"lines": [{"debit": 1}]})", R"({"date": 20240305})"})
        EXPECT_FALSE(JournalEntryModel::fromJson(j(bad))) << bad;

    const auto paged = JournalEntriesList::fromJson(j(R"({"data": [{"id": 1}, {"id": 2}], "meta": {"pagination": {"page": 1, "total": 9, "last_page": 3}}})"));
    EXPECT_EQ(paged->data.size(), 2);
    EXPECT_EQ(paged->lastPage, 3);
    EXPECT_EQ(JournalEntriesList::fromJson(j(R"({})"))->data.size(), 0);
    // Without last_page the list claims a single page; it is not worked out from the total of 9.
    EXPECT_EQ(JournalEntriesList::fromJson(j(R"({"data": [], "meta": {"pagination": {"total": 9}}})"))->lastPage, 1);
    for (const char *bad : {R"({"data": {}})", R"({"data": [], "meta": {"pagination": {"page": "1"}}})", R"({"data": [], "meta": []})",
                            R"({"data": [{"id": 1}, {"lines": [{"account_id": "x"}]}]})"})
        EXPECT_FALSE(JournalEntriesList::fromJson(j(bad))) << bad;
}

TEST(JournalTotals, BalanceRuleJudgesCentsExactly)
{
    struct Case {
        const char *name;
        QList<JournalLineModel> lines;
        bool balanced;
        const char *difference;
    };
    // Ten debits of 0.1, read from JSON like real ones, against a credit of 0.99. Decimals give
    // exactly 1.0 and a difference of 0.01. Summed as doubles they give 0.9999999999999999, and
    // the difference would slip under a cent.
    QList<JournalLineModel> tenDimes{line("0", "0.99")};
    for (int i = 0; i < 10; ++i)
        tenDimes << JournalLineModel::fromJson(j(R"({"account_id": 1, "debit": 0.1})")).value();
    // Balanced means a difference strictly smaller than one cent. The first two cases both show
    // "0.01", yet 0.005 passes and 0.01 does not, so the verdict must come from the exact
    // difference and never from the rounded text. The difference is debit minus credit and keeps
    // its sign: 50 against 80 gives -30.00.
    const Case cases[] = {
        {"just under a cent", {line("100.00", "0"), line("0", "99.995")}, true, "0.01"},
        {"exactly a cent", {line("100.00", "0"), line("0", "99.99")}, false, "0.01"},
        {"a cent as doubles would miss it", {line("10.01", "0"), line("0", "10.00")}, false, "0.01"},
        {"ten small lines against 0.99", tenDimes, false, "0.01"},
        {"negative difference", {line("50", "0"), line("0", "80")}, false, "-30.00"},
        {"balanced", {line("250.10", "0"), line("0", "250.10")}, true, "0.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const JournalTotals totals = JournalTotals::of(c.lines);
        EXPECT_EQ(totals.isBalanced(), c.balanced);
        EXPECT_EQ(totals.difference().toFixed(2), QString::fromUtf8(c.difference));
    }
}

TEST(JournalEntryModel, WritesTheCreateBody)
{
    // Zero amounts and empty optional values are left out of the body. The first line writes only
    // account and debit, without its account name or empty description; the second has an id and
    // so sends it; the default line shrinks to account_id 0. The entry's empty note is dropped
    // too.
    JournalEntryModel entry;
    entry.date = QStringLiteral("2025-01-31");
    entry.note = QString();
    entry.lines = {JournalLineModel{std::nullopt, 3, QStringLiteral("Cash"), dec("100"), dec("0"), QString()},
                   JournalLineModel{5, 4, std::nullopt, dec("0"), dec("99.995"), QStringLiteral("rent")},
                   JournalLineModel{}};
    EXPECT_EQ(kit::dumpJson(entry.toJson()),
              QByteArray(R"({"date":"2025-01-31","lines":[{"account_id":3,"debit":100.0},)"
                         R"({"account_id":4,"id":5,"credit":99.995,"description":"rent"},{"account_id":0}]})"));
    // Once filled, note and reference take their place between date and lines. Lines is written
    // even when empty, as [].
    entry.note = QStringLiteral("Opening");
    entry.reference = QStringLiteral("JE-1");
    entry.lines.clear();
    EXPECT_EQ(kit::dumpJson(entry.toJson()), QByteArray(R"({"date":"2025-01-31","note":"Opening","reference":"JE-1","lines":[]})"));
}
