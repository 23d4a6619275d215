#pragma once
// Awaiting the next emission of a signal, resumed directly inside the emission (unlike a
// queued resumption, the awaiting coroutine has moved on by the time emit returns), and
// awaiting an answer that is handed over from the event loop (QueuedAnswer).
#include "kit/clock.h"

#include <QCoreApplication>
#include <QObject>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kit {

template <class Obj, class... Args>
class SignalAwaiter
{
public:
    using Result = std::tuple<std::decay_t<Args>...>;

    SignalAwaiter(Obj *object, void (Obj::*signal)(Args...)) : m_object(object), m_signal(signal) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        m_connection = QObject::connect(
            m_object, m_signal, m_object,
            [this, handle](Args... args) {
                QObject::disconnect(m_connection);
                m_result.emplace(args...);
                handle.resume();
            },
            Qt::DirectConnection);
    }
    Result await_resume() { return std::move(*m_result); }

private:
    Obj *m_object;
    void (Obj::*m_signal)(Args...);
    QMetaObject::Connection m_connection;
    std::optional<Result> m_result;
};

// A one-shot latch: a coroutine waits on it until someone opens it. open() resumes the
// waiting coroutine directly; waiting on an open latch does not suspend.
class Latch
{
public:
    Latch() = default;
    Latch(const Latch &) = delete;
    Latch &operator=(const Latch &) = delete;

    bool isOpen() const { return m_open; }
    void open()
    {
        if (m_open)
            return;
        m_open = true;
        if (auto waiter = std::exchange(m_waiter, {}))
            waiter.resume();
    }

    auto wait()
    {
        struct Awaiter {
            Latch &latch;
            bool await_ready() const noexcept { return latch.m_open; }
            void await_suspend(std::coroutine_handle<> handle) { latch.m_waiter = handle; }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    bool m_open = false;
    std::coroutine_handle<> m_waiter;
};

// The answer a coroutine waits for from a view: a dialog's, a sheet's or a picker's choice, the
// result a screen goes back with. give() is called from the view's own handler (a button's
// onClicked); what the coroutine does next may open a print dialog, a file or another screen,
// and may close and destroy the very dialog or screen whose handler is still running. So the
// waiting coroutine is resumed from a queued call, once the handler has returned. Only the
// first answer counts; waiting once it has been handed over does not suspend. An answer
// destroyed before the queued call runs resumes nothing.
template <class T>
class QueuedAnswer
{
public:
    QueuedAnswer() = default;
    QueuedAnswer(const QueuedAnswer &) = delete;
    QueuedAnswer &operator=(const QueuedAnswer &) = delete;

    bool isGiven() const { return m_state->value.has_value(); }
    void give(T value)
    {
        if (m_state->value)
            return;
        m_state->value.emplace(std::move(value));
        // Views and the coroutines that wait on them live on the application's thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak = std::weak_ptr<State>(m_state)] {
                // Held for the call: the coroutine may end, and take this answer with it.
                const std::shared_ptr<State> state = weak.lock();
                if (!state)
                    return;
                state->handedOver = true;
                if (auto waiter = std::exchange(state->waiter, {}))
                    waiter.resume();
            },
            Qt::QueuedConnection);
    }

    struct Awaiter {
        QueuedAnswer &answer;
        bool await_ready() const noexcept { return answer.m_state->handedOver; }
        void await_suspend(std::coroutine_handle<> handle) { answer.m_state->waiter = handle; }
        T await_resume() { return *answer.m_state->value; }
    };
    Awaiter operator co_await() & { return Awaiter{*this}; }

private:
    struct State {
        std::optional<T> value;
        bool handedOver = false;
        std::coroutine_handle<> waiter;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

template <class Obj, class... Args>
SignalAwaiter<Obj, Args...> nextSignal(Obj *object, void (Obj::*signal)(Args...))
{
    return SignalAwaiter<Obj, Args...>(object, signal);
}

// Waits for a signal or for `ms` milliseconds of process-clock time, whichever comes first;
// awaiting it gives true when the signal came. It listens from its construction, so an
// emission between construction and co_await counts:
//
//     SignalOrTimeout answered(job, &Job::finished, 3000);
//     job->start();
//     if (co_await answered) ...
//
// The object must outlive the wait.
template <class Obj, class... Args>
class SignalOrTimeout
{
public:
    SignalOrTimeout(Obj *object, void (Obj::*signal)(Args...), qint64 ms) : m_clock(&Clock::instance())
    {
        m_connection = QObject::connect(
            object, signal, object, [this](Args...) { finish(true); }, Qt::DirectConnection);
        m_timer = m_clock->schedule(ms, nullptr, [this] {
            m_timer = 0;
            finish(false);
        });
    }
    SignalOrTimeout(const SignalOrTimeout &) = delete;
    SignalOrTimeout &operator=(const SignalOrTimeout &) = delete;
    ~SignalOrTimeout() { stop(); }

    struct Awaiter {
        SignalOrTimeout *wait;
        bool await_ready() const noexcept { return wait->m_done; }
        void await_suspend(std::coroutine_handle<> handle) { wait->m_handle = handle; }
        bool await_resume() const noexcept { return wait->m_signalled; }
    };
    Awaiter operator co_await() & { return Awaiter{this}; }

private:
    void stop()
    {
        QObject::disconnect(m_connection);
        if (m_timer && &Clock::instance() == m_clock)
            m_clock->cancel(m_timer);
        m_timer = 0;
    }
    void finish(bool signalled)
    {
        if (m_done)
            return;
        m_done = true;
        m_signalled = signalled;
        stop();
        if (m_handle)
            std::exchange(m_handle, {}).resume();
    }

    Clock *m_clock;
    QMetaObject::Connection m_connection;
    Clock::TimerId m_timer = 0;
    std::coroutine_handle<> m_handle;
    bool m_done = false;
    bool m_signalled = false;
};

} // namespace kit
