#include "app/modules/pos/returns/controllers/pos_sale_payment_form.h"

#include "app/core/class/change_probes.h"
#include "app/core/class/saves.h"
#include "app/core/functions/number_format.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "kit/list_model.h"

namespace {

// A payment as a look lists it: printed by its amount as shown and its method.
QString paymentPrint(const kit::Decimal &paid, const QString &method) { return paid.toFixed(2) + QLatin1Char(' ') + method; }

// The payments made on a sale (returns' refunds left out) as the server holds them; none when
// they cannot be read.
QCoro::Task<std::optional<ListedRecords>> salePayments(qint64 saleId)
{
    const auto repository = registeredOrDefault<PosSaleRepository>(kit::Container::instance());
    const std::optional<PosSaleModel> sale = co_await valueOrNone(repository.getSaleDetails(int(saleId)));
    if (!sale)
        co_return std::nullopt;
    ListedRecords listed;
    for (const PosPaymentModel &payment : sale->paymentLines)
        if (!payment.isReturn)
            listed << ListedRecord{payment.id, paymentPrint(PosMoney::shown(payment.amount), payment.method),
                                   recordNamed(payment.id, kit::formatFixed(payment.amount), payment.paidOn.toString(Qt::ISODate))};
    co_return listed;
}

const QString kSalePayments = QStringLiteral("salePayments");

} // namespace

PosSalePaymentForm::PosSalePaymentForm(QObject *parent) : QObject(parent) {}

QVariantList PosSalePaymentForm::methods()
{
    const auto entry = [](const char *value, const char *label) {
        return QVariantMap{{QStringLiteral("value"), QString::fromUtf8(value)}, {QStringLiteral("label"), QString::fromUtf8(label)}};
    };
    return {entry("cash", "نقداً"), entry("card", "شبكة"), entry("bank_transfer", "تحويل بنكي"), entry("other", "أخرى")};
}

QVariant PosSalePaymentForm::accountIdVariant() const { return kit::variantOf(m_accountId); }

QVariantList PosSalePaymentForm::accountItems() const
{
    return m_sales ? m_sales->payments()->accountsForPaymentType(m_method) : QVariantList();
}

void PosSalePaymentForm::keepAccountOffered()
{
    if (!m_sales || !m_accountId)
        return;
    const QList<PosAccountOptionModel> offered = m_sales->payments()->getAccountsForPaymentType(m_method);
    for (const PosAccountOptionModel &account : offered)
        if (account.id == *m_accountId)
            return;
    m_accountId = offered.isEmpty() ? std::nullopt : std::optional<qint64>(offered.first().id);
}

void PosSalePaymentForm::start(QObject *sales, qint64 saleId)
{
    auto *controller = qobject_cast<PosSaleController *>(sales);
    if (!controller)
        return;
    for (const PosSaleModel &sale : controller->history()->salesList()) {
        if (sale.id == saleId) {
            prepare(controller, sale);
            return;
        }
    }
}

QCoro::Task<void> PosSalePaymentForm::prepare(PosSaleController *sales, PosSaleModel sale)
{
    QPointer<PosSalePaymentForm> self(this);
    m_sales = sales;
    m_saleId = sale.id;
    if (!m_notice) {
        // The doubt outlives the dialog (it is kept with the sales); settled from the notice, the
        // form's save is pressed again when it holds an amount.
        ChangeGuard &guard = changeGuardOf(*sales, saves::guard::earlierSalePayments);
        m_notice = std::make_unique<ChangeNotice>(guard, QStringList{QStringLiteral("payment/%1").arg(m_saleId)});
        m_notice->setRetry([form = QPointer<PosSalePaymentForm>(this)]() {
            return form && !form->m_amount.text().trimmed().isEmpty() ? form->saveAgain() : ChangeNotice::nothingToPress();
        });
    }
    co_await sales->history()->loadSaleDetails(int(sale.id));
    if (!self || !m_sales)
        co_return;
    const std::optional<PosSaleModel> &selected = m_sales->history()->selectedSale();
    m_sale = selected && selected->id == sale.id ? *selected : sale;
    m_method = QStringLiteral("cash");
    m_accountId.reset();
    const PosController *pos = kit::Container::instance().find<PosController>();
    co_await m_sales->payments()->loadPaymentOptions(pos ? int(pos->locationId()) : 1);
    if (!self || !m_sales)
        co_return;
    m_accountId = m_sales->payments()->getDefaultAccountIdForMethod(QStringLiteral("cash"));
    keepAccountOffered();
    const double remainder = m_sale.remainingAmount();
    if (PosMoney::exact(remainder) > PosMoney::kCent)
        m_amount.setText(numbers::fixed2(remainder));
    m_ready = true;
    Q_EMIT readyChanged();
    Q_EMIT choiceChanged();
}

