import QtQuick
import QtTest
import Qalvorin

// The goal form's wheel date picker: where its wheels open, and the "yyyy-MM-dd" text that
// "تم" reports for the rows the wheels rest on.
Item {
    id: root
    width: 800
    height: 600

    Component {
        id: sheetComponent
        GoalDateWheelSheet { }
    }

    TestCase {
        name: "GoalDateWheelSheet"
        when: windowShown

        function openSheet(start) {
            const sheet = createTemporaryObject(sheetComponent, root, start)
            verify(sheet)
            sheet.open()
            tryCompare(sheet, "opened", true)
            return sheet
        }
        function wheel(sheet, name) {
            const found = findChild(sheet.contentItem, name)
            verify(found, name)
            return found
        }

        function test_wheelsOpenAtTheSelection() {
            const sheet = openSheet({ firstYear: 2026, year: 2028, month: 7, day: 9 })
            compare(wheel(sheet, "yearWheel").currentIndex, 2)
            compare(wheel(sheet, "monthWheel").currentIndex, 6)
            compare(wheel(sheet, "dayWheel").currentIndex, 8)
            compare(sheet.picked(), "2028-07-09")
        }

        // A year before the first one keeps the selection until the year wheel moves.
        function test_aSelectionOutsideTheYearsIsKept() {
            const sheet = openSheet({ firstYear: 2026, year: 2020, month: 1, day: 1 })
            compare(wheel(sheet, "yearWheel").currentIndex, 0)
            compare(sheet.picked(), "2020-01-01")
        }

        function test_theRestingRowsAreWrittenYearMonthDay_data() {
            return [
                { tag: "padded month and day", rows: [0, 0, 4], expected: "2026-01-05" },
                { tag: "the 31st of February as chosen", rows: [1, 1, 30], expected: "2027-02-31" },
                { tag: "the last year and month", rows: [49, 11, 30], expected: "2075-12-31" },
            ]
        }
        function test_theRestingRowsAreWrittenYearMonthDay(data) {
            const sheet = openSheet({ firstYear: 2026, year: 2026, month: 12, day: 15 })
            wheel(sheet, "yearWheel").currentIndex = data.rows[0]
            wheel(sheet, "monthWheel").currentIndex = data.rows[1]
            wheel(sheet, "dayWheel").currentIndex = data.rows[2]
            compare(sheet.picked(), data.expected)
        }
    }
}
