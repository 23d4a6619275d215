#pragma once
// Whether a screen's notice of a change in doubt is in sight: the notice, its texts and each of
// its buttons whole inside the window, and clear of what the user must read or press.
#include <QList>
#include <QQuickItem>
#include <QStringList>

namespace test {

// What is wrong with the notice `notice` (a ChangeDoubtNotice) on a window of `window` size,
// empty when nothing: the notice, each of its visible texts and buttons must lie whole inside
// the window, a text must have room for all its lines, and none of them may lie over an item of
// `clear` (as far as that item shows: an item of a scrolled view counts where its view shows it).
QStringList noticeOutOfSight(QQuickItem *notice, const QSizeF &window, const QList<QQuickItem *> &clear);

} // namespace test
