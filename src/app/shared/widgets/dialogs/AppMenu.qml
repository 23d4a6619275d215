import QtQuick
import QtQuick.Controls
import Qalvorin

// A menu that takes the second press of the double click that opened it as its opener's: it
// neither closes it as a press outside nor picks the entry that opened under it.
Menu {
    id: menu
    readonly property OpeningPress openingPress: OpeningPress { popup: menu }
}
