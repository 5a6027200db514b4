import QtQuick 2.15
import QtTest 1.2
import AppDialog 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import DeviceManager 1.0
import DeviceModeDialog 1.0
import EffectManager 1.0
import ThreadManager 1.0
import WriteProgressWindow 1.0
import "helpers.js" as Helpers

Item {
    id: root
    width: 1100
    height: 700

    TestCase {
        id: testCase
        name: "ExperimentalFrame"
        when: windowShown

        readonly property string separator: "---------------------------------------------------"

        function init() {
            ThreadManager.reset()
            AppDialog.reset()
            WriteProgressWindow.reset()
            DeviceModeDialog.parent = root
            DeviceModeDialog.close()
            AppGlobalVariables.isDeviceConnected = true
            AppGlobalVariables.currentDeviceIndex = DeviceManager.G1_Four
        }

        function createFrame() {
            return Helpers.create(testCase, "qrc:/qml/ExperimentalFrame/ExperimentalFrame.qml", root,
                                  { width: root.width, height: root.height })
        }

        // Each console button with a success and a failure: the exact log text and the device search.
        function test_console_data() {
            var list = { result: "ok", message: "Files: 2", fileList: ["FLST_SEQ.ZT2", "COMP.ZD2"],
                         byteSizeList: [2048, 5000], pageSizeList: [1, 2] }
            return [
                { tag: "open, not connected", button: "openMidiPort", connected: false, job: "",
                  log: "Midi port is not open: device not connected\n", search: [] },
                { tag: "open ok", button: "openMidiPort", job: "openMidiPortExperimental", result: "ok",
                  log: separator + "\n    Midi port is open\n" + separator + "\n", search: ["stopDeviceSearch"] },
                { tag: "open fails", button: "openMidiPort", job: "openMidiPortExperimental", result: "Timeout expired",
                  log: "Midi port is not open: Timeout expired\n", search: ["stopDeviceSearch", "startDeviceSearch"] },
                { tag: "close ok", button: "closeMidiPort", job: "closeMidiPortExperimental", result: "ok",
                  log: "\nMidi port is closed\n", search: ["startDeviceSearch"] },
                { tag: "close fails", button: "closeMidiPort", job: "closeMidiPortExperimental", result: "Port error",
                  log: "\nError Midi port closing: Port error\n", search: ["startDeviceSearch"] },
                { tag: "FS size", button: "getFsSize", job: "getFsPageSizeExperimental",
                  result: { result: "ok", message: "FS size read", fsPageSize: 1024, freePageSize: 300 },
                  log: "FS size read\nFS page size = 1024\nFree page size = 300\n", search: [] },
                { tag: "FS size fails", button: "getFsSize", job: "getFsPageSizeExperimental",
                  result: { result: "Midi port is not open" }, log: "Error Get FS Size: Midi port is not open\n",
                  search: [] },
                { tag: "file list", button: "getFileList", job: "getFileListExperimental", result: list,
                  log: "Files: 2\n\nFiles in device: \nFLST_SEQ.ZT2 - byteSize: 2048 - pageSize: 1\n"
                       + "COMP.ZD2 - byteSize: 5000 - pageSize: 2\n", search: [] },
                { tag: "empty file list", button: "getFileList", job: "getFileListExperimental",
                  result: { result: "ok", message: "Files: 0", fileList: [], byteSizeList: [], pageSizeList: [] },
                  log: "Files: 0\n\nFiles in device: \n", search: [] },
                { tag: "file list fails", button: "getFileList", job: "getFileListExperimental",
                  result: { result: "Timeout expired" }, log: "Error Get File list: Timeout expired\n", search: [] },
                { tag: "file info", button: "getFileInfo", job: "getFileInfoExperimental", name: "COMP.ZD2",
                  result: { result: "ok", message: "Info read", fileExist: true, byteSize: 5000, pageSize: 2 },
                  log: "Info read\nFile name: COMP.ZD2\nFile exist: true\nFile byte size: 5000\nFile page size: 2\n",
                  search: [] },
                { tag: "missing file info", button: "getFileInfo", job: "getFileInfoExperimental", name: "NONE.ZD2",
                  result: { result: "ok", message: "Info read", fileExist: false },
                  log: "Info read\nFile name: NONE.ZD2\nFile exist: false\n", search: [] },
                { tag: "file info fails", button: "getFileInfo", job: "getFileInfoExperimental", name: "X",
                  result: { result: "No answer" }, log: "Error Get File info: No answer\n", search: [] },
                { tag: "delete", button: "deleteFile", job: "deleteFileExperimental", name: "COMP.ZD2", result: "ok",
                  log: "\nFile COMP.ZD2 deleted\n", search: [] },
                { tag: "delete fails", button: "deleteFile", job: "deleteFileExperimental", name: "COMP.ZD2",
                  result: "File not found", log: "\nFile not found\n", search: [] },
                { tag: "download", button: "downloadFile", job: "downloadFileExperimental", name: "COMP.ZD2",
                  folder: "file:///tmp/down", result: "ok", log: "\nFile /tmp/down/COMP.ZD2 downloaded\n", search: [] },
                { tag: "download fails", button: "downloadFile", job: "downloadFileExperimental", name: "COMP.ZD2",
                  folder: "file:///tmp/down", result: "Read error",
                  log: "\nError downloading COMP.ZD2 : Read error\n", search: [] }
            ]
        }

        function test_console(data) {
            var frame = createFrame()
            AppGlobalVariables.isDeviceConnected = data.connected !== false
            if (data.job.length > 0)
                ThreadManager.results[data.job] = data.result
            if (data.name !== undefined)
                findChild(frame, "fileNameField").text = data.name
            if (data.folder !== undefined)
                frame.downloadFolder = data.folder
            frame.log = "before\n"
            mouseClick(findChild(frame, data.button))
            tryCompare(frame, "busy", false)
            compare(frame.log, "before\n" + data.log)
            var names = ThreadManager.callNames()
            compare(names.filter(function(n) { return n.indexOf("DeviceSearch") >= 0 }), data.search)
            var jobs = names.filter(function(n) { return n.indexOf("DeviceSearch") < 0 })
            compare(jobs, data.job.length > 0 ? [data.job] : [])
            if (data.name !== undefined)
                compare(ThreadManager.calls.filter(function(c) { return c.name === data.job })[0].args[0], data.name)
            if (data.folder !== undefined)
                compare(ThreadManager.jobCalls(data.job)[0].args[1], data.folder)
            mouseClick(findChild(frame, "clearResult"))
            compare(frame.log, "")
        }

        // A request waits for a silent pedal in a local event loop; meanwhile the user clicks the log, the
        // empty margin, the button clicked and another request button. No click starts a request: the one
        // request answers once, and the buttons work again afterwards.
        function test_oneRequestPerClick_data() {
            return [
                { tag: "Get FS size", button: "getFsSize", job: "getFsPageSizeExperimental",
                  result: { result: "Timeout expired" }, log: "Error Get FS Size: Timeout expired\n" },
                { tag: "Get file list", button: "getFileList", job: "getFileListExperimental",
                  result: { result: "Timeout expired" }, log: "Error Get File list: Timeout expired\n" },
                { tag: "Get file info", button: "getFileInfo", job: "getFileInfoExperimental",
                  result: { result: "Timeout expired" }, log: "Error Get File info: Timeout expired\n" },
                { tag: "Delete file", button: "deleteFile", job: "deleteFileExperimental", result: "Timeout expired",
                  log: "\nTimeout expired\n" },
                { tag: "Download file", button: "downloadFile", job: "downloadFileExperimental",
                  result: "Timeout expired", log: "\nError downloading FX.ZD2 : Timeout expired\n" },
                { tag: "Open MIDI port", button: "openMidiPort", job: "openMidiPortExperimental",
                  result: "Timeout expired", log: "Midi port is not open: Timeout expired\n" },
                { tag: "Close MIDI port", button: "closeMidiPort", job: "closeMidiPortExperimental",
                  result: "Timeout expired", log: "\nError Midi port closing: Timeout expired\n" }
            ]
        }

        function test_oneRequestPerClick(data) {
            var frame = createFrame()
            findChild(frame, "fileNameField").text = "FX.ZD2"
            frame.downloadFolder = "file:///tmp/down"
            ThreadManager.results[data.job] = data.result
            var button = findChild(frame, data.button)
            var other = findChild(frame, data.button === "getFileList" ? "getFsSize" : "getFileList")
            var waited = false
            ThreadManager.whileWaiting[data.job] = function() {
                waited = true
                mouseClick(findChild(frame, "consoleLog"))
                mouseClick(frame, 5, frame.height / 2)
                mouseClick(button)
                mouseClick(other)
            }
            mouseClick(button)
            tryVerify(function() { return waited && !frame.busy })
            var jobs = ThreadManager.callNames().filter(function(n) { return n.indexOf("DeviceSearch") < 0 })
            compare(jobs, [data.job])
            compare(frame.log, data.log)
            verify(button.enabled)
            verify(other.enabled)
        }

        // Finds the first object below `item` (itself included) for which `test` holds.
        function below(item, test) {
            if (!item)
                return null
            if (test(item))
                return item
            var kids = item.children || []
            for (var i = 0; i < kids.length; ++i) {
                var found = below(kids[i], test)
                if (found)
                    return found
            }
            return null
        }

        // The real folder dialog, browsing a folder that holds "chosen" (it opens in the documents folder
        // when none was chosen yet): the folder picked by a click on it or by its typed path is where the
        // download goes, and stays for the next download.
        function test_downloadFolderDialog_data() {
            return [{ tag: "folder selected, Choose pressed", how: "select" },
                    { tag: "path typed, Enter pressed", how: "type" }]
        }

        function test_downloadFolderDialog(data) {
            var browsed = testHooks.makeTemporaryFolder("chosen")
            var chosenUrl = "file://" + browsed + "/chosen"
            var frame = createFrame()
            findChild(frame, "fileNameField").text = "COMP.ZD2"
            var dialog = findChild(frame, "downloadFolderDialog")
            var documents = EffectManager.documentsFolder
            EffectManager.documentsFolder = "file://" + browsed
            mouseClick(findChild(frame, "downloadFile"))
            EffectManager.documentsFolder = documents
            tryVerify(function() { return dialog.visible })
            var content = dialog.contentItem
            if (data.how === "select") {
                var view = below(content, function(o) { return o.selection !== undefined && o.rowCount !== undefined })
                tryVerify(function() { return view.model && view.rowCount === 1 }, 5000)
                compare(view.model.get(0, "fileName"), "chosen")
                view.currentRow = 0
                view.selection.select(0)
                below(content, function(o) { return o.text === "Choose" && o.clicked !== undefined }).clicked()
            } else {
                var field = below(content, function(o) { return typeof o.doAccept === "function" })
                field.text = browsed + "/chosen"
                field.accepted()
            }
            tryCompare(frame, "busy", false)
            compare(ThreadManager.jobCalls("downloadFileExperimental").length, 1)
            compare(ThreadManager.jobCalls("downloadFileExperimental")[0].args[1], chosenUrl)
            compare(frame.log, "\nFile " + browsed + "/chosen/COMP.ZD2 downloaded\n")
            mouseClick(findChild(frame, "downloadFile"))
            tryCompare(frame, "busy", false)
            compare(ThreadManager.jobCalls("downloadFileExperimental")[1].args[1], chosenUrl)
        }

        // A file of that name in the folder is replaced only when the user says yes.
        function test_downloadOntoExistingFile_data() {
            return [{ tag: "replaced", answer: AppDialog.Answer.Yes,
                      log: "\nFile /tmp/down/COMP.ZD2 downloaded\n" },
                    { tag: "kept", answer: AppDialog.Answer.No,
                      log: "\nFile COMP.ZD2 not downloaded: /tmp/down/COMP.ZD2 already exists\n" }]
        }

        function test_downloadOntoExistingFile(data) {
            var frame = createFrame()
            findChild(frame, "fileNameField").text = "COMP.ZD2"
            frame.downloadFolder = "file:///tmp/down"
            ThreadManager.results = { downloadTargetExperimental: { path: "/tmp/down/COMP.ZD2", exists: true } }
            mouseClick(findChild(frame, "downloadFile"))
            tryCompare(frame, "busy", false)
            compare(AppDialog.last().icon, AppDialog.Icon.Question)
            verify(AppDialog.last().message.indexOf("/tmp/down/COMP.ZD2") >= 0, AppDialog.last().message)
            compare(ThreadManager.jobCalls("downloadFileExperimental").length, 0)
            AppDialog.answer(data.answer)
            tryCompare(frame, "busy", false)
            var calls = ThreadManager.jobCalls("downloadFileExperimental")
            compare(calls.length, data.answer === AppDialog.Answer.Yes ? 1 : 0)
            if (calls.length > 0)
                compare(calls[0].args, ["COMP.ZD2", "file:///tmp/down", true])
            compare(frame.log, data.log)
        }

        // What the console does on its own (closing a cut upload) goes into the log.
        function test_consoleNote() {
            var frame = createFrame()
            frame.log = "before\n"
            ThreadManager.consoleNoteSignal("The cut upload of FX.ZD2 was closed")
            compare(frame.log, "before\n\nThe cut upload of FX.ZD2 was closed\n")
        }

        function test_upload_data() {
            return [{ tag: "ok", result: "ok", log: "\nFile /home/user/Fx/COMP.ZD2 uploaded\n" },
                    { tag: "fails", result: "Write error", log: "\nError uploading /home/user/Fx/COMP.ZD2 : Write error\n" }]
        }

        function test_upload(data) {
            var frame = createFrame()
            var dialog = findChild(frame, "uploadDialog")
            compare(dialog.defaultSuffix, "zd2")
            compare(dialog.nameFilters, ["Zoom effect files version 2 (*.zd2 *.ZD2 *.Zd2 *.zD2)", "All files (*)"])
            ThreadManager.results = { uploadFileExperimental: data.result }
            frame.upload("file:///home/user/Fx/COMP.ZD2")
            compare(ThreadManager.jobCalls("uploadFileExperimental")[0].args[0], "file:///home/user/Fx/COMP.ZD2")
            compare(frame.log, data.log)
        }

        function createBar() {
            return Helpers.create(testCase, "qrc:/qml/ExperimentalFrame/ExperimentalTopToolBar.qml", root,
                                  { width: 300, height: 48 })
        }

        function test_imageDialogs() {
            var bar = createBar()
            var names = ["fsImageDialog", "fwImageDialog"]
            for (var i = 0; i < names.length; ++i) {
                var dialog = findChild(bar, names[i])
                compare(dialog.defaultSuffix, "bin")
                compare(dialog.nameFilters, ["Binary files (*.bin)"])
            }
        }

        // Writing a file-system image: every path restarts the search and enables the button again.
        function test_fsImage_data() {
            return [
                { tag: "not connected", connected: false, answer: -1, end: "", dialog: "Device not connected" },
                { tag: "declined", connected: true, answer: AppDialog.Answer.No, end: "", dialog: "" },
                { tag: "ok", connected: true, answer: AppDialog.Answer.Yes, end: "ok", dialog: "", window: true },
                { tag: "update mode needed", connected: true, answer: AppDialog.Answer.Yes, end: "SwitchToUpdateMode",
                  dialog: "", modeDialog: true },
                { tag: "error", connected: true, answer: AppDialog.Answer.Yes, end: "FS file size too small",
                  dialog: "FS file size too small" },
                { tag: "refused before the question", connected: true, answer: -1, end: "",
                  refusal: "/images/FS.bin is not a regular file", dialog: "/images/FS.bin is not a regular file" }
            ]
        }

        function test_fsImage(data) {
            var bar = createBar()
            AppGlobalVariables.isDeviceConnected = data.connected
            if (data.refusal !== undefined)
                ThreadManager.results = { checkFsImage: { result: data.refusal } }
            var button = findChild(bar, "writeFsImage")
            button.enabled = false
            bar.fsImageChosen("file:///images/FS.bin")
            compare(AppSettings.lastUsedFsBinFolder, "file:///images")
            wait(0)
            if (data.answer >= 0) {
                compare(AppDialog.last().icon, AppDialog.Icon.Question)
                verify(AppDialog.last().message.indexOf("/images/FS.bin") >= 0)
                compare(ThreadManager.jobCalls("writeFs").length, 0)
                AppDialog.answer(data.answer)
            }
            if (data.end.length > 0) {
                compare(ThreadManager.jobCalls("writeFs").length, 1)
                compare(ThreadManager.jobCalls("writeFs")[0].args[0], "file:///images/FS.bin")
                verify(!ThreadManager.searchRunning)
                verify(WriteProgressWindow.visible)
                verify(!button.enabled, "the button waits for the end of the write")
                ThreadManager.writeFsProgressSignal("Writing", 0.5)
                compare(WriteProgressWindow.value, 0.5)
                ThreadManager.writeFsEndedSignal(data.end)
            } else {
                compare(ThreadManager.jobCalls("writeFs").length, 0)
            }
            verify(ThreadManager.searchRunning)
            verify(button.enabled)
            compare(WriteProgressWindow.visible, data.window === true)
            if (data.window === true)
                verify(WriteProgressWindow.closeEnabled)
            compare(DeviceModeDialog.visible, data.modeDialog === true)
            if (data.answer < 0)
                compare(AppDialog.shown.filter(function(s) { return s.icon === AppDialog.Icon.Question }).length, 0)
            if (data.dialog.length > 0) {
                compare(AppDialog.last().message, data.dialog)
                compare(AppDialog.last().buttons, AppDialog.Button.Ok)
            }
            // The end of the write is handled once.
            ThreadManager.writeFsEndedSignal("late")
            compare(AppDialog.shown.filter(function(s) { return s.message === "late" }).length, 0)
        }

        // Firmware images: the offset by family, the boot loader at 0, the question naming the offset.
        function test_fwImage_data() {
            return [
                { tag: "B3n", device: DeviceManager.B3n, boot: false, offset: 0x23000, shown: "0x23000" },
                { tag: "G3Xn", device: DeviceManager.G3Xn, boot: false, offset: 0x23000, shown: "0x23000" },
                { tag: "B1X Four", device: DeviceManager.B1X_Four, boot: false, offset: 0x28000, shown: "0x28000" },
                { tag: "MS-60B+", device: DeviceManager.MS_60B_Plus, boot: false, offset: 0x31000, shown: "0x31000" },
                { tag: "G5n", device: DeviceManager.G5n, boot: false, offset: -1 },
                { tag: "MS-50G", device: DeviceManager.MS_50G, boot: false, offset: -1 },
                { tag: "G5n with boot loader", device: DeviceManager.G5n, boot: true, offset: 0, shown: "offset 0 " },
                { tag: "B3n with boot loader", device: DeviceManager.B3n, boot: true, offset: 0, shown: "offset 0 " }
            ]
        }

        function test_fwImage(data) {
            var bar = createBar()
            AppGlobalVariables.currentDeviceIndex = data.device
            ThreadManager.during = { writeFw: function() { ThreadManager.writeFwProgressSignal("Writing", 1) } }
            bar.fwImageChosen("file:///images/fw.bin", data.boot)
            compare(AppSettings.lastUsedFwBinFolder, "file:///images")
            if (data.offset < 0) {
                compare(AppDialog.last().message, "No supported for this device")
                compare(AppDialog.last().icon, AppDialog.Icon.Error)
                compare(ThreadManager.jobCalls("writeFw").length, 0)
            } else {
                compare(AppDialog.last().icon, AppDialog.Icon.Question)
                verify(AppDialog.last().message.indexOf(data.shown) >= 0, AppDialog.last().message)
                // The question names the end of the erased range too.
                var end = "to 0x" + (data.offset + 0x10000).toString(16).toUpperCase() + " "
                verify(AppDialog.last().message.indexOf(end) >= 0, AppDialog.last().message)
                compare(ThreadManager.jobCalls("writeFw").length, 0)
                AppDialog.answer(AppDialog.Answer.Yes)
                var job = ThreadManager.jobCalls("writeFw")[0]
                compare(job.args, ["file:///images/fw.bin", data.offset])
                verify(!job.searchRunning)
                verify(WriteProgressWindow.visible)
                verify(WriteProgressWindow.closeEnabled)
            }
            verify(ThreadManager.searchRunning)
        }

        // An image that cannot be written is refused before the question, and nothing is written.
        function test_fwImageRefusedBeforeQuestion() {
            var bar = createBar()
            var refusal = "The firmware image would be erased and written from 0x28000 to 0x8D0000, past the start "
                    + "of the file system of G1 Four at 0x102000"
            ThreadManager.results = { checkFwImage: { result: refusal, eraseEnd: 0x8D0000 } }
            bar.fwImageChosen("file:///images/fw.bin", false)
            compare(AppDialog.shown.filter(function(s) { return s.icon === AppDialog.Icon.Question }).length, 0)
            compare(AppDialog.last().message, refusal)
            compare(AppDialog.last().icon, AppDialog.Icon.Error)
            compare(ThreadManager.jobCalls("writeFw").length, 0)
            verify(!WriteProgressWindow.visible)
            verify(ThreadManager.searchRunning)
        }

        function test_fwImageErrors_data() {
            return [{ tag: "update mode needed", result: "SwitchToUpdateMode", modeDialog: true },
                    { tag: "error", result: "Timeout expired", message: "Timeout expired" }]
        }

        function test_fwImageErrors(data) {
            var bar = createBar()
            ThreadManager.results = { writeFw: data.result }
            bar.fwImageChosen("file:///images/fw.bin", false)
            AppDialog.answer(AppDialog.Answer.Yes)
            verify(!WriteProgressWindow.visible)
            compare(DeviceModeDialog.visible, data.modeDialog === true)
            if (data.message !== undefined)
                compare(AppDialog.last().message, data.message)
            verify(ThreadManager.searchRunning)
        }
    }
}
