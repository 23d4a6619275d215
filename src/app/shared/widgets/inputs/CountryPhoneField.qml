import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A telephone number with its country: a country button (flag and dialling code) and the
// national number, left to right in every language. The number field takes at most the
// country's number of digits.
ColumnLayout {
    id: field
    property var countries: []
    property string countryCode: "SA"
    property string text: ""
    property string label: ""
    property string hint: ""
    property string errorText: ""
    // On the sign-in screens' gradient.
    property bool overGradient: false
    property color fill: AppTheme.current.inputFill
    readonly property var country: {
        for (let i = 0; i < countries.length; ++i)
            if (countries[i].code === countryCode)
                return countries[i]
        return countries.length > 0 ? countries[0] : ({ code: "SA", flag: "", dialCode: "966", digits: 9, hint: "" })
    }
    signal countryChosen(string code)
    signal edited(string text)
    signal submitted()

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    spacing: 4

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        ComboBox {
            id: picker
            objectName: "countryPicker"
            Layout.preferredWidth: 130
            model: field.countries
            textRole: "code"
            displayText: field.country.flag + " +" + field.country.dialCode
            currentIndex: {
                for (let i = 0; i < field.countries.length; ++i)
                    if (field.countries[i].code === field.countryCode)
                        return i
                return 0
            }
            delegate: ItemDelegate {
                required property var modelData
                width: 260 // twice the picker
                text: modelData.flag + "  " + (Tr.language === "ar" ? modelData.arabicName : modelData.name)
                      + "  +" + modelData.dialCode
            }
            onActivated: index => field.countryChosen(field.countries[index].code)
        }

        TextField {
            id: number
            objectName: "phoneNumber"
            Layout.fillWidth: true
            text: field.text
            placeholderText: field.label
            font.pixelSize: 18
            horizontalAlignment: TextInput.AlignLeft
            inputMethodHints: Qt.ImhDialableCharactersOnly
            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
            maximumLength: field.country.digits
            background: Rectangle {
                radius: 12
                color: field.fill
                border.width: number.activeFocus ? 2 : 0
                border.color: AppTheme.current.primaryColor
            }
            onTextEdited: field.edited(text)
            onAccepted: field.submitted()
        }
    }
    Label {
        Layout.fillWidth: true
        visible: field.hint !== "" && number.text === ""
        text: field.hint
        opacity: 0.6
        font.pixelSize: 12
    }
    FieldError {
        Layout.fillWidth: true
        text: field.errorText
        overGradient: field.overGradient
    }
}
