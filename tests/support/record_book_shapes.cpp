/*
 * Builds the Shapes that give a RecordBook the JSON of several endpoints. In each, `record` turns
 * a sent body into the stored form, `list` wraps the stored records for a GET, and `answer`
 * replies to a change. The records arrive oldest first, so a list that shows the newest first has
 * to reorder them itself. The answers differ in what they tell: some carry the id or the whole
 * record, others only success.
 */
#include "support/record_book_shapes.h"

#include "support/listed_pages.h"

#include <string>

namespace test {

RecordBook::Shape transactionsBook()
{
    // `list` sees the records but not the request, so the page is fixed: the first, of 50.
    return {.list = [](const kit::Json &records) { return listedPage(records, ListOrder::idNewestFirst, 1, 50); },
            .record = [](const kit::Json &body, qint64 id) {
                // The body sends a day and the list shows a time: "2026-01-01" is stored as
                // "2026-01-01 12:00:00".
                return kit::Json{{"id", id}, {"type", body.value("type", "")}, {"invoice_no", "EXP-9"}, {"final_total", body.value("final_total", 0.0)},
                                 {"transaction_date", body.value("transaction_date", "") + " 12:00:00"}};
            },
            .answer = [](const kit::Json &) { return kit::Json{{"success", true}, {"data", {{"created", true}}}}; }};
}

RecordBook::Shape expensesBook()
{
    return {.list = [](const kit::Json &records) {
                kit::Json newestFirst = kit::Json::array();
                // Walks a copy backwards and leaves the stored order alone: ids 100, 101, 102 are
                // listed as 102, 101, 100.
                for (auto it = records.rbegin(); it != records.rend(); ++it)
                    newestFirst.push_back(*it);
                // A last page of 1 tells a client that follows the pages to stop after this one.
                return kit::Json{{"data", {{"data", newestFirst}, {"last_page", 1}}}};
            },
            .record = [](const kit::Json &body, qint64 id) {
                return kit::Json{{"id", id}, {"final_total", body.value("final_total", 0.0)}, {"transaction_date", body.value("transaction_date", "")}};
            },
            .answer = [](const kit::Json &record) { return kit::Json{{"success", true}, {"data", {{"id", record["id"]}}}}; }};
}

RecordBook::Shape transfersBook()
{
    return {.list = [](const kit::Json &records) { return kit::Json{{"success", true}, {"data", records}}; },
            .record = [](const kit::Json &body, qint64 id) {
                // Account 1 is the cash box; any other id gets the bank's name.
                const auto name = [](const kit::Json &account) { return account == 1 ? "الصندوق" : "البنك الأهلي"; };
                // The day is sent as `operation_date` and listed as `date`. Both accounts are read
                // without a default, so the body must carry them. Id 100 gives the reference
                // "TR-100".
                return kit::Json{{"id", id}, {"ref_no", "TR-" + std::to_string(id)}, {"date", body.value("operation_date", "")},
                                 {"amount", body.value("amount", 0.0)}, {"from_account", name(body["from_account"])},
                                 {"to_account", name(body["to_account"])}, {"note", body.value("note", "")}};
            },
            .answer = [](const kit::Json &) { return kit::Json{{"success", true}}; }};
}

RecordBook::Shape accountsBook()
{
    return {.list = [](const kit::Json &records) { return kit::Json{{"success", true}, {"data", records}}; },
            .record = [](const kit::Json &body, qint64 id) {
                // The code is sent as `gl_code` and listed as `code`; type and status are the same
                // for every account.
                return kit::Json{{"id", id}, {"name", body.value("name", "")}, {"code", body.value("gl_code", "")}, {"type", "asset"}, {"status", "active"}};
            },
            .answer = [](const kit::Json &) { return kit::Json{{"success", true}}; }};
}

RecordBook::Shape journalBook()
{
    return {.list = [](const kit::Json &records) { return kit::Json{{"data", records}}; },
            .record = [](const kit::Json &body, qint64 id) {
                kit::Json entry = body;
                // Set after the copy, so an id or reference in the body gives way to the book's
                // own.
                entry["id"] = id;
                entry["ref_no"] = "JV-" + std::to_string(id);
                return entry;
            },
            .answer = [](const kit::Json &) { return kit::Json{{"success", true}}; }};
}

RecordBook::Shape customersBook()
{
    return {.list = [](const kit::Json &records) { return kit::Json{{"success", true}, {"data", records}}; },
            .record = [](const kit::Json &body, qint64 id) {
                // A mobile that was not sent is listed as null, not as an empty text.
                return kit::Json{{"id", id}, {"name", body.value("name", "")}, {"mobile", body.value("mobile", kit::Json())}, {"balance", 0}};
            },
            .answer = [](const kit::Json &record) { return kit::Json{{"success", true}, {"data", record}}; }};
}

} // namespace test
