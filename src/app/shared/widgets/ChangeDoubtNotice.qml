pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A screen's change whose answer was lost, shown until its user settles it (in the words of the
// last look's answer once one came), and what became of an earlier change, shown until the user
// acts. It never times out. The ways to settle: look again, "it was saved", "send it anyway"
// (after a warning); for a like record the server holds, "that is mine" or "that one is not
// mine: send mine". Put it beside the save button, never above it in a scrolled form: the button
// stays where it was. A null notice (a form whose change is not known yet) shows nothing.
Rectangle {
    id: box
    objectName: "changeDoubtNotice"
    required property ChangeNotice notice
    // Lies beside the change's form, whose Save sends what it holds (a list's notice does not).
    property bool besideItsForm: true
    readonly property bool inDoubt: notice !== null && notice.inDoubt
    readonly property bool busy: notice !== null && notice.busy
    readonly property string message: notice !== null ? notice.message : ""
    readonly property bool hasLikeRecord: notice !== null && notice.likeRecord !== ""
    // What the last look answered: it says it in place of "it may have been saved".
    readonly property string answer: notice !== null ? notice.answer : ""

    visible: inDoubt || message !== ""
    implicitHeight: visible ? column.implicitHeight + 16 : 0
    radius: 8
    color: "transparent"
    border.color: AppTheme.current.accentOrange
    Wash { radius: 8; color: AppTheme.current.accentOrange }

    component Action: Button {
        id: action
        property string iconName
        flat: true
        enabled: !box.busy
        font.pixelSize: 12
        contentItem: RowLayout {
            spacing: 4
            AppIcon { name: action.iconName; size: 16; color: AppTheme.current.accentOrange }
            Label { text: action.text; font: action.font; color: AppTheme.current.bodyTextColor }
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            visible: box.inDoubt
            spacing: 8
            BusyIndicator {
                visible: box.busy
                running: box.busy
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
            }
            AppIcon {
                visible: !box.busy
                name: "sync_problem"
                size: 22
                color: AppTheme.current.accentOrange
            }
            Label {
                objectName: "changeDoubtText"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 13
                text: !box.inDoubt ? "" : box.hasLikeRecord ? Tr.t("change_like_record_found", { change: box.notice.change, record: box.notice.likeRecord })
                                        : box.answer !== "" ? box.answer
                                        : Tr.t("change_in_doubt_notice", { change: box.notice.change })
            }
        }
        Flow {
            Layout.fillWidth: true
            visible: box.inDoubt
            spacing: 4
            // The same buttons whether or not a like record is named, each keeping its place and
            // meaning: look again; made (it was saved / that is mine); send (anyway / mine).
            Action {
                objectName: "lookAgainButton"
                iconName: "refresh"
                text: Tr.t("change_look_again")
                onClicked: box.notice.lookAgain(box.besideItsForm)
            }
            Action {
                objectName: box.hasLikeRecord ? "thatIsMineButton" : "itWasSavedButton"
                iconName: "fact_check"
                text: box.hasLikeRecord ? Tr.t("change_that_is_mine") : Tr.t("change_it_was_saved")
                onClicked: box.notice.itWasSaved()
            }
            Action {
                objectName: box.hasLikeRecord ? "notMineButton" : "sendAnywayButton"
                iconName: "send"
                text: box.hasLikeRecord ? Tr.t("change_not_mine_send_mine") : Tr.t("send_change_anyway")
                onClicked: box.hasLikeRecord ? box.notice.notMine() : box.notice.sendAnyway()
            }
        }
        // Below the actions, so that a word appearing never moves them under the pointer.
        RowLayout {
            Layout.fillWidth: true
            visible: box.message !== ""
            spacing: 8
            AppIcon { name: "info"; size: 20; color: AppTheme.current.accentOrange }
            Label {
                objectName: "changeNoticeMessage"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 13
                text: box.message
            }
            Action {
                objectName: "dismissChangeMessageButton"
                iconName: "close"
                text: Tr.t("close")
                onClicked: box.notice.dismiss()
            }
        }
    }
}
