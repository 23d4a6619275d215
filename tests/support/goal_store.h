#pragma once
// The server's side of the savings goals on a loopback server: goals that creates, deposits,
// edits, pauses and deletes change, as the business server keeps them.
#include "kit/json.h"
#include "support/lost_answer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace test {

// The goal "سيارة" as the server lists it: id 7, 12,500 of 50,000 saved, due at the end of 2026.
kit::Json carGoal();

class GoalStore
{
public:
    // Answers "/api/goals" and the commands of goals 1 to 9 on `server`.
    explicit GoalStore(LoopbackServer &server);

    // Adds a goal as the server holds it (its id included).
    void add(kit::Json goal);
    kit::Json list() const;
    // The next change is made (or, with `made` false, not made) and its answer replaced by
    // `lost` (a drop, a gateway's page).
    void loseNextAnswer(ScriptedReply lost, bool made = true);
    // The next `count` reads of the list answer 500.
    void failNextReads(int count);

private:
    // The goals. The server's routes share them: a request answered after this store is gone
    // (a screen's reload as a test ends) still finds them whole.
    class Goals;
    std::shared_ptr<Goals> d;
};

} // namespace test
