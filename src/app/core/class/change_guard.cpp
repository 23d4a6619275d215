#include "app/core/class/change_guard.h"

#include "app/core/class/change_probes.h"
#include "app/core/functions/user_feedback.h"
#include "kit/container.h"
#include "kit/translations.h"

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

std::optional<ChangeKey> ChangeGuard::doubtIn(const QString &area) const
{
    const auto found = m_doubts.constFind(area);
    if (found == m_doubts.constEnd())
        return std::nullopt;
    return found->change;
}

void ChangeGuard::forget(const QString &area)
{
    if (m_doubts.remove(area) > 0)
        Q_EMIT doubtsChanged();
}

void ChangeGuard::forgetAll()
{
    if (m_doubts.isEmpty())
        return;
    m_doubts.clear();
    Q_EMIT doubtsChanged();
}

void ChangeGuard::keepInDoubt(const ChangeKey &change, Look look)
{
    m_doubts.insert(change.area, Doubt{change, std::move(look)});
    Q_EMIT doubtsChanged();
}

QCoro::Task<Appeared> ChangeGuard::look(QString area)
{
    const auto found = m_doubts.constFind(area);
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
