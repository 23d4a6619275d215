#pragma once
// Which accounts may carry a payment method: the keys of the server's accounts-by-method map
// are method keys or their Arabic aliases, searched in a fixed order. Shared by the cashier's
// payments and the refunds of returns.
#include "app/data/models/pos/pos_payment_option_model.h"
#include "kit/json.h"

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

// The payment options of a location as the server sends them (the object under `data`, or
// the reply itself): the methods offered, their metadata (entries that are not objects are
// skipped), the accounts per method key or alias in reply order (a missing list counts as
// empty) and the default accounts of "cash", "card", "bank_transfer" and "other" (integers
// read from their text; none when absent or not whole).
struct PaymentOptionsReply {
    QList<PosPaymentOptionModel> options;
    QHash<QString, PosPaymentMethodMetaModel> methodMeta;
    AccountsByMethod accountsByMethod;
    QStringList groups;
    std::optional<qint64> defaultCash;
    std::optional<qint64> defaultCard;
    std::optional<qint64> defaultBankTransfer;
    std::optional<qint64> defaultOther;

    // Reads the reply into `into` part by part, in the order above; on a shape it cannot read
    // it throws, and the parts read before stay replaced.
    static void readInto(const kit::Json &reply, PaymentOptionsReply &into);
};

} // namespace pos
