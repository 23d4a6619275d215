/*
 * Runs the journal entries repository against a local HTTP server, so the path from the call
 * through the remote data source to the request and back is the real one. Each test registers a
 * reply with server.on, runs the repository call to its end and looks at the Result or at the
 * request the server received. Creating checks the balance before anything is sent, while listing
 * and reading one entry differ in how they treat the reply's success flag.
 */
#include "app/data/datasource/remote/accounting/journal_entries/journal_entries_remote_data_source.h"
#include "app/data/repositories/accounting/journal_entries/journal_entries_repository.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

const QString kEntries = QStringLiteral("/api/v1/accounting/journal-entries");

// Only for text that reads as a decimal, since the result is unwrapped without a check. Starting
// from text keeps an amount such as 99.995 out of a double.
kit::Decimal dec(const char *text) { return *kit::Decimal::fromText(QString::fromUtf8(text)); }

// Builds an entry from debit and credit pairs, one line each, with account ids counted from 1 in
// list order.
JournalEntryModel entryOf(QList<std::pair<const char *, const char *>> amounts)
{
    JournalEntryModel entry;
    entry.date = QStringLiteral("2025-02-01");
    qint64 account = 1;
    for (const auto &[debit, credit] : amounts)
        entry.lines << JournalLineModel{std::nullopt, account++, std::nullopt, dec(debit), dec(credit), std::nullopt};
    // The totals come from the lines, so an unbalanced entry is refused for its amounts and not
    // because its totals disagree with its lines.
    const JournalTotals totals = JournalTotals::of(entry.lines);
    entry.totalDebit = totals.debit;
    entry.totalCredit = totals.credit;
    return entry;
}

class JournalEntriesRepositoryTest : public ::testing::Test
{
protected:
    test::LoopbackServer server;
    // Needs the server above it for the address. Likewise repository comes after remote, whose
    // address it is given.
    test::AppEnvironment env{server.baseUrl()};
    JournalEntriesRemoteDataSource remote;
    JournalEntriesRepositoryImpl repository{&remote};
};

TEST_F(JournalEntriesRepositoryTest, RefusesBeforeSending)
{
    // A lone line, a difference of one cent in either size of amount, and an entry without lines.
    const JournalEntryModel refused[] = {
        entryOf({{"100", "0"}}),
        entryOf({{"100.00", "0"}, {"0", "99.99"}}),
        entryOf({{"10.01", "0"}, {"0", "10.00"}}),
        entryOf({}),
    };
    for (const JournalEntryModel &entry : refused) {
        const Result<bool> result = test::run(repository.create(entry));
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.failure(), StatusRequest::validationError);
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(JournalEntriesRepositoryTest, CreateReadsTheServersSuccess)
{
    // An empty value means the call must fail. Otherwise only a JSON true gives true: a missing
    // flag or the text "true" gives a successful Result holding false. An error status wins over
    // the body, as the 422 shows.
    struct Case {
        int status;
        QByteArray body;
        std::optional<bool> value;
    };
    const Case cases[] = {
        {201, R"({"success": true})", true},
        {200, R"({"success": false})", false},
        {200, R"({})", false},
        {200, R"({"success": "true"})", false},
        {422, R"({"success": true})", std::nullopt},
    };
    for (const Case &c : cases) {
        server.on("POST", kEntries, c.status, c.body);
        // Off by 0.005 and still sent, whereas a difference of 0.01 is refused above: the balance
        // check allows for less than a cent.
        const Result<bool> result = test::run(repository.create(entryOf({{"100.00", "0"}, {"0", "99.995"}})));
        ASSERT_EQ(result.isSuccess(), c.value.has_value()) << c.body.constData();
        if (c.value) {
            EXPECT_EQ(result.value(), *c.value);
        }
    }
    // Looks at the request of the last case, which was sent although its reply was an error. A
    // side that is zero and fields that are unset leave no key in the line.
    EXPECT_EQ(server.lastRequest().body,
              QByteArray(R"({"date":"2025-02-01","lines":[{"account_id":1,"debit":100.0},{"account_id":2,"credit":99.995}]})"));
}

TEST_F(JournalEntriesRepositoryTest, ReadsPagesAndEntriesOrFails)
{
    server.on("GET", kEntries, 200, R"({"data": [{"id": 1, "lines": [{"account_id": 1, "debit": "5"}]}]})");
    EXPECT_EQ(test::run(repository.list({})).failure(), StatusRequest::failure);
    server.on("GET", kEntries, 200, R"({"success": false, "data": [{"id": 1}, {"id": 2}]})");
    // The list is returned in spite of "success": false. The two unset filters are left out of the
    // query, and 500 per page is passed on as it is.
    EXPECT_EQ(test::run(repository.list({std::nullopt, std::nullopt, 1, 500})).value().data.size(), 2);
    EXPECT_EQ(server.lastRequest().query, QStringLiteral("page=1&per_page=500"));

    // Reading a single entry does heed the flag, so the same false is a failure here.
    server.on("GET", kEntries + "/4", 200, R"({"success": false, "data": {"id": 4}})");
    EXPECT_EQ(test::run(repository.getById(4)).failure(), StatusRequest::failure);
    // A 404 makes getById turn to the list and take its first entry, hence 41 although 4 was asked
    // for.
    server.on("GET", kEntries + "/4", 404, "");
    server.on("GET", kEntries, 200, R"({"success": true, "data": [{"id": 41}, {"id": 42}]})");
    EXPECT_EQ(test::run(repository.getById(4)).value().id, 41);
    // The list reply is still registered, so falling back would succeed. The failure shows that a
    // 502 does not lead to the list.
    server.on("GET", kEntries + "/4", 502, "");
    EXPECT_EQ(test::run(repository.getById(4)).failure(), StatusRequest::serverfailure);
}

} // namespace
