#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"

#include "app/core/functions/user_feedback.h"
#include "app/core/localization/my_translation.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "app/modules/pos/catalogue/controllers/pos_search_focus_service.h"
#include "kit/container.h"
#include "kit/log.h"

#include <QQmlEngine>
#include <cmath>

namespace {
Q_LOGGING_CATEGORY(lcPaymentBar, "qalvorin.pos.payment_bar")

QString listText(const QStringList &items) { return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']'); }

} // namespace

PosHomeBottomBarState::PosHomeBottomBarState(PosSaleController *sale, PosController *pos, Completion completion, QObject *parent)
    : QObject(parent), m_sale(sale), m_pos(pos), m_completion(std::move(completion)),
      m_paidRefusal(PosSaleController::kEditDebounceMs, [this] { settlePaidText(); }, this)
{
    if (m_sale) {
        connect(m_sale->cart(), &PosCartLogic::totalsChanged, this, &PosHomeBottomBarState::balanceChanged);
        connect(m_sale, &PosSaleController::submittingChanged, this, &PosHomeBottomBarState::balanceChanged);
        connect(m_sale->outcome(), &PosSaleOutcome::saleCheckChanged, this, &PosHomeBottomBarState::balanceChanged);
        connect(m_sale->cart()->paymentsModel(), &QAbstractItemModel::modelReset, this, &PosHomeBottomBarState::balanceChanged);
        connect(m_sale->cart()->paymentsModel(), &QAbstractItemModel::dataChanged, this, &PosHomeBottomBarState::balanceChanged);
        connect(m_sale->cart()->paymentsModel(), &QAbstractItemModel::rowsInserted, this, &PosHomeBottomBarState::balanceChanged);
        connect(m_sale->cart()->paymentsModel(), &QAbstractItemModel::rowsRemoved, this, &PosHomeBottomBarState::balanceChanged);
        connect(m_sale->cart()->cartLinesModel(), &QAbstractItemModel::modelReset, this, &PosHomeBottomBarState::balanceChanged);
        connect(m_sale->cart()->cartLinesModel(), &QAbstractItemModel::rowsInserted, this, &PosHomeBottomBarState::balanceChanged);
        connect(m_sale->cart()->cartLinesModel(), &QAbstractItemModel::rowsRemoved, this, &PosHomeBottomBarState::balanceChanged);
        connect(m_sale, &PosSaleController::nextCartOnScreen, this, &PosHomeBottomBarState::clearPaidInput);
    }
}

namespace {
// Blank, or an amount of 0 or more.
bool isPaidAmountText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return true;
    const std::optional<double> amount = pos::typedAmount(text);
    return amount && *amount >= 0;
}
} // namespace

void PosHomeBottomBarState::setPaidText(const QString &text)
{
    if (text == m_paidText)
        return;
    m_paidText = text;
    if (!isPaidAmountText(text)) {
        // Perhaps only half typed ("-", "."): refused once the cashier pauses. Text typed on
        // after a refusal stays refused until it reads.
        if (!m_paidRefused)
            m_paidRefusal.trigger();
        Q_EMIT paidTextChanged();
        return;
    }
    m_paidRefusal.cancel();
    m_paidRefused = false;
    Q_EMIT paidTextChanged();
    if (text != m_paidInForce) {
        m_paidInForce = text;
        Q_EMIT balanceChanged();
    }
}

bool PosHomeBottomBarState::settlePaidText()
{
    m_paidRefusal.cancel();
    if (m_paidRefused || isPaidAmountText(m_paidText))
        return false;
    // The text stays as typed, marked, for the cashier to correct: rewriting it into the
    // amount in force would turn the next keystroke into another amount ("1," then "5" into 15).
    feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("please_enter_valid_amount"));
    m_paidRefused = true;
    Q_EMIT paidTextChanged();
    return true;
}

bool PosHomeBottomBarState::refusesUnreadablePaid()
{
    if (isPaidAmountText(m_paidText))
        return false;
    // Told before: a payment pressed on it is refused aloud all the same.
    if (!settlePaidText())
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("please_enter_valid_amount"));
    return true;
}

QString PosHomeBottomBarState::paidInForceText() const { return PosMoney::shown(enteredPaidAmount()).toFixed(2); }

double PosHomeBottomBarState::totalPaid(const QList<PosPaymentRow> &payments)
{
    double sum = 0;
    for (const PosPaymentRow &row : payments)
        if (row.method != QLatin1String("advance"))
            sum += row.amount;
    return sum;
}

