/*
 * Serves the time and one-shot callbacks, either from the Qt event loop or from a counter moved by
 * hand. Repetition, debouncing and coroutine sleeps are all built on schedule(): a repeating timer
 * arms a fresh one-shot each round, and a sleep resumes its coroutine from the callback. The
 * process clock is looked up at each use, so replacing it affects only what is armed afterwards.
 */
#include "kit/clock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <atomic>

namespace kit {

namespace {
Clock *g_override = nullptr;
}

Clock &Clock::instance()
{
    static SystemClock systemClock;
    return g_override ? *g_override : systemClock;
}

void Clock::setInstance(Clock *clock) { g_override = clock; }

Clock::TimerId Clock::nextTimerId()
{
    // Starts at 1, which leaves 0 free to mean "no timer".
    static std::atomic<TimerId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

struct SystemClock::Impl {
    QElapsedTimer elapsed;
    QHash<TimerId, QPointer<QTimer>> timers;
};

SystemClock::SystemClock() : d(std::make_unique<Impl>()) { d->elapsed.start(); }
// Timers still pending end with their clock: a clock made for a while (a test's fixed "now")
// leaves nothing behind that would call into it once it is gone.
SystemClock::~SystemClock()
{
    for (const QPointer<QTimer> &timer : std::as_const(d->timers)) {
        if (timer) {
            // Deletion waits for the event loop, so the timer could still fire into this destroyed
            // clock if it stayed connected.
            QObject::disconnect(timer, nullptr, nullptr, nullptr);
            timer->deleteLater();
        }
    }
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }
qint64 SystemClock::elapsedMs() const { return d->elapsed.elapsed(); }

Clock::TimerId SystemClock::schedule(qint64 ms, QObject *context, std::function<void()> fn)
{
    const TimerId id = nextTimerId();
    auto *timer = new QTimer(context);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, fn = std::move(fn)] {
        // Leaves the table before fn runs, so cancelling this id from inside fn finds nothing.
        d->timers.remove(id);
        timer->deleteLater();
        fn();
    });
    d->timers.insert(id, timer);
    // QTimer takes an int: a delay of -5 becomes 0, and one beyond the int range is cut to its
    // maximum.
    timer->start(int(qBound<qint64>(0, ms, qint64(std::numeric_limits<int>::max()))));
    return id;
}

void SystemClock::cancel(TimerId id)
{
    if (QPointer<QTimer> timer = d->timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

VirtualClock::VirtualClock(const QDateTime &start) : m_start(start) {}

QDateTime VirtualClock::now() const { return m_start.addMSecs(m_elapsed); }

Clock::TimerId VirtualClock::schedule(qint64 ms, QObject *context, std::function<void()> fn)
{
    const TimerId id = nextTimerId();
    // Keyed by absolute due time; equal times keep their order of scheduling. The flag is needed
    // because a null QPointer alone can't tell a destroyed context from none given.
    m_timers.emplace(m_elapsed + qMax<qint64>(0, ms), Pending{id, context, context != nullptr, std::move(fn)});
    return id;
}

void VirtualClock::cancel(TimerId id)
{
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.id == id) {
            m_timers.erase(it);
            return;
        }
    }
}

void VirtualClock::advance(qint64 ms)
{
    const qint64 target = m_elapsed + ms;
    while (!m_timers.empty() && m_timers.begin()->first <= target) {
        // Taken out before it runs, so the callback may schedule or cancel freely. Time stands at
        // the due moment meanwhile: advance(100) over a 30 ms repeating timer fires at 30, 60 and
        // 90, then ends at 100.
        auto node = m_timers.extract(m_timers.begin());
        m_elapsed = node.key();
        Pending &pending = node.mapped();
        if (!pending.hasContext || pending.context)
            pending.fn();
    }
    m_elapsed = target;
}

Timer::Timer(QObject *parent) : QObject(parent) {}

Timer::~Timer() { stop(); }

void Timer::start(qint64 intervalMs, bool repeat)
{
    stop();
    m_interval = intervalMs;
    m_repeat = repeat;
    m_active = true;
    arm();
}

void Timer::stop()
{
    if (m_active)
        Clock::instance().cancel(m_id);
    m_active = false;
    m_id = 0;
    ++m_arming;
}

void Timer::arm()
{
    const quint64 arming = ++m_arming;
    m_id = Clock::instance().schedule(m_interval, this, [this, arming] {
        if (arming != m_arming)
            return;
        // The state is settled before the signal goes out, so a slot that calls stop() cancels the
        // next round and one that calls start() isn't undone afterwards.
        if (m_repeat)
            arm();
        else
            m_active = false;
        Q_EMIT timeout();
    });
}

Debouncer::Debouncer(qint64 delayMs, std::function<void()> action, QObject *parent)
    : QObject(parent), m_delay(delayMs), m_action(std::move(action))
{
    connect(&m_timer, &Timer::timeout, this, [this] { m_action(); });
}

// Restarting drops the pending round: with a delay of 300, triggers at 0 and 200 give one action
// at 500.
void Debouncer::trigger() { m_timer.start(m_delay); }
void Debouncer::cancel() { m_timer.stop(); }

namespace {
// Resumes the coroutine straight from the clock's callback, so virtual time moves it on
// inside advance() rather than at some later turn of the event loop.
struct SleepAwaiter {
    qint64 ms;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        Clock::instance().schedule(ms, nullptr, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};
} // namespace

QCoro::Task<void> sleep(qint64 ms)
{
    SleepAwaiter wait{ms};
    co_await wait;
}

} // namespace kit
