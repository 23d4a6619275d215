pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Creates or edits one account: name, number, description and the three type choices. The
// controller is the account list's; its form status stands in for the fields while the
// lookups load or after a refused save.
Page {
    id: page
    objectName: "AccountFormView"
    required property ChartOfAccountsControllerImp controller
    // The mode as it was when the screen was opened.
    property bool editing: false
    Component.onCompleted: editing = controller.isEditMode

    background: HomeBackground { }

    // A label in the hint colour over a full-width drop-down in a box with rounded corners;
    // `items` are {value, text}, the shown entry is the one whose value is `current`.
    component DropdownWrapper: ColumnLayout {
        id: wrapper
        property string label: ""
        property string hint: ""
        property var items: []
        property string current: ""
        readonly property int currentIndex: {
            for (let i = 0; i < items.length; ++i)
                if (items[i].value === current)
                    return i
            return -1
        }
        signal chosen(string value)
        Layout.fillWidth: true
        spacing: 6
        Label {
            text: wrapper.label
            color: AppTheme.current.hintColor
        }
        ChoiceBox {
            Layout.fillWidth: true
            model: wrapper.items
            textRole: "text"
            chosen: wrapper.currentIndex
            hint: wrapper.hint
            flat: true
            background: Rectangle {
                implicitHeight: 48
                radius: 12
                color: AppTheme.current.inputFill
            }
            onActivated: row => wrapper.chosen(wrapper.items[row].value)
        }
    }

    function primaryItems(types: var): var {
        return types.map(type => ({ value: type.key, text: type.label }))
    }
    function lookupItems(list: var): var {
        return list.map(entry => ({ value: entry.id, text: entry.name }))
    }

    // A change in doubt and what became of the last one: below the form, never scrolled away
    // nor over a field or the save button.
    footer: ChangeDoubtNotice {
        notice: page.controller.changeNotice
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        CustomHeaderWithIcons {
            Layout.fillWidth: true
            title: Tr.t(page.editing ? "edit_account" : "add_account")
        }

        HandlingDataView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            status: page.controller.formStatus

            // The fields scroll; the save button and the server's reason stay below them, in
            // sight however large the notice under the form grows.
            ColumnLayout {
                anchors.fill: parent
                spacing: 8

                Flickable {
                    id: scroller
                    objectName: "formScroller"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentHeight: form.implicitHeight + 8
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { }

                    ColumnLayout {
                        id: form
                        width: scroller.width
                        spacing: 14

                        CustomTextFormField {
                            objectName: "accountNameField"
                            Layout.fillWidth: true
                            label: Tr.t("account_name")
                            text: page.controller.accountName
                            error: page.controller.nameError !== "" ? Tr.t(page.controller.nameError) : ""
                            onEdited: text => page.controller.accountName = text
                        }
                        CustomTextFormField {
                            objectName: "accountNumberField"
                            Layout.fillWidth: true
                            label: Tr.t("account_number")
                            text: page.controller.accountNumber
                            onEdited: text => page.controller.accountNumber = text
                        }
                        CustomTextFormField {
                            objectName: "descriptionField"
                            Layout.fillWidth: true
                            label: Tr.t("description_optional")
                            maximumLines: 3
                            text: page.controller.description
                            onEdited: text => page.controller.description = text
                        }
                        DropdownWrapper {
                            objectName: "primaryTypeBox"
                            label: Tr.t("primary_account_type")
                            hint: Tr.t("choose_primary_type")
                            items: page.primaryItems(page.controller.primaryTypes)
                            current: page.controller.accountPrimaryType
                            onChosen: value => page.controller.accountPrimaryType = value
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                        DropdownWrapper {
                            objectName: "subTypeBox"
                            label: Tr.t("sub_account_type")
                            hint: Tr.t("choose_sub_type")
                            items: page.lookupItems(page.controller.subTypes)
                            current: page.controller.accountSubTypeId
                            onChosen: value => page.controller.accountSubTypeId = value
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                        DropdownWrapper {
                            objectName: "detailTypeBox"
                            label: Tr.t("detail_type")
                            hint: Tr.t("choose_detail_type")
                            items: page.lookupItems(page.controller.detailTypes)
                            current: page.controller.detailTypeId
                            onChosen: value => page.controller.detailTypeId = value
                        }
                    }
                }
                CustomElevatedButton {
                    objectName: "saveAccountButton"
                    Layout.fillWidth: true
                    text: Tr.t(page.editing ? "save_changes" : "create_account")
                    iconName: "save"
                    loading: page.controller.formStatus === StatusRequest.loading
                    onClicked: page.controller.submit()
                }
                // Why the server refused the last save, below the button: the form stays as typed.
                Label {
                    objectName: "saveError"
                    Layout.fillWidth: true
                    visible: text !== ""
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    color: AppTheme.current.error
                    text: page.controller.saveError
                }
            }
        }
    }
}
