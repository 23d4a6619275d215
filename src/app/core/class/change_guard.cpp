#include "app/core/class/change_guard.h"

#include "app/core/class/change_probes.h"
#include "app/core/class/crud.h"
#include "app/core/services/session_service.h"
#include "app/core/functions/user_feedback.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/translations.h"

#include <QCoreApplication>
#include <QTimer>
#include <coroutine>
#include <deque>

ChangeOutcome changeOutcomeOf(const HttpResponse &response, int successStatus,
                              const std::function<bool(const QByteArray &body)> &readable)
{
    if (response.outcomeUnknown())
        return ChangeOutcome::unknown;
    if (!response.answered())
        return ChangeOutcome::refused;
    if (response.status == successStatus)
        return !readable || readable(response.body) ? ChangeOutcome::done : ChangeOutcome::unknown;
    // Another success: the server took the request and said something this screen cannot read.
    if (response.status >= 200 && response.status < 300)
        return ChangeOutcome::unknown;
    return ChangeOutcome::refused;
}

namespace {

// The guarded sends waiting for their turn, and whether one is running.
struct Turns {
    bool busy = false;
    std::deque<std::coroutine_handle<>> waiting;
};
Turns &turns()
{
    static Turns all;
    return all;
}

struct TurnAwaiter {
    bool await_ready() const
    {
        if (turns().busy)
            return false;
        turns().busy = true;
        return true;
    }
    void await_suspend(std::coroutine_handle<> waiting) const { turns().waiting.push_back(waiting); }
    void await_resume() const {}
};

// Separates the owner from the area in the doubts' keys.
constexpr QChar kOwnerEnd(0x1f);

} // namespace

QCoro::Task<void> ChangeGuard::takeTurn() { co_await TurnAwaiter{}; }

void ChangeGuard::passTurn(Passage &passage)
{
    if (passage.turnPassed)
        return;
    passage.turnPassed = true;
    Turns &all = turns();
    if (all.waiting.empty()) {
        all.busy = false;
        return;
    }
    // The next send goes on from the event loop, not inside the end of this one.
    const std::coroutine_handle<> next = all.waiting.front();
    all.waiting.pop_front();
    QTimer::singleShot(0, QCoreApplication::instance(), [next]() { next.resume(); });
}

std::shared_ptr<ChangeGate> ChangeGuard::gateFor(std::function<QCoro::Task<bool>(QByteArray)> decide)
{
    auto gate = std::make_shared<ChangeGate>();
    // Only a request to the business server can be the change; a request elsewhere that races
    // in while the gate is open passes untouched.
    gate->admits = [](const QUrl &url) { return onApiBase(url); };
    gate->decide = std::move(decide);
    return gate;
}

QString ChangeGuard::ownedArea(const QString &area, const QString &owner) { return owner + kOwnerEnd + area; }

QString ChangeGuard::currentOwner() { return SessionService::signedInOwner(); }

QString ChangeGuard::ownedArea(const QString &area) { return ownedArea(area, currentOwner()); }

bool ChangeGuard::anyInDoubt() const
{
    const QString mine = ownedArea({});
    for (auto it = m_doubts.cbegin(); it != m_doubts.cend(); ++it)
        if (it.key().startsWith(mine))
            return true;
    return false;
}

std::optional<ChangeKey> ChangeGuard::doubtIn(const QString &area) const
{
    const auto found = m_doubts.constFind(ownedArea(area));
    if (found == m_doubts.constEnd())
        return std::nullopt;
    return found->change;
}

void ChangeGuard::forget(const QString &area)
{
    if (m_doubts.remove(ownedArea(area)) > 0)
        Q_EMIT doubtsChanged();
}

void ChangeGuard::forgetAll()
{
    const QString mine = ownedArea({});
    const qsizetype dropped = m_doubts.removeIf([&mine](const auto &doubt) { return doubt.key().startsWith(mine); });
    if (dropped > 0)
        Q_EMIT doubtsChanged();
}

QDateTime ChangeGuard::momentOf(const QString &area)
{
    const QString owned = ownedArea(area);
    const auto found = m_doubts.constFind(owned);
    const QDateTime moment = found != m_doubts.constEnd() && found->moment.isValid() ? found->moment : kit::Clock::instance().now();
    m_moments.insert(owned, moment);
    return moment;
}