double PosHomeBottomBarState::enteredPaidAmount() const { return PosMultiPaymentDialogState::readAmount(m_paidInForce); }

double PosHomeBottomBarState::previewPaid() const
{
    const double entered = enteredPaidAmount();
    return entered > 0 ? entered : (m_sale ? totalPaid(m_sale->cart()->payments()) : 0);
}

BalancePreview PosHomeBottomBarState::balancePreview(double finalTotal, double previewPaid)
{
    // The rule completion applies, with total less paid as the card shows them.
    const PosMoney::Settlement s = PosMoney::settle(finalTotal, PosMoney::exact(previewPaid));
    if (!s.settled)
        return {QStringLiteral("remaining"), s.due.toDouble(), false};
    if (s.change.isPositive())
        return {QStringLiteral("change"), s.change.toDouble(), true};
    return {QStringLiteral("remaining"), 0, true};
}

BalancePreview PosHomeBottomBarState::preview() const
{
    // Nothing sold, nothing to give back: a figure typed for the last customer is no change.
    if (!m_sale || m_sale->cart()->cartLines().isEmpty())
        return {QStringLiteral("remaining"), 0, true};
    // The payment of a sale in doubt is neither made nor owed: the server may have it or not,
    // so the card tells the doubt (also while the sale is looked for or sent again) until it is
    // settled.
    if (m_sale->outcome()->inDoubt(m_sale->currentSessionId()))
        return {QStringLiteral("sale_in_doubt_balance"), PosMoney::shown(m_sale->cart()->finalTotal()).toDouble(), false};
    // The payment of a sale on its way is not made until the server has it: the card tells
    // what is being sent, not a balance settled.
    if (m_sale->submitting())
        return {QStringLiteral("sale_sending"), PosMoney::shown(m_sale->cart()->finalTotal()).toDouble(), false};
    return balancePreview(m_sale->cart()->finalTotal(), previewPaid());
}

QString PosHomeBottomBarState::totalText() const { return PosMoney::shown(m_sale ? m_sale->cart()->finalTotal() : 0).toFixed(2); }

QString PosHomeBottomBarState::balanceText() const { return PosMoney::shown(preview().amount).toFixed(2); }

bool PosHomeBottomBarState::refusesShortCash()
{
    if (refusesUnreadablePaid())
        return true;
    if (!m_sale || m_sale->cart()->cartLines().isEmpty() || !(enteredPaidAmount() > 0))
        return false;
    const BalancePreview balance = preview();
    if (balance.settled)
        return false;
    // The drawer would be short by the rest: a part left open is a credit, which only the
    // split payment records.
    feedback::warningSnackbar(QStringLiteral("warning"),
                              MyTranslation::tr(QStringLiteral("cash_below_total_use_split_payment"),
                                                {{QStringLiteral("amount"), PosMoney::shown(balance.amount).toFixed(2)}}));
    return true;
}

void PosHomeBottomBarState::afterCompletion(const QString &sessionId, bool sold)
{
    if (sold || !m_sale || m_sale->currentSessionId() != sessionId)
        return;
    // The sale did not go through: the rows written for it record no money taken, and the bar
    // must not show the cart as paid.
    m_sale->cart()->setPayments({});
    m_sale->cart()->calculateChangeReturn(0);
}

QCoro::Task<void> PosHomeBottomBarState::loadPaymentOptions()
{
    if (m_loadingOptions || !m_sale)
        co_return;
    QPointer<PosHomeBottomBarState> self(this);
    QPointer<PosSaleController> sale = m_sale;
    m_loadingOptions = true;
    Q_EMIT optionsStateChanged();
    const int location = m_pos ? int(m_pos->locationId()) : 1;
    try {
        co_await sale->payments()->loadPaymentOptions(location);
        if (self && sale) {
            m_optionsLoaded = true;
            QStringList types;
            for (const PosPaymentOptionModel &type : sale->payments()->paymentOptions())
                types << type.value;
            QStringList groups;
            for (const QString &method : {QStringLiteral("cash"), QStringLiteral("card"), QStringLiteral("bank_transfer"), QStringLiteral("other")})
                if (!sale->payments()->getAccountsForPaymentType(method).isEmpty())
                    groups << method;
            KIT_LOG(lcPaymentBar, QStringLiteral("✅ payment options loaded | types=") + listText(types) + QStringLiteral(" | groups=") + listText(groups));
        }
    } catch (const std::exception &error) {
        if (self) {
            feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("فشل في تحميل طرق الدفع"));
            KIT_LOG(lcPaymentBar, QStringLiteral("❌ payment options load error: ") + QString::fromUtf8(error.what()));
        }
    }
    if (!self)
        co_return;
    m_loadingOptions = false;
    Q_EMIT optionsStateChanged();
}

