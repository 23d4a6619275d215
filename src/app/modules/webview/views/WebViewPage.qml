import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One web address with a title. This build has no embedded web view: the address opens in the
// system's browser when the page is shown, and the page offers to open it again. When the
// system cannot open it, the page shows its error face.
Page {
    id: page
    objectName: "WebViewPage"
    property string pageTitle: "صفحة ويب"
    property string address: ""
    property bool failed: false

    Component.onCompleted: {
        const args = Router.currentArguments()
        if (args && args.title)
            pageTitle = args.title
        address = args && args.url ? args.url : ShellActions.homePage()
        Qt.callLater(page.openAddress)
    }
    function openAddress() {
        page.failed = !ShellActions.openExternal(page.address)
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                objectName: "webTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: page.pageTitle
                font.bold: true
                elide: Text.ElideRight
            }
            Item { implicitWidth: 48 }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 12
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: page.failed ? "cloud_off" : "open_in_browser"
            size: 80
            color: AppTheme.current.hintColor
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 22
            font.bold: true
            text: page.failed ? "حدث خطأ في التحميل" : "تم فتح الصفحة في المتصفح"
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 16
            color: AppTheme.current.hintColor
            text: page.failed ? "يرجى التحقق من اتصالك بالإنترنت والمحاولة مرة أخرى." : page.address
        }
        AppButton {
            objectName: "openAgain"
            Layout.alignment: Qt.AlignHCenter
            kind: AppButton.Text
            iconName: "open_in_new"
            text: "فتح الصفحة"
            onClicked: page.openAddress()
        }
    }
}
