#include "app/core/class/change_probes.h"

namespace {

const ListedRecord *find(const ListedRecords &records, qint64 id)
{
    for (const ListedRecord &record : records)
        if (record.id == id)
            return &record;
    return nullptr;
}

QCoro::Task<std::optional<ListedRecords>> nothingToRead() { co_return std::nullopt; }

} // namespace

ChangeOutcome successFlagOutcome(const JsonResult &result)
{
    return changeOutcomeWhen(result, [](const kit::Json &reply) {
        const auto flag = reply.find("success");
        return flag != reply.end() && flag->is_boolean() && flag->get<bool>();
    });
}

namespace change_probe {

ChangeProbe<ListedRecords> added(QString print, ListedRecordsRead read, ListedRecordsKnown known)
{
    ChangeProbe<ListedRecords> probe;
    probe.known = std::move(known);
    probe.read = std::move(read);
    probe.appeared = [print](const std::optional<ListedRecords> &before, const ListedRecords &now) {
        if (!before)
            return Appeared::cannotTell;
        for (const ListedRecord &record : now)
            if (record.print == print && !find(*before, record.id))
                return Appeared::yes;
        return Appeared::no;
    };
    return probe;
}

ChangeProbe<ListedRecords> holds(ListedRecords expected, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe;
    probe.known = [] { return std::optional<ListedRecords>(ListedRecords{}); };
    probe.read = std::move(read);
    probe.appeared = [expected](const std::optional<ListedRecords> &, const ListedRecords &now) {
        Appeared seen = Appeared::yes;
        for (const ListedRecord &wanted : expected) {
            const ListedRecord *listed = find(now, wanted.id);
            if (!listed)
                return Appeared::cannotTell;
            if (listed->print != wanted.print)
                seen = Appeared::no;
        }
        return seen;
    };
    return probe;
}

ChangeProbe<ListedRecords> removed(qint64 id, ListedRecordsRead read)
{
    ChangeProbe<ListedRecords> probe;
    probe.known = [] { return std::optional<ListedRecords>(ListedRecords{}); };
    probe.read = std::move(read);
    probe.appeared = [id](const std::optional<ListedRecords> &, const ListedRecords &now) {
        return find(now, id) ? Appeared::no : Appeared::yes;
    };
    return probe;
}

ChangeProbe<ListedRecords> unseen()
{
    ChangeProbe<ListedRecords> probe;
    probe.known = [] { return std::optional<ListedRecords>(ListedRecords{}); };
    probe.read = [] { return nothingToRead(); };
    probe.appeared = [](const std::optional<ListedRecords> &, const ListedRecords &) { return Appeared::cannotTell; };
    return probe;
}

} // namespace change_probe
