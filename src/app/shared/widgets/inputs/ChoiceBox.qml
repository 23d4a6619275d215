import QtQuick
import QtQuick.Controls
import Qalvorin

// A drop-down over a list of texts whose shown entry is `chosen` (an index kept by the
// caller; -1 shows the hint). The texts keep to the reading side whatever their script.
// Picking an entry emits activated(index); the caller stores the choice.
ComboBox {
    id: box
    property int chosen: -1
    property string hint: ""

    currentIndex: chosen
    displayText: chosen >= 0 && chosen < count ? textAt(chosen) : hint
    contentItem: Label {
        leftPadding: box.mirrored ? box.indicator.width + 4 : 12
        rightPadding: box.mirrored ? 12 : box.indicator.width + 4
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        text: box.displayText
        elide: Text.ElideRight
    }
}
