pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Qalvorin

// The budget of the loaded year as a bordered table: the account, its twelve monthly inputs
// and the server's yearly figure. What is typed goes straight into the controller's cells,
// so a cell scrolled away and back shows what was typed; a cell that is not a number is
// marked and blocks the save.
BorderedGrid {
    id: budgetGrid
    objectName: "budgetGrid"
    required property BudgetControllerImp controller

    model: controller.grid
    columnWidths: [180, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110]
    headings: headingTexts()
    firstEndAligned: 1

    // The columns' headings in the language shown.
    function headingTexts(): var {
        const texts = []
        for (let column = 0; column < controller.grid.columnCount(); ++column)
            texts.push(Tr.t(controller.grid.headingKey(column)))
        return texts
    }

    delegate: GridCell {
        id: cell
        required property int row
        required property int column
        required property string text
        required property bool editable
        required property bool invalid
        required property string kind
        mirrored: budgetGrid.mirrored
        color: invalid ? AppTheme.current.unbalancedFill : "transparent"

        Label {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            visible: !cell.editable
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: cell.kind === "name" ? Text.AlignLeft : Text.AlignHCenter
            text: cell.text
            font.weight: cell.kind === "name" ? Font.Medium : Font.Bold
            elide: Text.ElideRight
        }
        TextField {
            objectName: "monthInput_" + cell.row + "_" + cell.column
            anchors.centerIn: parent
            width: 90
            height: parent.height
            topPadding: 0
            bottomPadding: 0
            visible: cell.editable
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            color: cell.invalid ? AppTheme.current.error : AppTheme.current.bodyTextColor
            background: Item { }
            text: cell.text
            onTextEdited: budgetGrid.controller.grid.setCell(cell.row, cell.column, text)
        }
    }
}
