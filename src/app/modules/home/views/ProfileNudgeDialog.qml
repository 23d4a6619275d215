import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The nudge to complete the profile: "later" or "complete now". A tap outside does not close it.
AppDialog {
    id: dialog
    signal later()
    signal complete()

    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    padding: 24
    background: Rectangle { radius: 24; color: AppTheme.current.overlaySurface }

    enter: Transition {
        NumberAnimation { property: "y"; from: -300; duration: 800; easing.type: Easing.OutBounce }
    }

    contentItem: ColumnLayout {
        spacing: 16
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 80
            implicitHeight: 80
            radius: 40
            gradient: Gradient {
                GradientStop { position: 0; color: AppTheme.current.brandIndigo }
                GradientStop { position: 1; color: AppTheme.current.brandTeal }
            }
            AppIcon { anchors.centerIn: parent; name: "person_search"; size: 40; color: AppTheme.current.onBrand }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "خطوة نحو التميز"
            font.pixelSize: 22
            font.bold: true
            color: AppTheme.current.primaryColor
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "ملفك الشخصي غير مكتمل. إكماله الآن سيمنحك تجربة أفضل."
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AppButton {
                objectName: "nudgeLater"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                kind: AppButton.Custom
                customFill: "transparent"
                customForeground: AppTheme.current.hintColor
                customBorder: AppTheme.current.hintColor
                text: "لاحقاً"
                onClicked: {
                    dialog.later()
                    dialog.close()
                }
            }
            AppButton {
                objectName: "nudgeComplete"
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                kind: AppButton.Brand
                text: "إكمال البيانات"
                onClicked: {
                    dialog.close()
                    dialog.complete()
                }
            }
        }
    }
}
