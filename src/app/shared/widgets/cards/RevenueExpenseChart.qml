import QtQuick
import QtQuick.Controls
import QtCharts
import Qalvorin

// The monthly revenue and expenses as two column series, revenue first. Each month is labelled
// by its key looked up as a translation key; the value axis reads "SAR 12K". A tap on a
// column shows "month : value SAR".
Rectangle {
    id: frame
    // [{monthKey, revenue, expenses}] in the order received.
    property var points: []
    readonly property var categories: points.map(p => Tr.t(p.monthKey))
    readonly property real highest: Math.max(0, ...points.map(p => Math.max(p.revenue, p.expenses)))
    readonly property real lowest: Math.min(0, ...points.map(p => Math.min(p.revenue, p.expenses)))
    // The chart shows a translucent colour fainter than it is (white at 70 % comes out near
    // 50 %): its texts take the theme's opaque chart colours. (Its faint grid keeps the look it
    // has always had.)
    readonly property color textColor: AppTheme.current.chartText
    readonly property color labelColor: AppTheme.current.chartLabel
    readonly property real axisMin: lowest
    readonly property real axisMax: highest > lowest ? highest * 1.1 : 1
    readonly property int tickCount: 5
    // The series' own value axis, styled once the chart has made it; its labels are drawn
    // here in the compact currency form.
    property var valueAxis: null
    Component.onCompleted: {
        const axis = chart.axisY(series)
        axis.labelsVisible = false
        axis.lineVisible = false
        axis.tickCount = frame.tickCount
        axis.gridLineColor = Qt.binding(() => AppTheme.current.chartGrid)
        axis.min = Qt.binding(() => frame.axisMin)
        axis.max = Qt.binding(() => frame.axisMax)
        frame.valueAxis = axis
    }

    // The chart is not drawn mirrored right to left (it would not mirror its columns anyway):
    // the value axis labels stay on the left, in the room the chart leaves them.
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    implicitHeight: 240
    radius: 12
    color: AppTheme.current.pageBackground
    clip: true

    ChartView {
        id: chart
        objectName: "revenueChart"
        anchors.fill: parent
        anchors.leftMargin: 48
        antialiasing: true
        backgroundColor: "transparent"
        legend.alignment: Qt.AlignBottom
        legend.labelColor: frame.textColor
        legend.font.pixelSize: 12
        margins.top: 4
        margins.bottom: 4
        margins.left: 4
        margins.right: 4

        BarSeries {
            id: series
            barWidth: 0.6
            axisX: BarCategoryAxis {
                categories: frame.categories
                labelsColor: frame.labelColor
                labelsFont.pixelSize: 10
                lineVisible: false
                gridVisible: false
            }
            BarSet {
                label: Tr.t("revenue")
                color: AppTheme.current.primary
                borderColor: AppTheme.current.primary
                values: frame.points.map(p => p.revenue)
            }
            BarSet {
                label: Tr.t("expenses")
                color: AppTheme.current.error
                borderColor: AppTheme.current.error
                values: frame.points.map(p => p.expenses)
            }
            onClicked: (index, barset) => {
                tip.text = DashboardFormat.chartTooltip(frame.categories[index] || "", barset.at(index))
                tip.open()
            }
        }
    }

    // The value axis labels, in the compact currency form.
    Column {
        id: axisLabels
        // Top to bottom: [{text, height}]
        readonly property var rows: {
            const list = []
            const step = chart.plotArea.height / (frame.tickCount - 1)
            for (let i = frame.tickCount - 1; i >= 0; --i)
                list.push({text: DashboardFormat.chartAxisLabel(frame.axisMin + (frame.axisMax - frame.axisMin) * i / (frame.tickCount - 1)),
                           height: step})
            return list
        }
        x: 4
        y: chart.y + chart.plotArea.y - 7
        Repeater {
            model: axisLabels.rows
            Label {
                required property var modelData
                width: 48
                height: modelData.height
                text: modelData.text
                font.pixelSize: 10
                opacity: 0.7
                elide: Text.ElideRight
            }
        }
    }

    ToolTip {
        id: tip
        x: (frame.width - width) / 2
        y: 8
        timeout: 2000
        contentItem: Label {
            text: tip.text
            font.pixelSize: 12
            color: AppTheme.current.onInverseSurface
        }
        background: Rectangle { radius: 6; color: AppTheme.current.inverseSurface }
    }
}
