#include "app/core/class/change_guard.h"

#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/services/session_service.h"
#include "app/core/functions/user_feedback.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/translations.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QHash>
#include <QSet>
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

namespace {

Q_LOGGING_CATEGORY(lcChangeGuard, "qalvorin.change")

} // namespace

void ChangeGuard::noteUnmarked()
{
    qCWarning(lcChangeGuard) << "a guarded change awaited something before it built its request: it goes out unlooked-at";
}

namespace {

// The presses whose saves run in this process, by owner, guard and area (a count: a press let
// through beside another holds the area too).
QHash<QString, int> &pressesOnTheirWay()
{
    // Never destroyed: a press may be let go after the statics have gone.
    static auto *held = new QHash<QString, int>;
    return *held;
}

// The areas whose doubt a press is looking at before it sends.
QSet<QString> &doubtsBeingLookedAt()
{
    static auto *looked = new QSet<QString>;
    return *looked;
}

QString pressKey(const QString &owner, const QString &name, const QString &area)
{
    const QChar apart(0x1f);
    return owner + apart + name + apart + area;
}

// A press on its way, let go when its save ends.
class HeldPress
{
public:
    explicit HeldPress(QString key) : m_key(std::move(key)) { ++pressesOnTheirWay()[m_key]; }
    ~HeldPress()
    {
        auto it = pressesOnTheirWay().find(m_key);
        if (it != pressesOnTheirWay().end() && --*it <= 0)
            pressesOnTheirWay().erase(it);
    }
    HeldPress(const HeldPress &) = delete;
    HeldPress &operator=(const HeldPress &) = delete;

private:
    QString m_key;
};

// A look at the area's doubt before sending, while it runs.
class LookingAt
{
public:
    explicit LookingAt(QString key) : m_key(std::move(key)) { doubtsBeingLookedAt().insert(m_key); }
    ~LookingAt() { doubtsBeingLookedAt().remove(m_key); }
    LookingAt(const LookingAt &) = delete;
    LookingAt &operator=(const LookingAt &) = delete;

private:
    QString m_key;
};

} // namespace

std::shared_ptr<const void> ChangeGuard::takePress(const QString &owner, const QString &name, const QString &area)
{
    QString key = pressKey(owner, name, area);
    if (pressesOnTheirWay().contains(key)) {
        // The earlier press's change is in doubt and its save still finishing (its reload): the
        // doubt keeps this press from sending anything before a look. Otherwise the change is on
        // its way (or that look is running, or it was just made): this press sends nothing.
        const RecordedChange *held = ChangeRecord::instance().find(owner, name, area);
        const bool inDoubt = held && !held->sending && !doubtsBeingLookedAt().contains(key);
        if (!inDoubt) {
            qCInfo(lcChangeGuard) << "pressed again while on its way, nothing sent:" << name << area;
            feedback::infoSnackbar(QStringLiteral("info"), QStringLiteral("change_on_its_way"));
            return nullptr;
        }
    }
    return std::make_shared<const HeldPress>(std::move(key));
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
    key.moment = held->sentAt;
    key.undated = held->undated;
    key.form = held->form;
    return key;
}

kit::Json ChangeGuard::keptForm(const QString &area) const
{
    const RecordedChange *held = doubtOf(area);
    return held ? held->form : kit::Json();
}

bool ChangeGuard::formCanHoldIt(const QString &area) const
{
    const RecordedChange *held = doubtOf(area);
    return held && (held->wholeArea || !held->form.is_null() || ChangeRecord::instance().liveLook(*held));
}

void ChangeGuard::forget(const QString &area) { ChangeRecord::instance().drop(currentOwner(), m_name, area); }

void ChangeGuard::forgetAll()
{
    for (const QString &area : areasInDoubt())
        forget(area);
}

