/*
 * Reads the note ids a loopback server lists and compares a reading from before a change with one
 * from after it, to tell whether a note was added and, on request, its name.
 */
#include "support/note_list.h"

#include "app/core/class/http_transport.h"

namespace test {

namespace {

QCoro::Task<std::optional<NoteIds>> readIds(QString url)
{
    HttpRequest request{"GET", QUrl(url), {}, {}, nullptr, kRequestTimeLimitMs};
    const HttpResponse response = co_await sendHttp(std::move(request));
    // A status other than 200, a body that does not parse and JSON that is no array all give
    // nullopt, so a failed reading is not mistaken for an empty list.
    std::optional<kit::Json> json = response.status == 200 ? kit::parseJson(response.body) : std::nullopt;
    if (!json || !json->is_array())
        co_return std::nullopt;
    NoteIds ids;
    for (const kit::Json &id : *json)
        ids.append(id.get<qint64>());
    co_return ids;
}

} // namespace

int NoteList::posts() const
{
    int n = 0;
    for (const RecordedRequest &r : m_server.requests())
        n += r.method == QStringLiteral("POST") && r.path == QStringLiteral("/notes");
    return n;
}

ChangeProbe<NoteIds> NoteList::probe(bool naming) const
{
    ChangeProbe<NoteIds> p;
    p.read = [url = url()]() { return readIds(url); };
    p.appeared = [](const std::optional<NoteIds> &before, const NoteIds &now) {
        // Without an earlier reading, an old note cannot be told from a new one.
        if (!before)
            return Appeared::cannotTell;
        for (qint64 id : now)
            if (!before->contains(id))
                return Appeared::yes;
        return Appeared::no;
    };
    if (naming)
        p.taken = [](const std::optional<NoteIds> &before, const NoteIds &now) {
            // Before [1], now [1, 3] gives "#3".
            for (qint64 id : now)
                if (before && !before->contains(id))
                    return QStringLiteral("#%1").arg(id);
            return QString();
        };
    return p;
}

} // namespace test
