#pragma once
// The roads a change in doubt outlives before it is pressed again: the same form, the form
// closed and opened again, and the application started again on the same folders (the record
// of changes in doubt read anew from its file, nothing of the process's memory left).
#include "app/core/class/change_record.h"
#include "app/core/services/session_service.h"
#include "kit/container.h"

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <string>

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

// What a form's change does, and the roads it is pressed again on: a removal is pressed again on
// the list it left, so only the same list's road.
enum class FormChange { add, edit, remove };
struct FormRoad {
    FormChange what;
    DoubtRoad road;
};
inline constexpr FormRoad kFormRoads[] = {
    {FormChange::add, DoubtRoad::sameForm},  {FormChange::add, DoubtRoad::formOpenedAgain},  {FormChange::add, DoubtRoad::restarted},
    {FormChange::edit, DoubtRoad::sameForm}, {FormChange::edit, DoubtRoad::formOpenedAgain}, {FormChange::edit, DoubtRoad::restarted},
    {FormChange::remove, DoubtRoad::sameForm}};

// "add, <lost>, the form opened again": a form road's trace.
inline std::string formRoadName(const FormRoad &road, const std::string &lost)
{
    const char *what = road.what == FormChange::add ? "add, " : road.what == FormChange::edit ? "edit, " : "delete, ";
    return what + lost + ", " + doubtRoadName(road.road);
}

// A change the signed-in user sent under the guard `guard` and heard nothing back about, with the
// look `look` kept as data (none: nobody can tell without the user's word); left by an earlier
// run in the record of changes in doubt (its file, read anew by the next process).
inline RecordedChange changeInDoubt(const QString &guard, const QString &area, const QString &label, kit::Json look = {})
{
    RecordedChange change;
    change.owner = SessionService::signedInOwner();
    change.guard = guard;
    change.area = area;
    change.label = label;
    change.print = ChangeRecord::printHash((guard + QLatin1Char(' ') + area).toUtf8());
    change.sentAt = QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    change.look = std::move(look);
    return change;
}
inline void leaveInDoubt(const QString &guard, const QString &area, const QString &label, kit::Json look = {})
{
    ChangeRecord record;
    record.keep(changeInDoubt(guard, area, label, std::move(look)));
}

// The record of changes in doubt as a new process finds it.
inline void restartChangeRecord() { kit::Container::instance().remove<ChangeRecord>(); }

// The screens of `controller` left by `leave` (the controller goes with them) and, on the road
// of a restart, the record started anew; false when the controller stayed.
inline bool leaveScreens(DoubtRoad road, QObject *controller, const std::function<void()> &leave)
{
    const QPointer<QObject> left(controller);
    leave();
    if (left)
        return false;
    if (road == DoubtRoad::restarted)
        restartChangeRecord();
    return true;
}

// Another device of the business while alive: it keeps its own record of changes in doubt, so
// what it sends is never this device's change (nor settles it).
class AnotherDevice
{
public:
    AnotherDevice() { ChangeRecord::setInstance(&m_record); }
    ~AnotherDevice() { ChangeRecord::setInstance(nullptr); }
    AnotherDevice(const AnotherDevice &) = delete;
    AnotherDevice &operator=(const AnotherDevice &) = delete;

private:
    QTemporaryDir m_dir;
    ChangeRecord m_record{QDir(m_dir.path()).filePath(QStringLiteral("changes_in_doubt.json"))};
};

} // namespace test
