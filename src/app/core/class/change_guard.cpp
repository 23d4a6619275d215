#include "app/core/class/change_guard.h"

#include "app/core/functions/user_feedback.h"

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

void ChangeGuard::forget(const QString &key)
{
    if (m_doubts.remove(key) > 0)
        Q_EMIT doubtsChanged();
}

void ChangeGuard::forgetAll()
{
    if (m_doubts.isEmpty())
        return;
    m_doubts.clear();
    Q_EMIT doubtsChanged();
}

void ChangeGuard::keepInDoubt(const QString &key, std::function<QCoro::Task<Appeared>()> look)
{
    m_doubts.insert(key, std::move(look));
    Q_EMIT doubtsChanged();
}

QCoro::Task<Appeared> ChangeGuard::look(QString key)
{
    const auto found = m_doubts.constFind(key);
    if (found == m_doubts.constEnd())
        co_return Appeared::no;
    // A copy: the doubt may be dropped (or the guard gone) while the server is read.
    const std::function<QCoro::Task<Appeared>()> lookUp = *found;
    const Appeared seen = co_await lookUp();
    co_return seen;
}

QCoro::Task<Appeared> ChangeGuard::settle(QString key)
{
    QPointer<ChangeGuard> self(this);
    const Appeared seen = co_await look(key);
    if (self && seen != Appeared::cannotTell)
        forget(key);
    co_return seen;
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
    case ChangeOutcome::done:
    case ChangeOutcome::refused:
        break;
    }
}

} // namespace feedback
