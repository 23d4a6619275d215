// The multi-payment dialog of the till's bar: its rows of payments, their reading and the sale
// completed with them.
#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"

#include "app/core/functions/user_feedback.h"
#include "app/core/localization/my_translation.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"

#include <QPointer>
#include <cmath>

namespace {

// Runs the sale's completion and then hands its outcome to the bar. Both arguments are taken by
// value because the coroutine outlives its caller's statement, and the bar is tested again after
// the await because it may be destroyed while completion is pending.
QCoro::Task<void> completeThenClear(QPointer<PosHomeBottomBarState> bar, QString sessionId)
{
    if (!bar)
        co_return;
    const bool sold = co_await bar->complete();
    if (bar)
        bar->afterCompletion(sessionId, sold);
}

} // namespace

PosMultiPaymentDialogState::PosMultiPaymentDialogState(PosSaleController *sale, PosHomeBottomBarState *bar, QObject *parent)
    : QObject(parent), m_sale(sale), m_bar(bar)
{
    // A sale without a note opens the dialog with an empty one.
    m_saleNote = sale && sale->saleNote() ? *sale->saleNote() : QString();
    // The dialog starts with one row, and removeRow() never takes the last, so there is always a
    // row to type in.
    m_rows << newRow();
    fixAccounts();
    recalculatePreview();
    // A scan while the dialog is open lands in the cart beneath: the figures follow the cart.
    if (sale)
        connect(sale->cart(), &PosCartLogic::totalsChanged, this, &PosMultiPaymentDialogState::recalculatePreview);
}

// Unreadable text and an empty field both come out as 0. A caller that must tell them apart asks
// isReadable() first.
double PosMultiPaymentDialogState::readAmount(const QString &text) { return pos::typedAmount(text).value_or(0); }

kit::Decimal PosMultiPaymentDialogState::rowAmount(const Row &row) { return PosMoney::shown(readAmount(row.amountText)); }

// A blank field is readable: it counts as zero in a paid row and as "take the rest" in a credit
// row.
bool PosMultiPaymentDialogState::isReadable(const QString &text) { return text.trimmed().isEmpty() || pos::typedAmount(text).has_value(); }

QStringList PosMultiPaymentDialogState::amountErrors() const
{
    QStringList errors;
    // One entry per row, empty where the amount is fine, so that an index here is also a row
    // index.
    for (const Row &row : m_rows)
        errors << (isReadable(row.amountText) ? QString() : QStringLiteral("please_enter_valid_amount"));
    return errors;
}

double PosMultiPaymentDialogState::finalTotal() const { return m_sale ? m_sale->cart()->finalTotal() : 0; }

PosMultiPaymentDialogState::Row PosMultiPaymentDialogState::newRow() const
{
    Row row;
    if (m_sale)
        row.accountId = m_sale->payments()->getDefaultAccountIdForMethod(row.method);
    return row;
}

void PosMultiPaymentDialogState::fixAccounts()
{
    if (!m_sale)
        return;
    for (Row &row : m_rows) {
        // Credit rows and rows without an account are left as they are. Only an account missing
        // from its method's list is replaced, by the first of that list or by none when the list
        // is empty.
        if (row.isCredit() || !row.accountId)
            continue;
        const QList<PosAccountOptionModel> accounts = m_sale->payments()->getAccountsForPaymentType(row.method);
        const bool known = std::any_of(accounts.begin(), accounts.end(), [&](const PosAccountOptionModel &a) { return a.id == *row.accountId; });
        if (!known)
            row.accountId = accounts.isEmpty() ? std::nullopt : std::optional<qint64>(accounts.constFirst().id);
    }
}

QVariantList PosMultiPaymentDialogState::rowsVariant() const
{
    QVariantList list;
    for (const Row &row : m_rows) {
        // A missing account goes out as an invalid QVariant, so the view can tell it from an
        // account numbered 0.
        list << QVariantMap{{QStringLiteral("method"), row.method},
                            {QStringLiteral("accountId"), row.accountId ? QVariant(*row.accountId) : QVariant()},
                            {QStringLiteral("amountText"), row.amountText},
                            {QStringLiteral("noteText"), row.noteText},
                            {QStringLiteral("isCredit"), row.isCredit()},
                            {QStringLiteral("accounts"), m_sale ? m_sale->payments()->accountsForPaymentType(row.method) : QVariantList()}};
    }
    return list;
}

