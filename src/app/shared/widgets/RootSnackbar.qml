import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The root snackbar host: one floating snackbar at a time at the bottom of the window, or at
// its top while a dialog reaches down to where it would show, so that a notice never covers
// a dialog's buttons. The host (C++) decides what is shown and for how long; this only draws it.
Item {
    id: area
    objectName: "rootSnackbar"
    anchors.fill: parent
    z: 1000

    readonly property alias host: host
    readonly property var current: host.current
    readonly property bool showing: current.style !== undefined
    // The rounded outline icon of each type (Material icon names).
    readonly property var iconOfType: ({ success: "check_circle", error: "highlight_off", warning: "warning_amber", info: "info" })

    SnackbarHost { id: host }

    // The height the open dialogs, sheets and menus take in the window, from the top of the
    // highest to the bottom of the lowest (an empty range while none is open). The dims behind
    // them fill the whole window and the tool tip is no dialog: neither counts.
    readonly property var dialogSpan: {
        const layer = area.Overlay.overlay
        let top = Infinity
        let bottom = -Infinity
        if (layer) {
            const tip = area.ToolTip.toolTip
            const tipItem = tip && tip.contentItem ? tip.contentItem.parent : null
            for (let i = 0; i < layer.children.length; ++i) {
                const child = layer.children[i]
                // An item on its way out (a closed screen's list popup) may already read as null.
                if (!child || !child.visible || child === tipItem || (child.width >= layer.width && child.height >= layer.height))
                    continue
                const y = layer.mapToItem(area, 0, child.y).y
                top = Math.min(top, y)
                bottom = Math.max(bottom, y + child.height)
            }
        }
        return { top: top, bottom: bottom }
    }
    readonly property real margin: 10
    // Where the bar shows at the bottom, and whether a dialog reaches down there.
    readonly property real bottomY: area.height - bar.height - area.margin
    readonly property bool overDialog: area.dialogSpan.bottom > area.bottomY && area.dialogSpan.top < area.height - area.margin

    Item {
        id: bar
        objectName: "snackbar"
        visible: area.showing
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        y: area.overDialog ? area.margin : area.bottomY
        height: (area.current.style === "card" ? card.implicitHeight : plain.implicitHeight)
        transform: Translate { id: shift }

        // A soft shadow under the card.
        Repeater {
            model: area.current.style === "card" ? 3 : 0
            Rectangle {
                required property int index
                anchors.fill: parent // the bar, as large as the card
                anchors.margins: -(index + 1) * 1.5
                anchors.topMargin: -(index + 1) * 1.5 + 2
                radius: 16 + (index + 1) * 1.5
                color: "transparent"
                border.width: 1.5
                border.color: AppTheme.current.snackbarShadow
                opacity: 1 - index * 0.25 // each ring fainter than the one inside it
            }
        }

        Rectangle {
            id: card
            visible: area.current.style === "card"
            width: parent.width
            implicitHeight: cardRow.implicitHeight + 24
            radius: 16
            color: AppTheme.current.overlaySurface

            RowLayout {
                id: cardRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12

                Rectangle {
                    Layout.fillHeight: true
                    Layout.preferredWidth: 6
                    radius: 3
                    color: area.current.color || "transparent"
                }
                AppIcon {
                    size: 24
                    name: area.iconOfType[area.current.type] || "info"
                    color: area.current.color || AppTheme.current.bodyTextColor
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "snackbarTitle"
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: area.showing ? Tr.t(area.current.title) : ""
                        font.pixelSize: 14
                        font.bold: true
                        wrapMode: Text.Wrap
                        color: AppTheme.current.bodyTextColor
                    }
                    Label {
                        objectName: "snackbarMessage"
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: area.showing ? Tr.t(area.current.message) : ""
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        color: AppTheme.current.supportingText
                    }
                }
            }
        }

        Rectangle {
            id: plain
            visible: area.current.style === "plain"
            width: parent.width
            implicitHeight: plainText.implicitHeight + 28
            radius: 4
            color: area.current.color || AppTheme.current.inverseSurface
            Label {
                id: plainText
                objectName: "snackbarText"
                textFormat: Text.PlainText
                anchors.fill: parent
                anchors.margins: 14
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                color: AppTheme.current.onInverseSurface
                text: {
                    if (!area.showing)
                        return ""
                    const message = Tr.t(area.current.message)
                    return area.current.title ? Tr.t(area.current.title) + ": " + message : message
                }
            }
        }

        ParallelAnimation {
            id: entrance
            NumberAnimation { target: bar; property: "opacity"; from: 0; to: 1; duration: 350; easing.type: Easing.OutCubic }
            NumberAnimation { target: shift; property: "y"; from: -15; to: 0; duration: 350; easing.type: Easing.OutCubic }
        }
    }

    Connections {
        target: host
        function onCurrentChanged() {
            if (area.showing && area.current.style === "card")
                entrance.restart()
            else {
                entrance.stop()
                bar.opacity = 1
                shift.y = 0
            }
        }
    }
}
