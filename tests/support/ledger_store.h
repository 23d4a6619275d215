#pragma once
// The server's side of the personal ledger on a loopback server: contacts with their
// transactions, the dashboard's balances and totals computed from them, and the changes
// (a transaction added, edited or deleted, a contact archived, all settled contacts archived)
// as the business server makes them. Transactions of a debt count for the user, of a credit
// against.
#include "kit/json.h"
#include "support/lost_answer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace test {

class LedgerStore
{
public:
    // Answers the ledger's paths on `server`: contacts 1 to 9, transactions 1 to 99. Starts
    // with Ali ("0501", id 1) owing 100 SAR (transaction 31) and Omar ("0563", id 3) settled.
    explicit LedgerStore(LoopbackServer &server);

    // The next change is made (or, with `made` false, not made) and its answer replaced by
    // `lost` (a drop, a gateway's page).
    void loseNextAnswer(ScriptedReply lost, bool made = true);

    // A transaction another device added for the contact: a debt in SAR of 2026-12-14 noted
    // "tea", as the tests' forms send it.
    void addTransaction(qint64 contactId, double amount, const QString &date = QStringLiteral("2026-12-14"));

    // The contact as the server holds it (archived ones too), null when there is none.
    kit::Json contact(qint64 id) const;
    // The transactions of the contact with that phone.
    kit::Json transactionsOf(const QString &phone) const;

private:
    // What the server holds. The server's routes share it: a request answered after this
    // store is gone (a screen's reload as a test ends) still finds it whole.
    class Records;
    std::shared_ptr<Records> d;
};

} // namespace test
