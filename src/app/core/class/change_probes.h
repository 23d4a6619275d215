#pragma once
// How the usual changes are recognised among what the server holds: ready parts of a
// ChangeProbe and of the outcome of a change.
//
// A screen lists the records a change touches as `ListedRecords`: each record's id and its
// print, a text made of the fields the change sets (the screen chooses them, and makes the
// print of what it sends the same way). A list that cannot be read, or that may not show the
// record (a page that is full), is none: nobody can tell from it. Screens that hold records of
// their own kind look for a new one with `newRecordShows`.
#include "app/core/class/change_guard.h"
#include "app/core/class/request_result.h"
#include "kit/decimal.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <algorithm>
#include <optional>
#include <qcoro/qcorotask.h>

// A record as its user knows it, in the one form every screen names a like record by: its
// reference, its amount and its time ("#123 · 75.00 SAR · 2025-03-04 09:30"). A part that is not
// known is left out; the reference is "#id" when the record has none of its own; the time is
// shown to the minute (a day alone when the record has no time).
QString recordNamed(const QString &reference, const QString &amount, const QString &time);
QString recordNamed(qint64 id, const QString &amount, const QString &time);

struct ListedRecord {
    qint64 id = 0;
    QString print;
    // The record as its user knows it (see recordNamed); its id when empty.
    QString shown = {};
    bool operator==(const ListedRecord &) const = default;
    QString named() const { return shown.isEmpty() ? recordNamed(id, QString(), QString()) : shown; }
};
using ListedRecords = QList<ListedRecord>;
using ListedRecordsRead = std::function<QCoro::Task<std::optional<ListedRecords>>()>;

// One page of a list read a page at a time: its records and the number of its last page.
struct ListedPage {
    ListedRecords records;
    int lastPage = 1;
};
// Page `page` (counted from 1) of a list; none when it cannot be read.
using ListedPageRead = std::function<QCoro::Task<std::optional<ListedPage>>(int page)>;

// Every page of a list as one list; none when a page cannot be read.
QCoro::Task<std::optional<ListedRecords>> allPages(ListedPageRead readPage);

// A list a look reads, named in the registry of readers, with its parameters (a kind, a year,
// a contact): what a look reads is kept as data, so it reads the same after a restart. A
// feature registers its readers before its changes are sent (its controller or bindings).
struct ListedReader {
    QString name;
    kit::Json params = kit::Json::object();
};
namespace listed_readers {
// Registers (again) the reader `name`: it makes the read of a list from its parameters.
void add(const QString &name, std::function<ListedRecordsRead(const kit::Json &params)> make);
// As add, for a list read a page at a time: the look reads every page.
void addPages(const QString &name, std::function<ListedPageRead(const kit::Json &params)> make);
// The read `reader` names; unset when no reader of its name is registered.
ListedRecordsRead read(const ListedReader &reader);
} // namespace listed_readers

namespace change_probe {

// The probes below read a list: named (`ListedReader`), their look is kept as data and works
// after a restart; given as a bare read, it works in this process only, and after a restart
// cannot tell until its user settles it. A named list may be read otherwise in this process
// (`read`, the screen's own repository): the reader of its name is read after a restart.

// A new record of `print`: made when the list holds a record of that print under an id it did
// not hold before (the list is read from the server just before sending); not made while it
// holds none. The record found is named for the user to say whether it is theirs.
ChangeProbe<ListedRecords> added(QString print, ListedRecordsRead read);
ChangeProbe<ListedRecords> added(QString print, ListedReader reader, ListedRecordsRead read = {});

// A new record of `print` on a list read a page at a time, in whatever order it lists its
// records: every page is read just before sending and again at each look, so that "not made"
// is said only once every record that could be the change was read; a page that cannot be
// read gives none (cannot tell).
ChangeProbe<ListedRecords> addedToPages(QString print, ListedPageRead readPage);

// Records given new prints (an edit, a saved table): made when every one of `expected` is
// listed with its print; not made when one of them shows another; cannot tell when one of them
// is gone. What the server held before does not count: it is not read before sending.
ChangeProbe<ListedRecords> holds(ListedRecords expected, ListedRecordsRead read);
ChangeProbe<ListedRecords> holds(ListedRecords expected, ListedReader reader, ListedRecordsRead read = {});

// What a form saves: with `editedId`, that record holding `print` (holds); otherwise a new
// record of `print` (added).
ChangeProbe<ListedRecords> saved(std::optional<qint64> editedId, QString print, ListedRecordsRead read);
ChangeProbe<ListedRecords> saved(std::optional<qint64> editedId, QString print, ListedReader reader, ListedRecordsRead read = {});

// The record `id` removed: made when the list no longer holds it, not made while it does.
ChangeProbe<ListedRecords> removed(qint64 id, ListedRecordsRead read);
ChangeProbe<ListedRecords> removed(qint64 id, ListedReader reader, ListedRecordsRead read = {});

// A change that nothing the server shows can confirm: once in doubt, it stays so until its
// user settles it.
ChangeProbe<ListedRecords> unseen();

// The look a probe above kept as data (see ChangeProbe::data); unset when there is none or its
// reader is not registered.
Look lookOf(const kit::Json &data);

} // namespace change_probe

