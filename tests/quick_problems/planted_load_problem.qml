import QtQuick
import QtTest

// A problem planted where the test file loads, before any test function runs: the run fails.
Item {
    width: 400
    height: 300

    property var chips: null
    function labelOf(i) { return chips[i].label }
    property string label: labelOf(0)

    TestCase {
        name: "PlantedLoadProblem"
        when: windowShown

        function test_clean() {
            verify(true)
        }
    }
}