void ChangeGuard::keepInDoubt(const ChangeKey &change, const Passage &passage)
{
    const QString owned = ownedArea(change.area, passage.owner);
    m_doubts.insert(owned, Doubt{change, passage.print, m_moments.value(owned), passage.look});
    Q_EMIT doubtsChanged();
}

QCoro::Task<bool> ChangeGuard::settleEarlier(ChangeKey key, std::shared_ptr<Passage> passage)
{
    QPointer<ChangeGuard> self(this);
    const auto found = m_doubts.constFind(ownedArea(key.area, passage->owner));
    if (found == m_doubts.constEnd())
        co_return true;
    const bool same = key.wholeArea || (!found->print.isEmpty() && found->print == passage->print);
    const QString earlier = found->change.label.isEmpty() ? found->change.area : found->change.label;
    const Appeared seen = co_await settle(key.area);
    if (!same) {
        passage->earlier = earlier;
        passage->earlierSeen = seen;
    }
    if (!self || seen == Appeared::cannotTell) {
        passage->withheld = ChangeOutcome::unknown;
        co_return false;
    }
    if (seen == Appeared::yes) {
        passage->withheld = same ? ChangeOutcome::foundDone : ChangeOutcome::earlierFoundDone;
        co_return false;
    }
    co_return true;
}

QCoro::Task<Appeared> ChangeGuard::look(QString area)
{
    const auto found = m_doubts.constFind(ownedArea(area));
    if (found == m_doubts.constEnd())
        co_return Appeared::no;
    // A copy: the doubt may be dropped (or the guard gone) while the server is read.
    const Look lookUp = found->look;
    const Appeared seen = co_await lookUp();
    co_return seen;
}

QCoro::Task<Appeared> ChangeGuard::settle(QString area)
{
    QPointer<ChangeGuard> self(this);
    const Appeared seen = co_await look(area);
    if (self && seen != Appeared::cannotTell)
        forget(area);
    co_return seen;
}

namespace {

// The process's lasting guards, one per name.
class LastingChangeGuards : public QObject
{
public:
    ChangeGuard &named(const QString &name) { return changeGuardOf(*this, name); }
};

} // namespace

ChangeGuard &lastingChangeGuard(const QString &name)
{
    return kit::Container::instance().findOrPut<LastingChangeGuards>(true)->named(name);
}

namespace feedback {

void tellChangeOutcome(ChangeOutcome outcome, bool sent)
{
    switch (outcome) {
    case ChangeOutcome::unknown:
        warningSnackbar(QStringLiteral("warning"),
                        sent ? QStringLiteral("change_may_have_been_saved") : QStringLiteral("change_still_in_doubt"));
        break;
    case ChangeOutcome::foundDone:
        infoSnackbar(QStringLiteral("info"), QStringLiteral("change_found_saved"));
        break;
    case ChangeOutcome::earlierFoundDone:
    case ChangeOutcome::done:
    case ChangeOutcome::refused:
        break;
    }
}

void tellEarlierChange(const QString &earlier, std::optional<Appeared> seen, ChangeOutcome outcome, bool sent)
{
    if (!seen) {
        tellChangeOutcome(outcome, sent);
        return;
    }
    const auto told = [&earlier](const QString &key) { return kit::Translations::fill(translate(key), {{QStringLiteral("change"), earlier}}); };
    switch (*seen) {
    case Appeared::yes:
        // Nothing of this change was sent: the form keeps it for a press of its own.
        warningSnackbar(QStringLiteral("warning"), told(QStringLiteral("change_earlier_found_saved")));
        break;
    case Appeared::cannotTell:
        warningSnackbar(QStringLiteral("warning"), told(QStringLiteral("change_earlier_still_in_doubt")));
        break;
    case Appeared::no:
        // This change went out: its own outcome says the rest; a plain success names the earlier's fate.
        if (outcome == ChangeOutcome::unknown || outcome == ChangeOutcome::refused)
            tellChangeOutcome(outcome, sent);
        else
            infoSnackbar(QStringLiteral("info"), told(QStringLiteral("change_earlier_not_saved")));
        break;
    }
}

} // namespace feedback
