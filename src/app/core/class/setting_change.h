#pragma once
// A setting the till keeps on the server (the receipt's footer and logo, the printer of a role, a
// brand's kitchen printer, the cashier's shortcuts) is the same whatever the number of sends.
//
// Its change goes through the guard of settings as any change does (saves::setting names the
// areas): sent once, one press at a time. When its answer is lost (no answer, a gateway's 502 or
// 504, a success that cannot be read) the user is told that it may have been saved, never that it
// failed; the setting is read again from the server, so that what is shown and used is what the
// server holds, and a look at what it holds then settles the doubt. A refusal stays a failure:
// the caller keeps the value in force and says so.
#include "app/core/class/change_guard.h"
#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/saves.h"

#include <QLatin1String>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace setting_change {

// The guard of the settings, kept for the process.
inline ChangeGuard &guard() { return lastingChangeGuard(saves::guard::settings); }

// The area of one setting of a kind (saves::setting), e.g. the footer of location "1".
inline QString areaOf(QLatin1String kind, const QString &of = {})
{
    return of.isEmpty() ? QString(kind) : QString(kind) + QLatin1Char('/') + of;
}

// What the server holds of a setting, as text; none when it cannot be read.
using ValueRead = std::function<QCoro::Task<std::optional<QString>>()>;

inline QCoro::Task<std::optional<ListedRecords>> heldAsRecords(ValueRead read)
{
    const std::optional<QString> value = co_await read();
    if (!value)
        co_return std::nullopt;
    co_return ListedRecords{ListedRecord{0, *value}};
}

// A setting is made when the server holds `value` for it, as `read` reads it, and not made when
// it holds another.
inline ChangeProbe<ListedRecords> holding(QString value, ValueRead read)
{
    return change_probe::holds({ListedRecord{0, std::move(value)}}, [read]() { return heldAsRecords(read); });
}

// What the caller does with a change that ended.
enum class Next {
    apply,   // the server answered that it made the change: take its answer
    refused, // the server refused it, or it never reached the server: keep the value in force, say it failed
    told,    // told here; where the server may hold another value, it has been read again (`reread`)
};

// The screen's read of a setting from the server, which shows what it holds.
using Reread = std::function<QCoro::Task<void>()>;
// A read again for a screen that is gone.
inline QCoro::Task<void> nothingToReread() { co_return; }

// Tells what became of a change whose answer does not say, as a screen's notice tells it.
inline void tell(const QString &area, const QString &earlier, std::optional<Appeared> earlierSeen, ChangeOutcome outcome, bool sent)
{
    ChangeNotice notice(guard(), {area});
    notice.tell(earlier, earlierSeen, outcome, sent);
}

// Sends the request that `request` builds as the change of the setting in `area`, known to its
// user as `label`.
template <class Send>
auto send(QString area, QString label, ChangeProbe<ListedRecords> probe, Send request)
{
    return guard().send(ChangeKey(std::move(area), std::move(label)), std::move(probe), std::move(request));
}

// What the caller does next with `change`, sent in `area`. An answer that does not say whether
// the change was made is told here, and `reread` (the screen's read of the setting) shows what
// the server holds; the press is held until then, so a press meanwhile sends nothing.
template <class R>
QCoro::Task<Next> ended(GuardedChange<R> change, QString area, Reread reread)
{
    if (change.onItsWay() || change.refusedAndTold())
        co_return Next::told;
    if (change.outcome == ChangeOutcome::done)
        co_return Next::apply;
    if (change.outcome == ChangeOutcome::refused)
        co_return Next::refused;
    tell(area, change.earlier, change.earlierSeen, change.outcome, change.sent);
    co_await reread();
    // What the server holds is shown: a look at it settles the doubt, unless it cannot tell.
    if (change.outcome == ChangeOutcome::unknown && change.sent)
        co_await guard().settle(area);
    co_return Next::told;
}

} // namespace setting_change
