#include "app/core/class/change_guard.h"

#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/functions/user_feedback.h"
#include "kit/container.h"
#include "kit/translations.h"

#include <algorithm>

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

QString ChangeGuard::likeRecordIn(const QString &area) const
{
    const auto found = m_doubts.constFind(area);
    return found == m_doubts.constEnd() ? QString() : found->likeRecord;
}

ChangeGuard::Doubt *ChangeGuard::heldDoubt(const QString &area, const ChangeKey &change)
{
    const auto found = m_doubts.find(area);
    return found != m_doubts.end() && found->change.content == change.content ? &*found : nullptr;
}

void ChangeGuard::decide(const QString &area, Appeared verdict)
{
    const auto found = m_doubts.find(area);
    if (found == m_doubts.end())
        return;
    found->verdict = verdict;
    Q_EMIT doubtsChanged();
}

QCoro::Task<Appeared> ChangeGuard::look(QString area)
{
    const auto found = m_doubts.constFind(area);
    if (found == m_doubts.constEnd())
        co_return Appeared::no;
    if (found->verdict)
        co_return *found->verdict;
    QPointer<ChangeGuard> self(this);
    // A copy: the doubt may be dropped (or the guard gone) while the server is read.
    const Look lookUp = found->look;
    const ChangeKey change = found->change;
    const Sight seen = co_await lookUp();
    // A like record is the change only on the user's word: until then nobody can tell.
    if (Doubt *still = self ? self->heldDoubt(area, change) : nullptr) {
        if (still->verdict)
            co_return *still->verdict;
        if (still->likeRecord != seen.taken) {
            still->likeRecord = seen.taken;
            Q_EMIT self->doubtsChanged();
        }
    }
    if (!seen.taken.isEmpty())
        co_return Appeared::cannotTell;
    co_return seen.appeared;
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

// ---- the notice of a screen's doubts ------------------------------------------------------------

namespace {

// A text of the notice: the key's, naming the change.
QString noticeText(const QString &key, const QString &change)
{
    return kit::Translations::fill(feedback::translate(key), {{QStringLiteral("change"), change}});
}

} // namespace

ChangeNotice::ChangeNotice(ChangeGuard &guard, QStringList areas, QObject *parent)
    : QObject(parent), m_guard(&guard), m_areas(std::move(areas))
{
    connect(&guard, &ChangeGuard::doubtsChanged, this, &ChangeNotice::changed);
}

QString ChangeNotice::area() const
{
    if (!m_guard)
        return {};
    QStringList covered;
    for (const QString &held : m_guard->areasInDoubt())
        if (m_areas.isEmpty() || std::any_of(m_areas.cbegin(), m_areas.cend(), [&held](const QString &a) { return held.startsWith(a); }))
            covered << held;
    if (covered.isEmpty())
        return {};
    std::sort(covered.begin(), covered.end());
    return covered.constFirst();
}

QString ChangeNotice::change() const
{
    const QString shown = area();
    if (shown.isEmpty())
        return {};
    const std::optional<ChangeKey> key = m_guard->doubtIn(shown);
    return key ? key->shown() : QString();
}

QString ChangeNotice::likeRecord() const
{
    const QString shown = area();
    return shown.isEmpty() ? QString() : m_guard->likeRecordIn(shown);
}

void ChangeNotice::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

void ChangeNotice::show(const QString &text, const QString &title)
{
    if (!text.isEmpty())
        feedback::lastingNotice(title, text);
    if (m_message == text)
        return;
    m_message = text;
    Q_EMIT changed();
}

void ChangeNotice::tellText(const QString &key) { show(key.isEmpty() ? QString() : feedback::translate(key), QStringLiteral("info")); }

void ChangeNotice::dismiss() { show({}, {}); }

void ChangeNotice::tell(const QString &earlier, std::optional<Appeared> earlierSeen, ChangeOutcome outcome, bool sent)
{
    if (earlierSeen && *earlierSeen == Appeared::yes) {
        // Nothing of this change was sent: the form keeps it for a press of its own.
        show(noticeText(QStringLiteral("change_earlier_found_saved"), earlier), QStringLiteral("warning"));
    } else if (earlierSeen && *earlierSeen == Appeared::cannotTell) {
        show(noticeText(QStringLiteral("change_earlier_still_in_doubt"), earlier), QStringLiteral("warning"));
    } else if (earlierSeen && outcome == ChangeOutcome::done) {
        show(noticeText(QStringLiteral("change_earlier_not_saved"), earlier), QStringLiteral("info"));
    } else if (outcome == ChangeOutcome::foundDone) {
        show(feedback::translate(QStringLiteral("change_found_saved")), QStringLiteral("info"));
    } else if (outcome == ChangeOutcome::unknown && !sent) {
        show(feedback::translate(QStringLiteral("change_still_in_doubt")), QStringLiteral("warning"));
    } else if (outcome == ChangeOutcome::unknown) {
        // The doubt itself says that it may have been saved, while it lasts.
        feedback::lastingNotice(QStringLiteral("warning"), feedback::translate(QStringLiteral("change_may_have_been_saved")));
        show({}, {});
    } else {
        show({}, {});
    }
}

QCoro::Task<void> ChangeNotice::settleByHand(Appeared verdict)
{
    const QString shown = area();
    if (shown.isEmpty() || m_busy)
        co_return;
    QPointer<ChangeNotice> self(this);
    setBusy(true);
    m_guard->decide(shown, verdict);
    if (m_retry) {
        const Retry retry = m_retry;
        co_await retry();
        if (!self)
            co_return;
    }
    // Nothing the screen pressed reached the guard (its form holds nothing to send): the word
    // settles the doubt alone.
    if (m_guard && m_guard->inDoubt(shown)) {
        ChangeGuard *guard = m_guard;
        co_await guard->settle(shown);
        if (!self)
            co_return;
        tellText(verdict == Appeared::yes ? QStringLiteral("change_taken_as_saved") : QStringLiteral("change_not_saved_press_again"));
    }
    setBusy(false);
    Q_EMIT settledByHand();
}

QCoro::Task<void> ChangeNotice::lookAgainAsync()
{
    const QString shown = area();
    if (shown.isEmpty() || m_busy)
        co_return;
    QPointer<ChangeNotice> self(this);
    setBusy(true);
    ChangeGuard *guard = m_guard;
    const Appeared seen = co_await guard->look(shown);
    if (!self)
        co_return;
    setBusy(false);
    if (!m_guard || !m_guard->inDoubt(shown))
        co_return;
    switch (seen) {
    case Appeared::yes:
        // Shown made: the screen's press finds it so and goes on as after a save.
        co_await settleByHand(Appeared::yes);
        break;
    case Appeared::no:
        m_guard->forget(shown);
        tellText(QStringLiteral("change_not_saved_press_again"));
        Q_EMIT settledByHand();
        break;
    case Appeared::cannotTell:
        // A like record waits for the user's word; otherwise the server still does not tell.
        tellText(m_guard->likeRecordIn(shown).isEmpty() ? QStringLiteral("change_still_cannot_tell") : QString());
        break;
    }
}

QCoro::Task<void> ChangeNotice::sendAnywayAsync()
{
    if (!inDoubt() || m_busy)
        co_return;
    QPointer<ChangeNotice> self(this);
    // Enter is no answer here: the question starts on its cancel button.
    const bool confirmed = co_await feedback::confirmDialog(QStringLiteral("warning"), QStringLiteral("send_change_anyway_question"),
                                                            QStringLiteral("send_change_anyway"), QStringLiteral("cancel"), true);
    if (self && confirmed)
        co_await settleByHand(Appeared::no);
}