QDateTime ChangeGuard::momentOf(ChangeKey &change, const QByteArray &undated) const
{
    change.undated = QCryptographicHash::hash(undated, QCryptographicHash::Sha256).toHex();
    const RecordedChange *held = doubtOf(change.area);
    const bool same = held && held->sentAt.isValid() && held->undated == change.undated;
    change.moment = same ? held->sentAt : kit::Clock::instance().now();
    return change.moment;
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
    entry.undated = change.undated;
    entry.sentAt = change.moment;
    entry.look = passage.lookData;
    entry.form = change.form;
    return entry;
}

bool ChangeGuard::recordSending(const ChangeKey &change, const Passage &passage)
{
    RecordedChange sending = entryOf(m_name, change, passage);
    sending.sending = true;
    if (!ChangeRecord::instance().keepBeforeSending(sending))
        return false;
    ChangeRecord::instance().setLiveLook(sending, passage.look);
    return true;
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
        // A change whose request went out without being written first (it was not marked).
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

const RecordedChange *ChangeGuard::heldAsLooked(const RecordedChange &doubt)
{
    const RecordedChange *still = ChangeRecord::instance().find(doubt.owner, doubt.guard, doubt.area);
    const bool same = still && !still->sending && still->print == doubt.print && still->label == doubt.label;
    return same ? still : nullptr;
}

QCoro::Task<bool> ChangeGuard::settleEarlier(ChangeKey key, std::shared_ptr<Passage> passage)
{
    QPointer<ChangeGuard> self(this);
    // A change still on its way (another press's) is no doubt yet: this one goes out unlooked.
    const RecordedChange *found = ChangeRecord::instance().find(passage->owner, m_name, key.area);
    if (!found || found->sending)
        co_return true;
    const LookingAt looking(pressKey(passage->owner, m_name, key.area));
    const bool same = key.wholeArea || (!found->print.isEmpty() && found->print == ChangeRecord::printHash(passage->print));
    const QString earlier = found->shown();
    const Appeared seen = co_await lookAt(passage->owner, key.area, Drop::whenTold);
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

QCoro::Task<Appeared> ChangeGuard::lookAt(QString owner, QString area, Drop drop)
{
    const RecordedChange *found = ChangeRecord::instance().find(owner, m_name, area);
    if (!found || found->sending)
        co_return Appeared::no;
    // A copy: the doubt may be dropped (or the guard gone) while the server is read.
    const RecordedChange doubt = *found;
    std::optional<Appeared> seen = doubt.verdict;
    if (!seen) {
        const Look lookUp = lookOf(doubt);
        const Sight sight = co_await lookUp();
        // A like record is the change only on the user's word: until then nobody can tell.
        seen = sight.taken.isEmpty() ? sight.appeared : Appeared::cannotTell;
        if (const RecordedChange *still = heldAsLooked(doubt)) {
            if (still->verdict)
                seen = still->verdict;
            else if (still->likeRecord != sight.taken)
                ChangeRecord::instance().update(doubt.owner, doubt.guard, doubt.area, [&sight](RecordedChange &held) { held.likeRecord = sight.taken; });
        }
    }
    // Only the doubt that was looked at: another change may have taken its place meanwhile.
    const bool told = drop == Drop::whenMade ? *seen == Appeared::yes : drop == Drop::whenTold && *seen != Appeared::cannotTell;
    if (told && heldAsLooked(doubt))
        ChangeRecord::instance().drop(doubt.owner, doubt.guard, doubt.area);
    co_return *seen;
}

ChangeGuard &lastingChangeGuard(const QString &name)
{
    // Any guard of the name sees the same doubts: one kept for the process serves them all.
    return changeGuardOf(*kit::Container::instance().findOrPut<ChangeRecord>(true), name);
}

// ---- the notice of a screen's doubts ------------------------------------------------------------

namespace {

// Whether the doubt of `guard` in `area` still holds the word its user gave: no press has taken
// it since (a press that does drops that doubt before anything is sent).
bool waitsOnTheWord(const ChangeGuard &guard, const QString &area)
{
    const RecordedChange *held = ChangeRecord::instance().find(SessionService::signedInOwner(), guard.name(), area);
    return held && !held->sending && held->verdict.has_value();
}

// A text of the notice: the key's, naming the change.
QString noticeText(const QString &key, const QString &change)
{
    return kit::Translations::fill(feedback::translate(key), {{QStringLiteral("change"), change}});
}

} // namespace

ChangeNotice::ChangeNotice(ChangeGuard &guard, QStringList areas, QObject *parent)
    : QObject(parent), m_guard(&guard), m_areas(std::move(areas))
{
    connect(&guard, &ChangeGuard::doubtsChanged, this, [this] {
        // A like record named answers what "cannot tell" said: the question replaces it.
        if (m_cannotTell && !likeRecord().isEmpty())
            show({}, {});
        Q_EMIT changed();
    });
}

QString ChangeNotice::area() const
{
    if (!m_guard)
        return {};
    QStringList covered;
    for (const QString &held : m_guard->areasInDoubt())
        if (m_exactly ? m_areas.contains(held)
                      : m_areas.isEmpty() || std::any_of(m_areas.cbegin(), m_areas.cend(), [&held](const QString &a) { return held.startsWith(a); }))
            covered << held;
    if (covered.isEmpty())
        return {};
    std::sort(covered.begin(), covered.end());
    return covered.constFirst();
}

void ChangeNotice::follow(QStringList areas, bool exactly)
{
    if (areas == m_areas && exactly == m_exactly)
        return;
    m_areas = std::move(areas);
    m_exactly = exactly;
    m_cannotTell = false;
    m_message.clear();
    m_answer.clear();
    m_answerArea.clear();
    Q_EMIT changed();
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

void ChangeNotice::show(const QString &text, const QString &title, bool cannotTell)
{
    m_cannotTell = cannotTell && !text.isEmpty();
    if (!text.isEmpty())
        feedback::lastingNotice(title, text);
    // A new word replaces what a look answered.
    const bool answered = !m_answer.isEmpty();
    m_answer.clear();
    m_answerArea.clear();
    if (m_message == text && !answered)
        return;
    m_message = text;
    Q_EMIT changed();
}

QString ChangeNotice::answer() const
{
    // Only of the change it answered, and never over a like record's question.
    const QString shown = area();
    return shown.isEmpty() || shown != m_answerArea || !likeRecord().isEmpty() ? QString() : m_answer;
}

void ChangeNotice::tellAnswer(const QString &text, const QString &title)
{
    const QString shown = area();
    if (shown.isEmpty()) {
        show(text, title);
        return;
    }
    feedback::lastingNotice(title, text);
    m_message.clear();
    m_answer = text;
    m_answerArea = shown;
    Q_EMIT changed();
}

void ChangeNotice::tellText(const QString &key) { show(key.isEmpty() ? QString() : feedback::translate(key), QStringLiteral("info")); }

void ChangeNotice::tellCannotTell(const QString &text)
{
    // While its change is in doubt, it is what the look answered of it.
    if (inDoubt()) {
        tellAnswer(text, QStringLiteral("warning"));
        m_cannotTell = true;
    } else {
        show(text, QStringLiteral("warning"), true);
    }
}

void ChangeNotice::tellEarlierSaved(const QString &key, const QString &earlier) { show(noticeText(key, earlier), QStringLiteral("warning")); }

void ChangeNotice::dismiss() { show({}, {}); }

void ChangeNotice::tell(const QString &earlier, std::optional<Appeared> earlierSeen, ChangeOutcome outcome, bool sent)
{
    // The press on its way tells what became of it.
    if (outcome == ChangeOutcome::onItsWay)
        return;
    if (earlierSeen && *earlierSeen == Appeared::yes) {
        // Nothing of this change was sent: the form keeps it for a press of its own.
        show(noticeText(QStringLiteral("change_earlier_found_saved"), earlier), QStringLiteral("warning"));
    } else if (earlierSeen && *earlierSeen == Appeared::cannotTell) {
        tellCannotTell(noticeText(QStringLiteral("change_earlier_still_in_doubt"), earlier));
    } else if (earlierSeen && outcome == ChangeOutcome::done) {
        show(noticeText(QStringLiteral("change_earlier_not_saved"), earlier), QStringLiteral("info"));
    } else if (outcome == ChangeOutcome::foundDone) {
        show(feedback::translate(QStringLiteral("change_found_saved")), QStringLiteral("info"));
    } else if (outcome == ChangeOutcome::unknown && !sent) {
        tellCannotTell(feedback::translate(QStringLiteral("change_still_in_doubt")));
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
    // settles the doubt alone, and a change not saved must be entered again. A press that did
    // reach it took the word, and its screen told what became of what it sent this time: a
    // doubt in the area now is that press's own (its answer lost again), never settled here.
    if (m_guard && waitsOnTheWord(*m_guard, shown)) {
        ChangeGuard *guard = m_guard;
        if (verdict == Appeared::no && guard->likeRecordIn(shown).isEmpty()) {
            // "Send it anyway", and nothing could be sent: the word alone tells nothing of what the
            // server holds, so what is told is what a look finds there.
            co_await tellWhatALookFinds(shown);
            if (!self)
                co_return;
        } else {
            co_await guard->settle(shown);
            if (!self)
                co_return;
            tellText(verdict == Appeared::yes ? QStringLiteral("change_taken_as_saved") : QStringLiteral("change_not_saved_enter_again"));
        }
    }
    setBusy(false);
    Q_EMIT settledByHand();
}

QCoro::Task<void> ChangeNotice::tellWhatALookFinds(QString shown)
{
    QPointer<ChangeNotice> self(this);
    ChangeGuard *guard = m_guard;
    const QString owner = SessionService::signedInOwner();
    ChangeRecord::instance().update(owner, guard->name(), shown, [](RecordedChange &doubt) { doubt.verdict.reset(); });
    const Appeared seen = co_await guard->look(shown);
    if (!self || !m_guard || !m_guard->inDoubt(shown))
        co_return;
    if (seen == Appeared::cannotTell && !m_guard->likeRecordIn(shown).isEmpty()) {
        // The record found waits for the user's word, as after any look.
        dismiss();
        co_return;
    }
    // The user chose to go on: the doubt goes, and they are told what is known of it.
    m_guard->forget(shown);
    if (seen == Appeared::yes)
        show(feedback::translate(QStringLiteral("change_found_saved")), QStringLiteral("info"));
    else if (seen == Appeared::no)
        tellText(QStringLiteral("change_not_saved_enter_again"));
    else
        show(feedback::translate(QStringLiteral("change_may_be_saved_look_at_your_list")), QStringLiteral("warning"));
}

QCoro::Task<void> ChangeNotice::lookAgainAsync(bool besideItsForm)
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
    case Appeared::no: {
        // No Save holding it here: the doubt and what was sent stay for its form opened again.
        if (!besideItsForm && m_guard->keptForm(shown).is_object()) {
            tellAnswer(feedback::translate(QStringLiteral("change_not_saved_open_its_form")), QStringLiteral("info"));
            break;
        }
        // Save sends it again only from a form that holds it; otherwise it is entered again.
        const bool held = m_guard->formCanHoldIt(shown);
        m_guard->forget(shown);
        tellText(held ? m_sendAgainText : QStringLiteral("change_not_saved_enter_again"));
        Q_EMIT settledByHand();
        Q_EMIT looked();
        break;
    }
    case Appeared::cannotTell:
        // A like record waits for the user's word; otherwise the server still does not tell.
        if (m_guard->likeRecordIn(shown).isEmpty())
            tellCannotTell(feedback::translate(QStringLiteral("change_still_cannot_tell")));
        else
            dismiss();
        Q_EMIT looked();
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
