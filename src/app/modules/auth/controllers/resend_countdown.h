#pragma once
// The countdown before a code may be sent again: 60 down to 0, one step a second, and the
// resend allowed on the tick after 0 (61 seconds after the start). Runs on the process clock.
#include "kit/clock.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

class ResendCountdown : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a controller gives it")
    Q_PROPERTY(int value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool canResend READ canResend NOTIFY canResendChanged)
public:
    explicit ResendCountdown(QObject *parent = nullptr);

    int value() const { return m_value; }
    bool canResend() const { return m_canResend; }
    bool isRunning() const { return m_timer.isActive(); }

    // Back to 60, resend not allowed, a new one-second timer (the old one stopped first).
    void start();
    void stop() { m_timer.stop(); }

Q_SIGNALS:
    void valueChanged();
    void canResendChanged();

private:
    void tick();
    void setValue(int value);
    void setCanResend(bool allowed);

    kit::Timer m_timer;
    int m_value = 60;
    bool m_canResend = false;
};
