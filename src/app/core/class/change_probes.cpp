#include "app/core/class/change_probes.h"

#include "kit/decimal.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

using MakeRead = std::function<ListedRecordsRead(const kit::Json &params)>;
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
    std::optional<ListedRecords> records = co_await read();
    if (records)
        for (ListedRecord &record : *records)
            record.print = hashed(record.print);
    co_return records;
}

kit::Json lookData(const ListedReader &reader, const char *judge)
{
    return kit::Json{{"judge", judge}, {"reader", kit::toStd(reader.name)}, {"params", reader.params}};
}

QString lookText(const kit::Json &data, const char *key)
{
    const auto found = data.find(key);
    return found != data.end() && found->is_string() ? kit::fromStd(found->get<std::string>()) : QString();
}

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
    for (const ListedRecord &record : now)
        if (record.print == print && !held.contains(record.id))
            return &record;
    return nullptr;
}

QCoro::Task<std::optional<ListedRecords>> nothingToRead() { co_return std::nullopt; }

// A probe that judges by what the server holds after the change alone: nothing is read before.
ChangeProbe<ListedRecords> judgedOnWhatIsHeld(ListedRecordsRead read, std::function<Appeared(const ListedRecords &now)> judge)
{
    ChangeProbe<ListedRecords> probe;
    probe.known = [] { return std::optional<ListedRecords>(ListedRecords{}); };
    probe.read = std::move(read);
    probe.appeared = [judge = std::move(judge)](const std::optional<ListedRecords> &, const ListedRecords &now) { return judge(now); };
    return probe;
}

} // namespace

namespace listed_readers {

void add(const QString &name, std::function<ListedRecordsRead(const kit::Json &params)> make) { readers().insert(name, std::move(make)); }

void addPages(const QString &name, std::function<ListedPageRead(const kit::Json &params)> make)
{
    add(name, [make = std::move(make)](const kit::Json &params) -> ListedRecordsRead {
        return [readPage = make(params)]() { return allPages(readPage); };
    });
}

ListedRecordsRead read(const ListedReader &reader)
{
    const auto found = readers().constFind(reader.name);
    if (found == readers().constEnd())
        return [] { return nothingToRead(); };
    return (*found)(reader.params);
}

} // namespace listed_readers

QCoro::Task<std::optional<ListedRecords>> allPages(ListedPageRead readPage)
{
    ListedRecords records;
    for (int page = 1;; ++page) {
        const std::optional<ListedPage> read = co_await readPage(page);
        if (!read)
            co_return std::nullopt;
        records << read->records;
        if (read->records.isEmpty() || page >= read->lastPage)
            co_return records;
    }
}

ChangeOutcome successFlagOutcome(const JsonResult &result)
{
    return changeOutcomeWhen(result, [](const kit::Json &reply) {
        const auto flag = reply.find("success");
        return flag != reply.end() && flag->is_boolean() && flag->get<bool>();
    });
}

QString recordNamed(const QString &reference, const QString &amount, const QString &time)
{
    QStringList parts;
    if (!reference.trimmed().isEmpty())
        parts << reference.trimmed();
    if (!amount.trimmed().isEmpty())
        parts << amount.trimmed();
    const QString at = time.trimmed();
    if (!at.isEmpty()) {
        QDateTime moment = QDateTime::fromString(at, Qt::ISODateWithMs);
        if (!moment.isValid())
            moment = QDateTime::fromString(at.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!moment.isValid())
            moment = QDateTime::fromString(at.left(16), QStringLiteral("yyyy-MM-dd HH:mm"));
        const QDate day = QDate::fromString(at.left(10), Qt::ISODate);
        if (moment.isValid() && at.size() > 10) {
            // A time the server gives in UTC is the user's own time on screen.
            if (moment.timeSpec() != Qt::LocalTime)
                moment = moment.toLocalTime();
            parts << moment.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        } else {
            parts << (day.isValid() ? day.toString(Qt::ISODate) : at);
        }
    }
    return parts.join(QStringLiteral(" · "));
}

QString recordNamed(qint64 id, const QString &amount, const QString &time)
{
    return recordNamed(QStringLiteral("#") + QString::number(id), amount, time);
}

