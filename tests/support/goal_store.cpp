/*
 * Keeps savings goals in memory and answers a loopback server's goal requests from them, so what a
 * test does over HTTP shows up in list(). GoalStore forwards to a shared Goals object, which the
 * routes hold as well. Creates, deposits, edits, pauses and deletes hand their work to one
 * AnswerToLose, which can replace the next answer; reads of the list have a failure count of their
 * own. One mutex guards all this state.
 */
#include "support/goal_store.h"

#include <functional>
#include <mutex>

namespace test {

namespace {

ScriptedReply reply(int status, const kit::Json &body) { return {status, kit::dumpJson(body)}; }

// A body that does not parse counts as an empty object, so the handlers' defaults apply: amount 0,
// name and dates empty.
kit::Json bodyOf(const RecordedRequest &request) { return kit::parseJson(request.body).value_or(kit::Json::object()); }

} // namespace

kit::Json carGoal()
{
    return {{"id", 7},
            {"goal_name", "سيارة"},
            {"end_date", "2026-12-31"},
            {"target_amount", 50000.0},
            {"status", "active"},
            {"transactions", kit::Json::array({{{"amount", 12500}}})}};
}

class GoalStore::Goals
{
public:
    // Answers the goals' paths on `server`, each route holding `keep` (these goals).
    void answerOn(LoopbackServer &server, const std::shared_ptr<Goals> &keep);

    void add(kit::Json goal);
    kit::Json list() const;
    void loseNextAnswer(ScriptedReply lost, bool made);
    void failNextReads(int count);

private:
    ScriptedReply change(int id, const std::function<void(kit::Json &)> &edit);

    // Guards the fields below, which the test's calls and the routes' handlers share; mutable so
    // that the const list() can lock it.
    mutable std::mutex m_mutex;
    kit::Json m_goals = kit::Json::array();
    int m_nextId = 1;
    AnswerToLose m_lost;
    int m_failedReads = 0;
};

GoalStore::GoalStore(LoopbackServer &server) : d(std::make_shared<Goals>()) { d->answerOn(server, d); }

void GoalStore::add(kit::Json goal) { d->add(std::move(goal)); }
kit::Json GoalStore::list() const { return d->list(); }
void GoalStore::loseNextAnswer(ScriptedReply lost, bool made) { d->loseNextAnswer(std::move(lost), made); }
void GoalStore::failNextReads(int count) { d->failNextReads(count); }

void GoalStore::Goals::answerOn(LoopbackServer &server, const std::shared_ptr<Goals> &keep)
{
    // The handlers below capture a bare `this`. Wrapping each one together with `keep` ties the
    // life of these goals to the route, so `keep` has to own this very object.
    const auto on = [&server, keep](const QString &method, const QString &path, std::function<ScriptedReply(const RecordedRequest &)> handler) {
        server.on(method, path, [keep, handler = std::move(handler)](const RecordedRequest &request) { return handler(request); });
    };
    on("GET", "/api/goals", [this](const RecordedRequest &) {
        {
            // This lock ends with its block because list() takes the same mutex, which is not
            // recursive.
            std::lock_guard lock(m_mutex);
            if (m_failedReads > 0) {
                --m_failedReads;
                return reply(500, kit::Json::object());
            }
        }
        return reply(200, list());
    });
    on("POST", "/api/goals", [this](const RecordedRequest &request) {
        const kit::Json body = bodyOf(request);
        std::lock_guard lock(m_mutex);
        return m_lost.answer([&] {
            // The id is taken inside the callback, so a create that is not made uses up no id and
            // adds no goal.
            kit::Json goal{{"id", m_nextId++},
                           {"goal_name", body.value("goal_name", "")},
                           {"start_date", body.value("start_date", "")},
                           {"end_date", body.value("end_date", "")},
                           {"target_amount", body.value("target_amount", 0.0)},
                           {"status", "active"},
                           {"transactions", kit::Json::array()}};
            m_goals.push_back(goal);
            return reply(201, goal);
        });
    });
    // Commands have routes for ids 1 to 9; a goal numbered 10 would be listed but have no command
    // path here.
    for (int id = 1; id <= 9; ++id) {
        const QString path = QStringLiteral("/api/goals/%1").arg(id);
        on("POST", path + "/add-amount", [this, id](const RecordedRequest &request) {
            const kit::Json body = bodyOf(request);
            return change(id, [&](kit::Json &goal) { goal["transactions"].push_back({{"goal_id", id}, {"amount", body.value("amount", 0.0)}}); });
        });
        on("PUT", path, [this, id](const RecordedRequest &request) {
            const kit::Json body = bodyOf(request);
            // Replaces both fields whatever was sent: a body without end_date empties it. Name,
            // start date and deposits stay.
            return change(id, [&](kit::Json &goal) {
                goal["target_amount"] = body.value("target_amount", 0.0);
                goal["end_date"] = body.value("end_date", "");
            });
        });
        on("POST", path + "/pause", [this, id](const RecordedRequest &) {
            return change(id, [](kit::Json &goal) { goal["status"] = "paused"; });
        });
        on("DELETE", path, [this, id](const RecordedRequest &) {
            std::lock_guard lock(m_mutex);
            // Erasing invalidates `it`, so the loop returns at once with the answer.
            for (auto it = m_goals.begin(); it != m_goals.end(); ++it)
                if (it->value("id", 0) == id)
                    return m_lost.answer([&] {
                        m_goals.erase(it);
                        return reply(200, kit::Json::object());
                    });
            return reply(404, kit::Json::object());
        });
    }
}

void GoalStore::Goals::add(kit::Json goal)
{
    std::lock_guard lock(m_mutex);
    // Keeps new ids above those added by hand: after carGoal() with id 7, the next create gets 8.
    // Adding a lower id later does not move the counter back.
    m_nextId = std::max(m_nextId, goal.value("id", 0) + 1);
    m_goals.push_back(std::move(goal));
}

kit::Json GoalStore::Goals::list() const
{
    std::lock_guard lock(m_mutex);
    return m_goals;
}

// Runs `edit` on the goal while the mutex is held, so `edit` must not call list() or another
// locking method. An unknown id answers 404 without reaching m_lost, so a loss set up beforehand
// still waits for a change that finds its goal.
ScriptedReply GoalStore::Goals::change(int id, const std::function<void(kit::Json &)> &edit)
{
    std::lock_guard lock(m_mutex);
    for (kit::Json &goal : m_goals)
        if (goal.value("id", 0) == id)
            return m_lost.answer([&] {
                edit(goal);
                return reply(200, goal);
            });
    return reply(404, kit::Json::object());
}

void GoalStore::Goals::failNextReads(int count)
{
    std::lock_guard lock(m_mutex);
    // Sets the count, not adds to it: 2 and then 1 leaves one failing read, and 0 cancels those
    // left.
    m_failedReads = count;
}

void GoalStore::Goals::loseNextAnswer(ScriptedReply lost, bool made)
{
    std::lock_guard lock(m_mutex);
    m_lost.loseNext(std::move(lost), made);
}


} // namespace test
