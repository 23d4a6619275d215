/*
 * Reads contacts, balances and transactions of the personal ledger from JSON. Small helpers handle
 * required texts, defaulted texts and lists; the dashboard and the contact details read their
 * lists through objectList, handing it the fromJson of the element type. A failure in a nested
 * record travels up as nullopt, so a caller gets a whole result or none.
 */
#include "app/data/models/personal_ledger/personal_ledger_models.h"

#include "app/data/models/accounting/accounting_json.h"

#include <cmath>

namespace jr = accounting::read;

namespace {

// A required text: present and a string.
bool requiredText(const kit::Json &json, const char *key, QString &out)
{
    // The reader also succeeds on a missing value, so the empty optional has to be refused here.
    std::optional<QString> value;
    if (!jr::text(json, key, value) || !value)
        return false;
    out = *value;
    return true;
}

// An optional text that keeps its default when missing or null.
bool optionalTextInto(const kit::Json &json, const char *key, QString &out)
{
    // `out` must hold its default before the call, since it is written only when a text is
    // present.
    std::optional<QString> value;
    if (!jr::text(json, key, value))
        return false;
    if (value)
        out = *value;
    return true;
}

// An array of objects under `key`, each read by `reader`, in order; absent or null is empty.
template <class T, class Reader>
bool objectList(const kit::Json &json, const char *key, Reader reader, QList<T> &out)
{
    // A null pointer after a successful read means there was no array. When a later element fails,
    // `out` may already hold earlier ones, so callers drop the whole model on false.
    const kit::Json *array = nullptr;
    if (!jr::array(json, key, array))
        return false;
    if (!array)
        return true;
    for (const kit::Json &element : *array) {
        if (!element.is_object())
            return false;
        auto record = reader(element);
        if (!record)
            return false;
        out.append(std::move(*record));
    }
    return true;
}

} // namespace

bool PersonalContactModel::hasNonZeroBalance() const
{
    // Differs from !isSettled(): a contact whose single balance is USD 0 is not settled, yet has
    // no non-zero balance.
    return std::any_of(balances.begin(), balances.end(), [](const auto &b) { return b.second != 0; });
}

bool PersonalContactModel::owesUser() const
{
    // Currencies are not netted against each other: with USD 50 and SAR -20 both this and
    // isOwedByUser are true.
    return std::any_of(balances.begin(), balances.end(), [](const auto &b) { return b.second > 0; });
}

bool PersonalContactModel::isOwedByUser() const
{
    return std::any_of(balances.begin(), balances.end(), [](const auto &b) { return b.second < 0; });
}

std::optional<PersonalContactModel> PersonalContactModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    PersonalContactModel contact;
    // Anything but an object with entries is an empty map; inside one, every value is a number.
    const auto balances = json.find("balances");
    if (balances != json.end() && balances->is_object()) {
        for (auto it = balances->begin(); it != balances->end(); ++it) {
            if (!it.value().is_number())
                return std::nullopt;
            contact.balances.append({kit::fromStd(it.key()), it.value().get<double>()});
        }
    }
    std::optional<qint64> id;
    // An id is required here, unlike in PersonalTransactionModel, where a missing one becomes 0.
    if (!jr::integer(json, "id", id) || !id)
        return std::nullopt;
    contact.id = *id;
    if (!requiredText(json, "name", contact.name) || !requiredText(json, "phone", contact.phone)
        || !optionalTextInto(json, "user_type", contact.userType))
        return std::nullopt;
    return contact;
}

std::optional<CurrencyBalanceModel> CurrencyBalanceModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    CurrencyBalanceModel balance;
    std::optional<double> debt;
    std::optional<double> credit;
    if (!optionalTextInto(json, "currency", balance.currency) || !jr::number(json, "total_debt", debt)
        || !jr::number(json, "total_credit", credit))
        return std::nullopt;
    // A missing total counts as 0, so the currency stays in the list.
    balance.totalDebt = debt.value_or(0);
    balance.totalCredit = credit.value_or(0);
    return balance;
}

std::optional<PersonalLedgerDashboardModel> PersonalLedgerDashboardModel::fromJson(const kit::Json &reply)
{
    if (!reply.is_object())
        return std::nullopt;
    PersonalLedgerDashboardModel model;
    const kit::Json *data = jr::present(reply, "data");
    // No data is an empty dashboard, not a failure; nullopt is kept for a reply that cannot be
    // read.
    if (!data)
        return model;
    if (!data->is_object())
        return std::nullopt;
    if (!objectList(*data, "currency_balances", &CurrencyBalanceModel::fromJson, model.currencyBalances)
        || !objectList(*data, "contacts", &PersonalContactModel::fromJson, model.contacts))
        return std::nullopt;
    return model;
}

std::optional<PersonalTransactionModel> PersonalTransactionModel::fromJson(const kit::Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    PersonalTransactionModel transaction;
    std::optional<qint64> id;
    std::optional<qint64> contactId;
    // The contact id is checked for its type only. Notes and attachment stay optional, so an
    // absent one differs from an empty text.
    if (!jr::integer(json, "id", id) || !jr::integer(json, "personal_contact_id", contactId)
        || !optionalTextInto(json, "type", transaction.type) || !optionalTextInto(json, "currency", transaction.currency)
        || !optionalTextInto(json, "transaction_date", transaction.transactionDate) || !jr::text(json, "notes", transaction.notes)
        || !jr::text(json, "attachment_url", transaction.attachmentUrl))
        return std::nullopt;
    transaction.id = id.value_or(0);
    // A number or a text holding one; anything else reads as 0.
    if (const kit::Json *amount = jr::present(json, "amount")) {
        if (amount->is_number()) {
            transaction.amount = amount->get<double>();
        } else {
            bool ok = false;
            const double parsed = kit::jsonToText(*amount).trimmed().toDouble(&ok);
            transaction.amount = ok && std::isfinite(parsed) ? parsed : 0.0;
        }
    }
    return transaction;
}

std::optional<PersonalContactDetailsModel> PersonalContactDetailsModel::fromJson(const kit::Json &data)
{
    if (!data.is_object())
        return std::nullopt;
    const kit::Json *contact = jr::present(data, "contact");
    const kit::Json *transactions = jr::present(data, "transactions");
    // objectList would take an absent list as empty, so the stricter rule that the transactions
    // must be there is enforced first.
    if (!contact || !transactions || !transactions->is_array())
        return std::nullopt;
    auto readContact = PersonalContactModel::fromJson(*contact);
    if (!readContact)
        return std::nullopt;
    PersonalContactDetailsModel details{std::move(*readContact), {}};
    if (!objectList(data, "transactions", &PersonalTransactionModel::fromJson, details.transactions))
        return std::nullopt;
    return details;
}
