import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The settings: account, application (currency, language, theme), point of sale, security
// (fingerprint sign-in), backup and support, each a titled card sliding up in turn.
Page {
    id: page
    objectName: "SettingsView"
    required property SettingsController controller

    HomeBackground {
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                CustomIconButton {
                    objectName: "settingsBack"
                    iconName: "arrow_back"
                    followsReadingDirection: true
                    tooltip: Tr.t("back")
                    onClicked: Router.back()
                }
                Label { Layout.fillWidth: true; text: Tr.t("settings"); font.pixelSize: 22; font.bold: true }
            }

            Flickable {
                id: scroller
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: width
                contentHeight: sections.implicitHeight + 32
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: sections
                    width: Math.min(scroller.width, 760)
                    x: (scroller.width - width) / 2
                    spacing: 10

                    SettingsSection {
                        Layout.fillWidth: true
                        delay: 0
                        title: Tr.t("account")
                        iconName: "person"
                        CustomSettingsItem {
                            objectName: "profileRow"
                            iconName: "account_circle"
                            title: Tr.t("profile")
                            subtitle: Tr.t("Edit your personal info and image")
                            onClicked: page.controller.openProfile()
                        }
                    }

                    SettingsSection {
                        Layout.fillWidth: true
                        delay: 100
                        title: Tr.t("application")
                        iconName: "tune"
                        Label {
                            Layout.margins: 12
                            text: Tr.t("Currency")
                            font.bold: true
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.leftMargin: 12
                            Layout.rightMargin: 12
                            spacing: 8
                            Repeater {
                                model: page.controller.currencies
                                onItemAdded: (index, item) => {
                                    item.selected = Qt.binding(() => page.controller.currencyCode === item.code)
                                    item.clicked.connect(() => page.controller.changeCurrency(item.code))
                                }
                                CurrencyTile {
                                    required property var modelData
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    code: modelData.code
                                    symbol: modelData.symbol
                                }
                            }
                        }
                        CustomDropdownTile {
                            objectName: "languageTile"
                            Layout.fillWidth: true
                            Layout.margins: 12
                            label: Tr.t("language")
                            value: page.controller.languageName
                            choices: page.controller.languages
                            onActivated: choice => page.controller.changeLanguage(choice)
                        }
                        CustomSwitchTile {
                            objectName: "themeSwitch"
                            title: Tr.t("dark theme")
                            subtitle: Tr.t("activate dark theme")
                            checked: page.controller.isDarkMode
                            onToggled: value => page.controller.toggleTheme(value)
                        }
                    }

                    SettingsSection {
                        Layout.fillWidth: true
                        delay: 120
                        title: Tr.t("pos_settings")
                        iconName: "point_of_sale"
                        CustomSettingsItem {
                            iconName: "receipt_long"
                            title: Tr.t("receipt_templates")
                            subtitle: Tr.t("manage_receipt_templates")
                            onClicked: page.controller.openReceiptTemplates()
                        }
                    }

                    SettingsSection {
                        Layout.fillWidth: true
                        delay: 150
                        title: Tr.t("security")
                        iconName: "security"
                        CustomSwitchTile {
                            objectName: "fingerprintSwitch"
                            title: Tr.t("البصمة")
                            subtitle: page.controller.biometricAvailable ? Tr.t("تسجيل الدخول بالبصمة") : Tr.t("biometric_not_available")
                            available: page.controller.biometricAvailable
                            checked: page.controller.biometricEnabled
                            onToggled: value => page.controller.toggleBiometric(value)
                        }
                    }

                    SettingsSection {
                        Layout.fillWidth: true
                        delay: 200
                        title: Tr.t("backup_restore")
                        iconName: "backup"
                        CustomSettingsItem {
                            iconName: "cloud_upload"
                            title: Tr.t("create_backup")
                            subtitle: Tr.t("save_to_cloud")
                        }
                        CustomSettingsItem {
                            iconName: "cloud_download"
                            title: Tr.t("restore_backup")
                            subtitle: Tr.t("restore_from_cloud")
                        }
                        CustomSwitchTile {
                            objectName: "backupSwitch"
                            title: Tr.t("automatic_backup")
                            subtitle: Tr.t("backup_every_24_hours")
                            checked: page.controller.autoBackup
                            onToggled: value => page.controller.toggleBackup(value)
                        }
                    }

                    SettingsSection {
                        Layout.fillWidth: true
                        delay: 300
                        title: Tr.t("Support")
                        iconName: "support_agent"
                        CustomSettingsItem {
                            iconName: "chat"
                            title: Tr.t("Customer Support")
                            subtitle: Tr.t("Chat with customer service on WhatsApp")
                            onClicked: page.controller.openWhatsappSupport()
                        }
                        CustomSettingsItem {
                            objectName: "supportRow"
                            iconName: "help_outline"
                            title: Tr.t("Support")
                            subtitle: Tr.t("To get help or contact the support team")
                            onClicked: supportPage.open()
                        }
                        CustomSettingsItem {
                            iconName: "privacy_tip"
                            title: Tr.t("privacy_policy")
                            subtitle: Tr.t("privacy_policy_subtitle")
                            onClicked: page.controller.openPrivacyPolicy()
                        }
                    }
                }
            }
        }
    }

    // The support page, a screen of its own without a route name.
    AppPopup {
        id: supportPage
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        modal: true
        SupportView {
            anchors.fill: parent
            onCloseRequested: supportPage.close()
        }
    }
}
