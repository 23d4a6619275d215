/*
 * Builds probes that judge, from lists read back from the server, whether a sent change was made
 * there, and rebuilds them later from JSON. A probe pairs a read of the current list with
 * `appeared`, which judges it, and in some cases `taken`, which names a record for the user. The
 * overloads taking a ListedReader add `data`: the judge, the reader's name and params, and what
 * must be known again, with prints hashed. lookOf reverses this, finding the reader by name in
 * shared maps and hashing the prints it reads. So readers must be registered before lookOf runs,
 * under the names that were stored.
 */
#include "app/core/class/change_probes.h"

#include "app/core/class/listed_readers_start.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

using MakeRead = std::function<ListedRecordsRead(const kit::Json &params)>;
// The map shared by add, read, lookOf and forgetAll. It is returned by reference, so an insert
// made through one caller is seen by the others.
QHash<QString, MakeRead> &readers()
{
    static QHash<QString, MakeRead> all;
    return all;
}

// A print as the record keeps it: its hash, none of the fields it is made of.
QString hashed(const QString &print) { return QString::fromLatin1(ChangeRecord::printHash(print.toUtf8())); }

// The list `read` gives, each record's print as the record keeps it.
QCoro::Task<std::optional<ListedRecords>> withHashedPrints(ListedRecordsRead read)
{
    // `read` is a by-value parameter, so the coroutine frame keeps the callable and its captures
    // alive while this is suspended. A reference could dangle once the caller's temporary is gone.
    std::optional<ListedRecords> records = co_await read();
    // A failed read stays null and is not turned into an empty list: the judges take an empty list
    // as real evidence.
    if (records)
        for (ListedRecord &record : *records)
            record.print = hashed(record.print);
    co_return records;
}

// The head that every stored look starts with. The `judge` text has to match a branch in lookOf,
// or the stored look can't be rebuilt.
kit::Json lookData(const ListedReader &reader, const char *judge)
{
    return kit::Json{{"judge", judge}, {"reader", kit::toStd(reader.name)}, {"params", reader.params}};
}

// A missing key and a value that isn't a string both give an empty string, so badly shaped data
// raises no type error here.
QString lookText(const kit::Json &data, const char *key)
{
    const auto found = data.find(key);
    return found != data.end() && found->is_string() ? kit::fromStd(found->get<std::string>()) : QString();
}

// The pointer leads into `records` and holds only while that list lives unchanged. Null means the
// id isn't listed.
const ListedRecord *recordWithId(const ListedRecords &records, qint64 id)
{
    for (const ListedRecord &record : records)
        if (record.id == id)
            return &record;
    return nullptr;
}

// The record of `print` that `now` holds under an id `before` did not hold; none when none.
const ListedRecord *newListedRecord(const QString &print, const ListedRecords &before, const ListedRecords &now)
{
    // A whole list may be long: its ids are looked up, not searched.
    QSet<qint64> held;
    held.reserve(before.size());
    for (const ListedRecord &record : before)
        held.insert(record.id);
    // Both tests are needed: an equal print alone may be an older twin, and a new id alone may be
    // someone else's record. With ids 4 and 5 held before and 4, 5, 6 now, record 6 is returned if
    // its print matches. When several qualify, the first in list order wins.
    for (const ListedRecord &record : now)
        if (record.print == print && !held.contains(record.id))
            return &record;
    return nullptr;
}

// The ids a list held, as a look keeps them; null when nothing was read.
kit::Json idsData(const std::optional<ListedRecords> &records)
{
    if (!records)
        return kit::Json();
    // Starts as an explicit array so that an empty list is kept as [] and not as null. idsOf
    // relies on the difference: [] means nothing was listed before, null means the list was not
    // read.
    kit::Json ids = kit::Json::array();
    for (const ListedRecord &record : *records)
        ids.push_back(record.id);
    return ids;
}

// The inverse of idsData. Prints are left blank because newListedRecord looks only at the ids of
// the earlier list. Null is returned when no array was kept, which makes the judges that need a
// `before` answer cannotTell.
std::optional<ListedRecords> idsOf(const kit::Json &data)
{
    const auto held = data.find("before");
    if (held == data.end() || !held->is_array())
        return std::nullopt;
    ListedRecords records;
    for (const kit::Json &id : *held)
        if (id.is_number_integer())
            records.append(ListedRecord{id.get<qint64>(), {}});
    return records;
}