// The outcome of a request class's result whose reply says whether the change was carried out
// (`carriedOut` of the reply): done when it says so, refused when it says otherwise.
template <class R, class CarriedOut>
ChangeOutcome changeOutcomeWhen(const R &result, CarriedOut carriedOut)
{
    if (result.isSuccess())
        return carriedOut(result.value()) ? ChangeOutcome::done : ChangeOutcome::refused;
    return result.outcomeUnknown() ? ChangeOutcome::unknown : ChangeOutcome::refused;
}

// The outcome of a write whose reply object says "success": true when it was carried out.
ChangeOutcome successFlagOutcome(const JsonResult &result);

// Whether the screen goes on as after a success: the change was made, now or by an earlier
// attempt.
inline bool changeMade(ChangeOutcome outcome) { return outcome == ChangeOutcome::done || outcome == ChangeOutcome::foundDone; }

// What a read of the server gave, none when it failed.
template <class T>
QCoro::Task<std::optional<T>> valueOrNone(QCoro::Task<Result<T>> reading)
{
    const Result<T> read = co_await std::move(reading);
    if (read.isFailure())
        co_return std::nullopt;
    co_return read.value();
}

// A change that adds a record to a list shows when `now` holds a record that `before` did
// not (told apart by `idOf`) and that is the one sent (`isIt`). With nothing known before,
// nothing can be told.
template <class Row, class IdOf, class IsIt>
const Row *newRecordFound(const std::optional<QList<Row>> &before, const QList<Row> &now, IdOf idOf, IsIt isIt)
{
    if (!before)
        return nullptr;
    for (const Row &row : now) {
        const bool old = std::any_of(before->cbegin(), before->cend(), [&](const Row &held) { return idOf(held) == idOf(row); });
        if (!old && isIt(row))
            return &row;
    }
    return nullptr;
}
template <class Row, class IdOf, class IsIt>
Appeared newRecordShows(const std::optional<QList<Row>> &before, const QList<Row> &now, IdOf idOf, IsIt isIt)
{
    if (!before)
        return Appeared::cannotTell;
    return newRecordFound(before, now, idOf, isIt) ? Appeared::yes : Appeared::no;
}

// The guard named `name` that lives with `owner`, made on first use (its doubts are kept in the
// record under its name, whoever holds it).
inline ChangeGuard &changeGuardOf(QObject &owner, const QString &name)
{
    if (ChangeGuard *held = owner.findChild<ChangeGuard *>(name, Qt::FindDirectChildrenOnly))
        return *held;
    return *new ChangeGuard(name, &owner);
}

// ---- a new record of its own, or one like it -----------------------------------------------------

namespace change_probe {

// A new record that the list tells apart as the change's own, or only as one like it (a return
// of the same lines of a sale: the change's own carries the moment it was sent, another device's
// its own). Made when the list holds a record of `own` under an id it did not hold before; when
// it holds no such record but a new one of `like`, that one is named for the user to say whether
// it is theirs (another device may have made it); not made while it holds no new record of
// either. The list is read just before sending; nothing known before cannot tell.
ChangeProbe<ListedRecords> addedOwnOrLike(QString own, QString like, ListedRecordsRead read);
ChangeProbe<ListedRecords> addedOwnOrLike(QString own, QString like, ListedReader reader, ListedRecordsRead read = {});

} // namespace change_probe

