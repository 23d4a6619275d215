/*
 * Keeps one JSON value as a small server's records and registers handlers that read or change it.
 * show() answers GET requests with a view of the value, and change() applies a request to it, then
 * answers. Tests can arrange for reads to fail or for one answer to be lost, and inspect or alter
 * the value directly. Handlers and tests share the state through one mutex.
 */
#include "support/served_state.h"

#include <mutex>
#include <optional>

namespace test {

// Each handler holds its own shared pointer to this, so the state lives as long as any handler
// does, even after the ServedState is gone.
struct ServedState::Shared {
    mutable std::mutex mutex;
    kit::Json held;
    int changes = 0;
    std::optional<ScriptedReply> lost;
    bool made = true;
    int failingReads = 0;
};

ServedState::ServedState(LoopbackServer &server, kit::Json initial) : m_server(server), d(std::make_shared<Shared>())
{
    d->held = std::move(initial);
}

void ServedState::show(const QString &path, std::function<kit::Json(const kit::Json &held)> view)
{
    show(path, [view = std::move(view)](const kit::Json &held, const RecordedRequest &) { return view(held); });
}

void ServedState::show(const QString &path, std::function<kit::Json(const kit::Json &held, const RecordedRequest &request)> view)
{
    m_server.on(QStringLiteral("GET"), path, [d = d, view = std::move(view)](const RecordedRequest &request) {
        // The view runs with the mutex held, and the mutex is not recursive: a callback must not
        // call held(), alter() or other methods that lock it.
        std::lock_guard lock(d->mutex);
        // One count serves all paths: after failNextReads(2), the next two reads fail whichever
        // paths they ask for.
        if (d->failingReads > 0) {
            --d->failingReads;
            return ScriptedReply{.status = 500, .body = R"({"message":"Server Error"})"};
        }
        return ScriptedReply{.status = 200, .body = kit::dumpJson(view(d->held, request))};
    });
}

void ServedState::change(const QString &method, const QString &path, std::function<void(kit::Json &held, const kit::Json &body)> apply,
                         kit::Json answer)
{
    change(method, path, std::move(apply), [answer = std::move(answer)](const kit::Json &) { return answer; });
}

void ServedState::change(const QString &method, const QString &path, std::function<void(kit::Json &held, const kit::Json &body)> apply,
                         std::function<kit::Json(const kit::Json &held)> answer)
{
    m_server.on(method, path, [d = d, apply = std::move(apply), answer = std::move(answer)](const RecordedRequest &request) {
        std::lock_guard lock(d->mutex);
        // Counted before anything else, so a change whose answer is lost, or that is never
        // applied, still counts.
        ++d->changes;
        const std::optional<kit::Json> body = kit::parseJson(request.body);
        // Taking the reply out clears it, so only one change loses its answer.
        const std::optional<ScriptedReply> lost = std::exchange(d->lost, std::nullopt);
        // With no lost reply the change is always applied; with one, only when made is true. A
        // body that is not JSON reaches apply as an empty object.
        if (!lost || d->made)
            apply(d->held, body.value_or(kit::Json::object()));
        return lost ? *lost : ScriptedReply{.status = 200, .body = kit::dumpJson(answer(d->held))};
    });
}

void ServedState::loseNextAnswer(ScriptedReply lost, bool made)
{
    std::lock_guard lock(d->mutex);
    d->lost = std::move(lost);
    d->made = made;
}

void ServedState::failNextReads(int count)
{
    std::lock_guard lock(d->mutex);
    d->failingReads = count;
}

void ServedState::alter(const std::function<void(kit::Json &held)> &change)
{
    std::lock_guard lock(d->mutex);
    change(d->held);
}

kit::Json ServedState::held() const
{
    std::lock_guard lock(d->mutex);
    return d->held;
}

int ServedState::changesReceived() const
{
    std::lock_guard lock(d->mutex);
    return d->changes;
}

QList<LostAnswer> lostAnswers()
{
    // The same 504 serves both gateway cases, so a client cannot tell from the reply whether the
    // change was made.
    const ScriptedReply gatewayTimeOut{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")};
    return {
        {"dropped after it was made", {.drop = true}, true},
        {"dropped before it was made", {.drop = true}, false},
        {"gateway time-out after it was made", gatewayTimeOut, true},
        {"gateway time-out before it was made", gatewayTimeOut, false},
    };
}

} // namespace test