// Stands in for a real read where there is no reader: it completes with null, just as a failed
// read does.
QCoro::Task<std::optional<ListedRecords>> nothingToRead() { co_return std::nullopt; }

// A probe that judges by what the server holds after the change alone: nothing is read before.
ChangeProbe<ListedRecords> judgedOnWhatIsHeld(ListedRecordsRead read, std::function<Appeared(const ListedRecords &now)> judge)
{
    ChangeProbe<ListedRecords> probe;
    // Gives an empty list, not null, so `before` counts as known without a request to the server.
    // The judge below ignores it.
    probe.known = [] { return std::optional<ListedRecords>(ListedRecords{}); };
    probe.read = std::move(read);
    probe.appeared = [judge = std::move(judge)](const std::optional<ListedRecords> &, const ListedRecords &now) { return judge(now); };
    return probe;
}

} // namespace

namespace listed_readers {

// Registering a name a second time replaces the earlier maker, as QHash::insert does.
void add(const QString &name, std::function<ListedRecordsRead(const kit::Json &params)> make) { readers().insert(name, std::move(make)); }

// Turns a reader of single pages into a reader of the whole list, so that lookOf and read need not
// know which kind was registered. `make` runs once for given params, and the page reader it
// returns is then used for all pages.
void addPages(const QString &name, std::function<ListedPageRead(const kit::Json &params)> make)
{
    add(name, [make = std::move(make)](const kit::Json &params) -> ListedRecordsRead {
        return [readPage = make(params)]() { return allPages(readPage); };
    });
}

// Gives a callable; the list itself is read when that is called. An unknown name yields a reader
// whose result is null, so a probe built on it still has something to call.
ListedRecordsRead read(const ListedReader &reader)
{
    const auto found = readers().constFind(reader.name);
    if (found == readers().constEnd())
        return [] { return nothingToRead(); };
    return (*found)(reader.params);
}

} // namespace listed_readers

// Reads pages one after another from page 1 and joins their records in page order. `readPage` is
// taken by value so that it outlives the suspensions.
QCoro::Task<std::optional<ListedRecords>> allPages(ListedPageRead readPage)
{
    ListedRecords records;
    for (int page = 1;; ++page) {
        const std::optional<ListedPage> read = co_await readPage(page);
        // One failed page discards the whole read. A partial list would make records on the unread
        // pages look removed, or not added.
        if (!read)
            co_return std::nullopt;
        records << read->records;
        // The last page number is taken afresh from each reply, so a list that grows or shrinks
        // during the read is followed. With lastPage 3, pages 1, 2 and 3 are read. An empty page
        // ends the loop even if lastPage is higher, which keeps a wrong page count from causing
        // needless requests.
        if (read->records.isEmpty() || page >= read->lastPage)
            co_return records;
    }
}

// Counts a reply as made only if `success` is the JSON boolean true. A missing flag, the number 1
// or the text "true" does not satisfy the condition.
ChangeOutcome successFlagOutcome(const JsonResult &result)
{
    return changeOutcomeWhen(result, [](const kit::Json &reply) {
        const auto flag = reply.find("success");
        return flag != reply.end() && flag->is_boolean() && flag->get<bool>();
    });
}

