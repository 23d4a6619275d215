import QtQuick
import QtQuick.Controls
import Qalvorin

// The application's button, in one of its kinds:
// - AppButton.Filled: the theme's primary colour (the default);
// - AppButton.Brand: the sign-in forms' gradient from brandStart to brandEnd, corners of 12;
// - AppButton.Mint: the password-recovery screens' mint button, corners of 10;
// - AppButton.Success: a positive action;
// - AppButton.Danger: the error colour (confirming an error dialog);
// - AppButton.Text: no fill, the label in `textColor` (the primary colour by default);
// - AppButton.Custom: `customFill` with the label in `customForeground` (a theme role the
//   caller picks), and an optional `customBorder`.
// `radius` sets the corners. The button the keys have moved to wears a ring in its label's colour.
// An optional leading icon (a Material icon name); while `busy` a progress ring stands in
// for the label, while `working` a small one stands in for the icon only (the caller
// disables the button meanwhile).
Button {
    id: button

    enum Kind { Filled, Brand, Mint, Success, Danger, Text, Custom }

    property int kind: AppButton.Filled
    property string iconName: ""
    property bool busy: false
    property bool working: false
    property color textColor: AppTheme.current.primaryColor
    property color customFill: AppTheme.current.primaryColor
    property color customForeground: AppTheme.current.onPrimary
    property color customBorder: "transparent"
    property real radius: kind === AppButton.Mint ? 10 : 12

    readonly property color foreground: {
        switch (kind) {
        case AppButton.Brand: return AppTheme.current.onBrand
        case AppButton.Mint: return AppTheme.current.onMint
        case AppButton.Success: return AppTheme.current.onSuccess
        case AppButton.Danger: return AppTheme.current.onError
        case AppButton.Text: return textColor
        case AppButton.Custom: return customForeground
        default: return AppTheme.current.onPrimary
        }
    }
    readonly property color fill: {
        switch (kind) {
        case AppButton.Brand: return AppTheme.current.brandStart
        case AppButton.Mint: return AppTheme.current.mint
        case AppButton.Success: return AppTheme.current.success
        case AppButton.Danger: return AppTheme.current.error
        case AppButton.Text: return "transparent"
        case AppButton.Custom: return customFill
        default: return AppTheme.current.primaryColor
        }
    }

    flat: kind === AppButton.Text
    implicitHeight: kind === AppButton.Text ? 44 : 52
    font.pixelSize: kind === AppButton.Text ? 16 : 18
    font.bold: kind !== AppButton.Text
    padding: 12

    // The icon and label, centred (the row is the item's only child).
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 8
            opacity: button.busy ? 0 : 1
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.working
                running: visible
                implicitWidth: 22
                implicitHeight: 22
            }
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.iconName !== "" && !button.working
                name: button.iconName
                size: 22
                color: button.foreground
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
                color: button.foreground
            }
        }
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: button.implicitHeight
        radius: button.radius
        color: button.fill
        // The keyboard's place, when it came by the keys: a ring in the label's colour.
        border.width: button.visualFocus ? 2 : button.kind === AppButton.Custom && button.customBorder.a > 0 ? 1 : 0
        border.color: button.visualFocus ? button.foreground : button.customBorder
        opacity: button.enabled ? 1 : 0.6
        gradient: button.kind === AppButton.Brand ? brandGradient : null
        // Pressed: a veil in the label's colour.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: button.foreground
            opacity: button.down ? 0.16 : button.hovered ? 0.06 : 0
        }
    }

    Gradient {
        id: brandGradient
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: AppTheme.current.brandStart }
        GradientStop { position: 1; color: AppTheme.current.brandEnd }
    }

    BusyIndicator {
        anchors.centerIn: parent
        width: 28
        height: 28
        running: button.busy
        visible: running
    }
}
