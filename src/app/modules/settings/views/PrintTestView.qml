pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A diagnostic screen: prints a full receipt of an invented sale on the cashier printer.
Page {
    id: page
    objectName: "PrintTestView"
    required property PrintTestController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "تجربة الطباعة عالية الدقة"
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
            }
            Item { implicitWidth: 48 }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 48
        clip: true
        ColumnLayout {
            id: column
            width: Math.min(parent.width - 48, 640)
            x: (parent.width - width) / 2
            y: 24
            spacing: 24

            Pane {
                Layout.fillWidth: true
                padding: 16
                background: Rectangle { radius: 12; color: AppTheme.current.primaryWash; border.color: AppTheme.current.primaryRing }
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 8
                    AppIcon { Layout.alignment: Qt.AlignHCenter; name: "info"; size: 40; color: AppTheme.current.primary }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: "تنبيه التشخيص"
                        font.bold: true
                        font.pixelSize: 18
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "هذه الصفحة تقوم بطباعة إيصال تجريبي ببيانات وهمية للتأكد من أن القالب الجديد (Native Mirror) يعمل بشكل صحيح ومعايرة الورق وتنسيق الـ QR Code."
                    }
                }
            }
            // While printing: a small spinner in place of the icon, and the button disabled.
            AppButton {
                objectName: "printTestButton"
                Layout.fillWidth: true
                enabled: !page.controller.isPrinting
                working: page.controller.isPrinting
                iconName: "print"
                text: page.controller.isPrinting ? "جاري الطباعة..." : "طباعة إيصال تجريبي (Native)"
                onClicked: page.controller.print()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: AppTheme.current.hintColor
                text: "ملاحظة: تأكد من ضبط طابعة الكاشير الافتراضية في إعدادات الطابعات قبل البدء."
            }
        }
    }
}