void PosSalePaymentForm::chooseMethod(const QString &method)
{
    m_method = method;
    m_accountId = m_sales ? m_sales->payments()->getDefaultAccountIdForMethod(method) : std::nullopt;
    keepAccountOffered();
    Q_EMIT choiceChanged();
}

void PosSalePaymentForm::chooseAccount(const QVariant &accountId)
{
    bool ok = false;
    const qint64 id = accountId.toLongLong(&ok);
    m_accountId = accountId.isNull() || !ok ? std::nullopt : std::optional<qint64>(id);
    Q_EMIT choiceChanged();
}

kit::Json PosSalePaymentForm::body(double amount, const QDateTime &paidOn) const
{
    kit::Json body = kit::Json::object();
    body["amount"] = amount;
    body["method"] = m_method.toStdString();
    if (m_accountId)
        body["account_id"] = *m_accountId;
    body["paid_on"] = paidOn.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    const QString note = m_note.text().trimmed();
    if (!note.isEmpty())
        body["note"] = note.toStdString();
    return body;
}

void PosSalePaymentForm::setSaving(bool value)
{
    if (m_saving == value)
        return;
    m_saving = value;
    Q_EMIT savingChanged();
}

QCoro::Task<void> PosSalePaymentForm::saveAgain() { co_await save(); }

QCoro::Task<bool> PosSalePaymentForm::save()
{
    if (m_saving || !m_sales)
        co_return false;
    const double amount = pos::typedAmount(m_amount.text()).value_or(0);
    if (!(amount > 0)) {
        feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("أدخل مبلغًا صحيحًا"));
        co_return false;
    }
    QPointer<PosSalePaymentForm> self(this);
    QPointer<PosSaleController> sales = m_sales;
    // Save stays disabled while the payment is on its way, so a second press posts nothing.
    setSaving(true);
    // A payment whose answer was lost is looked for among the sale's payments: a new one of
    // this amount and method. The doubt outlives the dialog: it is kept with the sales.
    const int saleId = int(m_saleId);
    ChangeGuard &guard = changeGuardOf(*sales, saves::guard::earlierSalePayments);
    const QString area = QStringLiteral("payment/%1").arg(saleId);
    const kit::Decimal paid = PosMoney::shown(amount);
    const QString method = m_method;
    // Another payment first settles the one in doubt.
    ChangeKey key(area, paid.toFixed(2) + QLatin1Char(' ') + method);
    // Paid when it is made; the payment in doubt pressed again goes out as it was first sent.
    const kit::Json payment = body(amount, guard.momentOf(key, kit::dumpJson(body(amount, QDateTime()))));
    const std::optional<qint64> account = m_accountId;
    listed_readers::add(kSalePayments, [](const kit::Json &params) -> ListedRecordsRead {
        const qint64 sale = params.value("sale_id", qint64(0));
        return [sale] { return salePayments(sale); };
    });
    // Another till may have taken a like payment meanwhile: the payment found is named for the
    // cashier to say whether it is theirs.
    const ChangeProbe<ListedRecords> probe =
        change_probe::added(paymentPrint(paid, method), ListedReader{kSalePayments, {{"sale_id", saleId}}});
    const auto sendPayment = [sales, payment, saleId]() { return sales->payments()->createPaymentForSale(payment, saleId); };
    const auto change = co_await guard.send(key, probe, sendPayment);
    if (self)
        setSaving(false);
    if (self && m_notice)
        m_notice->tell(change);
    // Another form's payment of the sale is on its way: it tells what becomes of it.
    if (change.onItsWay())
        co_return false;
    if (change.outcome == ChangeOutcome::refused) {
        // Kept back by the guard, which told why: one refusal, one message.
        if (!change.refusedAndTold())
            feedback::errorSnackbar(QStringLiteral("error"), change.answer.message());
        co_return false;
    }
    if (change.outcome == ChangeOutcome::unknown || change.outcome == ChangeOutcome::earlierFoundDone) {
        // Never "failed": the payment may have been recorded (or an earlier one was, or one
        // found waits for the cashier's word, and this one waits in the form for a press of its
        // own). The sale and the list show what the server holds.
        const QString typed = self ? m_amount.text() : QString();
        if (self && sales)
            co_await prepare(sales, m_sale);
        if (self && (change.outcome == ChangeOutcome::earlierFoundDone || !change.sent)) {
            m_amount.setText(typed);
            m_method = method;
            m_accountId = account;
            Q_EMIT choiceChanged();
        }
        if (sales)
            co_await sales->history()->loadSalesList(true);
        co_return false;
    }
    if (self)
        Q_EMIT closeRequested();
    if (sales)
        co_await sales->history()->loadSalesList(true);
    if (change.outcome == ChangeOutcome::done)
        feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("تمت إضافة الدفعة بنجاح"));
    co_return true;
}
