pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Qalvorin

// Voice entry: the round button records and stops, its glow follows the loudness, and the
// line under it tells what is happening. Without an audio input a WAV file can be sent in the
// recording's place. Closes with the service's reply; back while recording sends it first.
AppDialog {
    id: dialog
    objectName: "voiceInputDialog"
    property int dialogId: 0
    property DialogHost host: null
    property VoiceInputController controller: null

    anchors.centerIn: parent
    width: Math.min(360, (parent ? parent.width : 360) - 48)
    modal: true
    closePolicy: Popup.NoAutoClose
    title: Tr.t("voice_input")

    Connections {
        target: dialog.controller
        function onFinished(reply) {
            if (dialog.host)
                dialog.host.reportResult(dialog.dialogId, reply)
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 16
        focus: true
        Keys.onBackPressed: event => { event.accepted = true; dialog.controller.handleBack() }
        Keys.onEscapePressed: event => { event.accepted = true; dialog.controller.handleBack() }

        Item {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 180
            Layout.preferredHeight: 180

            // Two glows, a two-second cycle, wider when the voice is louder.
            Repeater {
                model: 2
                delegate: Rectangle {
                    id: glow
                    required property int index
                    readonly property real factor: 0.4 + 0.4 * (dialog.controller ? dialog.controller.amplitudeLevel : 0)
                    property real phase: 0
                    anchors.centerIn: parent
                    width: 100 + 80 * factor * phase
                    height: width
                    radius: width / 2
                    color: AppTheme.current.primary
                    opacity: dialog.controller && dialog.controller.isRecording ? 0.3 * (1 - phase) : 0
                    NumberAnimation {
                        target: glow
                        property: "phase"
                        running: dialog.controller !== null && dialog.controller.isRecording
                        from: glow.index / 2
                        to: 1
                        duration: 2000 * (1 - glow.index / 2)
                        loops: Animation.Infinite
                    }
                }
            }

            RoundButton {
                id: recordButton
                objectName: "recordButton"
                anchors.centerIn: parent
                width: 100
                height: 100
                enabled: dialog.controller !== null && !dialog.controller.isProcessing
                background: Item {
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: AppTheme.current.inputFill
                        visible: !(dialog.controller && dialog.controller.isRecording)
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: AppTheme.current.deepError
                        opacity: 0.15
                        visible: dialog.controller !== null && dialog.controller.isRecording
                    }
                }
                contentItem: Item {
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: dialog.controller !== null && dialog.controller.isProcessing
                        running: visible
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        visible: !(dialog.controller && dialog.controller.isProcessing)
                        size: 44
                        name: dialog.controller && dialog.controller.isRecording ? "stop" : "mic"
                        color: dialog.controller && dialog.controller.isRecording ? AppTheme.current.deepError
                                                                                  : AppTheme.current.primary
                    }
                }
                onClicked: dialog.controller.startOrStopRecording()
            }
        }

        Label {
            objectName: "voiceStatus"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            readonly property string error: dialog.controller ? dialog.controller.errorMessage : ""
            text: !dialog.controller ? ""
                : dialog.controller.isProcessing ? Tr.t("processing")
                : dialog.controller.isRecording ? Tr.t("recording_now_speak")
                : error !== "" ? Tr.t(error)
                : Tr.t("press_to_start_recording")
            color: !dialog.controller || dialog.controller.isProcessing || dialog.controller.isRecording
                   ? AppTheme.current.bodyTextColor
                   : error !== "" ? AppTheme.current.error : AppTheme.current.hintColor
        }

        AppButton {
            objectName: "chooseRecordingButton"
            Layout.alignment: Qt.AlignHCenter
            visible: dialog.controller !== null && dialog.controller.canChooseFile
            enabled: dialog.controller !== null && !dialog.controller.isProcessing
            kind: AppButton.Text
            text: Tr.t("Audio Recording of the Transaction")
            onClicked: fileDialog.open()
        }
    }

    footer: DialogButtonBox {
        AppButton {
            objectName: "voiceCancelButton"
            kind: AppButton.Text
            text: Tr.t("cancel")
            onClicked: dialog.controller.cancel()
        }
    }

    FileDialog {
        id: fileDialog
        title: Tr.t("Audio Recording of the Transaction")
        nameFilters: ["WAV (*.wav)"]
        onAccepted: dialog.controller.processChosenFile(selectedFile)
    }
}
