#pragma once
// Changes sent once, and settled when their answer is lost.
//
// A request that creates or changes a record goes out once. When its answer is lost (no
// answer after it was sent, a gateway's 502 or 504, a success that cannot be read) nobody
// knows whether the server made the change: the guard keeps the change "in doubt" under a
// key of the caller's, together with what the server held of the records it touches before
// it was sent. The caller tells the user that it may have been saved (never that it failed)
// and reloads what the server holds.
//
// The next attempt at the same key first looks at what the server holds now: when the
// change shows there, it is taken as made and nothing is sent; when it plainly does not, the
// request goes out; when the server cannot be read, or what it shows cannot be told apart
// from the change (somebody else's like change), nothing is sent and the change stays in
// doubt. `forget` drops a doubt: the user chose to send again knowing it may make the change
// twice, or the screen that held it closes.
#include "app/core/class/http_transport.h"
#include "app/core/class/request_result.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// What became of a change.
enum class ChangeOutcome {
    done,      // the server answered that it made the change
    refused,   // nothing changed: the server answered so, or the request never reached it
    unknown,   // nothing tells whether it was made: it is kept in doubt until settled
    foundDone, // an earlier attempt in doubt shows as made: nothing was sent this time
};

// What a look at the server says of a change in doubt.
enum class Appeared { yes, no, cannotTell };

// How a change is recognised among what the server holds.
template <class State>
struct ChangeProbe {
    // What the screen already holds of the records the change touches (none when it holds
    // nothing to go by); when unset, or when it gives none, `read` is asked before sending.
    std::function<std::optional<State>()> known;
    // What the server holds now; none when it cannot be read.
    std::function<QCoro::Task<std::optional<State>>()> read;
    // Whether `now` shows the change made since `before` (none when nothing was known before
    // it was sent).
    std::function<Appeared(const std::optional<State> &before, const State &now)> appeared;
};

// The outcome of a request class's result: success is done, an unknown outcome is unknown,
// any other failure refused.
template <class R>
    requires requires(const R &r) {
        r.isSuccess();
        r.outcomeUnknown();
    }
ChangeOutcome changeOutcomeOf(const R &result)
{
    if (result.isSuccess())
        return ChangeOutcome::done;
    return result.outcomeUnknown() ? ChangeOutcome::unknown : ChangeOutcome::refused;
}

// The outcome of a raw answer: `successStatus` is done, an answer that does not tell (see
// HttpResponse::outcomeUnknown, and a success status other than the expected one or a body
// `readable` refuses) is unknown, anything else refused.
ChangeOutcome changeOutcomeOf(const HttpResponse &response, int successStatus,
                              const std::function<bool(const QByteArray &body)> &readable = {});

// The answer of a guarded change and what became of it. `answer` is what the request class
// returned when the request went out (a default value when nothing was sent).
template <class R>
struct GuardedChange {
    ChangeOutcome outcome = ChangeOutcome::refused;
    R answer{};
    bool sent = false;
};

class ChangeGuard : public QObject
{
    Q_OBJECT
public:
    explicit ChangeGuard(QObject *parent = nullptr) : QObject(parent) {}

    bool inDoubt(const QString &key) const { return m_doubts.contains(key); }
    bool anyInDoubt() const { return !m_doubts.isEmpty(); }
    // Drops the doubt under `key`: the next attempt is sent without a look.
    void forget(const QString &key);
    void forgetAll();

    // Looks at the server for the change in doubt under `key`: yes drops the doubt (the change
    // was made), no drops it (it was not), cannotTell keeps it. A key not in doubt gives no.
    QCoro::Task<Appeared> settle(QString key);
    // Looks as settle does but keeps the doubt whatever the server shows: for a look soon after
    // the answer was lost, when a change not shown yet may still be on its way. The caller
    // drops the doubt with forget once it takes what it saw as settled.
    QCoro::Task<Appeared> look(QString key);

    // Sends `request` (a callable returning a QCoro::Task of a request class's result) once,
    // unless a doubt under `key` settles first: foundDone (nothing sent) or unknown (nothing
    // sent, the doubt stays). `outcomeOf` reads the result (changeOutcomeOf by default).
    template <class State, class Send, class Classify>
    auto send(QString key, ChangeProbe<State> probe, Send request, Classify outcomeOf)
        -> QCoro::Task<GuardedChange<typename decltype(request())::value_type>>;

    template <class State, class Send>
    auto send(QString key, ChangeProbe<State> probe, Send request)
        -> QCoro::Task<GuardedChange<typename decltype(request())::value_type>>
    {
        using R = typename decltype(request())::value_type;
        return send(std::move(key), std::move(probe), std::move(request), [](const R &r) { return changeOutcomeOf(r); });
    }

Q_SIGNALS:
    // A change was put in doubt or its doubt settled or dropped.
    void doubtsChanged();

private:
    template <class State>
    static QCoro::Task<Appeared> lookFor(ChangeProbe<State> probe, std::optional<State> before)
    {
        std::optional<State> now = co_await probe.read();
        if (!now)
            co_return Appeared::cannotTell;
        co_return probe.appeared(before, *now);
    }
    template <class State>
    static QCoro::Task<std::optional<State>> stateBefore(ChangeProbe<State> probe)
    {
        if (probe.known)
            if (std::optional<State> held = probe.known())
                co_return held;
        if (!probe.read)
            co_return std::nullopt;
        co_return co_await probe.read();
    }
    void keepInDoubt(const QString &key, std::function<QCoro::Task<Appeared>()> look);

    QHash<QString, std::function<QCoro::Task<Appeared>()>> m_doubts;
};

template <class State, class Send, class Classify>
auto ChangeGuard::send(QString key, ChangeProbe<State> probe, Send request, Classify outcomeOf)
    -> QCoro::Task<GuardedChange<typename decltype(request())::value_type>>
{
    using R = typename decltype(request())::value_type;
    QPointer<ChangeGuard> self(this);
    GuardedChange<R> change;
    if (m_doubts.contains(key)) {
        const Appeared earlier = co_await settle(key);
        if (!self || earlier == Appeared::cannotTell) {
            change.outcome = ChangeOutcome::unknown;
            co_return change;
        }
        if (earlier == Appeared::yes) {
            change.outcome = ChangeOutcome::foundDone;
            co_return change;
        }
    }
    std::optional<State> before = co_await stateBefore(probe);
    if (!self) {
        change.outcome = ChangeOutcome::refused;
        co_return change;
    }
    change.answer = co_await request();
    change.sent = true;
    change.outcome = outcomeOf(change.answer);
    if (change.outcome == ChangeOutcome::unknown && self)
        keepInDoubt(key, [probe, before]() { return lookFor(probe, before); });
    co_return change;
}

namespace feedback {
// What the user is told of a change that was not plainly done or refused: unknown, "it may
// have been saved; what the server holds is shown again; check it before trying again";
// unknown with nothing sent (an earlier attempt still cannot be told), "still cannot tell,
// nothing sent"; foundDone, "it had been saved; nothing was sent again". Nothing for done or
// refused, whose messages are the screen's own.
void tellChangeOutcome(ChangeOutcome outcome, bool sent);
} // namespace feedback
