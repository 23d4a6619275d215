import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The header row of a screen: a back button, the title (with the subtitle under it when
// given) and a trailing control (an empty space 48 wide by default). Without a handler of
// backRequested the back button closes the snackbars on show and then the screen.
RowLayout {
    id: header
    property string title: ""
    property string subtitle: ""
    property bool customBack: false
    default property alias trailing: trailingHolder.data
    signal backRequested()

    spacing: 8

    BackButton {
        objectName: "headerBack"
        onClicked: {
            if (header.customBack) {
                header.backRequested()
            } else {
                ShellActions.closeSnackbars()
                Router.back()
            }
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: header.title
            font.pixelSize: 18
            font.bold: true
            elide: Text.ElideRight
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            visible: header.subtitle !== ""
            text: header.subtitle
            color: AppTheme.current.hintColor
            font.pixelSize: 12
            elide: Text.ElideRight
        }
    }
    Item {
        id: trailingHolder
        Layout.preferredWidth: Math.max(48, childrenRect.width)
        Layout.preferredHeight: Math.max(40, childrenRect.height)
    }
}
