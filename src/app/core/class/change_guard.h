#pragma once
// Changes sent once, and settled when their answer is lost.
//
// A request that creates or changes a record goes out once. When its answer is lost (no
// answer after it was sent, a gateway's 502 or 504, a success that cannot be read) nobody
// knows whether the server made the change: the guard keeps the change "in doubt", together
// with what the server held of the records it touches when it was sent (read from the server
// then, never a list a screen loaded earlier). The caller tells the user that it may have been
// saved (never that it failed) and reloads what the server holds.
//
// A change is the request it sends: the guard takes its print (verb, whole address, every byte
// of its body, the bytes of a file it uploads; see requestPrint) from the request itself, as it
// is about to go out, so two presses are the same change exactly when they send the same
// request. The caller names only the area a change touches (a form's new record, a sale's
// returns: one doubt at a time there) and how the user is told of it (`ChangeKey`). A press in
// an area whose change is still on its way (an earlier press's, whose save has not ended) sends
// nothing at all, whatever it would send: a double click or a key pressed again makes the change
// once (onItsWay). The next change in the same area first settles the doubt there:
// - the same request: shows as made, nothing is sent (foundDone); plainly not made, the
//   request goes out; cannot tell, nothing is sent and the doubt stays.
// - another request: the earlier change is settled first and the user told what became of it.
//   Made: nothing is sent (earlierFoundDone), the form keeps what it holds and the next press
//   sends it as a change of its own. Not made: the new change goes out. Cannot tell: nothing is
//   sent and the earlier doubt stays.
// The caller hands the guard the call that starts its change's request: the request that call
// builds, before it awaits anything, is the change, marked for this send alone (see ChangeGate).
// Before it goes out the guard takes its print, settles the doubt in the area, reads what the
// server holds and lets exactly that request out, or keeps it back. No other request stands in
// its place: later requests of the same send, and any request sent elsewhere meanwhile, pass
// untouched. A send whose request never goes out (offline) settles nothing. A change the record
// cannot take is not sent (refused).
//
// Doubts are kept in the durable record of changes in doubt (see ChangeRecord), under the
// guard's name: a guard made again with its screen, or after a sign-in or a restart, finds them
// there. A change is written there before its request goes out and leaves when its outcome is
// known or its user settles it. A doubt belongs to the user and business signed in when it was
// sent: another sign-in neither sees, settles nor waits on it, and it is there again when its
// owner signs in (sent before the stores knew the business, it is its user's under the business
// a sign-in names; see ChangeRecord::sameUser). `forget` drops a doubt: the user chose to send again knowing it may make the
// change twice.
//
// A look that finds a record like a new one sent (an added record of the same content) cannot
// tell it from one another device made meanwhile: it names the record (`likeRecordIn`) and the
// doubt stays until the user says whether it is theirs. The user settles any doubt by hand with
// `decide`: made (they saw it saved, or the like record is theirs) or not made (send it anyway,
// or the like record is not theirs); the next look gives that word without reading the server.
#include "app/core/class/change_record.h"
#include "app/core/class/http_transport.h"
#include "app/core/class/request_result.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

// What became of a change.
enum class ChangeOutcome {
    done,      // the server answered that it made the change
    refused,   // nothing changed: the server answered so, or the request never reached it
    unknown,   // nothing tells whether it was made: it is kept in doubt until settled
    foundDone, // an earlier attempt in doubt shows as made: nothing was sent this time
    earlierFoundDone, // an earlier, different change in doubt shows as made: nothing was sent
    onItsWay,  // a press of the area's change is still on its way: nothing was sent, and that
               // press tells what becomes of it (the caller leaves everything as it is)
};

// A change as the caller names it: the area it touches (one doubt at a time there) and how the
// user is told of it (its figures). What it is comes from the request it sends.
struct ChangeKey {
    QString area;
    QString label;
    // Every attempt in the area is the same change, whatever it sends: for a change that is
    // sent again only as first sent (a sale and its cart).
    bool wholeArea = false;
    // For a change whose request carries its time of sending: that time, and a print of what the
    // request sends besides it (see ChangeGuard::momentOf).
    QDateTime moment = {};
    QByteArray undated = {};
    // What the form held when the change was sent, as its user entered it (never a token, a
    // header or a password): a form opened anew for this change fills itself with it, so that a
    // press sends the very request sent the first time. Null when the form keeps nothing.
    kit::Json form = {};

