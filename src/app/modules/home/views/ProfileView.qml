import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Qalvorin

// The profile: the photo, the name, e-mail address and phone (editable but the phone), and
// deleting the account.
Page {
    id: page
    objectName: "ProfileView"
    required property ProfileControllerImp controller
    readonly property color indigo: AppTheme.current.brandIndigo
    readonly property color teal: AppTheme.current.brandTeal

    background: null

    HomeBackground {
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8

            // The app bar: back, title, and edit or save.
            RowLayout {
                Layout.fillWidth: true
                BackButton { onClicked: Router.back() }
                Label { Layout.fillWidth: true; text: Tr.t("profile"); font.pixelSize: 22; font.bold: true }
                AppButton {
                    objectName: "editSaveButton"
                    kind: AppButton.Text
                    text: page.controller.editMode ? Tr.t("save") : Tr.t("edit")
                    onClicked: page.controller.editMode ? page.controller.save() : page.controller.toggleEditMode()
                }
            }
            // A profile change in doubt, until the user settles it.
            ChangeDoubtNotice {
                Layout.fillWidth: true
                notice: page.controller.changeNotice
            }

            HandlingDataView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                status: page.controller.status

                Flickable {
                    id: scroller
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: body.implicitHeight + 32
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds

                    ColumnLayout {
                        id: body
                        width: Math.min(scroller.width, 640)
                        x: (scroller.width - width) / 2
                        spacing: 24

                        // The photo: the picked file, the stored photo, or a person icon.
                        Item {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: 126
                            implicitHeight: 126
                            Rectangle {
                                anchors.fill: parent
                                radius: width / 2
                                color: AppTheme.current.cardColor
                                border.width: 3
                                border.color: page.teal
                                clip: true
                                AppIcon {
                                    anchors.centerIn: parent
                                    visible: photo.status !== Image.Ready
                                    name: "person"
                                    size: 64
                                    color: AppTheme.current.primaryColor
                                }
                                Image {
                                    id: photo
                                    anchors.fill: parent
                                    anchors.margins: 3
                                    fillMode: Image.PreserveAspectCrop
                                    asynchronous: true
                                    source: page.controller.selectedImage !== "" ? page.controller.selectedImage
                                                                                 : page.controller.profileImage
                                }
                            }
                            RoundButton {
                                objectName: "pickPhoto"
                                visible: page.controller.editMode
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                LayoutMirroring.enabled: false
                                width: 36
                                height: 36
                                background: Rectangle { radius: 18; color: page.indigo }
                                contentItem: AppIcon { name: "photo_camera"; size: 18; color: AppTheme.current.onBrand }
                                onClicked: picker.open()
                            }
                        }

                        // The information card.
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: (page.controller.editMode ? editPart.implicitHeight : displayPart.implicitHeight) + 40
                            radius: 20
                            color: AppTheme.current.cardColor

                            ColumnLayout {
                                id: displayPart
                                visible: !page.controller.editMode
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 20
                                spacing: 12
                                Label {
                                    Layout.alignment: Qt.AlignHCenter
                                    visible: !page.controller.hasUser
                                    text: "User data not available."
                                }
                                InfoRow {
                                    visible: page.controller.hasUser
                                    iconName: "person"
                                    label: Tr.t("name")
                                    value: page.controller.userName
                                }
                                InfoRow {
                                    visible: page.controller.hasUser
                                    iconName: "email"
                                    label: Tr.t("email")
                                    value: page.controller.userEmail
                                }
                                InfoRow {
                                    visible: page.controller.hasUser
                                    iconName: "phone"
                                    label: Tr.t("phone")
                                    value: page.controller.userPhone
                                    isPhone: true
                                }
                            }

                            ColumnLayout {
                                id: editPart
                                visible: page.controller.editMode
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.margins: 20
                                spacing: 12
                                Label {
                                    Layout.alignment: Qt.AlignHCenter
                                    visible: !page.controller.hasUser
                                    text: "Cannot edit profile."
                                }
                                CustomFormField {
                                    objectName: "nameField"
                                    visible: page.controller.hasUser
                                    Layout.fillWidth: true
                                    iconName: "person"
                                    label: Tr.t("name")
                                    text: page.controller.nameText
                                    error: page.controller.nameError !== "" ? Tr.t(page.controller.nameError) : ""
                                    onTextEdited: page.controller.nameText = text
                                }
                                CustomFormField {
                                    objectName: "emailField"
                                    visible: page.controller.hasUser
                                    Layout.fillWidth: true
                                    iconName: "email"
                                    label: Tr.t("email")
                                    text: page.controller.emailText
                                    inputMethodHints: Qt.ImhEmailCharactersOnly
                                    error: page.controller.emailError !== "" ? Tr.t(page.controller.emailError) : ""
                                    onTextEdited: page.controller.emailText = text
                                }
                                InfoRow {
                                    visible: page.controller.hasUser
                                    iconName: "phone"
                                    label: Tr.t("phone_cannot_be_edited")
                                    value: page.controller.userPhone
                                    isPhone: true
                                }
                            }
                        }

                        AppButton {
                            objectName: "deleteAccountButton"
                            Layout.fillWidth: true
                            kind: AppButton.Danger
                            iconName: "delete_forever"
                            text: "حذف الحساب نهائيًا"
                            onClicked: confirmDelete.open()
                        }
                    }
                }
            }
        }
    }

    FileDialog {
        id: picker
        nameFilters: ["Images (*.png *.jpg *.jpeg *.webp)"]
        onAccepted: page.controller.selectedImage = selectedFile
    }

    AppDialog {
        id: confirmDelete
        objectName: "confirmDeleteDialog"
        anchors.centerIn: Overlay.overlay
        width: Math.min(440, page.width - 48)
        modal: true
        title: "تأكيد حذف الحساب"
        contentItem: Label {
            wrapMode: Text.Wrap
            text: "هل أنت متأكد أنك تريد حذف حسابك نهائيًا؟ سيتم حذف جميع بياناتك ولا يمكن التراجع عن هذا الإجراء."
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            AppButton {
                kind: AppButton.Text
                text: "إلغاء"
                onClicked: confirmDelete.close()
            }
            AppButton {
                objectName: "confirmDeleteButton"
                Layout.rightMargin: 12
                Layout.bottomMargin: 12
                kind: AppButton.Danger
                text: "حذف"
                onClicked: {
                    confirmDelete.close()
                    page.controller.confirmDeleteAccount()
                }
            }
        }
    }
}
