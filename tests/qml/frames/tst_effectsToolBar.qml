import QtQuick 2.15
import QtTest 1.2
import AppColors 1.0
import AppDialog 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import DeviceManager 1.0
import DeviceModeDialog 1.0
import DrumManager 1.0
import EffectManager 1.0
import ReadProgressWindow 1.0
import ThreadManager 1.0
import WriteDoubleProgressWindow 1.0
import WriteProgressWindow 1.0
import "helpers.js" as Helpers
import "qrc:/qml/Common"

Item {
    id: root
    width: 1200
    height: 600

    // The check the window runs when the user quits.
    CheckerSave {
        id: quitCheck
        message: "Save the effect list before exiting the program?"
        exitingProgram: true
    }

    TestCase {
        id: testCase
        name: "EffectsToolBar"
        when: windowShown

        property var bar: null
        readonly property var model: EffectManager.effectModel

        // A second-generation pedal in normal mode with one pending upload and room for it.
        function init() {
            ThreadManager.reset()
            AppDialog.reset()
            EffectManager.calls = []
            for (const window of [WriteProgressWindow, WriteDoubleProgressWindow, ReadProgressWindow])
                window.reset()
            DeviceModeDialog.parent = root
            DeviceModeDialog.close()
            AppSettings.saveEffectListFileAtExitProgram = AppSettings.AtExitEffectListFile.AskSave
            AppSettings.writeDrums = true
            AppGlobalVariables.effectListEditedGen1 = false
            AppGlobalVariables.effectListEditedGen2 = false
            AppGlobalVariables.currentEffectListEdited = false
            AppGlobalVariables.currentEffectListFile = ""
            AppGlobalVariables.effectListFileGen2 = ""
            AppGlobalVariables.currentEffectGeneration = 2
            AppGlobalVariables.isNormalMode = true
            AppGlobalVariables.isDeviceConnected = true
            DeviceManager.currentDeviceIsInNormalMode = true
            DeviceManager.currentDeviceReadInstalledEffectsSupport = true
            DeviceManager.currentDeviceNormalModeWriteEffectsSupport = true
            DeviceManager.currentDeviceFirmwareUpdateModeWriteEffectsSupport = true
            DeviceManager.currentDeviceEffectGeneration = 2
            DeviceManager.currentFsPageSize = 1000
            DeviceManager.currentFsPageSizeOnline = 1000
            DeviceManager.currentDeviceMetadataFilesCount = 1
            DeviceManager.currentDeviceMaxFilesInFs = 10
            DrumManager.fileCount = 0
            model.checkedEffectsCount = 3
            model.checkedEffectFilesCount = 3
            model.otherFilesInFsCountOnline = 1
            model.dependenciesFilesCount = 1
            model.checkedEffectsPageSize = 500
            model.checkedEffectsPageSizeOnline = 500
            model.forUploadEffectsCountOnline = 1
            model.forDeleteEffectsCountOnline = 0
            model.forUpdateEffectsCountOnline = 0
            bar = Helpers.create(testCase, "qrc:/qml/EffectsFrame/EffectsTopToolBar.qml", root,
                                 { width: root.width, height: 48, frameShown: true })
            ThreadManager.reset()
        }

        function button(name) {
            return findChild(bar, name)
        }

        // The device search runs again after the flow, and every job ran while it was stopped.
        function verifySearchPairs() {
            verify(ThreadManager.searchRunning, "the device search runs again")
            var jobs = ThreadManager.calls.filter(function(call) { return call.name.indexOf("DeviceSearch") < 0 })
            for (var i = 0; i < jobs.length; ++i)
                verify(!jobs[i].searchRunning, jobs[i].name + " ran with the device search stopped")
        }

        // The checks in front of a write, in their order: each row changes the good state above.
        function test_writeChecks_data() {
            return [
                { tag: "ready, normal mode", outcome: "write" },
                { tag: "not connected", set: { connected: false }, outcome: "Device not connected" },
                { tag: "update mode, nothing selected", set: { normal: false, checkedEffectsCount: 0 },
                  outcome: "No effect selected" },
                { tag: "update mode, nothing selected and too big",
                  set: { normal: false, checkedEffectsCount: 0, checkedEffectsPageSize: 2000 },
                  outcome: "No effect selected" },
                { tag: "normal mode, nothing selected but a delete", set: { checkedEffectsCount: 0,
                  forUploadEffectsCountOnline: 0, forDeleteEffectsCountOnline: 2 }, outcome: "write" },
                { tag: "gauge at 100.0", set: { checkedEffectsPageSizeOnline: 1000 }, outcome: "write" },
                { tag: "gauge at 100.1", set: { checkedEffectsPageSizeOnline: 1001 }, outcome: "Memory size exceeded" },
                { tag: "update mode over the size", set: { normal: false, checkedEffectsPageSize: 1001 },
                  outcome: "Memory size exceeded" },
                { tag: "budget unknown in normal mode", set: { currentFsPageSizeOnline: 0 },
                  outcome: "The memory size of the device is unknown. Import the list of installed effects from the device and try again." },
                { tag: "budget unknown in update mode", set: { normal: false, currentFsPageSize: 0 },
                  outcome: "The memory size of the device is unknown. Import the list of installed effects from the device and try again." },
                { tag: "nothing pending", set: { forUploadEffectsCountOnline: 0 },
                  outcome: "The list of effects has not been changed" },
                { tag: "an update pending", set: { forUploadEffectsCountOnline: 0, forUpdateEffectsCountOnline: 1 },
                  outcome: "write" },
                { tag: "update mode ignores pending counts", set: { normal: false, forUploadEffectsCountOnline: 0 },
                  outcome: "write" },
                // 3 effect files + 1 other + 1 dependency = 5 in normal mode; 3 + 1 metadata + 1 = 5 outside.
                { tag: "files at the limit", set: { currentDeviceMaxFilesInFs: 5 }, outcome: "write" },
                { tag: "files over the limit", set: { currentDeviceMaxFilesInFs: 4 }, outcome: "File limit exceeded" },
                { tag: "drums do not count in normal mode", set: { currentDeviceMaxFilesInFs: 5, drums: 3 },
                  outcome: "write" },
                { tag: "drums count outside normal mode", set: { normal: false, currentDeviceMaxFilesInFs: 5, drums: 3 },
                  outcome: "File limit exceeded" },
                { tag: "drums not written", set: { normal: false, currentDeviceMaxFilesInFs: 5, drums: 3, writeDrums: false },
                  outcome: "write" },
                { tag: "normal mode cannot write", set: { currentDeviceNormalModeWriteEffectsSupport: false },
                  outcome: "mode", fwUpdateMode: true },
                { tag: "update mode cannot write", set: { normal: false, currentDeviceFirmwareUpdateModeWriteEffectsSupport: false },
                  outcome: "mode", fwUpdateMode: false }
            ]
        }

        function applyState(set) {
            for (var key in set) {
                var value = set[key]
                if (key === "connected")
                    AppGlobalVariables.isDeviceConnected = value
                else if (key === "normal")
                    AppGlobalVariables.isNormalMode = value
                else if (key === "drums")
                    DrumManager.fileCount = value
                else if (key === "writeDrums")
                    AppSettings.writeDrums = value
                else if (model.hasOwnProperty(key))
                    model[key] = value
                else
                    DeviceManager[key] = value
            }
        }

        function test_writeChecks(data) {
            applyState(data.set || {})
            ThreadManager.reset()
            var write = button("writeButton")
            mouseClick(write)
            var writes = ThreadManager.jobCalls("writeEffects")
            compare(writes.length, data.outcome === "write" ? 1 : 0)
            if (data.outcome === "write") {
                compare(AppDialog.shown.length, 0)
                var normal = AppGlobalVariables.isNormalMode
                compare(WriteDoubleProgressWindow.openCount, normal ? 1 : 0)
                compare(WriteProgressWindow.openCount, normal ? 0 : 1)
            } else if (data.outcome === "mode") {
                compare(AppDialog.shown.length, 0)
                verify(DeviceModeDialog.visible)
                compare(DeviceModeDialog.isFWUpdateMode, data.fwUpdateMode)
            } else {
                compare(AppDialog.shown.length, 1)
                compare(AppDialog.last().message, data.outcome)
                compare(AppDialog.last().icon, AppDialog.Icon.Error)
                compare(AppDialog.last().buttons, AppDialog.Button.Ok)
                compare(AppDialog.last().titleText, "Error")
            }
            verifySearchPairs()
            compare(ThreadManager.callNames()[ThreadManager.calls.length - 1], "startDeviceSearch")
            verify(write.enabled)
        }

        function test_gaugeShowsAnUnknownBudget() {
            var gauge = bar.gauge
            compare(gauge.value, 50)
            verify(!findChild(bar, "memoryUnknown").visible)
            DeviceManager.currentFsPageSizeOnline = 0
            verify(!gauge.known)
            verify(findChild(bar, "memoryUnknown").visible)
            verify(!isNaN(gauge.value) && isFinite(gauge.value))
            DeviceManager.currentFsPageSizeOnline = 1000
            model.checkedEffectsPageSizeOnline = 1001
            compare(gauge.value, 100.1)
            verify(gauge.exceeded)
            compare(findChild(bar, "memoryGauge").progressColor, findChild(bar, "memoryGauge").progressColor)
        }

        function test_writeResults_data() {
            return [
                { tag: "ok, normal mode", normal: true, result: "ok", open: "double" },
                { tag: "ok, update mode", normal: false, result: "ok", open: "single" },
                { tag: "pedal must be in update mode", normal: true, result: "SwitchToUpdateMode", mode: true },
                { tag: "error", normal: false, result: "Device is busy", error: "Device is busy" }
            ]
        }

        function test_writeResults(data) {
            AppGlobalVariables.isNormalMode = data.normal
            ThreadManager.results = { writeEffects: data.result }
            ThreadManager.during = { writeEffects: function() {
                ThreadManager.writeProgressSignal("File", 1)
                ThreadManager.writeDoubleProgressSignal("Top", 1, "Total progress: 1 of 2", 0.5)
            } }
            keyClick(Qt.Key_W, Qt.ControlModifier)
            compare(ThreadManager.jobCalls("writeEffects").length, 1)
            compare(WriteDoubleProgressWindow.visible, data.open === "double")
            compare(WriteProgressWindow.visible, data.open === "single")
            if (data.open === "single") {
                compare(WriteProgressWindow.message, "File")
                verify(WriteProgressWindow.closeEnabled)
            }
            if (data.open === "double")
                compare(WriteDoubleProgressWindow.messageBottom, "Total progress: 1 of 2")
            compare(DeviceModeDialog.visible, data.mode === true)
            if (data.error !== undefined)
                compare(AppDialog.last().message, data.error)
            verifySearchPairs()
            // Once the write has ended nothing listens to its progress.
            ThreadManager.writeDoubleProgressSignal("late", 1, "late", 1)
            compare(WriteDoubleProgressWindow.visible, data.open === "double")
        }

        function test_doubleWindowClosesAtTheEndOfTheWhole() {
            ThreadManager.during = { writeEffects: function() {
                ThreadManager.writeDoubleProgressSignal("Top", 1, "Total", 0.99)
                verify(WriteDoubleProgressWindow.visible)
                ThreadManager.writeDoubleProgressSignal("Top", 1, "Total", 1)
                verify(!WriteDoubleProgressWindow.visible)
            } }
            mouseClick(button("writeButton"))
            compare(ThreadManager.jobCalls("writeEffects").length, 1)
        }

        function test_importResults_data() {
            return [
                { tag: "ok", result: "ok", edited: true },
                { tag: "pedal must be in normal mode", result: "SwitchToNormalMode", mode: true, edited: false },
                { tag: "error", result: "Timeout expired", error: "Timeout expired", edited: false }
            ]
        }

        function test_importResults(data) {
            var seen = []
            ThreadManager.results = { readInstalledEffects: data.result }
            ThreadManager.during = { readInstalledEffects: function() {
                ThreadManager.readProgressSignal("Reading", 0.5)
                seen.push(ReadProgressWindow.visible, ReadProgressWindow.closeEnabled)
                ThreadManager.readProgressSignal("Read", 1)
                seen.push(ReadProgressWindow.closeEnabled)
                ThreadManager.readProgressSignal("", 100)
                seen.push(ReadProgressWindow.visible)
            } }
            mouseClick(button("importButton"))
            compare(seen, [true, false, true, false])
            compare(ThreadManager.jobCalls("readInstalledEffects").length, 1)
            compare(AppGlobalVariables.currentEffectListEdited, data.edited)
            compare(DeviceModeDialog.visible, data.mode === true)
            if (data.mode === true)
                verify(!DeviceModeDialog.isFWUpdateMode)
            if (data.error !== undefined)
                compare(AppDialog.last().message, data.error)
            verifySearchPairs()
            verify(button("importButton").enabled)
        }

        // An import leaves the list edited for its generation, whichever it is: the file label's mark and
        // the question of every action that would drop the list agree.
        function test_importedListIsAskedAbout_data() {
            var rows = []
            for (var generation of [1, 2]) {
                for (var action of ["new", "open", "quit"])
                    rows.push({ tag: "generation " + generation + ", " + action, generation: generation,
                                action: action })
            }
            return rows
        }

        function test_importedListIsAskedAbout(data) {
            AppGlobalVariables.currentEffectGeneration = data.generation
            DeviceManager.currentDeviceEffectGeneration = data.generation
            mouseClick(button("importButton"))
            compare(ThreadManager.jobCalls("readInstalledEffects").length, 1)
            verify(AppGlobalVariables.currentEffectListEdited, "the label marks the list")
            compare(AppDialog.shown.length, 0)
            if (data.action === "new") {
                mouseClick(button("newListButton"))
            } else if (data.action === "open") {
                EffectManager.fileGenerations = { "file:///lists/other.kva": data.generation }
                bar.fileActions.openFile("file:///lists/other.kva")
            } else {
                quitCheck.checkSaveAndRun()
            }
            compare(AppDialog.shown.length, 1, "asked first")
            compare(AppDialog.last().icon, AppDialog.Icon.Question)
            compare(AppDialog.last().buttons,
                    AppDialog.Button.Save | AppDialog.Button.DontSave | AppDialog.Button.Cancel)
            AppDialog.answer(AppDialog.Answer.Cancel)
            compare(EffectManager.callsOf("clearEffectList").length, 0, "Cancel kept the list")
            compare(EffectManager.callsOf("readEffectListFromFile").length, 0, "Cancel kept the list")
            verify(AppGlobalVariables.currentEffectListEdited)
        }

        function test_importWithoutPedal() {
            AppGlobalVariables.isDeviceConnected = false
            mouseClick(button("importButton"))
            compare(AppDialog.last().message, "Device not connected")
            compare(ThreadManager.jobCalls("readInstalledEffects").length, 0)
            verifySearchPairs()
        }

        // A pedal that connects in normal mode and can be read is imported; one in update mode is not.
        function test_automaticImport_data() {
            return [
                { tag: "normal mode", normalMode: true, readable: true, imports: 1 },
                { tag: "update mode", normalMode: false, readable: true, imports: 0 },
                { tag: "not readable", normalMode: true, readable: false, imports: 0 }
            ]
        }

        // The import runs once the change of the connection has reached every listener, also those
        // connected after the bar (the top bar's state among them), so the pedal shows as connected.
        function test_automaticImport(data) {
            AppGlobalVariables.isDeviceConnected = false
            DeviceManager.currentDeviceIsInNormalMode = data.normalMode
            DeviceManager.currentDeviceReadInstalledEffectsSupport = data.readable
            var later = Qt.createQmlObject("import QtQuick 2.15; import AppGlobalVariables 1.0; Connections { "
                + "target: AppGlobalVariables; property bool told: false; "
                + "function onIsDeviceConnectedChanged() { told = AppGlobalVariables.isDeviceConnected } }", root)
            var toldDuringImport = []
            ThreadManager.during = { readInstalledEffects: function() { toldDuringImport.push(later.told) } }
            AppGlobalVariables.isDeviceConnected = true
            wait(20)
            later.destroy()
            compare(ThreadManager.jobCalls("readInstalledEffects").length, data.imports)
            compare(toldDuringImport, data.imports === 1 ? [true] : [])
            verifySearchPairs()
        }

        // A save question that is waiting is neither closed nor answered by a connecting pedal; the
        // import runs once the user has answered it.
        function test_automaticImportWaitsForAnOpenQuestion_data() {
            return [{ tag: "new list" }, { tag: "open list" }]
        }

        function test_automaticImportWaitsForAnOpenQuestion(data) {
            AppGlobalVariables.effectListEditedGen2 = true
            AppGlobalVariables.currentEffectListEdited = true
            AppGlobalVariables.isDeviceConnected = false
            if (data.tag === "new list") {
                mouseClick(button("newListButton"))
                compare(AppDialog.last().titleText, "Save file")
            } else {
                bar.fileActions.openFile("file:///lists/other.kva")
                verify(AppDialog.last().message.indexOf("Save the effect list before opening another file?") === 0)
            }
            AppGlobalVariables.isDeviceConnected = true
            verify(AppDialog.visible, "the question stays open")
            compare(AppDialog.shown.length, 1)
            compare(ThreadManager.jobCalls("readInstalledEffects").length, 0)
            AppDialog.answer(AppDialog.Answer.Cancel)
            // The import's own save question comes after the answer, not in its place.
            tryCompare(AppDialog, "visible", true)
            compare(AppDialog.shown.length, 2)
            compare(EffectManager.callsOf("clearEffectList").length, 0, "Cancel kept the list")
            compare(EffectManager.callsOf("readEffectListFromFile").length, 0, "Cancel kept the list")
            verify(AppDialog.last().message.indexOf("Save the effect list before importing installed effects?") === 0)
            AppDialog.answer(AppDialog.Answer.DontSave)
            compare(ThreadManager.jobCalls("readInstalledEffects").length, 1)
            verifySearchPairs()
        }

        // Ctrl+R asks like the button, and acts only while the effects frame is shown.
        function test_importKeyAsksFirst() {
            AppGlobalVariables.effectListEditedGen2 = true
            keyClick(Qt.Key_R, Qt.ControlModifier)
            compare(AppDialog.shown.length, 1)
            compare(ThreadManager.jobCalls("readInstalledEffects").length, 0)
            AppDialog.answer(AppDialog.Answer.DontSave)
            compare(ThreadManager.jobCalls("readInstalledEffects").length, 1)
            bar.frameShown = false
            keyClick(Qt.Key_R, Qt.ControlModifier)
            keyClick(Qt.Key_W, Qt.ControlModifier)
            compare(ThreadManager.jobCalls("readInstalledEffects").length, 1)
            compare(ThreadManager.jobCalls("writeEffects").length, 0)
        }

        function test_deleteAll_data() {
            return [
                { tag: "ok, then a saved import", result: "ok", edited: true },
                { tag: "ok, nothing to save", result: "ok", edited: false },
                { tag: "fails", result: "Timeout expired" }
            ]
        }

        function test_deleteAll(data) {
            var deleteAll = button("deleteAllButton")
            verify(deleteAll.visible && deleteAll.enabled)
            AppGlobalVariables.effectListEditedGen2 = data.edited === true
            ThreadManager.results = { clearAllEffectsGen2: data.result }
            mouseClick(deleteAll)
            compare(AppDialog.last().titleText, "Delete all")
            compare(AppDialog.last().message, "All effects will be deleted from the device. Continue?")
            compare(AppDialog.last().buttons, AppDialog.Button.DeleteAll | AppDialog.Button.Cancel)
            compare(ThreadManager.jobCalls("clearAllEffectsGen2").length, 0)
            AppDialog.answer(AppDialog.Answer.DeleteAll)
            compare(ThreadManager.jobCalls("clearAllEffectsGen2").length, 1)
            verify(!WriteProgressWindow.visible)
            if (data.result !== "ok") {
                compare(AppDialog.last().message, data.result)
                compare(AppDialog.last().buttons, AppDialog.Button.Ok)
                compare(ThreadManager.jobCalls("readInstalledEffects").length, 0)
            } else if (data.edited) {
                tryCompare(AppDialog, "visible", true)
                compare(ThreadManager.jobCalls("readInstalledEffects").length, 0, "the save question comes first")
                compare(AppDialog.last().icon, AppDialog.Icon.Question)
                verify(AppDialog.last().message.indexOf("Effects generation: 2") >= 0)
                AppDialog.answer(AppDialog.Answer.DontSave)
                compare(ThreadManager.jobCalls("readInstalledEffects").length, 1)
            } else {
                tryVerify(function() { return ThreadManager.jobCalls("readInstalledEffects").length === 1 })
            }
            verifySearchPairs()

            // The pedal plugged in next is imported by itself, after the save question when one comes.
            var imports = ThreadManager.jobCalls("readInstalledEffects").length
            AppDialog.answer(AppDialog.Answer.Ok)
            AppGlobalVariables.effectListEditedGen2 = true
            AppGlobalVariables.isDeviceConnected = false
            AppGlobalVariables.isDeviceConnected = true
            tryVerify(function() { return AppDialog.visible })
            verify(AppDialog.last().message.indexOf("Save the effect list before importing installed effects?") === 0)
            AppDialog.answer(AppDialog.Answer.DontSave)
            compare(ThreadManager.jobCalls("readInstalledEffects").length, imports + 1)
            verifySearchPairs()
        }

        function test_deleteAllCancelledOrOtherwiseAnswered() {
            mouseClick(button("deleteAllButton"))
            AppDialog.answer(AppDialog.Answer.Cancel)
            // A later DeleteAll answer to some other question does not start it either.
            AppDialog.answer(AppDialog.Answer.DeleteAll)
            compare(ThreadManager.jobCalls("clearAllEffectsGen2").length, 0)
        }

        function test_deleteAllFollowsTheModel() {
            var deleteAll = button("deleteAllButton")
            AppGlobalVariables.isNormalMode = false
            verify(!deleteAll.enabled)
            AppGlobalVariables.isNormalMode = true
            DeviceManager.currentDeviceNormalModeWriteEffectsSupport = false
            verify(!deleteAll.enabled)
            DeviceManager.currentDeviceEffectGeneration = 1
            verify(!deleteAll.visible)
        }

        function test_newList_data() {
            return [
                { tag: "not edited", edited: false, answer: -1, cleared: true, saved: false },
                { tag: "don't save", edited: true, answer: AppDialog.Answer.DontSave, cleared: true, saved: false },
                { tag: "save to its file", edited: true, file: "file:///lists/a.kva", answer: AppDialog.Answer.Save,
                  cleared: true, saved: true },
                { tag: "cancel", edited: true, answer: AppDialog.Answer.Cancel, cleared: false, saved: false }
            ]
        }

        function test_newList(data) {
            AppGlobalVariables.currentEffectListEdited = data.edited
            AppGlobalVariables.currentEffectListFile = data.file || ""
            mouseClick(button("newListButton"))
            if (data.answer >= 0) {
                compare(AppDialog.last().titleText, "Save file")
                compare(AppDialog.last().buttons,
                        AppDialog.Button.Save | AppDialog.Button.DontSave | AppDialog.Button.Cancel)
                AppDialog.answer(data.answer)
            }
            compare(EffectManager.callsOf("clearEffectList").length, data.cleared ? 1 : 0)
            compare(EffectManager.callsOf("saveEffectListToFile").length, data.saved ? 1 : 0)
            // The listener takes one answer only.
            AppDialog.answer(AppDialog.Answer.DontSave)
            compare(EffectManager.callsOf("clearEffectList").length, data.cleared ? 1 : 0)
        }

        function test_openReadsIntoTheFilesGeneration() {
            EffectManager.fileGenerations = { "file:///lists/old.kva": 1 }
            AppGlobalVariables.effectListEditedGen1 = true
            bar.fileActions.openFile("file:///lists/old.kva")
            verify(AppDialog.last().message.indexOf("Effects generation: 1") >= 0, AppDialog.last().message)
            AppDialog.answer(AppDialog.Answer.DontSave)
            var reads = EffectManager.callsOf("readEffectListFromFile")
            compare(reads.length, 1)
            compare(reads[0].args, ["file:///lists/old.kva", 1])
        }

        function test_selectedLabel() {
            var label = findChild(bar, "selectedLabel")
            compare(label.text, "Selected: 3 of 235")
            compare(label.toolTipText, "Files: 5 of 10")
            compare(label.color, AppColors.onSecondary)
            DeviceManager.currentDeviceMaxFilesInFs = 4
            compare(label.color, AppColors.primary)
        }
    }
}
