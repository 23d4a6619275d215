#pragma once
// The roads a change in doubt outlives before it is pressed again: the same form, the form
// closed and opened again, and the application started again on the same folders (the record
// of changes in doubt read anew from its file, nothing of the process's memory left).
#include "app/core/class/change_record.h"
#include "kit/container.h"

namespace test {

enum class DoubtRoad { sameForm, formOpenedAgain, restarted };
inline constexpr DoubtRoad kDoubtRoads[] = {DoubtRoad::sameForm, DoubtRoad::formOpenedAgain, DoubtRoad::restarted};

inline const char *doubtRoadName(DoubtRoad road)
{
    switch (road) {
    case DoubtRoad::sameForm:
        return "the same form";
    case DoubtRoad::formOpenedAgain:
        return "the form opened again";
    case DoubtRoad::restarted:
        break;
    }
    return "the application started again";
}

// The record of changes in doubt as a new process finds it.
inline void restartChangeRecord() { kit::Container::instance().remove<ChangeRecord>(); }

} // namespace test
