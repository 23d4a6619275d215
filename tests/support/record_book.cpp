/*
 * Plays a small server's store: GET lists the records, POST adds one and PUT replaces one, each
 * shaped by the functions of the Shape. loseNext sets beforehand whether the next change is
 * recorded and how its answer is lost, and the first POST or PUT that follows uses this up. The
 * book and its routes share one State, guarded by its mutex. A PUT is served only after
 * serveEdits, since the constructor registers just the GET and the POST.
 */
#include "support/record_book.h"

namespace test {

ScriptedReply lostAnswer(Loss loss)
{
    switch (loss) {
    case Loss::dropped:
        return {.drop = true};
    case Loss::closedUnanswered:
        return {.closeUnanswered = true};
    case Loss::gateway502:
        return {.status = 502, .body = "<html>Bad Gateway</html>", .contentType = QStringLiteral("text/html")};
    // Leaves the switch for the return below, so that the function ends in a return whatever the
    // value.
    case Loss::gateway504:
        break;
    }
    return {.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")};
}

const char *lossName(Loss loss)
{
    switch (loss) {
    case Loss::dropped:
        return "dropped";
    case Loss::closedUnanswered:
        return "closed unanswered";
    case Loss::gateway502:
        return "502";
    case Loss::gateway504:
        break;
    }
    return "504";
}

// Gives for example "504, recorded" or "502, not recorded".
std::string LostChange::name() const { return std::string(lossName(loss)) + (recorded ? ", recorded" : ", not recorded"); }

QList<LostChange> lostChanges()
{
    return {{Loss::dropped, true}, {Loss::gateway504, true}, {Loss::closedUnanswered, false}, {Loss::gateway502, false}};
}

bool toldFailure(const NoticeCapture &notices)
{
    for (const feedback::Notice &notice : notices.notices())
        if (notice.kind == feedback::Kind::errorSnackbar)
            return true;
    return false;
}

// What the book and its routes share. `next` holds whether the coming change is recorded and how
// its answer is lost; empty means recorded and answered. `shape` and `firstId` stay as the
// constructor sets them, the rest changes under `guard`.
struct RecordBook::State {
    Shape shape;
    qint64 firstId = 100;
    mutable std::mutex guard;
    kit::Json records = kit::Json::array();
    qint64 nextId = 100;
    std::optional<std::pair<bool, Loss>> next;
    bool unreadable = false;
};

RecordBook::RecordBook(LoopbackServer &server, const QString &listPath, const QString &addPath, Shape shape, qint64 firstId)
    : m_state(std::make_shared<State>())
{
    m_state->shape = std::move(shape);
    m_state->firstId = firstId;
    m_state->nextId = firstId;
    // The routes hold the State itself and not the book, so they can still answer after the book
    // is gone.
    const std::shared_ptr<State> state = m_state;
    server.on(QStringLiteral("GET"), listPath, [state](const RecordedRequest &) {
        const std::lock_guard lock(state->guard);
        if (state->unreadable)
            return ScriptedReply{.status = 500, .body = "{}"};
        return ScriptedReply{.body = kit::dumpJson(state->shape.list(state->records))};
    });
    server.on(QStringLiteral("POST"), addPath, [state](const RecordedRequest &request) {
        const std::lock_guard lock(state->guard);
        const std::optional<std::pair<bool, Loss>> next = state->next;
        state->next.reset();
        const kit::Json body = kit::parseJson(request.body).value_or(kit::Json::object());
        kit::Json made;
        // An id is used up only by a recorded change: with ids from 100, a POST scripted as not
        // recorded leaves 100 to the next one. `made` then stays null, but the lost answer is
        // returned before anything reads it.
        if (!next || next->first) {
            made = state->shape.record(body, state->nextId++);
            state->records.push_back(made);
        }
        if (next)
            return lostAnswer(next->second);
        return ScriptedReply{.body = kit::dumpJson(state->shape.answer(made))};
    });
}

// Leaves a scripted loss in place for the next real request.
qint64 RecordBook::hold(const kit::Json &body)
{
    const std::lock_guard lock(m_state->guard);
    const qint64 id = m_state->nextId++;
    m_state->records.push_back(m_state->shape.record(body, id));
    return id;
}

void RecordBook::serveEdits(LoopbackServer &server, const QString &editPath, int count)
{
    const std::shared_ptr<State> state = m_state;
    // Each id gets a route of its own, whether or not its record exists yet: 100 with a count of 9
    // serves 100 to 108.
    for (qint64 id = state->firstId; id < state->firstId + count; ++id)
        server.on(QStringLiteral("PUT"), editPath + QLatin1Char('/') + QString::number(id), [state, id](const RecordedRequest &request) {
            const std::lock_guard lock(state->guard);
            const std::optional<std::pair<bool, Loss>> next = state->next;
            state->next.reset();
            const kit::Json body = kit::parseJson(request.body).value_or(kit::Json::object());
            // The new record comes from the body alone and is not merged with the old one. It is
            // found by "id", so the Shape's `record` has to write the id under that key.
            kit::Json made = state->shape.record(body, id);
            for (kit::Json &record : state->records)
                if (record.value("id", qint64(0)) == id && (!next || next->first))
                    record = made;
            if (next)
                return lostAnswer(next->second);
            return ScriptedReply{.body = kit::dumpJson(state->shape.answer(made))};
        });
}

void RecordBook::loseNext(bool recorded, Loss loss)
{
    const std::lock_guard lock(m_state->guard);
    m_state->next = std::make_pair(recorded, loss);
}

void RecordBook::setUnreadable(bool unreadable)
{
    const std::lock_guard lock(m_state->guard);
    m_state->unreadable = unreadable;
}

void RecordBook::reset()
{
    const std::lock_guard lock(m_state->guard);
    m_state->records = kit::Json::array();
    // Ids start over, so records made after a reset again fall under the edit routes registered
    // before it.
    m_state->nextId = m_state->firstId;
    m_state->next.reset();
    m_state->unreadable = false;
}

kit::Json RecordBook::records() const
{
    const std::lock_guard lock(m_state->guard);
    return m_state->records;
}

int RecordBook::size() const
{
    const std::lock_guard lock(m_state->guard);
    return int(m_state->records.size());
}

} // namespace test