QCoro::Task<void> PosHomeBottomBarState::payAndComplete(QString method)
{
    // One press at a time: a second press while the first sale is on its way does nothing,
    // nor does one while the last sale's question before printing waits for its answer.
    if (m_paying || !m_sale || m_sale->submitting() || m_loadingOptions || m_sale->printing()->askingBeforePrinting())
        co_return;
    QPointer<PosHomeBottomBarState> self(this);
    QPointer<PosSaleController> sale = m_sale;
    const bool cash = method == QLatin1String("cash");
    if (!sale->takeInFiguresBeingEdited() || (cash ? refusesShortCash() : refusesUnreadablePaid()))
        co_return;
    const std::optional<qint64> account = sale->payments()->getDefaultAccountIdForMethod(method);
    if (!account) {
        feedback::warningSnackbar(QStringLiteral("warning"), cash ? QStringLiteral("لم يتم تحديد حساب نقدي افتراضي")
                                                                  : QStringLiteral("لم يتم تحديد حساب شبكة افتراضي"));
        co_return;
    }
    // Paying the whole total by one method is a sale paid in full, whatever an earlier
    // split into a paid part and an open credit part (refused by the server) had set.
    sale->cart()->setPayments({sale->payments()->paymentRowFor(method, account, sale->cart()->finalTotal())});
    sale->cart()->calculateChangeReturn(0);
    sale->setCreditSale(false);
    if (cash)
        sale->setSaleNote(QString());
    m_paying = true;
    const QString sessionId = sale->currentSessionId();
    const bool sold = co_await m_completion();
    if (!self)
        co_return;
    m_paying = false;
    afterCompletion(sessionId, sold);
}

void PosHomeBottomBarState::clearPaidInput()
{
    setPaidText(QString());
    if (m_sale)
        m_sale->setInlineEditing(false);
    Q_EMIT paidInputCleared();
}

void PosHomeBottomBarState::focusSearchAndClearCartSelection()
{
    if (m_sale) {
        m_sale->clearCartSelection();
        m_sale->setInlineEditing(false);
    }
    if (auto *search = kit::Container::instance().find<PosSearchFocusService>())
        search->requestFocus(false);
}

QString PosHomeBottomBarState::discountInputText() const
{
    const double value = m_sale ? m_sale->cart()->discountValue() : 0;
    if (!(value > 0))
        return {};
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

bool PosHomeBottomBarState::applyInvoiceDiscount(const QString &type, const QString &amountText)
{
    if (!m_sale)
        return false;
    // An emptied field is no discount; anything else must read.
    const std::optional<double> value = amountText.trimmed().isEmpty() ? std::optional<double>(0.0) : pos::typedAmount(amountText);
    if (!value) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("please_enter_valid_discount_amount"));
        return false;
    }
    // Within the invoice: 0 to 100 percent, or 0 to the total before this discount.
    const bool percentage = type == QLatin1String("percentage");
    const kit::Decimal typed = PosMoney::exact(*value);
    const kit::Decimal ceiling = percentage ? kit::Decimal::fromInt(100) : PosMoney::exact(m_sale->cart()->finalTotal() + m_sale->cart()->invoiceDiscountAmount());
    if (typed < kit::Decimal() || typed > ceiling) {
        feedback::warningSnackbar(QStringLiteral("warning"), percentage ? QStringLiteral("discount_percentage_out_of_range")
                                                                         : QStringLiteral("discount_amount_out_of_range"));
        return false;
    }
    m_sale->cart()->applyOverallDiscount(type, *value);
    m_sale->cart()->calculateChangeReturn(totalPaid(m_sale->cart()->payments()));
    return true;
}

void PosHomeBottomBarState::removeInvoiceDiscount()
{
    if (!m_sale)
        return;
    m_sale->cart()->applyOverallDiscount(QStringLiteral("fixed"), 0);
    m_sale->cart()->calculateChangeReturn(totalPaid(m_sale->cart()->payments()));
}

PosMultiPaymentDialogState *PosHomeBottomBarState::openMultiPayment()
{
    if (!m_sale)
        return nullptr;
    if (m_sale->cart()->cartLines().isEmpty()) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("cart_empty"));
        return nullptr;
    }
    if (!m_optionsLoaded) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("انتظر حتى يتم تحميل طرق الدفع"));
        return nullptr;
    }
    auto *state = new PosMultiPaymentDialogState(m_sale, this, this);
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    return state;
}
