import QtQuick
import QtTest
import Qalvorin

// The composer's photos section and bottom bar: the count in the heading, the empty box
// against the strip, the buttons of the strip's thumbnails; the save button refusing taps
// while a save runs, the preview button not.
Item {
    id: root
    width: 800
    height: 600

    ListModel { id: photos }

    Component {
        id: sectionComponent
        AttachmentImagesSection {
            width: root.width
            images: photos
        }
    }
    Component {
        id: barComponent
        AttachmentActionsBar {
            width: root.width
        }
    }
    Component {
        id: spyComponent
        SignalSpy { }
    }

    TestCase {
        name: "AttachmentComposerParts"
        when: windowShown

        function spy(target, signalName) {
            return createTemporaryObject(spyComponent, root, { target: target, signalName: signalName })
        }
        function child(parent, name) {
            const found = findChild(parent, name)
            verify(found, name)
            return found
        }

        function init() {
            photos.clear()
        }

        function test_theStripFollowsThePhotosAndTheEmptyBoxStandsForNone() {
            const section = createTemporaryObject(sectionComponent, root)
            verify(section)
            compare(child(section, "imagesHeading").text, "المرفقات (0)")
            verify(child(section, "emptyImagesBox").visible)
            verify(!child(section, "imageStrip").visible)

            photos.append({ source: "", path: "/a.jpg" })
            photos.append({ source: "", path: "/b.jpg" })
            compare(child(section, "imagesHeading").text, "المرفقات (2)")
            verify(!child(section, "emptyImagesBox").visible)
            const strip = child(section, "imageStrip")
            verify(strip.visible)
            compare(strip.count, 2)

            // The second thumbnail's buttons speak for it.
            const removed = spy(section, "removeRequested")
            const edited = spy(section, "editRequested")
            waitForRendering(strip)
            const second = strip.itemAtIndex(1)
            verify(second)
            mouseClick(child(second, "removeImageButton"))
            mouseClick(child(second, "cropImageButton"))
            compare(removed.count, 1)
            compare(removed.signalArguments[0][0], 1)
            compare(edited.count, 1)
            compare(edited.signalArguments[0][0], 1)

            photos.clear()
            compare(child(section, "imagesHeading").text, "المرفقات (0)")
            verify(child(section, "emptyImagesBox").visible)
            verify(!child(section, "imageStrip").visible)
        }

        function test_saveRefusesTapsWhileSavingAndPreviewDoesNot() {
            const bar = createTemporaryObject(barComponent, root, { loading: false })
            verify(bar)
            const save = child(bar, "saveButton")
            const preview = child(bar, "previewButton")
            const saves = spy(bar, "saveRequested")
            const previews = spy(bar, "previewRequested")
            compare(save.text, "حفظ و PDF")
            verify(save.enabled)
            verify(!save.working)

            bar.loading = true
            compare(save.text, "جاري...")
            verify(!save.enabled)
            verify(save.working)
            verify(preview.enabled)
            mouseClick(save)
            mouseClick(preview)
            compare(saves.count, 0)
            compare(previews.count, 1)

            bar.loading = false
            mouseClick(save)
            compare(saves.count, 1)
        }
    }
}
