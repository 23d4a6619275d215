pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The POS customers as cards with their balance and credit; search, pick the sale's customer
// or add one.
Item {
    id: view
    objectName: "PosCustomerListView"
    required property PosCustomerController customers
    required property PosSaleController sale

    function money(value: real): string { return NumberFormat.fixed2(value) }
    // The add dialog, empty or holding the customer in doubt as it was sent.
    function openAddForm() { addDialog.open() }

        component InfoChip: Rectangle {
            id: chip
            property string label
            property string value
            property color tone
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            implicitHeight: 44
            radius: 8
            color: "transparent"
            Wash { radius: 8; color: chip.tone }
            Rectangle { anchors.fill: parent; radius: 8; color: "transparent"; border.color: chip.tone; opacity: 0.3 }
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 0
                Label { Layout.alignment: Qt.AlignHCenter; text: chip.label; font.pixelSize: 10; color: AppTheme.current.hintColor }
                Label { Layout.alignment: Qt.AlignHCenter; text: chip.value; font.bold: true; font.pixelSize: 14; color: chip.tone }
            }
        }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        // A customer change in doubt, until the user settles it.
        ChangeDoubtNotice {
            Layout.fillWidth: true
            notice: view.customers.changeNotice
            besideItsForm: false
        }
        TextField {
            objectName: "customerSearchField"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            placeholderText: Tr.t("search_customers")
            onTextEdited: view.customers.searchCustomers(text)
        }
        AppButton {
            objectName: "addCustomerButton"
            Layout.fillWidth: true
            iconName: "add"
            text: Tr.t("add_customer")
            onClicked: addDialog.open()
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            BusyIndicator {
                anchors.centerIn: parent
                running: view.customers.statusRequest === StatusRequest.loading
                visible: running
            }
            ColumnLayout {
                anchors.centerIn: parent
                visible: view.customers.statusRequest === StatusRequest.failure
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error"; size: 64; color: AppTheme.current.accentRed }
                Label { Layout.alignment: Qt.AlignHCenter; text: Tr.t("failed_to_load_customers") }
                AppButton {
                    Layout.alignment: Qt.AlignHCenter
                    iconName: "refresh"
                    text: Tr.t("retry")
                    onClicked: view.customers.reload()
                }
            }
            ColumnLayout {
                anchors.centerIn: parent
                visible: list.count === 0 && view.customers.statusRequest !== StatusRequest.loading
                         && view.customers.statusRequest !== StatusRequest.failure
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "person"; size: 64; color: AppTheme.current.hintColor }
                Label { Layout.alignment: Qt.AlignHCenter; text: Tr.t("no_customers_found") }
                Button {
                    Layout.alignment: Qt.AlignHCenter
                    visible: view.customers.searchQuery.length > 0
                    flat: true
                    text: Tr.t("clear_search")
                    onClicked: view.customers.clearSearch()
                }
            }
            ListView {
                id: list
                objectName: "customerList"
                anchors.fill: parent
                anchors.margins: 8
                clip: true
                spacing: 8
                visible: view.customers.statusRequest !== StatusRequest.loading && view.customers.statusRequest !== StatusRequest.failure
                model: view.customers.filteredCustomers
                onDragEnded: if (verticalOvershoot < -60) view.customers.reload()
                delegate: ItemDelegate {
                    id: card
                    objectName: "customerCard" + customerId
                    required property int index
                    required property var customerId
                    required property string name
                    required property var mobile
                    required property real balance
                    required property var creditLimit
                    required property var creditAvailable
                    readonly property bool selected: view.sale.selectedCustomer !== undefined && view.sale.selectedCustomer !== null
                                                     && view.sale.selectedCustomer.id === customerId
                    readonly property bool hasLimit: (creditLimit || 0) > 0
                    readonly property real available: creditAvailable || 0
                    readonly property bool exceeded: hasLimit && available < 0
                    width: ListView.view.width
                    padding: 12
                    background: Rectangle {
                        radius: 12
                        color: AppTheme.current.cardColor
                        Wash { visible: card.selected; radius: 12; color: AppTheme.current.accentBlue }
                        border.color: card.selected ? AppTheme.current.accentBlue : AppTheme.current.dividerColor
                        border.width: card.selected ? 2 : 1
                    }
                    onClicked: view.customers.selectForSale(index)
                    contentItem: ColumnLayout {
                        spacing: 12
                        RowLayout {
                            spacing: 12
                            Rectangle {
                                implicitWidth: 40; implicitHeight: 40; radius: 20
                                color: card.selected ? AppTheme.current.accentBlue : AppTheme.current.dividerColor
                                AppIcon { anchors.centerIn: parent; name: "person"; color: card.selected ? AppTheme.current.onPrimary : AppTheme.current.bodyTextColor }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label { text: card.name; font.bold: true; font.pixelSize: 16; color: card.selected ? AppTheme.current.accentBlue : AppTheme.current.bodyTextColor }
                                RowLayout {
                                    visible: (card.mobile || "").length > 0
                                    AppIcon { name: "phone"; size: 14; color: AppTheme.current.hintColor }
                                    Label { text: card.mobile || ""; font.pixelSize: 12; color: AppTheme.current.hintColor }
                                }
                            }
                            AppIcon { visible: card.selected; name: "check_circle"; color: AppTheme.current.accentBlue }
                        }
                        RowLayout {
                            spacing: 8
                            InfoChip {
                                label: Tr.t("balance")
                                value: view.money(card.balance)
                                tone: card.balance >= 0 ? AppTheme.current.accentGreen : AppTheme.current.accentRed
                            }
                            InfoChip {
                                visible: card.hasLimit
                                label: Tr.t("credit_available")
                                value: view.money(card.available)
                                tone: card.exceeded ? AppTheme.current.accentRed : AppTheme.current.accentBlue
                            }
                        }
                        RowLayout {
                            visible: card.exceeded
                            AppIcon { name: "warning"; size: 16; color: AppTheme.current.accentRed }
                            Label { text: Tr.t("credit_limit_exceeded"); font.bold: true; font.pixelSize: 12; color: AppTheme.current.accentRed }
                        }
                    }
                }
            }
        }
    }

    AppDialog {
        id: addDialog
        objectName: "addCustomerDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 400
        title: Tr.t("add_customer")
        // Empty, or holding the customer in doubt as it was sent.
        onAboutToShow: {
            const kept = view.customers.customerInDoubt
            nameField.text = kept["name"] ?? ""
            mobileField.text = kept["mobile"] ?? ""
            emailField.text = kept["email"] ?? ""
            limitField.text = kept["creditLimit"] ?? ""
        }
        Connections {
            target: view.customers
            function onCustomerAdded() { addDialog.close() }
        }
        ColumnLayout {
            objectName: "addCustomerDialogContent"
            anchors.fill: parent
            spacing: 16
            TextField { id: nameField; objectName: "customerNameField"; Layout.fillWidth: true; placeholderText: Tr.t("customer_name") }
            TextField { id: mobileField; objectName: "customerMobileField"; Layout.fillWidth: true; placeholderText: Tr.t("mobile"); inputMethodHints: Qt.ImhDialableCharactersOnly }
            TextField { id: emailField; objectName: "customerEmailField"; Layout.fillWidth: true; placeholderText: Tr.t("email"); inputMethodHints: Qt.ImhEmailCharactersOnly }
            TextField { id: limitField; objectName: "customerLimitField"; Layout.fillWidth: true; placeholderText: Tr.t("credit_limit") + " (" + Tr.t("zero_amount_hint") + ")"; inputMethodHints: Qt.ImhFormattedNumbersOnly }
            // The customer in doubt, and a like one found, while the dialog stays over the list.
            ChangeDoubtNotice {
                Layout.fillWidth: true
                notice: view.customers.changeNotice
            }
        }
        footer: DialogButtonBox {
            Button { text: Tr.t("cancel"); flat: true; onClicked: addDialog.close() }
            AppButton {
                objectName: "addCustomerConfirm"
                text: Tr.t("add")
                busy: view.customers.createStatus === StatusRequest.loading
                enabled: !busy
                onClicked: view.customers.addCustomer(nameField.text, mobileField.text, emailField.text, limitField.text)
            }
        }
    }
}
