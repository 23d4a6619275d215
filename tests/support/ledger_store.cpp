/*
 * Plays the business server for the personal ledger, keeping contacts as JSON objects that each
 * hold their own transactions. Routes registered on the loopback server read or change those
 * records under one mutex, and balances are worked out from the transactions at every read, so no
 * stored total can fall out of step. Changes made through routes pass through `m_lost`, which can
 * replace an answer to imitate a failed connection. Tests look at or add to the same records
 * through LedgerStore, which only forwards to the shared Records.
 */
#include "support/ledger_store.h"

#include <cmath>
#include <functional>
#include <map>
#include <mutex>

namespace test {

namespace {

ScriptedReply reply(int status, const kit::Json &body) { return {status, kit::dumpJson(body)}; }

// A form part that was not sent reads as an empty string, the same as one sent empty.
QString field(const RecordedRequest &request, const char *name)
{
    const FormPart *part = request.part(QString::fromLatin1(name));
    return part ? QString::fromUtf8(part->content) : QString();
}

// The contact's signed balance per currency, in the order the currencies first appear.
kit::Json balancesOf(const kit::Json &contact)
{
    kit::Json balances = kit::Json::object();
    for (const kit::Json &t : contact["transactions"]) {
        // A transaction without a currency counts as SAR and one without a type as a debt; any
        // type other than "debt" is subtracted. A debt of 100 and a credit of 30 in SAR give 70. A
        // contact with no transactions gets an empty object, not a zero.
        const std::string currency = t.value("currency", "SAR");
        const double amount = t.value("amount", 0.0) * (t.value("type", "debt") == "debt" ? 1 : -1);
        balances[currency] = balances.value(currency, 0.0) + amount;
    }
    return balances;
}

// The contact as the replies show it: the archived flag and the transaction list stay out, and the
// balances are computed afresh.
kit::Json shown(const kit::Json &contact)
{
    return {{"id", contact["id"]}, {"name", contact["name"]}, {"phone", contact["phone"]}, {"balances", balancesOf(contact)}};
}

} // namespace

// Each public method that reads or changes the records takes the mutex itself, as do dashboard()
// and details(). The mutex is not recursive, so none of them may be called with the lock already
// held.
class LedgerStore::Records
{
public:
    Records();
    // Answers the ledger's paths on `server`, each route holding `keep` (these records).
    void answerOn(LoopbackServer &server, const std::shared_ptr<Records> &keep);

    void loseNextAnswer(ScriptedReply lost, bool made);
    void addTransaction(qint64 contactId, double amount, const QString &date);
    kit::Json contact(qint64 id) const;
    kit::Json transactionsOf(const QString &phone) const;

private:
    kit::Json dashboard() const;
    kit::Json details(qint64 id) const;
    // The two find methods take no lock: the caller must hold it, and must not use the pointer
    // after releasing it or after the list it points into has grown or shrunk.
    kit::Json *findContact(qint64 id);
    kit::Json *findTransaction(qint64 id);

