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

// Makes the notice `notice` (a ChangeDoubtNotice whose change is in doubt) as large as it grows:
// its change taken for a like record, named at length in the record of changes in doubt, and the
// longest message it tells below its buttons.
void growNoticeToItsLargest(QQuickItem *notice);

// What keeps `item` from being pressed where it is drawn, empty when nothing: it must lie whole
// inside the window and uncut by any view it is scrolled in.
QStringList outOfSight(QQuickItem *item, const QSizeF &window);

// What the two above found, one a line (a test's message).
inline std::string faultLines(const QStringList &faults) { return faults.join(QLatin1Char('\n')).toStdString(); }

} // namespace test
