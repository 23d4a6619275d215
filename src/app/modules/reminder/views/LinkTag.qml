import QtQuick
import QtQuick.Layouts
import Qalvorin

// The tag of a linked reminder: the kind's icon and "label: name" (the label alone until the
// name is known) in the kind's colour, on a faint fill with a thin border. Nothing shows for a
// reminder that links to none of the three kinds. `large` is the details screen's tag, which
// wraps to two lines; the list's tag keeps to one. Give it the whole width of its row.
Item {
    id: tag
    property LinkablesController linkables
    property string linkType: ""
    property string linkId: ""
    property bool large: false

    readonly property var details: tag.linkables ? tag.linkables.getLinkDetails(tag.linkType) : ({})
    readonly property string tagText: tag.linkables && tag.linkables.revision >= 0
                                      ? tag.linkables.linkTagText(tag.linkType, tag.linkId) : ""
    readonly property color tint: tag.linkType === "customer" ? AppTheme.current.accentGreen
                                 : tag.linkType === "invoice" ? AppTheme.current.accentOrange
                                 : AppTheme.current.accentPurple

    visible: tagText !== ""
    implicitWidth: row.implicitWidth + (large ? 24 : 12)
    implicitHeight: row.implicitHeight + (large ? 12 : 6)

    // The chip keeps to its text's width within the room it is given: at the leading edge on
    // a card, centred on the details screen.
    Item {
        id: chip
        width: Math.min(tag.implicitWidth, tag.width)
        height: tag.height
        anchors.left: tag.large ? undefined : tag.left
        anchors.horizontalCenter: tag.large ? tag.horizontalCenter : undefined

        Rectangle {
            anchors.fill: parent
            radius: tag.large ? 10 : 6
            color: tag.tint
            opacity: 0.1
        }
        Rectangle {
            anchors.fill: parent
            radius: tag.large ? 10 : 6
            color: "transparent"
            border.width: 1
            border.color: tag.tint
            opacity: 0.5
        }

        RowLayout {
            id: row
            anchors.centerIn: parent
            width: Math.min(implicitWidth, chip.width - (tag.large ? 24 : 12))
            spacing: 4
            AppIcon {
                name: tag.details.icon ?? ""
                size: tag.large ? 20 : 14
                color: tag.tint
            }
            Text {
                objectName: "linkTagText"
                Layout.fillWidth: true
                text: tag.tagText
                textFormat: Text.PlainText
                color: tag.tint
                font.pixelSize: tag.large ? 15 : 12
                font.bold: tag.large
                wrapMode: tag.large ? Text.Wrap : Text.NoWrap
                maximumLineCount: tag.large ? 2 : 1
                elide: Text.ElideRight
                horizontalAlignment: tag.large ? Text.AlignHCenter : Text.AlignLeft
            }
        }
    }
}