// Joins the parts that aren't blank, so no stray separators appear: reference "A-1", a blank
// amount and time "2024-05-01" give "A-1 · 2024-05-01". All three blank give an empty string.
QString recordNamed(const QString &reference, const QString &amount, const QString &time)
{
    QStringList parts;
    if (!reference.trimmed().isEmpty())
        parts << reference.trimmed();
    if (!amount.trimmed().isEmpty())
        parts << amount.trimmed();
    const QString at = time.trimmed();
    if (!at.isEmpty()) {
        // Tries the ISO form first, since it can carry an offset or a UTC mark. The two fallbacks
        // cut the text to the exact length of their pattern, 19 characters with seconds and 16
        // without, because fromString with a pattern rejects trailing text.
        QDateTime moment = QDateTime::fromString(at, Qt::ISODateWithMs);
        if (!moment.isValid())
            moment = QDateTime::fromString(at.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!moment.isValid())
            moment = QDateTime::fromString(at.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
        const QDate day = QDate::fromString(at.left(10), Qt::ISODate);
        // A bare date is 10 characters long and may still parse as a moment at midnight. The
        // length test keeps it from being shown with a time of 00:00 that the server never gave.
        if (moment.isValid() && at.size() > 10) {
            // A time the server gives in UTC is the user's own time on screen.
            if (moment.timeSpec() != Qt::LocalTime)
                moment = moment.toLocalTime();
            parts << moment.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        } else {
            // Text that is no readable date is shown as it came, so the record still has something
            // to be recognised by.
            parts << (day.isValid() ? day.toString(Qt::ISODate) : at);
        }
    }
    return parts.join(QStringLiteral(" · "));
}

// Puts the id in place of a reference, so 42 becomes "#42" and the name is not empty even when
// amount and time are blank.
QString recordNamed(qint64 id, const QString &amount, const QString &time)
{
    return recordNamed(QStringLiteral("#") + QString::number(id), amount, time);
}

namespace change_probe {

// Judges by a record that has the print and an id not listed before sending. This probe sets no
// `known`, so it depends on a list read beforehand.
ChangeProbe<ListedRecords> added(QString print, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe;
    probe.read = std::move(read);
    probe.appeared = [print](const std::optional<ListedRecords> &before, const ListedRecords &now) {
        // Without the earlier list, a matching record could just as well be an old one, so neither
        // yes nor no can be given.
        if (!before)
            return Appeared::cannotTell;
        return newListedRecord(print, *before, now) ? Appeared::yes : Appeared::no;
    };
    // Names the same record that made `appeared` say yes, as both use newListedRecord with the
    // same arguments.
    probe.taken = [print](const std::optional<ListedRecords> &before, const ListedRecords &now) {
        const ListedRecord *found = before ? newListedRecord(print, *before, now) : nullptr;
        return found ? found->named() : QString();
    };
    return probe;
}

ChangeProbe<ListedRecords> addedToPages(QString print, ListedPageRead readPage)
{
    // Where a new record is listed depends on the list's order (by date, oldest first, a date
    // the user set): only the whole list tells that it holds none.
    return added(std::move(print), [readPage = std::move(readPage)]() { return allPages(readPage); });
}

// An edited record keeps its id, so a search for new ids would miss it. An edit is therefore
// judged by the print found under that id, and a new record by its appearance in the list.
ChangeProbe<ListedRecords> saved(std::optional<qint64> editedId, QString print, ListedRecordsRead read)
{
    if (editedId)
        return holds({{*editedId, std::move(print)}}, std::move(read));
    return added(std::move(print), std::move(read));
}

// Says yes when all expected records are listed with their expected prints. If 7 and 8 are
// expected, a changed print on 7 gives no, but if 8 is missing the answer is cannotTell, in
// whichever order they come. An empty `expected` gives yes.
ChangeProbe<ListedRecords> holds(ListedRecords expected, ListedRecordsRead read)
{
    return judgedOnWhatIsHeld(std::move(read), [expected](const ListedRecords &now) {
        Appeared seen = Appeared::yes;
        for (const ListedRecord &wanted : expected) {
            const ListedRecord *listed = recordWithId(now, wanted.id);
            if (!listed)
                return Appeared::cannotTell;
            // Notes the mismatch and goes on, because a later record that isn't listed must still
            // turn the answer into cannotTell.
            if (listed->print != wanted.print)
                seen = Appeared::no;
        }
        return seen;
    });
}

// Absence from the list is the proof, so `read` has to cover every place where the record could be
// listed. An incomplete list would pass for a removal.
ChangeProbe<ListedRecords> removed(qint64 id, ListedRecordsRead read)
{
    return judgedOnWhatIsHeld(std::move(read), [id](const ListedRecords &now) { return recordWithId(now, id) ? Appeared::no : Appeared::yes; });
}

// For a change that no list can confirm: the read gives null, and the judge would answer
// cannotTell for any list.
ChangeProbe<ListedRecords> unseen()
{
    return judgedOnWhatIsHeld([] { return nothingToRead(); }, [](const ListedRecords &) { return Appeared::cannotTell; });
}

} // namespace change_probe

namespace change_probe {

// Works on the plain print while the program runs and stores its hash for later. A `read` passed
// in takes precedence over the registered reader, but `data` still records the reader's name and
// params, as a callable can't be stored.
ChangeProbe<ListedRecords> added(QString print, ListedReader reader, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe = added(print, read ? std::move(read) : listed_readers::read(reader));
    probe.data = [reader, print = hashed(print)](const std::optional<ListedRecords> &before) {
        kit::Json data = lookData(reader, "added");
        data["print"] = kit::toStd(print);
        data["before"] = idsData(before);
        return data;
    };
    return probe;
}

ChangeProbe<ListedRecords> holds(ListedRecords expected, ListedReader reader, ListedRecordsRead read)
{
    // Built before `expected` is moved into the probe below; afterwards its contents could no
    // longer be relied on.
    kit::Json wanted = kit::Json::array();
    for (const ListedRecord &record : expected)
        wanted.push_back(kit::Json{{"id", record.id}, {"print", kit::toStd(hashed(record.print))}});
    ChangeProbe<ListedRecords> probe = holds(std::move(expected), read ? std::move(read) : listed_readers::read(reader));
    probe.data = [reader, wanted](const std::optional<ListedRecords> &) {
        kit::Json data = lookData(reader, "holds");
        data["expected"] = wanted;
        return data;
    };
    return probe;
}

ChangeProbe<ListedRecords> saved(std::optional<qint64> editedId, QString print, ListedReader reader, ListedRecordsRead read)
{
    if (editedId)
        return holds({{*editedId, std::move(print)}}, std::move(reader), std::move(read));
    return added(std::move(print), std::move(reader), std::move(read));
}

ChangeProbe<ListedRecords> removed(qint64 id, ListedReader reader, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe = removed(id, read ? std::move(read) : listed_readers::read(reader));
    probe.data = [reader, id](const std::optional<ListedRecords> &) {
        kit::Json data = lookData(reader, "removed");
        data["id"] = id;
        return data;
    };
    return probe;
}

// Declared ahead because lookOf calls it, while its definition needs the newest readers set up
// further down.
Look newestLookOf(const kit::Json &data, const ListedReader &reader);

// Rebuilds a look from what a probe's `data` wrote. Data that is no object, a reader name not
// registered, an unknown judge, or a required id or id array that is missing gives an empty Look,
// which the caller has to test for before calling.
Look lookOf(const kit::Json &data)
{
    if (!data.is_object())
        return {};
    const ListedReader reader{lookText(data, "reader"), data.value("params", kit::Json::object())};
    // Must come before the check of readers() below: this judge's readers live in the other map,
    // so that check would turn it away.
    if (lookText(data, "judge") == QLatin1String("addedOwnOrLikeAmongNewest"))
        return newestLookOf(data, reader);
    if (!readers().contains(reader.name))
        return {};
    // The stored prints are hashes, so the prints read now are hashed too. Without this wrapper no
    // comparison could match, and a change that was made would look as if it were not.
    const ListedRecordsRead read = [inner = listed_readers::read(reader)]() { return withHashedPrints(inner); };
    const QString judge = lookText(data, "judge");
    ChangeProbe<ListedRecords> probe;
    // An empty list serves the judges that don't look at `before`. The two that search for new
    // records replace it with the stored ids, or with null if none were kept.
    std::optional<ListedRecords> before = ListedRecords{};
    if (judge == QLatin1String("added")) {
        probe = added(lookText(data, "print"), read);
        before = idsOf(data);
    } else if (judge == QLatin1String("holds")) {
        ListedRecords expected;
        // Entries without an integer id are dropped, since holds could not look them up.
        for (const kit::Json &wanted : data.value("expected", kit::Json::array()))
            if (wanted.is_object() && wanted.value("id", kit::Json()).is_number_integer())
                expected.append(ListedRecord{wanted["id"].get<qint64>(), lookText(wanted, "print")});
        probe = holds(std::move(expected), read);
    } else if (judge == QLatin1String("removed") && data.value("id", kit::Json()).is_number_integer()) {
        probe = removed(data["id"].get<qint64>(), read);
    } else if (judge == QLatin1String("addedOwnOrLike")) {
        probe = addedOwnOrLike(lookText(data, "own"), lookText(data, "like"), read);
        before = idsOf(data);
    } else if (judge == QLatin1String("turned") && data.value("id", kit::Json()).is_number_integer()) {
        probe = turned(data["id"].get<qint64>(), lookText(data, "print"), lookText(data, "unchanged"), read);
    } else if (judge == QLatin1String("removedAll") && data.value("ids", kit::Json()).is_array()) {
        QList<qint64> ids;
        for (const kit::Json &id : data["ids"])
            if (id.is_number_integer())
                ids.append(id.get<qint64>());
        probe = removedAll(std::move(ids), read);
    } else {
        return {};
    }
    // Captures copies of the probe and the earlier list, so the look doesn't depend on `data`
    // staying alive.
    return [probe, before]() { return ChangeGuard::lookFor(probe, before); };
}

} // namespace change_probe

// ---- a new record of its own, or one like it -----------------------------------------------------

namespace change_probe {

// Accepts either of two prints under a new id. `own` settles the matter by itself; a record
// matching only `like` also gives yes, but `taken` then names it so that the user can confirm it.
ChangeProbe<ListedRecords> addedOwnOrLike(QString own, QString like, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe;
    probe.read = std::move(read);
    probe.appeared = [own, like](const std::optional<ListedRecords> &before, const ListedRecords &now) {
        if (!before)
            return Appeared::cannotTell;
        return newListedRecord(own, *before, now) || newListedRecord(like, *before, now) ? Appeared::yes : Appeared::no;
    };
    // The change's own record is no like record: it needs no word of the user.
    probe.taken = [own, like](const std::optional<ListedRecords> &before, const ListedRecords &now) {
        if (!before || newListedRecord(own, *before, now))
            return QString();
        const ListedRecord *found = newListedRecord(like, *before, now);
        return found ? found->named() : QString();
    };
    return probe;
}

ChangeProbe<ListedRecords> addedOwnOrLike(QString own, QString like, ListedReader reader, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe = addedOwnOrLike(own, like, read ? std::move(read) : listed_readers::read(reader));
    // Both prints are hashed once, at capture, and keep separate keys so that the rebuilt probe
    // can still tell an own record from a like one.
    probe.data = [reader, own = hashed(own), like = hashed(like)](const std::optional<ListedRecords> &before) {
        kit::Json data = lookData(reader, "addedOwnOrLike");
        data["own"] = kit::toStd(own);
        data["like"] = kit::toStd(like);
        data["before"] = idsData(before);
        return data;
    };
    return probe;
}

} // namespace change_probe

// ---- many records removed at once --------------------------------------------------------------

namespace {

// Whether the records `ids` are gone from `now`: made when none is listed, not made while all
// are, cannot tell when some are.
Appeared allGone(const QList<qint64> &ids, const ListedRecords &now)
{
    QSet<qint64> listed;
    listed.reserve(now.size());
    for (const ListedRecord &record : now)
        listed.insert(record.id);
    const auto still = std::count_if(ids.cbegin(), ids.cend(), [&listed](qint64 id) { return listed.contains(id); });
    // Tested first so that an empty `ids` gives yes; the comparison below would also hold for it,
    // as 0 equals 0. With ids 3, 4 and 5, listing none gives yes, all three gives no, and 4 alone
    // gives cannotTell.
    if (still == 0)
        return Appeared::yes;
    return still == ids.size() ? Appeared::no : Appeared::cannotTell;
}

QList<qint64> idsOfPrint(const ListedRecords &records, const QString &print)
{
    QList<qint64> ids;
    for (const ListedRecord &record : records)
        if (record.print == print)
            ids.append(record.id);
    return ids;
}

// Shared by removedAll and removedAllOf, so both are stored under one judge and rebuilt as
// removedAll from plain ids.
kit::Json removedAllData(const ListedReader &reader, const QList<qint64> &ids)
{
    kit::Json data = lookData(reader, "removedAll");
    // Set before the loop so that an empty list of ids is stored as []. lookOf refuses this judge
    // when `ids` is not an array.
    data["ids"] = kit::Json::array();
    for (const qint64 id : ids)
        data["ids"].push_back(id);
    return data;
}

} // namespace

namespace change_probe {

ChangeProbe<ListedRecords> removedAll(QList<qint64> ids, ListedRecordsRead read)
{
    return judgedOnWhatIsHeld(std::move(read), [ids = std::move(ids)](const ListedRecords &now) { return allGone(ids, now); });
}

ChangeProbe<ListedRecords> removedAll(QList<qint64> ids, ListedReader reader, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe = removedAll(ids, read ? std::move(read) : listed_readers::read(reader));
    probe.data = [reader, ids](const std::optional<ListedRecords> &) { return removedAllData(reader, ids); };
    return probe;
}

// The ids to watch come from the earlier list: those whose print matched then. A record with the
// same print that turns up later has another id and doesn't count against the removal.
ChangeProbe<ListedRecords> removedAllOf(QString print, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe;
    probe.read = std::move(read);
    probe.appeared = [print](const std::optional<ListedRecords> &before, const ListedRecords &now) {
        return before ? allGone(idsOfPrint(*before, print), now) : Appeared::cannotTell;
    };
    return probe;
}

ChangeProbe<ListedRecords> removedAllOf(QString print, ListedReader reader, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe = removedAllOf(print, read ? std::move(read) : listed_readers::read(reader));
    // Nothing read before sending: after a restart nothing can tell either.
    probe.data = [reader, print](const std::optional<ListedRecords> &before) {
        // The print is resolved to ids here because the stored earlier list would hold no prints
        // to search. The null in the other case is no object, so lookOf gives an empty Look for
        // it.
        return before ? removedAllData(reader, idsOfPrint(*before, print)) : kit::Json();
    };
    return probe;
}

} // namespace change_probe

// ---- a new record among the newest, told apart by the server's counts ---------------------------

namespace {

using MakeNewestRead = std::function<NewestListedRead(const kit::Json &params)>;
// Kept apart from readers() because these reads return a NewestListed, with counts and a `whole`
// flag besides the records. The same name may stand in both maps without conflict.
QHash<QString, MakeNewestRead> &newestReaders()
{
    static QHash<QString, MakeNewestRead> all;
    return all;
}

QCoro::Task<std::optional<NewestListed>> nothingNewestToRead() { co_return std::nullopt; }

// The newest records `read` gives, each record's print as the record keeps it.
QCoro::Task<std::optional<NewestListed>> newestWithHashedPrints(NewestListedRead read)
{
    std::optional<NewestListed> listed = co_await read();
    if (listed)
        for (ListedRecord &record : listed->records)
            record.print = hashed(record.print);
    co_return listed;
}

// Whether the counts rule the change out: one it takes from, read just before sending with at
// least what it takes, did not fall by that much. A count that grew meanwhile was given back
// something (a return undone): it tells nothing.
bool countsRuleOut(const QHash<qint64, kit::Decimal> &before, const QHash<qint64, kit::Decimal> &now, const QHash<qint64, kit::Decimal> &takes)
{
    for (auto take = takes.cbegin(); take != takes.cend(); ++take) {
        // An id missing from either set of counts is skipped: with one side unknown there is no
        // fall to measure.
        const auto held = before.constFind(take.key());
        const auto left = now.constFind(take.key());
        // With 10 before and 3 to take, 8 left rules the change out, as it fell by only 2. 7 left
        // doesn't, and neither does 12, which grew. With 2 before, less than the 3 to take, the
        // count is not used as evidence.
        if (held != before.cend() && left != now.cend() && *held >= take.value() && *left <= *held && *left > *held - take.value())
            return true;
    }
    return false;
}

// Whether the counts show something taken as the change takes it: one it takes from fell by at
// least that much since just before sending. The list may then not show (yet) the record that
// took it: a list with nothing new says nothing against it.
bool countsShowTaken(const QHash<qint64, kit::Decimal> &before, const QHash<qint64, kit::Decimal> &now, const QHash<qint64, kit::Decimal> &takes)
{
    for (auto take = takes.cbegin(); take != takes.cend(); ++take) {
        const auto held = before.constFind(take.key());
        const auto left = now.constFind(take.key());
        // With 10 before and 3 to take, 7 or less left counts as taken; a larger fall qualifies
        // too, as others may have taken some as well. 8 left does not.
        if (held != before.cend() && left != now.cend() && *left <= *held - take.value())
            return true;
    }
    return false;
}

// Ids become text because JSON object keys are strings. Values are written as text so that a
// decimal doesn't pass through binary floating point.
kit::Json countsData(const QHash<qint64, kit::Decimal> &counts)
{
    kit::Json data = kit::Json::object();
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        data[std::to_string(count.key())] = kit::toStd(count.value().toString());
    return data;
}

// The inverse of countsData. A key that is no whole number or a value that doesn't parse is left
// out, and the count rules then treat that id as unknown.
QHash<qint64, kit::Decimal> countsOf(const kit::Json &data)
{
    QHash<qint64, kit::Decimal> counts;
    if (!data.is_object())
        return counts;
    for (auto count = data.begin(); count != data.end(); ++count) {
        bool isKey = false;
        const qint64 key = QString::fromStdString(count.key()).toLongLong(&isKey);
        if (isKey && count.value().is_string())
            if (const std::optional<kit::Decimal> value = kit::Decimal::fromText(kit::fromStd(count.value().get<std::string>())))
                counts.insert(key, *value);
    }
    return counts;
}

} // namespace

namespace listed_readers {

void addNewest(const QString &name, std::function<NewestListedRead(const kit::Json &params)> make)
{
    newestReaders().insert(name, std::move(make));
}

// Empties both maps. Until readers are registered again, lookOf gives an empty Look for any stored
// data.
void forgetAll()
{
    readers().clear();
    newestReaders().clear();
}

NewestListedRead readNewest(const ListedReader &reader)
{
    const auto found = newestReaders().constFind(reader.name);
    if (found == newestReaders().constEnd())
        return [] { return nothingNewestToRead(); };
    return (*found)(reader.params);
}

} // namespace listed_readers

namespace change_probe {

// The order of the tests decides. An own record proves the change whatever the counts say. Next,
// counts that didn't fall enough overrule a like record, which must then come from elsewhere: with
// 3 to take and 10 both before and now, the answer is no even if a like record is new. Only after
// that does a like record give yes.
ChangeProbe<NewestListed> addedOwnOrLikeAmongNewest(QString own, QString like, QHash<qint64, kit::Decimal> takes, NewestListedRead read)
{
    ChangeProbe<NewestListed> probe;
    probe.read = std::move(read);
    probe.appeared = [own, like, takes](const std::optional<NewestListed> &before, const NewestListed &now) {
        if (!before)
            return Appeared::cannotTell;
        if (newListedRecord(own, before->records, now.records))
            return Appeared::yes;
        if (countsRuleOut(before->counts, now.counts, takes))
            return Appeared::no;
        if (newListedRecord(like, before->records, now.records))
            return Appeared::yes;
        // The whole list with nothing new says "not made" unless the counts say otherwise.
        return now.whole && !countsShowTaken(before->counts, now.counts, takes) ? Appeared::no : Appeared::cannotTell;
    };
    // The change's own record is no like record: it needs no word of the user.
    probe.taken = [own, like, takes](const std::optional<NewestListed> &before, const NewestListed &now) {
        // Repeats the tests that `appeared` makes before it accepts a like record, so a name is
        // given only when the like record is what led to yes. Change the two together.
        if (!before || newListedRecord(own, before->records, now.records) || countsRuleOut(before->counts, now.counts, takes))
            return QString();
        const ListedRecord *found = newListedRecord(like, before->records, now.records);
        return found ? found->named() : QString();
    };
    return probe;
}

ChangeProbe<NewestListed> addedOwnOrLikeAmongNewest(QString own, QString like, QHash<qint64, kit::Decimal> takes, ListedReader reader,
                                                    NewestListedRead read)
{
    ChangeProbe<NewestListed> probe =
        addedOwnOrLikeAmongNewest(own, like, takes, read ? std::move(read) : listed_readers::readNewest(reader));
    probe.data = [reader, own = hashed(own), like = hashed(like), takes](const std::optional<NewestListed> &before) {
        kit::Json data = lookData(reader, "addedOwnOrLikeAmongNewest");
        data["own"] = kit::toStd(own);
        data["like"] = kit::toStd(like);
        data["takes"] = countsData(takes);
        data["before"] = idsData(before ? std::optional<ListedRecords>(before->records) : std::nullopt);
        // Null marks counts that were not read, unlike an empty object, which means that the read
        // gave none.
        data["counts"] = before ? countsData(before->counts) : kit::Json();
        return data;
    };
    return probe;
}

// The look of addedOwnOrLikeAmongNewest kept as data.
Look newestLookOf(const kit::Json &data, const ListedReader &reader)
{
    // Checked here because readNewest would hand back a reader that gives null for an unknown
    // name, and the caller would get a look that can't find anything out.
    if (!newestReaders().contains(reader.name))
        return {};
    const NewestListedRead read = [inner = listed_readers::readNewest(reader)]() { return newestWithHashedPrints(inner); };
    const ChangeProbe<NewestListed> probe =
        addedOwnOrLikeAmongNewest(lookText(data, "own"), lookText(data, "like"), countsOf(data.value("takes", kit::Json())), read);
    std::optional<NewestListed> before;
    // Without stored ids `before` stays null, even if counts were kept, and the judge answers
    // cannotTell. The false for `whole` has no effect, since the judge reads that flag from the
    // current list alone.
    if (const std::optional<ListedRecords> held = idsOf(data))
        before = NewestListed{*held, false, countsOf(data.value("counts", kit::Json()))};
    return [probe, before]() { return ChangeGuard::lookFor(probe, before); };
}

} // namespace change_probe

// ---- a record brought to a state of its own ----------------------------------------------------

namespace {

// What `now` shows of the record `id` brought to `print`: the record itself with its print, and
// the record named for the user's word when it shows in another state.
struct TurnedSight {
    Appeared appeared = Appeared::cannotTell;
    // Points into the list given to turnedSight, so it must be used while that list is alive.
    const ListedRecord *other = nullptr;
};
TurnedSight turnedSight(qint64 id, const QString &print, const QString &unchanged, const ListedRecords &now)
{
    if (const ListedRecord *own = recordWithId(now, id)) {
        // Compared before `unchanged`, so if both prints are equal the record counts as brought to
        // its state and nothing is reported as still to be done.
        if (own->print == print)
            return {Appeared::yes, nullptr};
        if (own->print == unchanged)
            return {Appeared::no, nullptr};
        // In another state: brought there by the change or by another device; named, it waits for
        // the user's word.
        return {Appeared::yes, own};
    }
    // An empty list gives the default, cannotTell: without any record there is no sign that the
    // list shows this kind of record at all.
    if (now.isEmpty())
        return {};
    // Only other records: the record has left the state the change starts from, and nothing
    // listed can be this change's. Nothing is left to send; nothing is named.
    return {Appeared::yes, nullptr};
}

} // namespace

namespace change_probe {

// Needs no earlier list, because `unchanged` describes the state the record starts from.
// `appeared` and `taken` both go through turnedSight, which keeps the verdict and the named record
// in step.
ChangeProbe<ListedRecords> turned(qint64 id, QString print, QString unchanged, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe = judgedOnWhatIsHeld(std::move(read), [id, print, unchanged](const ListedRecords &now) {
        return turnedSight(id, print, unchanged, now).appeared;
    });
    probe.taken = [id, print, unchanged](const std::optional<ListedRecords> &, const ListedRecords &now) {
        const TurnedSight sight = turnedSight(id, print, unchanged, now);
        return sight.other ? sight.other->named() : QString();
    };
    return probe;
}

ChangeProbe<ListedRecords> turned(qint64 id, QString print, QString unchanged, ListedReader reader, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe = turned(id, print, unchanged, read ? std::move(read) : listed_readers::read(reader));
    // Both prints must be stored: without `unchanged`, a record still in its old state would be
    // taken, after a restart, for one in another state and be answered with yes.
    probe.data = [reader, id, print = hashed(print), unchanged = hashed(unchanged)](const std::optional<ListedRecords> &) {
        kit::Json data = lookData(reader, "turned");
        data["id"] = id;
        data["print"] = kit::toStd(print);
        data["unchanged"] = kit::toStd(unchanged);
        return data;
    };
    return probe;
}

} // namespace change_probe