    mutable std::mutex m_mutex;
    kit::Json m_contacts = kit::Json::array();
    // Both counters start above the ids the constructor uses (1 and 3 for contacts, 31 for a
    // transaction), so new ids cannot collide with those.
    qint64 m_nextContact = 10;
    qint64 m_nextTransaction = 40;
    AnswerToLose m_lost;
};

LedgerStore::LedgerStore(LoopbackServer &server) : d(std::make_shared<Records>()) { d->answerOn(server, d); }

void LedgerStore::loseNextAnswer(ScriptedReply lost, bool made) { d->loseNextAnswer(std::move(lost), made); }
void LedgerStore::addTransaction(qint64 contactId, double amount, const QString &date) { d->addTransaction(contactId, amount, date); }
kit::Json LedgerStore::contact(qint64 id) const { return d->contact(id); }
kit::Json LedgerStore::transactionsOf(const QString &phone) const { return d->transactionsOf(phone); }

LedgerStore::Records::Records()
{
    m_contacts.push_back({{"id", 1},
                          {"name", "Ali"},
                          {"phone", "0501"},
                          {"archived", false},
                          {"transactions",
                           kit::Json::array({{{"id", 31}, {"type", "debt"}, {"currency", "SAR"}, {"amount", 100.0},
                                              {"transaction_date", "2026-12-01"}, {"notes", "rent"}, {"attachment_url", nullptr}}})}});
    m_contacts.push_back({{"id", 3}, {"name", "Omar"}, {"phone", "0563"}, {"archived", false}, {"transactions", kit::Json::array()}});
}

// The handlers below capture a bare `this`. What keeps it valid is the wrapper registered on the
// server, which holds `keep` beside each handler; a route registered directly on the server would
// lose that protection once the LedgerStore is gone.
void LedgerStore::Records::answerOn(LoopbackServer &server, const std::shared_ptr<Records> &keep)
{
    const auto on = [&server, keep](const QString &method, const QString &path, std::function<ScriptedReply(const RecordedRequest &)> handler) {
        server.on(method, path, [keep, handler = std::move(handler)](const RecordedRequest &request) { return handler(request); });
    };

    // No lock is taken here or in the contact's GET, because dashboard() and details() take it
    // themselves.
    on("GET", "/api/v1/personal-ledger", [this](const RecordedRequest &) { return reply(200, dashboard()); });
    // The contacts held and those a test's forms add.
    for (qint64 id = 1; id <= 19; ++id) {
        // New contacts are numbered from 10, so ten of them (10 to 19) have routes of their own.
        // Routes exist for ids without a contact too; they answer 404 until one is added.
        const QString contactPath = QStringLiteral("/api/v1/personal-ledger/contacts/%1").arg(id);
        on("GET", contactPath, [this, id](const RecordedRequest &) {
            const kit::Json found = details(id);
            return found.is_null() ? reply(404, {{"success", false}}) : reply(200, {{"success", true}, {"data", found}});
        });
        on("PUT", contactPath + QStringLiteral("/archive"), [this, id](const RecordedRequest &) {
            std::lock_guard lock(m_mutex);
            kit::Json *contact = findContact(id);
            if (!contact)
                return reply(404, {{"success", false}});
            // The 404 above returns without touching `m_lost`, so a request for an unknown contact
            // does not use up a loss set for the next change. The change itself sits inside the
            // callback, which lets `m_lost` decide whether it is made.
            return m_lost.answer([contact] {
                (*contact)["archived"] = true;
                return reply(200, {{"success", true}, {"message", "archived"}});
            });
        });
    }
    on("POST", "/api/v1/personal-ledger/archive-all", [this](const RecordedRequest &) {
        std::lock_guard lock(m_mutex);
        // Settled is judged by an empty transaction list; balances are not consulted.
        return m_lost.answer([this] {
            for (kit::Json &contact : m_contacts)
                if (contact["transactions"].empty())
                    contact["archived"] = true;
            return reply(200, {{"success", true}});
        });
    });
    on("POST", "/api/v1/personal-ledger/transactions", [this](const RecordedRequest &request) {
        std::lock_guard lock(m_mutex);
        return m_lost.answer([this, &request] {
            const QString phone = field(request, "contact_phone");
            kit::Json *contact = nullptr;
            // The phone identifies the contact, and archived contacts are passed over. A
            // transaction for an archived contact's phone therefore creates a second contact with
            // that phone. If several active contacts share it, the last one is taken.
            for (kit::Json &c : m_contacts)
                if (c["phone"] == kit::toStd(phone) && !c["archived"].get<bool>())
                    contact = &c;
            if (!contact) {
                m_contacts.push_back({{"id", m_nextContact++},
                                      {"name", kit::toStd(field(request, "contact_name"))},
                                      {"phone", kit::toStd(phone)},
                                      {"archived", false},
                                      {"transactions", kit::Json::array()}});
                // Taken after the push, which may move the contacts in memory; nothing is added to
                // `m_contacts` after this while the pointer is in use.
                contact = &m_contacts.back();
            }
            kit::Json transaction{{"id", m_nextTransaction++},
                                  {"type", kit::toStd(field(request, "type"))},
                                  {"currency", kit::toStd(field(request, "currency"))},
                                  {"amount", field(request, "amount").toDouble()},
                                  {"transaction_date", kit::toStd(field(request, "transaction_date"))},
                                  {"notes", kit::toStd(field(request, "notes"))},
                                  {"attachment_url", nullptr}};
            (*contact)["transactions"].push_back(transaction);
            return reply(201, {{"success", true}, {"message", "saved"}, {"data", transaction}});
        });
    });
    for (qint64 id = 1; id <= 99; ++id) {
        // New transactions are numbered from 40, so sixty of them (40 to 99) can be edited and
        // deleted by id; later ones would have no route.
        const QString path = QStringLiteral("/api/v1/personal-ledger/transactions/%1").arg(id);
        const auto edit = [this, id](const RecordedRequest &request) {
            std::lock_guard lock(m_mutex);
            kit::Json *transaction = findTransaction(id);
            if (!transaction)
                return reply(404, {{"success", false}});
            // Every field listed is overwritten, so the form has to send them all: one left out
            // becomes empty, and a missing amount becomes 0. The id and the attachment stay as
            // they were.
            return m_lost.answer([transaction, &request] {
                for (const char *name : {"type", "currency", "transaction_date", "notes"})
                    (*transaction)[name] = kit::toStd(field(request, name));
                (*transaction)["amount"] = field(request, "amount").toDouble();
                return reply(200, {{"success", true}, {"message", "updated"}});
            });
        };
        // The statement page posts with "_method" PUT; the dashboard sends a real PUT.
        on("POST", path, edit);
        on("PUT", path, edit);
        on("DELETE", path, [this, id](const RecordedRequest &) {
            std::lock_guard lock(m_mutex);
            for (kit::Json &contact : m_contacts) {
                kit::Json &list = contact["transactions"];
                // Erasing invalidates the iterator, which is harmless here because the handler
                // returns straight after and never resumes either loop.
                for (auto it = list.begin(); it != list.end(); ++it)
                    if (it->value("id", 0) == id)
                        return m_lost.answer([&list, it] {
                            list.erase(it);
                            return reply(200, {{"success", true}, {"message", "deleted"}});
                        });
            }
            return reply(404, {{"success", false}});
        });
    }
}

// The loss waits for the next change that reaches `m_lost`. Reads, 404 replies and
// addTransaction() do not go through it and leave it waiting.
void LedgerStore::Records::loseNextAnswer(ScriptedReply lost, bool made)
{
    std::lock_guard lock(m_mutex);
    m_lost.loseNext(std::move(lost), made);
}


kit::Json *LedgerStore::Records::findContact(qint64 id)
{
    for (kit::Json &contact : m_contacts)
        if (contact.value("id", 0) == id)
            return &contact;
    return nullptr;
}

kit::Json *LedgerStore::Records::findTransaction(qint64 id)
{
    for (kit::Json &contact : m_contacts)
        for (kit::Json &transaction : contact["transactions"])
            if (transaction.value("id", 0) == id)
                return &transaction;
    return nullptr;
}

// Returns a copy, so the test can examine it after the lock is released while requests go on
// changing the records.
kit::Json LedgerStore::Records::contact(qint64 id) const
{
    std::lock_guard lock(m_mutex);
    for (const kit::Json &c : m_contacts)
        if (c.value("id", 0) == id)
            return c;
    return nullptr;
}

kit::Json LedgerStore::Records::transactionsOf(const QString &phone) const
{
    std::lock_guard lock(m_mutex);
    kit::Json all = kit::Json::array();
    // No break after a match: an archived contact and its successor may share a phone, and the
    // transactions of both are returned, in contact order.
    for (const kit::Json &c : m_contacts)
        if (c["phone"] == kit::toStd(phone))
            for (const kit::Json &t : c["transactions"])
                all.push_back(t);
    return all;
}

kit::Json LedgerStore::Records::dashboard() const
{
    std::lock_guard lock(m_mutex);
    kit::Json contacts = kit::Json::array();
    // Per currency, the sum owed to the user and the sum owed by them. The map sorts the
    // currencies by code, whatever order the contacts bring them in.
    std::map<std::string, std::pair<double, double>> totals;
    for (const kit::Json &c : m_contacts) {
        if (c["archived"].get<bool>())
            continue;
        const kit::Json row = shown(c);
        contacts.push_back(row);
        for (const auto &[currency, balance] : row["balances"].items()) {
            // Contacts are not netted against each other: balances of 100 and -30 SAR give
            // total_debt 100 and total_credit 30, not 70. A balance of exactly zero adds nothing
            // but still makes its currency appear in the list.
            const double amount = balance.get<double>();
            (amount > 0 ? totals[currency].first : totals[currency].second) += std::abs(amount);
        }
    }
    kit::Json balances = kit::Json::array();
    for (const auto &[currency, total] : totals)
        balances.push_back({{"currency", currency}, {"total_debt", total.first}, {"total_credit", total.second}});
    return {{"success", true}, {"data", {{"currency_balances", balances}, {"contacts", contacts}}}};
}

// Archived contacts are found as well, though the dashboard leaves them out. Null stands for an
// unknown id, which the route turns into a 404.
kit::Json LedgerStore::Records::details(qint64 id) const
{
    std::lock_guard lock(m_mutex);
    for (const kit::Json &c : m_contacts)
        if (c.value("id", 0) == id)
            return {{"contact", shown(c)}, {"transactions", c["transactions"]}};
    return nullptr;
}

// Goes straight to the records without a request, taking its id from the same counter as the
// routes. An unknown contact id is silently ignored.
void LedgerStore::Records::addTransaction(qint64 contactId, double amount, const QString &date)
{
    std::lock_guard lock(m_mutex);
    if (kit::Json *contact = findContact(contactId))
        (*contact)["transactions"].push_back({{"id", m_nextTransaction++},
                                              {"type", "debt"},
                                              {"currency", "SAR"},
                                              {"amount", amount},
                                              {"transaction_date", kit::toStd(date)},
                                              {"notes", "tea"},
                                              {"attachment_url", nullptr}});
}

} // namespace test
