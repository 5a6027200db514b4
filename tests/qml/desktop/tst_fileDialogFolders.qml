import QtQuick 2.15
import QtTest 1.15
import AppDialog 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import DesktopHooks 1.0
import ThreadManager 1.0

// Each file and folder dialog opens, from its very first opening, in its own folder, not in the program's
// working folder: Qt's widget dialog is made when it first opens, and the folder it shows is read from it.
Item {
    id: root
    width: 1100
    height: 700

    TestCase {
        id: testCase
        name: "FileDialogFolders"
        when: windowShown

        function initTestCase() {
            AppDialog.parent = root
            AppGlobalVariables.isDeviceConnected = false
        }

        function init() {
            ThreadManager.reset()
        }

        function cleanup() {
            DesktopHooks.closeShownDialog()
            tryVerify(function() { return DesktopHooks.shownFolder() === "" })
            AppDialog.close()
            tryCompare(AppDialog, "visible", false)
        }

        function create(url, properties) {
            var component = Qt.createComponent(url)
            if (component.status !== Component.Ready)
                fail(url + ": " + component.errorString())
            var object = createTemporaryObject(component, root, properties)
            verify(object, url)
            return object
        }

        function frame() {
            return create("qrc:/qml/ExperimentalFrame/ExperimentalFrame.qml", { width: root.width, height: root.height })
        }

        function toolBar() {
            return create("qrc:/qml/ExperimentalFrame/ExperimentalTopToolBar.qml", { width: 300, height: 48 })
        }

        function folderRow() {
            return create("qrc:/qml/SettingsFrame/FolderRow.qml",
                          { objectName: "zdlFolder", settingName: "effectsZdlFolderPath" })
        }

        // The folder the dialog shows once it has opened.
        function shownFolder() {
            tryVerify(function() { return DesktopHooks.shownFolder() !== "" }, 5000, "no file dialog opened")
            return DesktopHooks.shownFolder()
        }

        // Each dialog in a new window part, so that its widget dialog is made at this opening: the folder
        // kept for it, or the documents folder when none is kept (or the one kept is gone).
        function test_firstOpening_data() {
            return [
                { tag: "folder row", make: folderRow, button: "zdlFolderButton", setting: "effectsZdlFolderPath" },
                { tag: "folder row, none kept", make: folderRow, button: "zdlFolderButton",
                  setting: "effectsZdlFolderPath", none: true },
                { tag: "file-system image", make: toolBar, button: "writeFsImage", setting: "lastUsedFsBinFolder" },
                { tag: "file-system image, none kept", make: toolBar, button: "writeFsImage",
                  setting: "lastUsedFsBinFolder", none: true },
                { tag: "file-system image, kept folder gone", make: toolBar, button: "writeFsImage",
                  setting: "lastUsedFsBinFolder", gone: true },
                { tag: "firmware image", make: toolBar, button: "writeFwImage", setting: "lastUsedFwBinFolder" },
                { tag: "firmware image, none kept", make: toolBar, button: "writeFwImage",
                  setting: "lastUsedFwBinFolder", none: true },
                { tag: "firmware image with boot loader", make: toolBar, button: "writeFwBootImage",
                  setting: "lastUsedFwBinFolder" },
                { tag: "upload", make: frame, button: "uploadFile", none: true },
                { tag: "download folder", make: frame, button: "downloadFile", none: true }
            ]
        }

        function test_firstOpening(data) {
            var kept = DesktopHooks.makeFolder(["images/empty"]) + "/images"
            if (data.setting !== undefined)
                AppSettings[data.setting] = data.none ? "" : DesktopHooks.urlOf(kept + (data.gone ? "/gone" : ""))
            var expected = data.none || data.gone ? DesktopHooks.documentsFolder() : kept
            verify(expected !== DesktopHooks.workingFolder())
            var part = data.make()
            mouseClick(findChild(part, data.button))
            compare(shownFolder(), expected)
        }

        // An image typed with its path while the dialog shows another folder: the folder kept is the
        // image's, and the next dialog opens there.
        function test_imageFolderKept_data() {
            return [{ tag: "file-system image", button: "writeFsImage", setting: "lastUsedFsBinFolder" },
                    { tag: "firmware image", button: "writeFwImage", setting: "lastUsedFwBinFolder" },
                    { tag: "firmware image with boot loader", button: "writeFwBootImage",
                      setting: "lastUsedFwBinFolder" }]
        }

        function test_imageFolderKept(data) {
            var shown = DesktopHooks.makeFolder(["shown/other.bin"]) + "/shown"
            var chosen = DesktopHooks.makeFolder(["chosen/image.bin"]) + "/chosen"
            AppSettings[data.setting] = DesktopHooks.urlOf(shown)
            var bar = toolBar()
            var button = findChild(bar, data.button)
            mouseClick(button)
            compare(shownFolder(), shown)
            verify(DesktopHooks.acceptTyped(chosen + "/image.bin"))
            compare(AppSettings[data.setting], DesktopHooks.urlOf(chosen))
            // Without a pedal the writing stops at once with its message.
            tryCompare(AppDialog, "opened", true)
            AppDialog.close()
            tryCompare(AppDialog, "visible", false)
            tryVerify(function() { return button.enabled })
            mouseClick(button)
            compare(shownFolder(), chosen)
        }

        // The upload dialog opens where the last uploaded file was, for the rest of the run.
        function test_uploadFolderKept() {
            var chosen = DesktopHooks.makeFolder(["chosen/FX.ZD2"]) + "/chosen"
            var consoleFrame = frame()
            mouseClick(findChild(consoleFrame, "uploadFile"))
            compare(shownFolder(), DesktopHooks.documentsFolder())
            verify(DesktopHooks.acceptTyped(chosen + "/FX.ZD2"))
            tryVerify(function() { return ThreadManager.jobCalls("uploadFileExperimental").length === 1 })
            compare(ThreadManager.jobCalls("uploadFileExperimental")[0].args[0], DesktopHooks.urlOf(chosen + "/FX.ZD2"))
            tryVerify(function() { return !consoleFrame.busy })
            mouseClick(findChild(consoleFrame, "uploadFile"))
            compare(shownFolder(), chosen)
        }
    }
}
