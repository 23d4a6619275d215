#pragma once
// One clock and timer source for the whole program. Every delay, countdown, debounce and
// time-out goes through Clock::instance(), so tests can swap in a VirtualClock and move
// time forward by hand.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <qcoro/qcorotask.h>

namespace kit {

class Clock
{
public:
    using TimerId = quint64;
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;
    // Monotonic milliseconds, for measuring durations.
    virtual qint64 elapsedMs() const = 0;
    // Runs `fn` once after `ms` milliseconds, unless cancelled or `context` is gone.
    virtual TimerId schedule(qint64 ms, QObject *context, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;

    static Clock &instance();
    // Replaces the process clock (not owned); nullptr restores the system clock.
    static void setInstance(Clock *clock);

protected:
    // The number of a new timer. One sequence serves every clock of the process: a timer
    // armed under a clock that has since been replaced can never be mistaken for one of the
    // clock now in force, so cancelling it there cancels nothing.
    static TimerId nextTimerId();
};

class SystemClock : public Clock
{
public:
    SystemClock();
    ~SystemClock() override;
    QDateTime now() const override;
    qint64 elapsedMs() const override;
    TimerId schedule(qint64 ms, QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Time that moves only when advance() is called; due callbacks run in order of their time.
class VirtualClock : public Clock
{
public:
    explicit VirtualClock(const QDateTime &start = QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
    QDateTime now() const override;
    qint64 elapsedMs() const override { return m_elapsed; }
    TimerId schedule(qint64 ms, QObject *context, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    void advance(qint64 ms);
    int pendingCount() const { return int(m_timers.size()); }

private:
    struct Pending {
        TimerId id;
        QPointer<QObject> context;
        bool hasContext;
        std::function<void()> fn;
    };
    QDateTime m_start;
    qint64 m_elapsed = 0;
    std::multimap<qint64, Pending> m_timers;
};

// A restartable single-shot or repeating timer on the process clock.
class Timer : public QObject
{
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;
    void start(qint64 intervalMs, bool repeat = false);
    void stop();
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void timeout();

private:
    void arm();
    qint64 m_interval = 0;
    bool m_repeat = false;
    bool m_active = false;
    Clock::TimerId m_id = 0;
    // Moves on with every arming and stop: a callback left on a clock that is no longer the
    // process clock (where stop() cannot reach it) finds itself outdated and does nothing.
    quint64 m_arming = 0;
};

// Calls the action once, `delayMs` after the last call to trigger().
class Debouncer : public QObject
{
    Q_OBJECT
public:
    Debouncer(qint64 delayMs, std::function<void()> action, QObject *parent = nullptr);
    void trigger();
    void cancel();

private:
    Timer m_timer;
    qint64 m_delay;
    std::function<void()> m_action;
};

// Suspends the calling coroutine for `ms` milliseconds of process-clock time.
QCoro::Task<void> sleep(qint64 ms);

} // namespace kit
