pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The shift's transactions with their type and payment-status badges.
ColumnLayout {
    id: section
    property var shift: ({})
    readonly property var rows: section.shift.transactions ?? []
    ShiftSectionHeader { text: Tr.t("transactions") }
    Label { color: AppTheme.current.hintColor; visible: section.rows.length === 0; text: Tr.t("no_transactions") }
    ShiftDetailCard {
        visible: section.rows.length > 0
        Repeater {
            model: section.rows
            delegate: ColumnLayout {
                id: entry
                required property var modelData
                required property int index
                Layout.fillWidth: true
                ShiftDivider { visible: entry.index > 0 }
                RowLayout {
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label { text: entry.modelData.invoiceNo; font.bold: true }
                        Label { text: entry.modelData.contactLine; color: AppTheme.current.hintColor; font.pixelSize: 12 }
                        RowLayout {
                            ToneChip { text: entry.modelData.type; tone: entry.modelData.typeTone }
                            ToneChip { text: entry.modelData.paymentStatus; tone: entry.modelData.paymentTone }
                        }
                    }
                    Label { text: NumberFormat.signed2(entry.modelData.finalTotal); font.bold: true; font.pixelSize: 16 }
                }
            }
        }
    }
}
