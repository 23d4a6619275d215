#pragma once
// How the servers of the office and the till list their records and answer a change, for a
// RecordBook of each: the books' transactions, the till's expenses, transfers, accounts,
// journal entries and the till's customers.
#include "support/record_book.h"

namespace test {

// The books' transactions: a page of records in {"data", "meta"}, newest first.
RecordBook::Shape transactionsBook();
// The till's expenses: {"data": {"data", "last_page"}}, newest first.
RecordBook::Shape expensesBook();
// Transfers between the cash box (account 1) and the bank, named as the list names them.
RecordBook::Shape transfersBook();
RecordBook::Shape accountsBook();
// An entry is listed as it was sent, with its id and reference.
RecordBook::Shape journalBook();
// The till's customers, as the server lists them and as a POST makes one.
RecordBook::Shape customersBook();

} // namespace test
