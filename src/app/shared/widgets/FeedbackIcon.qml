import QtQuick

// The outline icons of the feedback snackbars and dialogs, drawn so that they need no icon
// font: "check" (a check mark in a circle), "cancel" (a cross in a circle), "warning" (a
// triangle with an exclamation mark), "info" (an i in a circle), "error" (an exclamation
// mark in a circle) and "wifiOff" (the wifi arcs struck through).
Canvas {
    id: icon
    property string kind: "info"
    property color color: "black"
    property real size: 24
    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    onKindChanged: requestPaint()
    onColorChanged: requestPaint()
    onSizeChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        const s = icon.size
        ctx.reset()
        ctx.strokeStyle = icon.color
        ctx.fillStyle = icon.color
        ctx.lineWidth = Math.max(1.5, s / 12)
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        const c = s / 2
        const r = s / 2 - ctx.lineWidth

        function circle() { ctx.beginPath(); ctx.arc(c, c, r, 0, Math.PI * 2); ctx.stroke() }
        function line(x1, y1, x2, y2) { ctx.beginPath(); ctx.moveTo(x1, y1); ctx.lineTo(x2, y2); ctx.stroke() }
        function dot(x, y) { ctx.beginPath(); ctx.arc(x, y, ctx.lineWidth * 0.7, 0, Math.PI * 2); ctx.fill() }

        switch (icon.kind) {
        case "check":
            circle()
            ctx.beginPath(); ctx.moveTo(s * 0.3, s * 0.52); ctx.lineTo(s * 0.45, s * 0.66); ctx.lineTo(s * 0.71, s * 0.38); ctx.stroke()
            break
        case "cancel":
            circle()
            line(s * 0.36, s * 0.36, s * 0.64, s * 0.64)
            line(s * 0.64, s * 0.36, s * 0.36, s * 0.64)
            break
        case "warning":
            ctx.beginPath(); ctx.moveTo(c, s * 0.1); ctx.lineTo(s * 0.93, s * 0.88); ctx.lineTo(s * 0.07, s * 0.88); ctx.closePath(); ctx.stroke()
            line(c, s * 0.4, c, s * 0.62)
            dot(c, s * 0.75)
            break
        case "error":
            circle()
            line(c, s * 0.28, c, s * 0.56)
            dot(c, s * 0.71)
            break
        case "wifiOff":
            for (let i = 1; i <= 3; ++i) {
                ctx.beginPath(); ctx.arc(c, s * 0.82, s * 0.22 * i, Math.PI * 1.22, Math.PI * 1.78); ctx.stroke()
            }
            dot(c, s * 0.82)
            line(s * 0.12, s * 0.12, s * 0.88, s * 0.88)
            break
        default: // info
            circle()
            line(c, s * 0.46, c, s * 0.72)
            dot(c, s * 0.31)
            break
        }
    }
}
