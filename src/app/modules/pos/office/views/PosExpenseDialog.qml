pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Recording an expense: branch, category and sub-category, cost center, date and time, the
// person it is for, a contact, a reference, a tax rate, a note, the amount and the payment
// method. A new form each opening; "save" is disabled while the expense is on its way.
AppDialog {
    id: dialog
    objectName: "expenseDialog"
    required property PosExpenseController controller

    // Centred in the window and never taller than it: the fields scroll, the buttons stay.
    anchors.centerIn: Overlay.overlay
    width: (Overlay.overlay ? Overlay.overlay.width : 800) * 0.8
    height: Math.min(implicitHeight, (Overlay.overlay ? Overlay.overlay.height : 700) - 32)
    modal: true
    // The keyboard comes into the form as it opens, so Tab walks its fields from the first.
    focus: true
    title: Tr.t("add_expense")

    PosExpenseForm {
        id: form
        controller: dialog.controller
        onSaved: dialog.close()
    }

    component SectionTitle: Label {
        Layout.topMargin: 8
        font.bold: true
        font.pixelSize: 16
        color: AppTheme.current.accentBlue
    }
    // A labelled drop-down over {value, text} items; `translated` looks the texts up.
    component Dropdown: ColumnLayout {
        id: drop
        property string label: ""
        property var items: []
        property var value: null
        property bool translated: false
        signal chosen(var value)
        Layout.fillWidth: true
        spacing: 2
        Label { text: Tr.t(drop.label); color: AppTheme.current.hintColor; font.pixelSize: 12 }
        ComboBox {
            Layout.fillWidth: true
            model: drop.items
            textRole: "text"
            valueRole: "value"
            displayText: currentIndex < 0 ? "" : (drop.translated ? Tr.t(currentText) : currentText)
            currentIndex: {
                for (let i = 0; i < drop.items.length; ++i)
                    if (drop.items[i].value === drop.value)
                        return i
                return -1
            }
            onActivated: index => drop.chosen(drop.items[index].value)
        }
    }

    DatePickerDialog {
        id: datePicker
        parent: Overlay.overlay
        onPicked: isoDate => timePicker.pick(isoDate)
    }
    TimePickerDialog {
        id: timePicker
        property string day: ""
        parent: Overlay.overlay
        function pick(isoDate: string) {
            day = isoDate
            openAt(new Date())
        }
        onPicked: (hour, minute) => form.setDayAndTime(day, hour, minute)
    }

    // The fields scroll; an expense in doubt stays told below them, beside the buttons.
    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        FormScroll {
            objectName: "expenseForm"
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: body.implicitHeight
            contentHeight: body.implicitHeight
            ColumnLayout {
                id: body
                width: parent.width
                spacing: 8

                SectionTitle { text: Tr.t("basic_info") }
                Dropdown {
                    objectName: "branchDropdown"
                    label: "branch"
                    items: dialog.controller.locationItems
                    value: form.branch
                    onChosen: value => form.branch = value
                }
                Dropdown {
                    objectName: "categoryDropdown"
                    label: "expense_category"
                    items: dialog.controller.categoryItems
                    value: form.category
                    onChosen: value => form.category = value
                }
                Dropdown {
                    objectName: "subCategoryDropdown"
                    label: "expense_sub_category"
                    items: dialog.controller.subCategoryItems
                    value: form.subCategory
                    onChosen: value => form.subCategory = value
                }
                Dropdown {
                    label: "cost_center"
                    items: dialog.controller.costCenterItems
                    value: form.costCenter
                    onChosen: value => form.costCenter = value
                }
                AppTextField {
                    filled: true
                    objectName: "dateField"
                    Layout.fillWidth: true
                    readOnly: true
                    placeholderText: Tr.t("date")
                    text: form.dateText
                    trailingIcon: "calendar_today"
                    onTrailingClicked: datePicker.openAt(Qt.formatDate(new Date(), "yyyy-MM-dd"))
                }

                SectionTitle { text: Tr.t("additional_details") }
                Dropdown {
                    label: "expense_for"
                    items: dialog.controller.userItems
                    value: form.expenseFor
                    onChosen: value => form.expenseFor = value
                }
                Dropdown {
                    label: "contact"
                    items: dialog.controller.customerItems
                    value: form.contact
                    onChosen: value => form.contact = value
                }
                AppTextField {
                    filled: true
                    objectName: "refField"
                    Layout.fillWidth: true
                    placeholderText: Tr.t("ref_no") + " - " + Tr.t("leave_empty_for_auto_generate")
                    text: form.refText
                    onTextEdited: form.refText = text
                }
                Dropdown {
                    objectName: "taxDropdown"
                    label: "applicable_tax"
                    items: form.taxItems
                    value: form.tax
                    translated: true
                    onChosen: value => form.tax = value
                }
                MultiLineArea {
                    objectName: "noteField"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 72
                    placeholderText: Tr.t("expense_note")
                    text: form.noteText
                    onTextChanged: form.noteText = text
                    wrapMode: TextEdit.Wrap
                }

                SectionTitle { text: Tr.t("payment_info") }
                AppTextField {
                    filled: true
                    objectName: "amountField"
                    Layout.fillWidth: true
                    leadingIcon: "payments"
                    placeholderText: Tr.t("total")
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: form.amountText
                    onTextEdited: form.amountText = text
                }
                Dropdown {
                    objectName: "paymentMethodDropdown"
                    visible: form.paymentMethodItems.length > 0
                    label: "payment_method"
                    items: form.paymentMethodItems
                    value: form.paymentMethod
                    onChosen: value => form.paymentMethod = value
                }
            }
        }
        ChangeDoubtNotice {
            Layout.fillWidth: true
            notice: dialog.controller.createNotice
        }
    }

    footer: DialogButtonBox {
        AppButton {
            objectName: "cancelButton"
            kind: AppButton.Text
            text: Tr.t("cancel")
            onClicked: dialog.close()
        }
        AppButton {
            objectName: "saveButton"
            enabled: !form.saving
            busy: form.saving
            text: Tr.t("save")
            onClicked: form.submit()
        }
    }
}
