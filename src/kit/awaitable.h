#pragma once
// Awaiting the next emission of a signal, resumed directly inside the emission (unlike a
// queued resumption, the awaiting coroutine has moved on by the time emit returns).
#include <QObject>
#include <coroutine>
#include <optional>
#include <tuple>
#include <type_traits>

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

template <class Obj, class... Args>
SignalAwaiter<Obj, Args...> nextSignal(Obj *object, void (Obj::*signal)(Args...))
{
    return SignalAwaiter<Obj, Args...>(object, signal);
}

} // namespace kit
