#pragma once
// Awaiting the next emission of a signal, resumed directly inside the emission (unlike a
// queued resumption, the awaiting coroutine has moved on by the time emit returns).
#include <QObject>
#include <coroutine>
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

template <class Obj, class... Args>
SignalAwaiter<Obj, Args...> nextSignal(Obj *object, void (Obj::*signal)(Args...))
{
    return SignalAwaiter<Obj, Args...>(object, signal);
}

} // namespace kit
