#pragma once
// The binding of the three journal entry routes; screens opened on top of the list share
// its controller.
struct JournalEntriesBinding {
    static void dependencies();
};

// The entries' data source and repository (the personal ledger reads entries through them).
void registerJournalEntries();
