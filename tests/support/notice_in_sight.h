#pragma once
// Whether a screen's notice of a change in doubt is in sight: the notice, its texts and each of
// its buttons whole inside the window, and clear of what the user must read or press.
#include <QList>
#include <QQuickItem>
#include <QStringList>
#include <string>

namespace test {

// What is wrong with the notice `notice` (a ChangeDoubtNotice) on a window of `window` size,
// empty when nothing: the notice, each of its visible texts and buttons must lie whole inside
// the window, a text must have room for all its lines, and none of them may lie over an item of
// `clear` (as far as that item shows: an item of a scrolled view counts where its view shows it).
QStringList noticeOutOfSight(QQuickItem *notice, const QSizeF &window, const QList<QQuickItem *> &clear);

// The visible notice (a ChangeDoubtNotice) below `root` whose change is in doubt (popups' included
// when `root` is the window's content item); nullptr when there is none.
QQuickItem *noticeInDoubt(QQuickItem *root);

// Makes the notice `notice` (a ChangeDoubtNotice whose change is in doubt) as large as it grows:
// its change taken for a like record, named at length in the record of changes in doubt, and the
// longest message it tells below its buttons.
void growNoticeToItsLargest(QQuickItem *notice);

// What keeps `item` from being pressed where it is drawn, empty when nothing: it must lie whole
// inside the window and uncut by any view it is scrolled in.
QStringList outOfSight(QQuickItem *item, const QSizeF &window);

// The same for a button at the end of a scrolled form: the view it is scrolled in is first
// scrolled as far as it takes to bring the button in, as the user goes to it.
QStringList outOfReach(QQuickItem *button, const QSizeF &window);

// The notice `notice` grown to its largest (see growNoticeToItsLargest): what keeps it from sight
// or lays it over one of `clear` (see noticeOutOfSight), and what keeps the form's `button` out
// of reach (see outOfReach) or under it; empty when nothing.
QStringList largestNoticeFaults(QQuickItem *notice, const QSizeF &window, const QList<QQuickItem *> &clear, QQuickItem *button);

// What the helpers above found, one a line (a test's message).
inline std::string faultLines(const QStringList &faults) { return faults.join(QLatin1Char('\n')).toStdString(); }

} // namespace test
