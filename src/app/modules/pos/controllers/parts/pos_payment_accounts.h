#pragma once
// Which accounts may carry a payment method: the keys of the server's accounts-by-method map
// are method keys or their Arabic aliases, searched in a fixed order. Shared by the cashier's
// payments and the refunds of returns.
#include "app/data/models/pos/pos_payment_option_model.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pos {

using AccountsByMethod = QHash<QString, QList<PosAccountOptionModel>>;

// "cash": cash, نقدي, كاش; "card": card, شبكة; "bank_transfer": bank_transfer, تحويل بنكي;
// "other": other, أخرى; "advance": advance. Any other method: the method, then its category
// (the method again when it has no metadata).
QStringList paymentAccountKeys(const QString &method, const std::optional<QString> &category);

// The accounts under the method's keys, in key order, each account id once at its first place.
QList<PosAccountOptionModel> accountsForPaymentMethod(const QString &method, const std::optional<QString> &category,
                                                      const AccountsByMethod &accountsByMethod);

} // namespace pos
