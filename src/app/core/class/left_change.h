#pragma once
// A save whose screen was left after Save was pressed goes on without it: what it sends was taken
// at the press, and it goes through the guard of its name kept for the process. How it ended is
// told here, without the screen, which is gone: the user is never left without a word.
#include "app/core/class/change_guard.h"
#include "app/core/functions/user_feedback.h"
#include "kit/translations.h"

namespace left_change {

// The change as its user knows it: the text of `kindKey` ("change_kind_product") naming `label`.
inline QString named(const QString &kindKey, const QString &label)
{
    return kit::Translations::fill(feedback::translate(kindKey), {{QStringLiteral("change"), label}});
}

// Nothing of the change was sent: its user is told so plainly, and to enter it again.
inline void tellNotSent(const QString &change)
{
    feedback::lastingNotice(QStringLiteral("warning"),
                            kit::Translations::fill(feedback::translate(QStringLiteral("change_left_not_sent")), {{QStringLiteral("change"), change}}));
}

// Tells what the guard's outcome says by itself (nothing sent, still in doubt, found made); false
// when the answer is the caller's to read and tell (made, or refused by the server).
template <class R>
bool toldByOutcome(const GuardedChange<R> &change, const QString &named)
{
    if (change.onItsWay() || change.refusedAndTold())
        return true; // the press on its way, or the guard, tells it
    switch (change.outcome) {
    case ChangeOutcome::unknown:
        feedback::lastingNotice(QStringLiteral("warning"),
                                feedback::translate(change.sent ? QStringLiteral("change_may_have_been_saved") : QStringLiteral("change_still_in_doubt")));
        return true;
    case ChangeOutcome::foundDone:
        feedback::lastingNotice(QStringLiteral("info"), feedback::translate(QStringLiteral("change_found_saved")));
        return true;
    case ChangeOutcome::earlierFoundDone:
        tellNotSent(named);
        return true;
    case ChangeOutcome::done:
    case ChangeOutcome::refused:
    case ChangeOutcome::onItsWay:
        break;
    }
    if (!change.sent) {
        tellNotSent(named);
        return true;
    }
    return false;
}

// Tells how a change ended whose answer reads as made or refused by its outcome alone: what the
// outcome says by itself, else `made` (a success) or `refused` (an error), each a translation key.
template <class R>
void tell(const GuardedChange<R> &change, const QString &named, const QString &made, const QString &refused)
{
    if (toldByOutcome(change, named))
        return;
    if (change.outcome == ChangeOutcome::done)
        feedback::successSnackbar(QStringLiteral("success"), made);
    else
        feedback::errorSnackbar(QStringLiteral("error"), refused);
}

} // namespace left_change
