import QtQuick
import QtQuick.Controls
import Qalvorin

// The choice of a discount's type: "fixed" shown as the currency symbol, "percentage" as "%".
ComboBox {
    id: box
    property string value: "fixed"
    signal chosen(string type)
    textRole: "label"
    valueRole: "key"
    model: [{ key: "fixed", label: Tr.t("currency_symbol") }, { key: "percentage", label: "%" }]
    currentIndex: value === "percentage" ? 1 : 0
    onActivated: index => box.chosen(index === 1 ? "percentage" : "fixed")
}
