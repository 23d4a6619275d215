import QtQuick
import QtTest

// Test functions that pass but for a QML or JavaScript problem planted on their way. The test
// program runs them one at a time (this file is no tst_*.qml of the suite): it must fail each
// planted one, naming the problem, and pass the clean one and the one that asks for its warning.
Item {
    id: root
    width: 400
    height: 300

    Component {
        id: labelFromAFunction
        Text {
            property var chips: null
            function labelOf(i) { return chips[i].label }
            text: labelOf(0)
        }
    }
    Component {
        id: labelFromAMissingName
        Text { text: missingName.text }
    }
    Component {
        id: brokenOnCompleted
        Item { Component.onCompleted: undefined.call() }
    }
    Component {
        id: wrongAssignment
        Item { Component.onCompleted: width = "wide" }
    }
    Component {
        id: clean
        Text { text: "clean" }
    }

    TestCase {
        name: "PlantedProblems"
        when: windowShown

        function test_aFunctionCalledFromABinding() {
            verify(createTemporaryObject(labelFromAFunction, root))
        }
        function test_theBindingItself() {
            verify(createTemporaryObject(labelFromAMissingName, root))
        }
        function test_aSignalHandler() {
            verify(createTemporaryObject(brokenOnCompleted, root))
        }
        function test_aCallbackRunLater() {
            let ran = false
            Qt.callLater(() => { ran = true; return null.size })
            tryVerify(() => ran)
        }
        function test_consoleWarn() {
            console.warn("chips not ready")
        }
        function test_consoleError() {
            console.error("lost the cart")
        }
        function test_aWrongAssignment() {
            verify(createTemporaryObject(wrongAssignment, root))
        }

        function test_clean() {
            compare(createTemporaryObject(clean, root).text, "clean")
        }
        function test_anExpectedWarning() {
            ignoreWarning("asked for")
            console.warn("asked for")
        }
    }
}