namespace change_probe {

ChangeProbe<ListedRecords> added(QString print, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe;
    probe.read = std::move(read);
    probe.appeared = [print](const std::optional<ListedRecords> &before, const ListedRecords &now) {
        if (!before)
            return Appeared::cannotTell;
        return newListedRecord(print, *before, now) ? Appeared::yes : Appeared::no;
    };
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

ChangeProbe<ListedRecords> saved(std::optional<qint64> editedId, QString print, ListedRecordsRead read)
{
    if (editedId)
        return holds({{*editedId, std::move(print)}}, std::move(read));
    return added(std::move(print), std::move(read));
}

ChangeProbe<ListedRecords> holds(ListedRecords expected, ListedRecordsRead read)
{
    return judgedOnWhatIsHeld(std::move(read), [expected](const ListedRecords &now) {
        Appeared seen = Appeared::yes;
        for (const ListedRecord &wanted : expected) {
            const ListedRecord *listed = recordWithId(now, wanted.id);
            if (!listed)
                return Appeared::cannotTell;
            if (listed->print != wanted.print)
                seen = Appeared::no;
        }
        return seen;
    });
}

ChangeProbe<ListedRecords> removed(qint64 id, ListedRecordsRead read)
{
    return judgedOnWhatIsHeld(std::move(read), [id](const ListedRecords &now) { return recordWithId(now, id) ? Appeared::no : Appeared::yes; });
}

ChangeProbe<ListedRecords> unseen()
{
    return judgedOnWhatIsHeld([] { return nothingToRead(); }, [](const ListedRecords &) { return Appeared::cannotTell; });
}

} // namespace change_probe

namespace change_probe {

ChangeProbe<ListedRecords> added(QString print, ListedReader reader, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe = added(print, read ? std::move(read) : listed_readers::read(reader));
    probe.data = [reader, print = hashed(print)](const std::optional<ListedRecords> &before) {
        kit::Json data = lookData(reader, "added");
        data["print"] = kit::toStd(print);
        kit::Json ids;
        if (before) {
            ids = kit::Json::array();
            for (const ListedRecord &record : *before)
                ids.push_back(record.id);
        }
        data["before"] = ids;
        return data;
    };
    return probe;
}

ChangeProbe<ListedRecords> holds(ListedRecords expected, ListedReader reader, ListedRecordsRead read)
{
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

// The look of grownBy kept as data: its quantities are read as listed, not hashed.
Look grownByLook(const ListedReader &reader, const kit::Json &data);

Look lookOf(const kit::Json &data)
{
    if (!data.is_object())
        return {};
    const ListedReader reader{lookText(data, "reader"), data.value("params", kit::Json::object())};
    if (!readers().contains(reader.name))
        return {};
    if (lookText(data, "judge") == QLatin1String("grownBy"))
        return grownByLook(reader, data);
    const ListedRecordsRead read = [inner = listed_readers::read(reader)]() { return withHashedPrints(inner); };
    const QString judge = lookText(data, "judge");
    ChangeProbe<ListedRecords> probe;
    std::optional<ListedRecords> before = ListedRecords{};
    if (judge == QLatin1String("added")) {
        probe = added(lookText(data, "print"), read);
        const auto held = data.find("before");
        if (held == data.end() || !held->is_array())
            before.reset();
        else
            for (const kit::Json &id : *held)
                if (id.is_number_integer())
                    before->append(ListedRecord{id.get<qint64>(), {}});
    } else if (judge == QLatin1String("holds")) {
        ListedRecords expected;
        for (const kit::Json &wanted : data.value("expected", kit::Json::array()))
            if (wanted.is_object() && wanted.value("id", kit::Json()).is_number_integer())
                expected.append(ListedRecord{wanted["id"].get<qint64>(), lookText(wanted, "print")});
        probe = holds(std::move(expected), read);
    } else if (judge == QLatin1String("removed") && data.value("id", kit::Json()).is_number_integer()) {
        probe = removed(data["id"].get<qint64>(), read);
    } else if (judge == QLatin1String("removedAll") && data.value("ids", kit::Json()).is_array()) {
        QList<qint64> ids;
        for (const kit::Json &id : data["ids"])
            if (id.is_number_integer())
                ids.append(id.get<qint64>());
        probe = removedAll(std::move(ids), read);
    } else {
        return {};
    }
    return [probe, before]() { return ChangeGuard::lookFor(probe, before); };
}

} // namespace change_probe

// ---- quantities kept per record ------------------------------------------------------------------

namespace {

// The quantity `records` list for `id`; none when it is not listed or its print is no number.
std::optional<kit::Decimal> quantityIn(const ListedRecords &records, qint64 id)
{
    const ListedRecord *listed = recordWithId(records, id);
    return listed ? kit::Decimal::fromText(listed->print) : std::nullopt;
}

Appeared grownSince(const ListedRecords &asked, const std::optional<ListedRecords> &before, const ListedRecords &now)
{
    if (!before || asked.isEmpty())
        return Appeared::cannotTell;
    bool whole = true;
    bool untouched = true;
    for (const ListedRecord &wanted : asked) {
        const std::optional<kit::Decimal> by = kit::Decimal::fromText(wanted.print);
        const std::optional<kit::Decimal> was = quantityIn(*before, wanted.id);
        const std::optional<kit::Decimal> is = quantityIn(now, wanted.id);
        if (!by || !was || !is)
            return Appeared::cannotTell;
        const kit::Decimal grown = *is - *was;
        whole = whole && grown >= *by;
        untouched = untouched && grown.isZero();
    }
    if (whole)
        return Appeared::yes;
    return untouched ? Appeared::no : Appeared::cannotTell;
}

// Records and their quantities as a look keeps them: [{"id": 31, "quantity": "1.5"}].
kit::Json quantitiesData(const ListedRecords &records)
{
    kit::Json list = kit::Json::array();
    for (const ListedRecord &record : records)
        list.push_back(kit::Json{{"id", record.id}, {"quantity", kit::toStd(record.print)}});
    return list;
}

ListedRecords quantitiesOf(const kit::Json &list)
{
    ListedRecords records;
    if (list.is_array())
        for (const kit::Json &held : list)
            if (held.is_object() && held.value("id", kit::Json()).is_number_integer())
                records.append(ListedRecord{held["id"].get<qint64>(), lookText(held, "quantity")});
    return records;
}

} // namespace

namespace change_probe {

ChangeProbe<ListedRecords> grownBy(ListedRecords asked, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe;
    probe.read = std::move(read);
    probe.appeared = [asked = std::move(asked)](const std::optional<ListedRecords> &before, const ListedRecords &now) {
        return grownSince(asked, before, now);
    };
    return probe;
}

ChangeProbe<ListedRecords> grownBy(ListedRecords asked, ListedReader reader, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe = grownBy(asked, read ? std::move(read) : listed_readers::read(reader));
    probe.data = [reader, asked](const std::optional<ListedRecords> &before) {
        kit::Json data = lookData(reader, "grownBy");
        data["asked"] = quantitiesData(asked);
        kit::Json held;
        if (before) {
            // Only what the look compares: the asked records as they were.
            ListedRecords was;
            for (const ListedRecord &wanted : asked)
                if (const ListedRecord *listed = recordWithId(*before, wanted.id))
                    was.append(*listed);
            held = quantitiesData(was);
        }
        data["before"] = held;
        return data;
    };
    return probe;
}

Look grownByLook(const ListedReader &reader, const kit::Json &data)
{
    const ChangeProbe<ListedRecords> probe = grownBy(quantitiesOf(data.value("asked", kit::Json())), listed_readers::read(reader));
    const auto held = data.find("before");
    std::optional<ListedRecords> before;
    if (held != data.end() && held->is_array())
        before = quantitiesOf(*held);
    return [probe, before]() { return ChangeGuard::lookFor(probe, before); };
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

kit::Json removedAllData(const ListedReader &reader, const QList<qint64> &ids)
{
    kit::Json data = lookData(reader, "removedAll");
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
        return before ? removedAllData(reader, idsOfPrint(*before, print)) : kit::Json();
    };
    return probe;
}

} // namespace change_probe
