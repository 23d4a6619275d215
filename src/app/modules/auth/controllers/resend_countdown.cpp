/*
 * Turns timer ticks into a falling value and a permission to resend, signalling each only when it
 * really changes.
 */
#include "app/modules/auth/controllers/resend_countdown.h"

ResendCountdown::ResendCountdown(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &kit::Timer::timeout, this, &ResendCountdown::tick);
}

void ResendCountdown::start()
{
    setCanResend(false);
    setValue(60);
    m_timer.stop();
    m_timer.start(1000, true);
}

void ResendCountdown::tick()
{
    // Zero stays for one full tick: the tick from 1 to 0 does not yet allow a resend.
    if (m_value < 1) {
        setCanResend(true);
        m_timer.stop();
    } else {
        setValue(m_value - 1);
    }
}

void ResendCountdown::setValue(int value)
{
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

void ResendCountdown::setCanResend(bool allowed)
{
    if (m_canResend == allowed)
        return;
    m_canResend = allowed;
    Q_EMIT canResendChanged();
}
