#pragma once
// Translation keys that a screen shows as they are instead of their texts.
#include <QStringList>

class QQuickItem;

namespace test {

// The visible texts below `root` (popups included when `root` is the window's content item)
// that read as a key rather than a text in the current language: a key written in lower case
// without blanks ("ok", "select_table") whose text in that language differs from it, lower-case
// words joined by "_" that no table holds, a placeholder that no value filled ("(@method)"),
// and the "DUMMY" variation. Icons (AppIcon: the icon's name drawn in the icon font) are no
// texts. `asSent` lists server words a screen shows as they come.
QStringList rawKeysShown(QQuickItem *root, const QStringList &asSent = {});

} // namespace test
