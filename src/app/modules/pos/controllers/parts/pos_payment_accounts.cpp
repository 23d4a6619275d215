/*
 * Finds the accounts for a payment method by trying its keys in order and merging the lists found,
 * without repeats.
 */
#include "app/modules/pos/controllers/parts/pos_payment_accounts.h"

#include <QSet>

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
    const auto known = aliases.constFind(method);
    // A method in the table ignores its category. For any other, method "wallet" with category
    // "card" gives both names as keys, and without a category gives "wallet" twice.
    if (known != aliases.cend())
        return *known;
    return {method, category.value_or(method)};
}

QList<PosAccountOptionModel> accountsForPaymentMethod(const QString &method, const std::optional<QString> &category,
                                                      const AccountsByMethod &accountsByMethod)
{
    QList<PosAccountOptionModel> out;
    // Drops accounts listed under several keys, and also the repeats that arise when both keys are
    // the same.
    QSet<qint64> seen;
    for (const QString &key : paymentAccountKeys(method, category)) {
        for (const PosAccountOptionModel &account : accountsByMethod.value(key)) {
            if (!seen.contains(account.id)) {
                seen.insert(account.id);
                out << account;
            }
        }
    }
    return out;
}

} // namespace pos
