#pragma once
// A store's next answer, lost: the change is made (or not) and the scripted loss goes out in
// place of its answer. The store calls `answer` under its own lock. (The cases of a lost
// answer that tests go through are `LostAnswer`, in served_state.h.)
#include "support/loopback_server.h"

#include <functional>
#include <optional>

namespace test {

class AnswerToLose
{
public:
    void loseNext(ScriptedReply lost, bool made)
    {
        m_lost = std::move(lost);
        m_made = made;
    }
    // The answer of the change that `make` makes, or, once, the loss in its place.
    ScriptedReply answer(const std::function<ScriptedReply()> &make)
    {
        if (!m_lost)
            return make();
        if (m_made)
            make();
        ScriptedReply lost = std::move(*m_lost);
        m_lost.reset();
        return lost;
    }

private:
    std::optional<ScriptedReply> m_lost;
    bool m_made = true;
};

} // namespace test
