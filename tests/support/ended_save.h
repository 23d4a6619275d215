#pragma once
// A press's answer as a test keeps it to look at: the save the press belongs to has ended (see
// GuardedChange::press), so the test's next press is a change of its own.
#include "app/core/class/change_guard.h"

namespace test {

template <class R>
GuardedChange<R> ended(GuardedChange<R> change)
{
    change.press.reset();
    return change;
}

} // namespace test
