#include "app/core/class/change_probes.h"

#include <memory>

namespace {

const ListedRecord *recordWithId(const ListedRecords &records, qint64 id)
{
    for (const ListedRecord &record : records)
        if (record.id == id)
            return &record;
    return nullptr;
}

QCoro::Task<std::optional<ListedRecords>> nothingToRead() { co_return std::nullopt; }

// The newest id a paged list held when it was first read; unset until a first read succeeded.
using NewestHeld = std::shared_ptr<std::optional<qint64>>;

QCoro::Task<std::optional<ListedRecords>> newestFirstSince(ListedPageRead readPage, NewestHeld newestHeld)
{
    if (!*newestHeld) {
        const std::optional<ListedPage> first = co_await readPage(1);
        if (!first)
            co_return std::nullopt;
        qint64 newest = 0;
        for (const ListedRecord &record : first->records)
            newest = std::max(newest, record.id);
        *newestHeld = newest;
        co_return first->records;
    }
    const qint64 held = **newestHeld;
    ListedRecords since;
    for (int page = 1;; ++page) {
        const std::optional<ListedPage> read = co_await readPage(page);
        if (!read)
            co_return std::nullopt;
        bool reachesHeld = false;
        for (const ListedRecord &record : read->records) {
            if (record.id > held)
                since << record;
            else
                reachesHeld = true;
        }
        if (reachesHeld || read->records.isEmpty() || page >= read->lastPage)
            co_return since;
    }
}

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

namespace change_probe {

ChangeProbe<ListedRecords> added(QString print, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe;
    probe.read = std::move(read);
    const auto idOf = [](const ListedRecord &record) { return record.id; };
    probe.appeared = [print, idOf](const std::optional<ListedRecords> &before, const ListedRecords &now) {
        return newRecordShows(before, now, idOf, [&print](const ListedRecord &record) { return record.print == print; });
    };
    probe.taken = [print, idOf](const std::optional<ListedRecords> &before, const ListedRecords &now) {
        const ListedRecord *found = newRecordFound(before, now, idOf, [&print](const ListedRecord &record) { return record.print == print; });
        return found ? found->named() : QString();
    };
    return probe;
}

ChangeProbe<ListedRecords> addedToPages(QString print, ListedPageRead readPage)
{
    ChangeProbe<ListedRecords> probe = added(std::move(print), {});
    probe.read = [readPage = std::move(readPage), newestHeld = std::make_shared<std::optional<qint64>>()]() {
        return newestFirstSince(readPage, newestHeld);
    };
    return probe;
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
