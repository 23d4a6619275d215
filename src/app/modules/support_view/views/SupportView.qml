import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// How to reach the maker: the address, the telephone and the e-mail address, each opened in
// the system's own application. Its texts are Arabic in both languages.
Page {
    id: page
    objectName: "SupportView"
    signal closeRequested()

    background: Rectangle { color: AppTheme.current.pageBackground }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 15

        RowLayout {
            Layout.fillWidth: true
            // Always a back arrow on a card-coloured square.
            Rectangle {
                implicitWidth: 48
                implicitHeight: 48
                radius: 15
                color: AppTheme.current.cardColor
                IconButton {
                    objectName: "supportBack"
                    anchors.centerIn: parent
                    iconName: "arrow_back"
                    followsReadingDirection: true
                    onClicked: page.closeRequested()
                }
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "الدعم والمساعدة"
                font.bold: true
                font.pixelSize: 18
            }
            Item { implicitWidth: 48 }
        }
        Item { Layout.fillHeight: true; Layout.preferredHeight: 2 }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "قلفورين"
            font.pixelSize: 48
            font.bold: true
            color: AppTheme.current.primaryColor
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "نحن هنا لمساعدتك دائماً"
            color: AppTheme.current.hintColor
        }
        Repeater {
            model: ShellActions.supportContacts()
            ContactInfoCard {
                required property var modelData
                required property int index
                Layout.fillWidth: true
                Layout.maximumWidth: 600
                Layout.alignment: Qt.AlignHCenter
                caption: modelData.caption
                value: modelData.value
                iconName: modelData.icon
                accent: [AppTheme.current.accentBlue, AppTheme.current.accentRed, AppTheme.current.accentGreen][index]
                onClicked: ShellActions.openExternal(modelData.link)
            }
        }
        Item { Layout.fillHeight: true; Layout.preferredHeight: 3 }
    }
}