    ChangeKey() = default;
    ChangeKey(QString changeArea, QString changeLabel = {}) : area(std::move(changeArea)), label(std::move(changeLabel)) {}
    ChangeKey(const char *changeArea) : ChangeKey(QString::fromUtf8(changeArea)) {}
    static ChangeKey whole(QString area, QString label = {})
    {
        ChangeKey key(std::move(area), std::move(label));
        key.wholeArea = true;
        return key;
    }
};

// How a change is recognised among what the server holds.
template <class State>
struct ChangeProbe {
    // What counts as held before without reading the server: for a change judged on what the
    // server holds after it alone (an edit, a removal), or a mark the caller took from the
    // server itself for this change. Never a list a screen loaded earlier. When unset, or when
    // it gives none, `read` is asked just before sending.
    std::function<std::optional<State>()> known;
    // What the server holds now; none when it cannot be read.
    std::function<QCoro::Task<std::optional<State>>()> read;
    // What the server holds just before sending, when it is read otherwise than `read`.
    std::function<QCoro::Task<std::optional<State>>()> readBefore;
    // Whether `now` shows the change made since `before` (none when nothing was known before
    // it was sent).
    std::function<Appeared(const std::optional<State> &before, const State &now)> appeared;
    // For a change that adds a record: the record of `now` that `appeared` took for it, as the
    // user knows it ("#123 · 75.00 · 14:02"). Another device may have made a like record, so a
    // record named here is the change only once the user says so. Unset for a change known by
    // its own record (an edit, a removal).
    std::function<QString(const std::optional<State> &before, const State &now)> taken;
    // The look as data, given what was held before (see change_probes.h): kept in the record so
    // that a look after a restart reads and judges as this one. Unset (or null) when it cannot
    // be told as data: after a restart such a look cannot tell, and the user settles it.
    std::function<kit::Json(const std::optional<State> &before)> data;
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
// `earlier` is the label of an earlier, different change in doubt that was looked at first, and
// `earlierSeen` what the look found of it.
template <class R>
struct GuardedChange {
    ChangeOutcome outcome = ChangeOutcome::refused;
    R answer{};
    bool sent = false;
    QString earlier;
    std::optional<Appeared> earlierSeen;
    // The guard kept the request back (see `outcome`): nothing of it went out.
    bool keptBack = false;
    // The press this answer belongs to. While the caller holds it (a local of the save it
    // answers, to that save's end: its reload, its message, its leaving), another press in the
    // change's area sends nothing (onItsWay). Never kept beyond that save.
    std::shared_ptr<const void> press = {};

