/*
 * Decides which accounts can take a payment method, and reads the server's payment options into
 * the map that this search uses. readInto stores accounts under the reply's own keys without
 * merging aliases; accountsForPaymentMethod later asks paymentAccountKeys which of those keys to
 * search and joins their lists. Apart from the constant alias table, nothing is kept between
 * calls.
 */
#include "app/modules/pos/sale/controllers/payments/pos_payment_accounts.h"

#include "app/data/models/pos/pos_json.h"

#include <QSet>
#include <stdexcept>

namespace pos {

QStringList paymentAccountKeys(const QString &method, const std::optional<QString> &category)
{
    static const QHash<QString, QStringList> aliases{
        {QStringLiteral("cash"), {QStringLiteral("cash"), QStringLiteral("نقدي"), QStringLiteral("كاش")}},
        {QStringLiteral("card"), {QStringLiteral("card"), QStringLiteral("شبكة")}},
        {QStringLiteral("bank_transfer"), {QStringLiteral("bank_transfer"), QStringLiteral("تحويل بنكي")}},
        {QStringLiteral("other"), {QStringLiteral("other"), QStringLiteral("أخرى")}},
        {QStringLiteral("advance"), {QStringLiteral("advance")}},
    };
    // A method found in the table ignores its category: card with any category still searches card
    // and شبكة.
    const auto known = aliases.constFind(method);
    if (known != aliases.cend())
        return *known;
    // The category is one literal key; its own aliases are not added. Without a category both keys
    // are the method, and the id check in accountsForPaymentMethod drops the repeats.
    return {method, category.value_or(method)};
}

QList<PosAccountOptionModel> accountsForPaymentMethod(const QString &method, const std::optional<QString> &category,
                                                      const AccountsByMethod &accountsByMethod)
{
    QList<PosAccountOptionModel> out;
    QSet<qint64> seen;
    for (const QString &key : paymentAccountKeys(method, category)) {
        for (const PosAccountOptionModel &account : accountsByMethod.value(key)) {
            // Accounts 3 and 5 under cash and 5 and 8 under كاش give 3, 5, 8.
            if (!seen.contains(account.id)) {
                seen.insert(account.id);
                out << account;
            }
        }
    }
    return out;
}

namespace {
// "7" and 7 give 7; 7.5, a word or nothing give none.
std::optional<qint64> accountIdFromText(const kit::Json &value)
{
    if (value.is_null())
        return std::nullopt;
    return parseInteger(textForm(value));
}
} // namespace

void PaymentOptionsReply::readInto(const kit::Json &reply, PaymentOptionsReply &out)
{
    const kit::Json &inner = at(reply, "data");
    // A list or a string under data is refused before out is touched, so every part of it stays as
    // it was.
    if (!inner.is_null() && !inner.is_object())
        throw std::runtime_error("data is not a map");
    const kit::Json &root = inner.is_object() ? inner : reply;

    out.options = recordList<PosPaymentOptionModel>(at(root, "payment_types"), "payment_types");
    // This map, and the accounts and groups below, are filled locally and assigned when complete:
    // an entry that throws leaves the former ones whole instead of half replaced.
    QHash<QString, PosPaymentMethodMetaModel> meta;
    const kit::Json &methods = objectOrNull(at(root, "payment_methods_data"), "payment_methods_data");
    if (methods.is_object())
        for (auto it = methods.begin(); it != methods.end(); ++it)
            if (it.value().is_object())
                meta.insert(kit::fromStd(it.key()), nested<PosPaymentMethodMetaModel>(it.value(), it.key()));
    out.methodMeta = meta;
    AccountsByMethod accounts;
    QStringList groups;
    const kit::Json &byMethod = objectOrNull(at(root, "accounts_by_method"), "accounts_by_method");
    if (byMethod.is_object()) {
        for (auto it = byMethod.begin(); it != byMethod.end(); ++it) {
            const QString key = kit::fromStd(it.key());
            // An entry that is not a list gets no accounts, but its key still goes into groups.
            accounts.insert(key, it.value().is_array() ? recordList<PosAccountOptionModel>(it.value(), it.key())
                                                       : QList<PosAccountOptionModel>());
            groups << key;
        }
    }
    out.accountsByMethod = accounts;
    out.groups = groups;
    const kit::Json &defaults = objectOrNull(at(root, "default_accounts"), "default_accounts");
    out.defaultCash = accountIdFromText(at(defaults, "cash"));
    out.defaultCard = accountIdFromText(at(defaults, "card"));
    out.defaultBankTransfer = accountIdFromText(at(defaults, "bank_transfer"));
    out.defaultOther = accountIdFromText(at(defaults, "other"));
}

} // namespace pos