QVariantList PosMultiPaymentDialogState::paymentTypes() const
{
    QVariantList list;
    if (m_sale)
        for (const PosPaymentOptionModel &type : m_sale->payments()->paymentOptions())
            list << QVariantMap{{QStringLiteral("value"), type.value}, {QStringLiteral("name"), type.name}};
    return list;
}

void PosMultiPaymentDialogState::setSaleNote(const QString &note)
{
    // An unchanged note emits nothing, which keeps a field bound both ways from looping.
    if (m_saleNote == note)
        return;
    m_saleNote = note;
    Q_EMIT saleNoteChanged();
}

void PosMultiPaymentDialogState::setAmount(int index, const QString &text)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // The old state has to be read before the text is overwritten, since the error list is
    // announced only when the row turns from readable to unreadable or back. No rowsChanged goes
    // out, so a view built on that signal is not rebuilt under the typing cashier.
    const bool wasReadable = isReadable(m_rows[index].amountText);
    m_rows[index].amountText = text;
    if (isReadable(text) != wasReadable)
        Q_EMIT amountErrorsChanged();
    recalculatePreview();
}

void PosMultiPaymentDialogState::setNote(int index, const QString &text)
{
    if (index >= 0 && index < m_rows.size())
        m_rows[index].noteText = text;
}

void PosMultiPaymentDialogState::setMethod(int index, const QString &method)
{
    if (index < 0 || index >= m_rows.size() || method.isEmpty())
        return;
    Row &row = m_rows[index];
    row.method = method;
    // The old account belonged to the former method, so it is dropped first; a credit row ends
    // with none. Another row takes the method's default, or else the first listed account, and
    // fixAccounts() then replaces a default that the list does not hold.
    row.accountId.reset();
    if (!row.isCredit() && m_sale) {
        row.accountId = m_sale->payments()->getDefaultAccountIdForMethod(method);
        const QList<PosAccountOptionModel> accounts = m_sale->payments()->getAccountsForPaymentType(method);
        if (!row.accountId && !accounts.isEmpty())
            row.accountId = accounts.constFirst().id;
    }
    fixAccounts();
    Q_EMIT rowsChanged();
    recalculatePreview();
}

void PosMultiPaymentDialogState::setAccount(int index, const QVariant &accountId)
{
    if (index < 0 || index >= m_rows.size())
        return;
    bool ok = false;
    const qint64 id = accountId.toLongLong(&ok);
    // An undefined, null or non-numeric value clears the account instead of storing 0.
    m_rows[index].accountId = ok && accountId.isValid() && !accountId.isNull() ? std::optional<qint64>(id) : std::nullopt;
    Q_EMIT rowsChanged();
}

void PosMultiPaymentDialogState::addRow()
{
    m_rows << newRow();
    fixAccounts();
    Q_EMIT rowsChanged();
    // The error list has one entry per row, so it changes with the number of rows even when no
    // text did.
    Q_EMIT amountErrorsChanged();
    recalculatePreview();
}

void PosMultiPaymentDialogState::removeRow(int index)
{
    if (m_rows.size() < 2 || index < 0 || index >= m_rows.size())
        return;
    m_rows.removeAt(index);
    Q_EMIT rowsChanged();
    Q_EMIT amountErrorsChanged();
    recalculatePreview();
}