// ---- many records removed at once --------------------------------------------------------------

namespace change_probe {

// The records `ids` removed (many at once): made when the list holds none of them, not made while
// it holds them all; cannot tell when it holds some. Nothing to remove counts as made. Judged on
// what the server holds after the change: nothing is read before sending.
ChangeProbe<ListedRecords> removedAll(QList<qint64> ids, ListedRecordsRead read);
ChangeProbe<ListedRecords> removedAll(QList<qint64> ids, ListedReader reader, ListedRecordsRead read = {});

// Every record of `print` that the list held just before sending removed (all records of a kind
// archived): judged as removedAll for the ids of those records, which are only known by that
// read; cannot tell when nothing was read before sending. As data it keeps the ids read.
ChangeProbe<ListedRecords> removedAllOf(QString print, ListedRecordsRead read);
ChangeProbe<ListedRecords> removedAllOf(QString print, ListedReader reader, ListedRecordsRead read = {});

} // namespace change_probe

// ---- a new record among the newest, told apart by the server's counts ---------------------------

// What a look reads of a list too long to read whole at each change: its first page (the newest
// records only in the server's own order, which nothing fixes: a record not there may be listed
// further on) and counts the server keeps of what such records take, by key (the quantity of
// each sale line that may still be returned).
struct NewestListed {
    ListedRecords records;
    // The first page was not full: the records are the whole list.
    bool whole = false;
    // The counts read; a count that could not be read is left out.
    QHash<qint64, kit::Decimal> counts;
};
using NewestListedRead = std::function<QCoro::Task<std::optional<NewestListed>>()>;

namespace listed_readers {
// Registers (again) the reader `name` of a list's newest records and counts (see add).
void addNewest(const QString &name, std::function<NewestListedRead(const kit::Json &params)> make);
// The read `reader` names; one that reads nothing when no reader of its name is registered.
NewestListedRead readNewest(const ListedReader &reader);
} // namespace listed_readers

namespace change_probe {

// addedOwnOrLike for a change that takes `takes` off the server's counts (a return takes what it
// returns off each sold line's returnable quantity), on a list read only at its first page. Made
// when a record of `own` shows there under an id the first page did not hold just before sending.
// Not made when a count the change takes from did not fall by what it takes (read just before
// sending, it held at least that much), or when the whole list was read and holds no new record
// of `own` or `like` while no count fell by what the change takes from it (a list that does not
// show such a record yet, cached or filtered, and counts that show it taken disagree: cannot
// tell). Otherwise a new record of `like` there is named for the user to say whether it is
// theirs; with none, the counts tell that something was taken and the record it made may be
// listed where the look does not read: cannot tell.
ChangeProbe<NewestListed> addedOwnOrLikeAmongNewest(QString own, QString like, QHash<qint64, kit::Decimal> takes, NewestListedRead read);
ChangeProbe<NewestListed> addedOwnOrLikeAmongNewest(QString own, QString like, QHash<qint64, kit::Decimal> takes, ListedReader reader,
                                                    NewestListedRead read = {});

} // namespace change_probe

// ---- a record brought to a state of its own ----------------------------------------------------

namespace change_probe {

// The record `id` brought from `unchanged` to `print` (a register closed with the figures sent):
// made when the list holds `id` with `print`; not made while it holds `id` with `unchanged`. `id`
// with another print may be another device's doing: it is named for the user to say whether it
// is theirs. A list of other records only shows that `id` has left `unchanged` by other hands or
// ours: nothing is left to send (made), and no other record is ever named as this change's. An
// empty list cannot tell. Judged on what the server holds after the change alone.
ChangeProbe<ListedRecords> turned(qint64 id, QString print, QString unchanged, ListedRecordsRead read);
ChangeProbe<ListedRecords> turned(qint64 id, QString print, QString unchanged, ListedReader reader, ListedRecordsRead read = {});

} // namespace change_probe
