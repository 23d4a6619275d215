pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The ledger's transaction form: the type (when no contact was given), the contact, the user
// type, amount and currency, date, notes, an attached picture or a saved file, and save. The
// fields are checked when save is pressed.
Page {
    id: page
    objectName: "AddPersonalTransactionView"
    required property AddPersonalTransactionController controller

    readonly property var userTypeNames: ({ supplier: "مورد", customer: "عميل", general: "عام" })
    readonly property color typeStart: controller.isDebt ? AppTheme.debtGradient.startColor : AppTheme.positiveGradient.startColor
    readonly property color typeEnd: controller.isDebt ? AppTheme.debtGradient.endColor : AppTheme.positiveGradient.endColor

    background: HomeBackground { }

    component Card: Rectangle {
        default property alias content: cardColumn.data
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 32
        radius: 16
        color: AppTheme.current.cardColor
        border.color: AppTheme.current.dividerColor
        ColumnLayout {
            id: cardColumn
            anchors.fill: parent
            anchors.margins: 16
            spacing: 14
        }
    }
    // A change in doubt and what became of the last one: below the form, never scrolled away
    // nor over a field or the save button.
    footer: ChangeDoubtNotice {
        notice: page.controller.saveNotice
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true

        CustomHeaderWithIcons {
            Layout.fillWidth: true
            title: page.controller.appBarTitle
            CustomIconButton {
                objectName: "clearFormButton"
                iconName: "refresh"
                tooltip: Tr.t("clear_the_form")
                onClicked: page.controller.clearForm()
            }
        }

        Flickable {
            id: scroller
            objectName: "formScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: form.implicitHeight + 24
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { id: formBar }

            ColumnLayout {
                id: form
                // The scroll bar keeps a lane of its own at the end edge (the left in Arabic).
                readonly property real lane: formBar.width + 4
                width: scroller.width - lane
                x: Tr.rightToLeft ? lane : 0
                spacing: 14

                Rectangle {
                    objectName: "typeCard"
                    Layout.fillWidth: true
                    visible: page.controller.isContactEditable
                    implicitHeight: typeColumn.implicitHeight + 32
                    radius: 16
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: page.typeStart }
                        GradientStop { position: 1; color: page.typeEnd }
                    }
                    ColumnLayout {
                        id: typeColumn
                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 12
                        Label {
                            Layout.fillWidth: true
                            text: page.controller.isDebt ? Tr.t("add_new_debt") : Tr.t("record_a_settled_payment")
                            color: AppTheme.current.onBrand
                            font.pixelSize: 18
                            font.bold: true
                            horizontalAlignment: Text.AlignHCenter
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            TransactionTypeButton {
                                objectName: "debtTypeButton"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                debt: true
                                selected: page.controller.isDebt
                                text: Tr.t("debt_on_him")
                                onClicked: page.controller.toggleTransactionType(true)
                            }
                            TransactionTypeButton {
                                objectName: "creditTypeButton"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                debt: false
                                selected: !page.controller.isDebt
                                text: Tr.t("payment_from_him")
                                onClicked: page.controller.toggleTransactionType(false)
                            }
                        }
                    }
                }

                Card {
                    CustomFormField {
                        objectName: "nameField"
                        Layout.fillWidth: true
                        iconName: "person"
                        label: Tr.t("contact_name")
                        hint: Tr.t("enter_contact_full_name")
                        text: page.controller.name
                        editable: page.controller.isContactEditable
                        trailingIcon: page.controller.isContactEditable ? "contacts" : ""
                        error: page.controller.nameError
                        onTextEdited: page.controller.name = field.text
                        onTrailingClicked: page.controller.pickContact()
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Label { text: "نوع المستخدم"; font.weight: Font.DemiBold }
                        CustomDropdownWithUnderline {
                            objectName: "userTypeBox"
                            Layout.fillWidth: true
                            hint: "اختر نوع المستخدم"
                            choices: page.controller.userTypes
                            value: page.controller.selectedUserType !== "" ? page.controller.selectedUserType : null
                            displayText: page.controller.selectedUserType !== "" ? page.userTypeNames[page.controller.selectedUserType] || page.controller.selectedUserType
                                                                                 : hint
                            delegate: ItemDelegate {
                                required property string modelData
                                width: ListView.view ? ListView.view.width : implicitWidth
                                text: page.userTypeNames[modelData]
                            }
                            onChosen: choice => page.controller.onUserTypeChanged(choice)
                        }
                        FieldError { objectName: "userTypeError"; text: page.controller.userTypeError }
                    }

                    CustomFormField {
                        objectName: "phoneField"
                        Layout.fillWidth: true
                        iconName: "phone"
                        label: Tr.t("phone")
                        hint: Tr.t("enter_contact_phone_number")
                        text: page.controller.phone
                        inputMethodHints: Qt.ImhDialableCharactersOnly
                        editable: page.controller.isContactEditable
                        error: page.controller.phoneError
                        onTextEdited: page.controller.phone = field.text
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        CustomFormField {
                            objectName: "amountField"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 3
                            Layout.alignment: Qt.AlignTop
                            iconName: "payments"
                            label: Tr.t("amount")
                            hint: "0.00"
                            text: page.controller.amount
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            error: page.controller.amountError
                            onTextEdited: page.controller.amount = field.text
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 2
                            Layout.alignment: Qt.AlignTop
                            spacing: 6
                            Label { text: Tr.t("currency"); font.weight: Font.DemiBold }
                            CustomDropdownWithUnderline {
                                id: currencyBox
                                objectName: "currencyBox"
                                Layout.fillWidth: true
                                enabled: page.controller.isCurrencyEditable
                                choices: page.controller.currencies
                                value: page.controller.selectedCurrency
                                font.bold: true
                                background: Rectangle {
                                    implicitHeight: 48
                                    radius: 10
                                    color: currencyBox.enabled ? AppTheme.current.cardColor : AppTheme.current.readOnlyFill
                                    border.color: AppTheme.current.dividerColor
                                }
                                delegate: ItemDelegate {
                                    id: currencyChoice
                                    required property string modelData
                                    width: ListView.view ? ListView.view.width : implicitWidth
                                    contentItem: Label {
                                        text: page.controller.getTranslatedCurrency(currencyChoice.modelData)
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                    }
                                }
                                onChosen: choice => page.controller.onCurrencyChanged(choice)
                            }
                            FieldError { text: page.controller.currencyError }
                        }
                    }

                    DateField {
                        objectName: "dateField"
                        Layout.fillWidth: true
                        date: page.controller.selectedDate
                        onPickRequested: page.controller.selectDate()
                    }

                    NotesField {
                        objectName: "notesField"
                        Layout.fillWidth: true
                        text: page.controller.notes
                        onEdited: text => page.controller.notes = text
                    }
                }

                AttachmentSection {
                    objectName: "attachmentSection"
                    Layout.fillWidth: true
                    pickedFile: page.controller.selectedImage
                    imageUrl: page.controller.existingAttachmentUrl
                    busy: page.controller.isPickingImage
                    onPickRequested: page.controller.pickImage()
                    onRemoveRequested: page.controller.removeImage()
                }

                Rectangle {
                    objectName: "savedFileBox"
                    Layout.fillWidth: true
                    implicitHeight: 64
                    radius: 12
                    color: AppTheme.current.cardColor
                    border.color: AppTheme.current.dividerColor
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 16
                        anchors.rightMargin: 8
                        spacing: 12
                        AppIcon {
                            name: page.controller.hasSavedAttachment ? "picture_as_pdf" : "folder_open"
                            color: AppTheme.current.primaryColor
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                visible: page.controller.hasSavedAttachment
                                text: "ملف محفوظ مختار"
                                font.pixelSize: 12
                                color: AppTheme.current.hintColor
                                horizontalAlignment: Text.AlignLeft
                            }
                            Label {
                                objectName: "savedFileName"
                                Layout.fillWidth: true
                                text: page.controller.hasSavedAttachment ? page.controller.savedAttachmentName : "اختيار ملف من ملفاتي"
                                textFormat: Text.PlainText
                                font.bold: page.controller.hasSavedAttachment
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        CustomIconButton {
                            objectName: "clearSavedFile"
                            visible: page.controller.hasSavedAttachment
                            iconName: "close"
                            onClicked: page.controller.clearSavedAttachment()
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        z: -1
                        enabled: !page.controller.hasSavedAttachment
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.controller.pickSavedAttachment()
                    }
                }
            }
        }

        // The fields scroll; the save button and the server's reason stay below them, in sight
        // however large the notice under the form grows.
        CustomElevatedButton {
            objectName: "saveButton"
            Layout.fillWidth: true
            iconName: "check"
            text: page.controller.isEditMode ? Tr.t("save_changes") : Tr.t("save_transaction")
            loading: page.controller.isSaving
            onClicked: page.controller.saveTransaction()
        }

        // Below the save button, which never moves for it: why the last upload was
        // refused (the fields above stay as typed).
        Rectangle {
            objectName: "saveRefusal"
            Layout.fillWidth: true
            visible: page.controller.saveRefusal !== ""
            implicitHeight: refusalText.implicitHeight + 20
            radius: 12
            color: AppTheme.current.unbalancedFill
            Label {
                id: refusalText
                anchors.fill: parent
                anchors.margins: 10
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: Tr.t(page.controller.saveRefusal)
                color: AppTheme.current.bodyTextColor
            }
        }
    }
}