// Works out the whole split without changing anything: paid rows are summed first, then credit
// rows, then the rule broken, if one is, and each row's part of the excess. The preview and
// writePayments() both use it, so what is shown and what is accepted follow the same figures.
PosMultiPaymentDialogState::Reading PosMultiPaymentDialogState::read() const
{
    // Every row in whole cents, as the dialog shows it and as it is sent.
    const kit::Decimal total = PosMoney::shown(finalTotal());
    const kit::Decimal zero;
    Reading r;
    for (const Row &row : std::as_const(m_rows)) {
        const kit::Decimal amount = rowAmount(row);
        if (row.isCredit() || !amount.isPositive())
            continue;
        r.paid += amount;
        if (row.isCash())
            r.cash += amount;
    }
    // An empty credit row takes what the paid rows and the credit rows before it leave open,
    // wherever it stands: what completing will put on credit.
    for (const Row &row : std::as_const(m_rows)) {
        if (!row.isCredit())
            continue;
        kit::Decimal amount = rowAmount(row);
        // With a total of 100.00, cash 30.00 and two credit rows, empty and 20.00, the empty one
        // takes 70.00. The second then brings the cover to 120.00, and 20.00 is too much. The
        // floor at zero keeps an overpaid sale from giving negative credit.
        if (!amount.isPositive())
            amount = std::max(zero, total - r.paid - r.credit);
        // Holds one amount per credit row in row order, zeros included. Later walks count credit
        // rows to find their entry, so none may be skipped here.
        r.credits << amount;
        r.credit += amount;
    }
    const kit::Decimal covered = r.paid + r.credit;
    const PosMoney::Settlement settlement = PosMoney::settle(finalTotal(), covered);
    const kit::Decimal nonCash = r.paid - r.cash;
    // Each row of the kind that went above takes, in order, what is left to it: its own part
    // of the excess is what it holds beyond that.
    r.rowExcess = QList<kit::Decimal>(m_rows.size());
    // With 100.00 left and amounts of 60.00, 30.00, 25.00 and 10.00, the excesses are 0, 0, 15.00
    // and 10.00, together the 25.00 above. Rows for which amountOf gives nothing keep zero. It is
    // called once per row in ascending order, which the credit counter below relies on.
    const auto shareOut = [&](const kit::Decimal &left, const auto &amountOf) {
        kit::Decimal before;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const std::optional<kit::Decimal> amount = amountOf(i);
            if (!amount)
                continue;
            r.rowExcess[i] = std::min(*amount, std::max(zero, before + *amount - left));
            before += *amount;
        }
    };
    // Only cash hands change back: a card or transfer above the total is refused, and so is a
    // credit part above what the payments leave open (no credit for a customer given change).
    if (nonCash > total) {
        r.broken = Reading::NonCashAboveTotal;
        r.excess = nonCash - total;
        shareOut(total, [this](qsizetype i) -> std::optional<kit::Decimal> {
            const Row &row = m_rows.at(i);
            const kit::Decimal amount = rowAmount(row);
            if (row.isCredit() || row.isCash() || !amount.isPositive())
                return std::nullopt;
            return amount;
        });
    } else if (r.credit.isPositive() && covered > total) {
        r.broken = Reading::CreditAboveWhatIsLeft;
        // The excess is capped at the credit itself, because cash above the total is also in the
        // cover. For a total of 50.00, cash 60.00 and credit 5.00, the cover is 15.00 too high but
        // only 5.00 of it is credit.
        r.excess = std::min(r.credit, covered - total);
        qsizetype credit = 0;
        shareOut(std::max(zero, total - r.paid), [&](qsizetype i) -> std::optional<kit::Decimal> {
            if (!m_rows.at(i).isCredit())
                return std::nullopt;
            return r.credits.at(credit++);
        });
    } else if (!settlement.settled) {
        r.broken = Reading::Short;
    }
    r.remaining = settlement.due;
    // Change is given only when no rule is broken, so a refused split never shows money to hand
    // back.
    r.change = r.broken == Reading::Taken ? settlement.change : zero;
    return r;
}

// Gives -1 when no row has an excess, as in a split that is merely short; rowName() turns that
// into an empty name.
qsizetype PosMultiPaymentDialogState::Reading::firstAbove() const
{
    for (qsizetype i = 0; i < rowExcess.size(); ++i)
        if (rowExcess.at(i).isPositive())
            return i;
    return -1;
}

// Names a row by its method's display name, or by the raw method value when no name is found,
// followed by a positive amount, as in "Card 60.00".
QString PosMultiPaymentDialogState::rowName(qsizetype index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index);
    QString method = row.method;
    if (m_sale)
        for (const PosPaymentOptionModel &type : m_sale->payments()->paymentOptions())
            if (type.value == row.method && !type.name.isEmpty())
                method = type.name;
    const kit::Decimal amount = rowAmount(row);
    return amount.isPositive() ? method + QLatin1Char(' ') + amount.toFixed(2) : method;
}

void PosMultiPaymentDialogState::recalculatePreview()
{
    // All figures come from a single reading and are stored before the one signal, so a listener
    // never sees old and new values mixed. Nothing is written to the cart here.
    const Reading r = read();
    m_covered = (r.paid + r.credit).toDouble();
    m_remaining = r.remaining.toDouble();
    m_change = r.change.toDouble();
    m_excess = r.excess.toDouble();
    m_excessLabel = r.broken == Reading::NonCashAboveTotal       ? QStringLiteral("split_non_cash_above_total")
                    : r.broken == Reading::CreditAboveWhatIsLeft ? QStringLiteral("split_credit_above_left")
                                                                 : QString();
    m_excessRow = int(r.firstAbove());
    m_excessRowName = rowName(m_excessRow);
    m_rowExcesses.clear();
    for (const kit::Decimal &part : r.rowExcess)
        m_rowExcesses << part.toDouble();
    Q_EMIT previewChanged();
}

