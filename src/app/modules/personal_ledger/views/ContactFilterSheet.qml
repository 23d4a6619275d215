import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// The dashboard's filter sheet: three entries from the bottom of the window; a tap reports
// the entry's filter type and closes the sheet.
AppDrawer {
    id: sheet
    objectName: "contactFilterSheet"
    property int dialogId: 0
    property DialogHost host: null

    edge: Qt.BottomEdge
    width: parent ? parent.width : 400
    height: column.implicitHeight + 32
    background: Rectangle { color: AppTheme.current.cardColor; radius: 20 }

    // Reports the chosen filter type and closes.
    function choose(type: string) {
        if (host)
            host.reportResult(dialogId, type)
        close()
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 4
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 40
            height: 4
            radius: 2
            color: AppTheme.current.dividerColor
        }
        FilterEntry { objectName: "filter_all"; type: "all"; title: "show_all_contacts"; iconName: "list"; onChosen: type => sheet.choose(type) }
        FilterEntry {
            objectName: "filter_debtors"
            type: "debtors"
            title: "show_debtors_only"
            iconName: "arrow_downward"
            iconColor: AppTheme.current.error
            onChosen: type => sheet.choose(type)
        }
        FilterEntry {
            objectName: "filter_creditors"
            type: "creditors"
            title: "show_creditors_only"
            iconName: "arrow_upward"
            iconColor: AppTheme.current.success
            onChosen: type => sheet.choose(type)
        }
    }
}
