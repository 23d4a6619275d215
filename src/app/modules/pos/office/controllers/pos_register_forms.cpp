/*
 * Checks the amounts typed for opening or closing a cash register and hands them to the register
 * controller. Both forms parse with readAmount() and refuse with the same warning. Opening passes
 * the amount on and returns, while closing raises a sending flag and runs a coroutine that awaits
 * the controller, then closes the dialog by its id, so setDialogId() has to come before submit().
 */
#include "app/modules/pos/office/controllers/pos_register_forms.h"

#include "app/core/functions/user_feedback.h"
#include "app/core/services/dialog_host.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "kit/typed_number.h"
#include "kit/property.h"

namespace registerForms {

std::optional<double> readAmount(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    const std::optional<kit::Decimal> value = kit::typedDecimal(trimmed);
    // Zero passes here, unlike in the expense form. None is not the same as 0.0, so callers must
    // test the optional and not the number.
    if (!value || value->units() < 0)
        return std::nullopt;
    return value->toDouble();
}

namespace {
void refuseAmount() { feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("please_enter_valid_amount")); }
} // namespace

} // namespace registerForms

PosOpenRegisterForm::PosOpenRegisterForm(PosCashRegisterController *controller, QObject *parent)
    : QObject(parent), m_controller(controller)
{
}

void PosOpenRegisterForm::setAmountText(const QString &text) { kit::assign(this, m_amountText, text, &PosOpenRegisterForm::changed); }

bool PosOpenRegisterForm::submit()
{
    const std::optional<double> amount = registerForms::readAmount(m_amountText);
    if (!amount) {
        registerForms::refuseAmount();
        return false;
    }
    if (m_controller)
        m_controller->openCashRegister(*amount);
    // True says the amount was readable, not that the register has opened.
    return true;
}

PosCloseRegisterForm::PosCloseRegisterForm(PosCashRegisterController *controller, QString cash, QString network, QObject *parent)
    : QObject(parent), m_controller(controller), m_cashText(std::move(cash)), m_networkText(std::move(network))
{
}

void PosCloseRegisterForm::setCashText(const QString &text) { kit::assign(this, m_cashText, text, &PosCloseRegisterForm::changed); }
void PosCloseRegisterForm::setNetworkText(const QString &text) { kit::assign(this, m_networkText, text, &PosCloseRegisterForm::changed); }
void PosCloseRegisterForm::setNoteText(const QString &text) { kit::assign(this, m_noteText, text, &PosCloseRegisterForm::changed); }

bool PosCloseRegisterForm::submit()
{
    if (m_sending)
        return false;
    const std::optional<double> cash = registerForms::readAmount(m_cashText);
    const std::optional<double> network = registerForms::readAmount(m_networkText);
    // Both amounts are read before the check, so two bad fields still give one warning.
    if (!cash || !network) {
        registerForms::refuseAmount();
        return false;
    }
    if (!m_controller)
        return false;
    // Raised before the coroutine starts: it runs at once and lowers the flag itself, so raising
    // it afterwards could leave the form stuck in sending.
    m_sending = true;
    Q_EMIT sendingChanged();
    closeThenLeave(*cash, *network);
    return true;
}

QCoro::Task<void> PosCloseRegisterForm::closeThenLeave(double cash, double network)
{
    // Everything needed after the wait is copied into locals, since the form may be destroyed
    // before the answer arrives.
    QPointer<PosCloseRegisterForm> self(this);
    const int dialog = m_dialogId;
    const QPointer<PosCashRegisterController> controller = m_controller;
    const QString note = m_noteText;
    co_await controller->closeCashRegister(note, cash, network);
    // The answer is in (or the close is in doubt): the till tells the outcome, the dialog goes.
    if (DialogHost *host = rootDialogHost())
        host->close(dialog);
    // Closing the dialog can take the form with it, so self is tested only after that.
    if (self) {
        m_sending = false;
        Q_EMIT sendingChanged();
    }
}