void PosMultiPaymentDialogState::clear()
{
    if (m_sale) {
        m_sale->cart()->setPayments({});
        m_sale->cart()->calculateChangeReturn(0);
    }
    if (m_bar)
        m_bar->clearPaidInput();
    // Only the typed texts go; the rows, their methods and their accounts stay.
    for (Row &row : m_rows) {
        row.amountText.clear();
        row.noteText.clear();
    }
    setSaleNote(QString());
    Q_EMIT rowsChanged();
    Q_EMIT amountErrorsChanged();
    recalculatePreview();
}

// Checks everything first and writes to the cart only once the split is accepted. False means that
// the cart was not touched.
bool PosMultiPaymentDialogState::writePayments()
{
    if (!m_sale)
        return false;
    // An amount that cannot be read is refused before anything is written (its row says so):
    // it must not turn into a zero row that the credit row then covers.
    for (const Row &row : std::as_const(m_rows)) {
        if (!isReadable(row.amountText)) {
            feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("please_enter_valid_amount"));
            return false;
        }
    }
    const Reading r = read();
    if (r.broken != Reading::Taken) {
        // Refused before anything is written: the cart keeps the payments it had, and the bar
        // shows no change for rows the cashier may still cancel. The refusal names the rule
        // broken, the row that broke it and by how much.
        const QString key = r.broken == Reading::NonCashAboveTotal       ? QStringLiteral("split_refused_non_cash_above_total")
                            : r.broken == Reading::CreditAboveWhatIsLeft ? QStringLiteral("split_refused_credit_above_left")
                                                                         : QStringLiteral("split_refused_short");
        // A short split reports what is still due and names no row, since no row holds an excess.
        const kit::Decimal amount = r.broken == Reading::Short ? r.remaining : r.excess;
        feedback::warningSnackbar(QStringLiteral("warning"), MyTranslation::tr(key, {{QStringLiteral("amount"), amount.toFixed(2)},
                                                                                     {QStringLiteral("row"), rowName(r.firstAbove())}}));
        return false;
    }
    QList<PosPaymentRow> payments;
    bool filled = false;
    qsizetype credit = 0;
    for (Row &row : m_rows) {
        // Credit rows do not become payments: their sum only marks the sale as a credit sale
        // further down. The counter moves on for typed and empty rows alike, to stay in step with
        // the reading's credits.
        if (row.isCredit()) {
            // An empty credit row is written with what it takes.
            if (!rowAmount(row).isPositive()) {
                row.amountText = r.credits.at(credit).toFixed(2);
                filled = true;
            }
            ++credit;
            continue;
        }
        const kit::Decimal amount = rowAmount(row);
        if (!amount.isPositive())
            continue;
        const QString note = row.noteText.trimmed();
        payments << m_sale->payments()->paymentRowFor(row.method, row.accountId, amount.toDouble(),
                                                      note.isEmpty() ? std::nullopt : std::optional<QString>(note));
    }
    m_sale->cart()->setPayments(payments);
    // The filled amounts were set here and not typed, so the view has to be told to show them.
    if (filled)
        Q_EMIT rowsChanged();
    // Change is reckoned from the paid rows alone; credit is not money received.
    m_sale->cart()->calculateChangeReturn(r.paid.toDouble());
    m_sale->setCreditSale(r.credit.isPositive());
    m_sale->setSaleNote(m_saleNote);
    return true;
}

bool PosMultiPaymentDialogState::completeSale()
{
    // The order matters: figures still being edited are taken in before writePayments() reads the
    // total.
    if (!m_sale || !m_sale->takeInFiguresBeingEdited() || !writePayments())
        return false;
    Q_EMIT closeRequested();
    // The session is read now because another may be current once completion ends. The task is not
    // awaited and runs on by itself, so true means that completion was started, not that the sale
    // went through; the bar learns the outcome.
    completeThenClear(m_bar, m_sale->currentSessionId());
    return true;
}
