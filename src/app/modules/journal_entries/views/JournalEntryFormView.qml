pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A new journal entry: its date (from the calendar), an optional note and its lines; the
// button creates the entry once it has two lines or more and balances.
Page {
    id: page
    objectName: "JournalEntryFormView"
    required property JournalEntriesControllerImpl controller

    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: Tr.t("New Entry")
                font.pixelSize: 20
                font.bold: true
            }
        }
    }

    // A change in doubt and what became of the last one: below the scrolled form, never
    // scrolled away nor over a field; the form's own buttons stay where they are.
    footer: ChangeDoubtNotice {
        notice: page.controller.saveNotice
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.formStatus

        Flickable {
            id: scroller
            objectName: "formScroller"
            anchors.fill: parent
            anchors.margins: 16
            contentHeight: form.implicitHeight + 24
            clip: true
            ScrollBar.vertical: ScrollBar { }

            ColumnLayout {
                id: form
                width: scroller.width
                spacing: 14

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    AppTextField {
                        objectName: "dateField"
                        horizontalAlignment: Text.AlignLeft
                        Layout.fillWidth: true
                        readOnly: true
                        filled: true
                        placeholderText: Tr.t("Date *")
                        text: page.controller.date
                        trailingIcon: "calendar_today"
                        onTrailingClicked: datePicker.openAt(page.controller.date)
                        TapHandler { onTapped: datePicker.openAt(page.controller.date) }
                    }
                    FieldError {
                        Layout.fillWidth: true
                        text: page.controller.dateError !== "" ? Tr.t(page.controller.dateError) : ""
                    }
                }
                AppTextField {
                    objectName: "noteField"
                    horizontalAlignment: Text.AlignLeft
                    Layout.fillWidth: true
                    filled: true
                    placeholderText: Tr.t("Note")
                    text: page.controller.note
                    onTextEdited: page.controller.note = text
                }
                Label {
                    text: Tr.t("Journal Lines")
                    font.pixelSize: 18
                    font.bold: true
                }
                JournalLinesEditor {
                    objectName: "linesEditor"
                    Layout.fillWidth: true
                    controller: page.controller
                }
                CustomElevatedButton {
                    objectName: "createEntryButton"
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: Tr.t("Create Entry")
                    iconName: "check_circle"
                    loading: page.controller.formStatus === StatusRequest.loading
                    onClicked: page.controller.createOrUpdate()
                }
            }
        }
    }

    DatePickerDialog {
        id: datePicker
        minimumDate: "2000-01-01"
        maximumDate: "2100-01-01"
        onPicked: isoDate => page.controller.date = isoDate
    }
}
