/*
 * Holds the payment options of a location and answers which accounts, default and metadata belong
 * to a method. loadPaymentOptions fetches a reply, reads it over a copy of the current members,
 * writes the result back and emits paymentOptionsChanged. The lookups read those members, and
 * paymentRowFor builds on them, so a row's account name comes from the options last loaded.
 * createPaymentForSale stands apart: it sends a payment for an existing sale and changes none of
 * this state.
 */
#include "app/modules/pos/sale/controllers/payments/pos_payment_options.h"

#include "app/data/models/pos/pos_json.h"
#include "app/data/repositories/pos/pos_payment_repository.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "kit/log.h"
#include "kit/property.h"

#include <QPointer>

// The sale's log channel, defined with the cashier controller.
Q_DECLARE_LOGGING_CATEGORY(lcPosSale)

namespace {
void sayPayments(const QString &message) { KIT_LOG(lcPosSale, message); }
} // namespace

PosPaymentOptionListModel::PosPaymentOptionListModel(QObject *parent)
    : kit::RecordListModel<PosPaymentOptionModel>(
          {
              {"value", [](const PosPaymentOptionModel &o) { return QVariant(o.value); }},
              {"name", [](const PosPaymentOptionModel &o) { return QVariant(o.name); }},
          },
          parent)
{
}

PosPaymentOptions::PosPaymentOptions(kit::Container &container, QObject *parent) : QObject(parent), m_container(container) {}

QCoro::Task<void> PosPaymentOptions::loadPaymentOptions(int locationId)
{
    // This object can be destroyed while the request is awaited; self is null then, so the check
    // after the await must come before any use of a member.
    QPointer<PosPaymentOptions> self(this);
    const PosPaymentRepository repository = registeredOrDefault<PosPaymentRepository>(m_container);
    const JsonResult result = co_await repository.getPaymentOptions(locationId);
    if (!self)
        co_return;
    // A failed request leaves the former options in place and emits no signal.
    if (result.isFailure()) {
        sayPayments(QStringLiteral("Error loading payment options: ") + statusText(result.failure()));
        co_return;
    }
    // Starts from the current members so that parts readInto does not reach keep their values: if
    // reading accounts_by_method throws, options and metadata are new while accounts, groups and
    // defaults stay. The initialisers go by position and must follow the field order of
    // PaymentOptionsReply; the four defaults share a type, so swapping two would still compile.
    pos::PaymentOptionsReply read{m_paymentOptions.items(), m_paymentMethodMeta, m_accountsByMethod, m_accountGroups,
                                  m_defaultCashAccount, m_defaultCardAccount, m_defaultBankTransferAccount, m_defaultOtherAccount};
    try {
        pos::PaymentOptionsReply::readInto(result.value(), read);
        QStringList types;
        for (const PosPaymentOptionModel &option : std::as_const(read.options))
            types << option.value;
        sayPayments(QStringLiteral("PAYMENT_OPTIONS_DEBUG => types=[") + types.join(QStringLiteral(", ")) + QStringLiteral("] | groups=[")
            + read.groups.join(QStringLiteral(", ")) + QStringLiteral("]"));
    } catch (...) {
        // What was read before the fault stays replaced.
        sayPayments(QStringLiteral("Error loading payment options: ") + kit::describeException(std::current_exception()));
    }
    // Reached after a fault as well. The signal follows the last assignment, so handlers of
    // paymentOptionsChanged find every member updated.
    m_paymentOptions.replace(read.options);
    m_paymentMethodMeta = read.methodMeta;
    m_accountsByMethod = read.accountsByMethod;
    m_accountGroups = read.groups;
    m_defaultCashAccount = read.defaultCash;
    m_defaultCardAccount = read.defaultCard;
    m_defaultBankTransferAccount = read.defaultBankTransfer;
    m_defaultOtherAccount = read.defaultOther;
    Q_EMIT paymentOptionsChanged();
}

QList<PosAccountOptionModel> PosPaymentOptions::getAccountsForPaymentType(const QString &method) const
{
    const auto meta = m_paymentMethodMeta.constFind(method);
    // A method without metadata passes no category, so one that has no aliases is searched under
    // its own key alone.
    const std::optional<QString> category =
        meta != m_paymentMethodMeta.cend() ? std::optional<QString>(meta->category) : std::nullopt;
    return pos::accountsForPaymentMethod(method, category, m_accountsByMethod);
}

std::optional<PosPaymentMethodMetaModel> PosPaymentOptions::getPaymentMethodMeta(const QString &method) const
{
    const auto it = m_paymentMethodMeta.constFind(method);
    if (it == m_paymentMethodMeta.cend())
        return std::nullopt;
    return *it;
}

std::optional<qint64> PosPaymentOptions::getDefaultAccountIdForMethod(const QString &method) const
{
    if (method == QLatin1String("cash"))
        return m_defaultCashAccount;
    if (method == QLatin1String("card"))
        return m_defaultCardAccount;
    if (method == QLatin1String("bank_transfer"))
        return m_defaultBankTransferAccount;
    if (method == QLatin1String("other"))
        return m_defaultOtherAccount;
    // advance and other methods outside these four have no default, even where accounts are listed
    // for them.
    return std::nullopt;
}

QVariantList PosPaymentOptions::accountsForPaymentType(const QString &method) const
{
    QVariantList out;
    for (const PosAccountOptionModel &account : getAccountsForPaymentType(method))
        out << QVariantMap{{QStringLiteral("id"), account.id}, {QStringLiteral("name"), account.name}};
    return out;
}

QVariant PosPaymentOptions::defaultAccountIdForMethod(const QString &method) const
{
    return kit::variantOf(getDefaultAccountIdForMethod(method));
}

PosPaymentRow PosPaymentOptions::paymentRowFor(const QString &method, std::optional<qint64> accountId, double amount,
                                               std::optional<QString> note) const
{
    PosPaymentRow row;
    row.method = method;
    // The id stays on the row even when it is not among the method's accounts; only the name is
    // left unset then.
    row.accountId = accountId;
    if (accountId) {
        for (const PosAccountOptionModel &account : getAccountsForPaymentType(method)) {
            if (account.id == *accountId) {
                row.accountName = account.name;
                break;
            }
        }
    }
    row.amount = amount;
    row.paidOn = PosPaymentRow::paidOnText(pos::now());
    row.note = std::move(note);
    return row;
}

// The body is taken by value so that the coroutine owns it across suspension. No member is used
// after the await, which is why there is no QPointer check as in loadPaymentOptions.
QCoro::Task<PosEnvelope::MessageResult<PosPaymentModel>> PosPaymentOptions::createPaymentForSale(kit::Json body, int saleId)
{
    using Outcome = PosEnvelope::MessageResult<PosPaymentModel>;
    try {
        const PosPaymentRepository repository = registeredOrDefault<PosPaymentRepository>(m_container);
        const Result<PosPaymentModel> result = co_await repository.createPayment(std::move(body), saleId);
        // A failure with an unknown outcome is returned as unanswered, so a caller can tell it
        // from a plain failure before deciding whether to send the payment again.
        if (result.isFailure())
            co_return result.outcomeUnknown() ? Outcome::unanswered(statusText(result.failure())) : Outcome::failure(statusText(result.failure()));
        co_return Outcome(result.value());
    } catch (...) {
        co_return Outcome::failure(kit::describeException(std::current_exception()));
    }
}
