#include "app/core/class/change_probes.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

namespace {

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
