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
        id: mirroredSectionComponent
        AttachmentImagesSection {
            width: root.width
            images: photos
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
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

        // Where a dragged thumbnail lands: the slot counted before it leaves its place, as the
        // composer's reorder takes it (thumbnails 128 wide, 8 apart).
        function test_aDroppedThumbnailGivesTheSlotItLandsIn_data() {
            return [
                { tag: "the first past the last", mirrored: false, from: 0, centre: 400, slot: 3 },
                { tag: "the first barely moved", mirrored: false, from: 0, centre: 150, slot: 0 },
                { tag: "the last to the front", mirrored: false, from: 2, centre: 10, slot: 0 },
                { tag: "the last between the others", mirrored: false, from: 2, centre: 150, slot: 1 },
                { tag: "right to left: the first past the last", mirrored: true, from: 0, centre: 300, slot: 3 },
                { tag: "right to left: the last to the front", mirrored: true, from: 2, centre: 790, slot: 0 },
            ]
        }
        function test_aDroppedThumbnailGivesTheSlotItLandsIn(data) {
            for (const path of ["/a.jpg", "/b.jpg", "/c.jpg"])
                photos.append({ source: "", path: path })
            const section = createTemporaryObject(data.mirrored ? mirroredSectionComponent : sectionComponent, root)
            const strip = child(section, "imageStrip")
            waitForRendering(strip)
            compare(strip.dropSlot(data.from, data.centre), data.slot)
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
