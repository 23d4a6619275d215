#include "app/core/class/change_guard.h"

#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/crud.h"
#include "app/core/services/session_service.h"
#include "app/core/functions/user_feedback.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/translations.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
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

ChangeGuard::ChangeGuard(QString name, QObject *parent) : QObject(parent), m_name(std::move(name))
{
    setObjectName(m_name);
    connect(&ChangeRecord::instance(), &ChangeRecord::changed, this, &ChangeGuard::doubtsChanged);
}

QString ChangeGuard::currentOwner() { return SessionService::signedInOwner(); }

const RecordedChange *ChangeGuard::doubtOf(const QString &area) const
{
    const RecordedChange *held = ChangeRecord::instance().find(currentOwner(), m_name, area);
    return held && !held->sending ? held : nullptr;
}

bool ChangeGuard::anyInDoubt() const { return !areasInDoubt().isEmpty(); }

std::optional<ChangeKey> ChangeGuard::doubtIn(const QString &area) const
{
    const RecordedChange *held = doubtOf(area);
    if (!held)
        return std::nullopt;
    ChangeKey key(held->area, held->label);
    key.wholeArea = held->wholeArea;
    return key;
}

void ChangeGuard::forget(const QString &area) { ChangeRecord::instance().drop(currentOwner(), m_name, area); }

void ChangeGuard::forgetAll()
{
    for (const QString &area : areasInDoubt())
        forget(area);
}

QDateTime ChangeGuard::momentOf(const QString &area)
{
    const RecordedChange *held = doubtOf(area);
    const QDateTime moment = held && held->sentAt.isValid() ? held->sentAt : kit::Clock::instance().now();
    m_moments.insert(currentOwner() + QLatin1Char('|') + area, moment);
    return moment;
}

RecordedChange ChangeGuard::entryOf(const QString &name, const ChangeKey &change, const Passage &passage)
{
    RecordedChange entry;
    entry.owner = passage.owner;
    entry.guard = name;
    entry.area = change.area;
    entry.label = change.label;
    entry.wholeArea = change.wholeArea;
    entry.print = ChangeRecord::printHash(passage.print);
    entry.look = passage.lookData;
    return entry;
}

void ChangeGuard::recordSending(const ChangeKey &change, const Passage &passage)
{
    RecordedChange sending = entryOf(m_name, change, passage);
    sending.sentAt = m_moments.value(passage.owner + QLatin1Char('|') + change.area);
    sending.sending = true;
    ChangeRecord::instance().keep(sending);
    ChangeRecord::instance().setLiveLook(sending, passage.look);
}

void ChangeGuard::recordOutcome(const QString &name, const ChangeKey &change, const Passage &passage, bool inDoubt)
{
    ChangeRecord &record = ChangeRecord::instance();
    const RecordedChange *held = record.find(passage.owner, name, change.area);
    const bool ours = held && held->sending && held->print == ChangeRecord::printHash(passage.print);
    if (ours && inDoubt)
        record.update(passage.owner, name, change.area, [](RecordedChange &doubt) { doubt.sending = false; });
    else if (ours)
        record.drop(passage.owner, name, change.area);
    else if (inDoubt) {
        // A change whose request went out without being written first (it never came to the gate).
        const RecordedChange doubt = entryOf(name, change, passage);
        record.keep(doubt);
        record.setLiveLook(doubt, passage.look);
    }
}

Look ChangeGuard::lookOf(const RecordedChange &doubt)
{
    if (Look live = ChangeRecord::instance().liveLook(doubt))
        return live;
    if (Look fromData = change_probe::lookOf(doubt.look))
        return fromData;
    return []() -> QCoro::Task<Sight> { co_return Sight{}; };
}

QCoro::Task<bool> ChangeGuard::settleEarlier(ChangeKey key, std::shared_ptr<Passage> passage)
{
    QPointer<ChangeGuard> self(this);
    // A change still on its way (another press's) is no doubt yet: this one goes out unlooked.
    const RecordedChange *found = ChangeRecord::instance().find(passage->owner, m_name, key.area);
    if (!found || found->sending)
        co_return true;
    const bool same = key.wholeArea || (!found->print.isEmpty() && found->print == ChangeRecord::printHash(passage->print));
    const QString earlier = found->shown();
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

QStringList ChangeGuard::areasInDoubt() const
{
    QStringList areas;
    for (const RecordedChange &held : ChangeRecord::instance().of(currentOwner(), m_name))
        if (!held.sending)
            areas << held.area;
    return areas;
}

QString ChangeGuard::likeRecordIn(const QString &area) const
{
    const RecordedChange *held = doubtOf(area);
    return held ? held->likeRecord : QString();
}

void ChangeGuard::decide(const QString &area, Appeared verdict)
{
    if (doubtOf(area))
        ChangeRecord::instance().update(currentOwner(), m_name, area, [verdict](RecordedChange &doubt) { doubt.verdict = verdict; });
}

QCoro::Task<Appeared> ChangeGuard::look(QString area)
{
    // The doubt of the user signed in when the look starts, whoever is signed in when it ends.
    const RecordedChange *found = doubtOf(area);
    if (!found)
        co_return Appeared::no;
    if (found->verdict)
        co_return *found->verdict;
    // A copy: the doubt may be dropped (or the guard gone) while the server is read.
    const RecordedChange doubt = *found;
    const Look lookUp = lookOf(doubt);
    const Sight seen = co_await lookUp();
    // A like record is the change only on the user's word: until then nobody can tell.
    ChangeRecord &record = ChangeRecord::instance();
    const RecordedChange *still = record.find(doubt.owner, doubt.guard, doubt.area);
    if (still && !still->sending && still->print == doubt.print && still->label == doubt.label) {
        if (still->verdict)
            co_return *still->verdict;
        if (still->likeRecord != seen.taken)
            record.update(doubt.owner, doubt.guard, doubt.area, [&seen](RecordedChange &held) { held.likeRecord = seen.taken; });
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

ChangeGuard &lastingChangeGuard(const QString &name)
{
    // Any guard of the name sees the same doubts: one kept for the process serves them all.
    return changeGuardOf(*kit::Container::instance().findOrPut<ChangeRecord>(true), name);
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
    if (!key)
        return {};
    return key->label.isEmpty() ? key->area : key->label;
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

void ChangeNotice::tellEarlierSaved(const QString &key, const QString &earlier) { show(noticeText(key, earlier), QStringLiteral("warning")); }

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