    // Pressed again while the area's change is on its way: the caller leaves everything as the
    // press on its way has it.
    bool onItsWay() const { return outcome == ChangeOutcome::onItsWay; }
    // Refused by the guard itself, which told the user why (the record of changes in doubt could
    // not take it): the screen adds no failure of its own.
    bool refusedAndTold() const { return keptBack && outcome == ChangeOutcome::refused; }
};

class ChangeGuard : public QObject
{
    Q_OBJECT
public:
    // The guard of the doubts kept under `name` (one name for each family of changes).
    explicit ChangeGuard(QString name, QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    // Whether a change of the signed-in user is in doubt in `area`.
    bool inDoubt(const QString &area) const { return doubtOf(area) != nullptr; }
    bool anyInDoubt() const;
    // The change in doubt in `area`, if any.
    std::optional<ChangeKey> doubtIn(const QString &area) const;
    // What the form held when the change in doubt in `area` was sent (see ChangeKey::form); null
    // when there is no such doubt or its form kept nothing.
    kit::Json keptForm(const QString &area) const;
    // Whether a form can still hold the change in doubt in `area`: it was sent by this process, its
    // form's values were kept, or any attempt in its area is the change. Otherwise its user must
    // enter it again.
    bool formCanHoldIt(const QString &area) const;
    // Drops the doubt in `area`: the next attempt is sent without a look.
    void forget(const QString &area);
    // Drops every doubt of the signed-in user.
    void forgetAll();
    // The areas with a change of the signed-in user in doubt.
    QStringList areasInDoubt() const;
    // The record a look took for the change in doubt in `area` and that waits for the user's
    // word (see ChangeProbe::taken); empty when there is none.
    QString likeRecordIn(const QString &area) const;
    // The user's word on the change in doubt in `area`: yes, it was made (they saw it, or the
    // like record is theirs); no, it was not (send it anyway, or the like record is not theirs).
    // The next look gives that word without reading the server, so the next attempt settles it:
    // yes, nothing is sent; no, the attempt goes out.
    void decide(const QString &area, Appeared verdict);

    // Looks at the server for the change in doubt in `area`: yes drops the doubt (the change
    // was made), no drops it (it was not), cannotTell keeps it. An area not in doubt gives no.
    // The doubt is that of the user signed in when the look starts, whoever is signed in when
    // it ends.
    QCoro::Task<Appeared> settle(QString area) { return lookAt(currentOwner(), std::move(area), Drop::whenTold); }
    // Looks as settle does but keeps the doubt whatever the server shows: for a look soon after
    // the answer was lost, when a change not shown yet may still be on its way. The caller
    // drops the doubt with forget once it takes what it saw as settled.
    QCoro::Task<Appeared> look(QString area) { return lookAt(currentOwner(), std::move(area), Drop::never); }
    // For a read a screen makes of its own accord (the record opened again, its list loaded
    // afresh) that may show the change in doubt in `area` made: looks as look does and drops the
    // doubt it looked at only when the look shows it made, so that the next press is a change of
    // its own. A look that shows nothing new (not made, cannot tell, a like record waiting for
    // the user's word) keeps the doubt.
    QCoro::Task<Appeared> settleIfMade(QString area) { return lookAt(currentOwner(), std::move(area), Drop::whenMade); }

    // The time of sending for `change`, whose request carries it (the moment it was made) and
    // sends `undated` besides it: the time the change in doubt in its area was sent with when
    // that is this same change, so that pressing again sends the same request; otherwise now.
    // `change` keeps that time and a print of `undated`.
    QDateTime momentOf(ChangeKey &change, const QByteArray &undated) const;

    // Sends the request that `request` (a callable returning a QCoro::Task of a request class's
    // result) builds once, unless a doubt in the change's area settles otherwise first (see
    // above). `outcomeOf` reads the result (changeOutcomeOf by default).
    struct OutcomeOfResult {
        template <class R>
        ChangeOutcome operator()(const R &result) const { return changeOutcomeOf(result); }
    };
    template <class State, class Send, class Classify = OutcomeOfResult>
    auto send(ChangeKey change, ChangeProbe<State> probe, Send request, Classify outcomeOf = {})
        -> QCoro::Task<GuardedChange<typename decltype(request())::value_type>>;

    // What a look of `probe` sees now, given what was held `before`.
    template <class State>
    static QCoro::Task<Sight> lookFor(ChangeProbe<State> probe, std::optional<State> before)
    {
        std::optional<State> now = co_await probe.read();
        if (!now)
            co_return Sight{};
        Sight sight{probe.appeared(before, *now), {}};
        if (sight.appeared == Appeared::yes && probe.taken)
            sight.taken = probe.taken(before, *now);
        co_return sight;
    }

Q_SIGNALS:
    // A change was put in doubt or its doubt settled or dropped.
    void doubtsChanged();

private:
    template <class State>
    static QCoro::Task<std::optional<State>> stateBefore(ChangeProbe<State> probe)
    {
        if (probe.known)
            if (std::optional<State> held = probe.known())
                co_return held;
        if (probe.readBefore)
            co_return co_await probe.readBefore();
        if (!probe.read)
            co_return std::nullopt;
        co_return co_await probe.read();
    }
    // What the gate of one send decided.
    struct Passage {
        bool decided = false;
        bool sent = false;
        ChangeOutcome withheld = ChangeOutcome::refused;
        QString earlier;
        std::optional<Appeared> earlierSeen;
        QByteArray print;
        QString owner;
        Look look;
        kit::Json lookData;
    };
    // Whether the request of `print` goes out, as the doubt in the area settles (see above);
    // when it does, what the server holds is read first.
    template <class State>
    static QCoro::Task<bool> decideAtGate(QPointer<ChangeGuard> self, ChangeKey key, ChangeProbe<State> probe,
                                          std::shared_ptr<Passage> passage, QByteArray print);
    QCoro::Task<bool> settleEarlier(ChangeKey key, std::shared_ptr<Passage> passage);
    // Looks at the doubt of `owner` in `area` (see look), and drops it as `drop` says.
    enum class Drop { never, whenTold, whenMade };
    QCoro::Task<Appeared> lookAt(QString owner, QString area, Drop drop);
    static RecordedChange entryOf(const QString &name, const ChangeKey &change, const Passage &passage);
    // The change about to go out, written to the record before its request leaves; false when
    // the record could not take it: the request is kept back (refused, the user told why).
    bool recordSending(const ChangeKey &change, const Passage &passage);
    // What became of a sent change of the guard `name`: in doubt it stays in the record,
    // otherwise it leaves (also when its guard went with its screen meanwhile).
    static void recordOutcome(const QString &name, const ChangeKey &change, const Passage &passage, bool inDoubt);
    // The signed-in user's doubt in `area` (a change still on its way is none).
    const RecordedChange *doubtOf(const QString &area) const;
    // The doubt as it was looked at, when the record still holds it so.
    static const RecordedChange *heldAsLooked(const RecordedChange &doubt);
    // How the doubt is looked at: its probe's own look in this process, its look as data after
    // a restart, otherwise a look that cannot tell.
    static Look lookOf(const RecordedChange &doubt);
    static QString currentOwner();
    // Calls `request` with `gate` handed out, so that the request it builds is the change.
    template <class Send>
    static auto started(const std::shared_ptr<ChangeGate> &gate, Send &request) -> decltype(request())
    {
        const HandChangeGate hand(gate);
        auto sending = request();
        if (!gate->marked && !sending.isReady())
            noteUnmarked();
        return sending;
    }
    // A send's call awaited something before it built its request: that request goes out unlooked-at.
    static void noteUnmarked();
    // The press of `owner` in `area` of the guard `name`, held until its save ends; none while
    // another press there is on its way (the user is told). An earlier press's change left in
    // doubt while its save finishes holds nothing back: the doubt settles before anything goes.
    static std::shared_ptr<const void> takePress(const QString &owner, const QString &name, const QString &area);

    QString m_name;
};

template <class State>
QCoro::Task<bool> ChangeGuard::decideAtGate(QPointer<ChangeGuard> self, ChangeKey key, ChangeProbe<State> probe,
                                            std::shared_ptr<Passage> passage, QByteArray print)
{
    passage->decided = true;
    passage->print = print;
    if (!self)
        co_return false;
    QCoro::Task<bool> settling = self->settleEarlier(key, passage);
    if (!co_await std::move(settling))
        co_return false;
    std::optional<State> before = co_await stateBefore(probe);
    if (!self)
        co_return false;
    passage->look = [probe, before]() { return lookFor(probe, before); };
    if (probe.data)
        passage->lookData = probe.data(before);
    if (!self->recordSending(key, *passage))
        co_return false;
    passage->sent = true;
    co_return true;
}

template <class State, class Send, class Classify>
auto ChangeGuard::send(ChangeKey key, ChangeProbe<State> probe, Send request, Classify outcomeOf)
    -> QCoro::Task<GuardedChange<typename decltype(request())::value_type>>
{
    using R = typename decltype(request())::value_type;
    QPointer<ChangeGuard> self(this);
    const QString name = m_name;
    GuardedChange<R> change;
    auto passage = std::make_shared<Passage>();
    passage->owner = currentOwner();
    change.press = takePress(passage->owner, name, key.area);
    if (!change.press) {
        change.outcome = ChangeOutcome::onItsWay;
        change.keptBack = true;
        co_return change;
    }
    const auto gate = std::make_shared<ChangeGate>();
    gate->decide = [self, key, probe, passage](QByteArray print) { return decideAtGate(self, key, probe, passage, print); };
    decltype(request()) sending = started(gate, request);
    change.answer = co_await std::move(sending);
    change.earlier = passage->earlier;
    change.earlierSeen = passage->earlierSeen;
    if (passage->decided && !passage->sent) {
        change.outcome = passage->withheld;
        change.keptBack = true;
        co_return change;
    }
    change.outcome = outcomeOf(change.answer);
    // A request that was not marked went out unlooked-at, or not at all.
    change.sent = passage->sent || change.outcome != ChangeOutcome::refused;
    if (change.outcome == ChangeOutcome::unknown && !passage->decided) {
        passage->look = [probe]() { return lookFor(probe, std::optional<State>()); };
        if (probe.data)
            passage->lookData = probe.data(std::nullopt);
    }
    if (change.sent)
        recordOutcome(name, key, *passage, change.outcome == ChangeOutcome::unknown);
    co_return change;
}

// A guard of `name` kept for the life of the process, for callers that share one instance.
ChangeGuard &lastingChangeGuard(const QString &name);
