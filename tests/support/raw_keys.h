#pragma once
// Translation keys that a screen shows as they are instead of their texts.
#include <QStringList>

class QQuickItem;

namespace test {

// The visible texts below `root` (popups included when `root` is the window's content item)
// that read as a key rather than a text in the current language: a key of either table whose
// text in that language differs from it, a lower-case word joined by "_" (a key no table
// holds), a placeholder that no value filled ("(@method)"), and the "DUMMY" variation.
QStringList rawKeysShown(QQuickItem *root);

} // namespace test
