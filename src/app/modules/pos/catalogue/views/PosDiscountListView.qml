pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The discount rules of the point of sale: one card per rule with its switch, edit and delete
// buttons; a tap shows the rule's details; the button below adds a rule.
Page {
    id: page
    objectName: "PosDiscountListView"
    required property PosDiscountController controller
    readonly property bool loading: controller.statusRequest === StatusRequest.loading
    background: Rectangle { color: AppTheme.current.pageBackground }
    // A discount change in doubt, until the user settles it.
    footer: ChangeDoubtNotice { notice: page.controller.changeNotice }

    // "10.0 %" or "10.0 OMR", as on the card and in the details.
    function amountLabel(amountText: string, isPercentage: bool): string {
        return amountText + " " + (isPercentage ? "%" : "OMR")
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "discountsBack"
                onClicked: Router.back()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("discounts")
                font.pixelSize: 20
                font.bold: true
            }
            IconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("refresh")
                onClicked: page.controller.refresh()
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: page.loading
        running: visible
    }

    ListView {
        id: list
        objectName: "discountList"
        anchors.fill: parent
        anchors.margins: 16
        // The list ends above the add button: no rule ever lies under it.
        anchors.bottomMargin: FabClearance.of(addButton)
        visible: !page.loading && count > 0
        model: page.controller.discounts
        spacing: 12
        clip: true
        // Pulling the list down past its start reloads it.
        onDragEnded: if (verticalOvershoot < -60) page.controller.refresh()

        delegate: ItemDelegate {
            id: card
            required property int index
            required property var ruleId
            required property string name
            required property string amountText
            required property bool isPercentage
            required property bool isActive

            width: ListView.view.width
            padding: 12
            background: Rectangle {
                radius: 12
                color: AppTheme.current.cardColor
                border.color: AppTheme.current.dividerColor
            }
            onClicked: details.show(card.index)

            contentItem: RowLayout {
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        Layout.fillWidth: true
                        text: card.name
                        font.bold: true
                        font.pixelSize: 16
                        elide: Text.ElideRight
                    }
                    Label {
                        text: page.amountLabel(card.amountText, card.isPercentage)
                        color: AppTheme.current.primaryColor
                    }
                }
                Switch {
                    objectName: "activeSwitch"
                    checked: card.isActive
                    onToggled: page.controller.toggleStatusAt(card.index)
                }
                IconButton {
                    objectName: "editButton"
                    iconName: "edit"
                    iconColor: AppTheme.current.hintColor
                    onClicked: page.controller.openEditForm(card.index)
                }
                IconButton {
                    objectName: "deleteButton"
                    iconName: "delete"
                    iconColor: AppTheme.current.error
                    onClicked: deleteDialog.ask(card.ruleId)
                }
            }
        }
    }

    // No rules: an invitation to add the first.
    ColumnLayout {
        anchors.centerIn: parent
        visible: !page.loading && list.count === 0
        spacing: 12
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "local_offer"
            size: 80
            color: AppTheme.current.hintColor
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: Tr.t("no_discounts_found")
            color: AppTheme.current.hintColor
            font.pixelSize: 18
        }
        AppButton {
            objectName: "addFirstDiscount"
            Layout.alignment: Qt.AlignHCenter
            iconName: "add"
            text: Tr.t("add_discount")
            onClicked: page.controller.openNewForm()
        }
    }

    AppButton {
        id: addButton
        objectName: "addDiscountButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: list.visible
        iconName: "add"
        text: Tr.t("add_discount")
        onClicked: page.controller.openNewForm()
    }

    // The details of one rule, from the bottom of the screen.
    AppDrawer {
        id: details
        objectName: "discountDetails"
        property var rule: ({})
        edge: Qt.BottomEdge
        width: page.width
        height: Math.min(page.height * 0.8, sheet.implicitHeight + 32)
        background: Rectangle {
            color: AppTheme.current.pageBackground
            radius: 20
        }

        function show(row: int) {
            rule = page.controller.discounts.get(row)
            open()
        }

        Flickable {
            anchors.fill: parent
            anchors.margins: 16
            contentHeight: sheet.implicitHeight
            clip: true
            ColumnLayout {
                id: sheet
                width: parent.width
                spacing: 10
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    width: 40
                    height: 4
                    radius: 2
                    color: AppTheme.current.dividerColor
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: details.rule.name ?? ""
                        font.pixelSize: 20
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: "activeChip"
                        padding: 6
                        text: Tr.t(details.rule.isActive ? "active" : "inactive")
                        color: details.rule.isActive ? AppTheme.current.success : AppTheme.current.error
                        background: Rectangle {
                            radius: 8
                            color: details.rule.isActive ? AppTheme.current.success : AppTheme.current.error
                            opacity: 0.15
                        }
                    }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
                Repeater {
                    model: [
                        ["discount_amount", page.amountLabel(details.rule.amountText ?? "", details.rule.isPercentage ?? false)],
                        ["discount_type", Tr.t(details.rule.discountType ?? "")],
                        ["priority", String(details.rule.priority ?? "")],
                        ["starts_at", details.rule.startsAt ?? ""],
                        ["ends_at", details.rule.endsAt ?? ""],
                    ]
                    delegate: detailRow
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
                Repeater {
                    model: [
                        ["brand", details.rule.brand ?? Tr.t("all_brands")],
                        ["category", details.rule.category ?? Tr.t("all_categories")],
                        ["location", details.rule.location ?? Tr.t("all_locations")],
                    ]
                    delegate: detailRow
                }
                RowLayout {
                    visible: details.rule.applicableInCg ?? false
                    spacing: 6
                    AppIcon {
                        name: "info"
                        size: 20
                        color: AppTheme.current.primaryColor
                    }
                    Label {
                        text: Tr.t("apply_in_cg_only")
                        color: AppTheme.current.primaryColor
                    }
                }
                Item { Layout.preferredHeight: 16 }
            }
        }
    }

    // A label on the left (two fifths) and its value on the right; hidden without a value.
    Component {
        id: detailRow
        RowLayout {
            id: row
            required property var modelData
            Layout.fillWidth: true
            visible: row.modelData[1] !== ""
            Label {
                Layout.preferredWidth: row.width * 2 / 5
                text: Tr.t(row.modelData[0])
                color: AppTheme.current.hintColor
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: row.modelData[1]
                font.bold: true
                wrapMode: Text.Wrap
            }
        }
    }

    AppDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        property var ruleId: null
        anchors.centerIn: Overlay.overlay
        width: Math.min(400, page.width - 32)
        modal: true
        title: Tr.t("delete_confirmation")

        function ask(id: var) {
            ruleId = id
            open()
        }

        Label {
            width: deleteDialog.availableWidth
            text: Tr.t("are_you_sure_delete_discount")
            wrapMode: Text.Wrap
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            AppButton {
                kind: AppButton.Text
                text: Tr.t("cancel")
                onClicked: deleteDialog.reject()
            }
            AppButton {
                objectName: "confirmDelete"
                Layout.rightMargin: 12
                Layout.bottomMargin: 12
                kind: AppButton.Danger
                text: Tr.t("delete")
                onClicked: deleteDialog.accept()
            }
        }
        onAccepted: page.controller.deleteDiscountById(ruleId)
    }
}
