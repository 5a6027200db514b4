import QtQuick 2.15
import QtTest 1.2
import "helpers.js" as Helpers
import AppDialog 1.0
import AppGlobalVariables 1.0
import DeviceManager 1.0
import DeviceModeDialog 1.0
import ThreadManager 1.0
import WriteProgressWindow 1.0

Item {
    id: root
    width: 900
    height: 700

TestCase {
    id: testCase
    name: "FirmwareFrame"
    when: windowShown

    property var frame: null

    function init() {
        ThreadManager.reset()
        AppDialog.reset()
        WriteProgressWindow.reset()
        DeviceModeDialog.parent = root
        DeviceModeDialog.close()
        DeviceManager.currentDeviceFirmwareChangeSupport = true
        AppGlobalVariables.isDeviceConnected = true
        AppGlobalVariables.currentDeviceIndex = DeviceManager.B1_Four
        frame = Helpers.create(testCase, "qrc:/qml/FirmwareFrame/FirmwareFrame.qml", root, { width: root.width, height: root.height })
        verify(frame)
    }

    function texts(box) {
        var list = []
        for (var i = 0; i < box.count; ++i)
            list.push(box.textAt(i))
        return list
    }

    function test_targetsAndResetStepsFollowTheModel_data() {
        return [
            { tag: "MS-60B", device: DeviceManager.MS_60B,
              targets: ["MS-50G - v3.10", "MS-60B - v2.10", "MS-70CDR - v2.10"],
              values: [DeviceManager.MS_50G, DeviceManager.MS_60B, DeviceManager.MS_70CDR],
              step1: "- while holding the \"Parameter 1\" button, turn on the device" },
            { tag: "G1Xon-K", device: DeviceManager.G1Xon_K, targets: ["G1Xon - v1.21", "B1Xon - v1.30"],
              values: [DeviceManager.G1Xon, DeviceManager.B1Xon],
              step1: "- while holding the \"Home\" button, turn on the device" },
            { tag: "B1on", device: DeviceManager.B1on, targets: ["G1on - v1.21", "B1on - v1.30"],
              values: [DeviceManager.G1on, DeviceManager.B1on],
              step1: "- while holding the \"Home\" button, turn on the device" },
            { tag: "B1 Four", device: DeviceManager.B1_Four,
              targets: ["G1 Four - v2.00", "B1 Four - v2.00", "A1 Four - v1.01"],
              values: [DeviceManager.G1_Four, DeviceManager.B1_Four, DeviceManager.A1_Four],
              step1: "- while holding the \"Mode switch\" button, turn on the device" },
            { tag: "A1X Four", device: DeviceManager.A1X_Four, targets: ["G1X Four - v2.00", "B1X Four - v2.00"],
              values: [DeviceManager.G1X_Four, DeviceManager.B1X_Four],
              step1: "- while holding the \"Mode switch\" button, turn on the device" },
            { tag: "B3n", device: DeviceManager.B3n, targets: ["G3n - v2.20", "B3n - v2.20"],
              values: [DeviceManager.G3n, DeviceManager.B3n],
              step1: "- while holding \"Control knob\", set the POWER switch to ON" },
            { tag: "G5n", device: DeviceManager.G5n, targets: [], values: [], step1: "Unknown device model" },
            { tag: "MS-70CDR+", device: DeviceManager.MS_70CDR_Plus, targets: [], values: [],
              step1: "- in the device menu, select Factory Reset" }
        ]
    }

    function test_targetsAndResetStepsFollowTheModel(data) {
        // The page follows a change of the selected model while it is shown.
        AppGlobalVariables.currentDeviceIndex = data.device
        var box = findChild(frame, "firmwareTargets")
        compare(texts(box), data.targets)
        for (var i = 0; i < data.values.length; ++i)
            compare(box.valueAt(i), data.values[i])
        if (data.targets.length > 0)
            compare(box.currentIndex, 0)
        compare(findChild(frame, "factoryResetStep1").text, data.step1)
    }

    function test_unsupportedModelShowsOnlyTheNotice() {
        DeviceManager.currentDeviceFirmwareChangeSupport = false
        verify(findChild(frame, "firmwareNotSupported").visible)
        verify(!findChild(frame, "firmwareStart").visible)
    }

    // Each path of the change: what the user sees, which job runs, and that the search runs again.
    function test_changePaths_data() {
        return [
            { tag: "not connected", connected: false, answer: -1, result: "ok", job: false,
              dialog: "Device not connected", modeDialog: false, windowOpen: false },
            { tag: "user declines", connected: true, answer: AppDialog.Answer.No, result: "ok", job: false,
              dialog: "", modeDialog: false, windowOpen: false },
            { tag: "ok", connected: true, answer: AppDialog.Answer.Yes, result: "ok", job: true,
              dialog: "", modeDialog: false, windowOpen: true },
            { tag: "normal mode", connected: true, answer: AppDialog.Answer.Yes, result: "SwitchToUpdateMode",
              job: true, dialog: "", modeDialog: true, windowOpen: false },
            { tag: "timeout", connected: true, answer: AppDialog.Answer.Yes, result: "Timeout expired",
              job: true, dialog: "Timeout expired", modeDialog: false, windowOpen: false }
        ]
    }

    function test_changePaths(data) {
        AppGlobalVariables.isDeviceConnected = data.connected
        findChild(frame, "firmwareTargets").currentIndex = 2
        ThreadManager.results = { changeFirmware: data.result }
        var start = findChild(frame, "firmwareStart")
        mouseClick(start)
        if (data.answer >= 0) {
            // The question names the target before anything is written.
            compare(AppDialog.last().icon, AppDialog.Icon.Question)
            compare(AppDialog.last().buttons, AppDialog.Button.Yes | AppDialog.Button.No)
            verify(AppDialog.last().message.indexOf("A1 Four - v1.01") >= 0, AppDialog.last().message)
            compare(ThreadManager.jobCalls("changeFirmware").length, 0)
            verify(!start.enabled)
            AppDialog.answer(data.answer)
        }
        var jobs = ThreadManager.jobCalls("changeFirmware")
        compare(jobs.length, data.job ? 1 : 0)
        if (data.job) {
            compare(jobs[0].args[0], DeviceManager.A1_Four)
            verify(!jobs[0].searchRunning, "the job runs with the device search stopped")
        }
        verify(ThreadManager.searchRunning)
        compare(ThreadManager.callNames()[ThreadManager.calls.length - 1], "startDeviceSearch")
        verify(start.enabled)
        compare(WriteProgressWindow.visible, data.windowOpen)
        compare(DeviceModeDialog.opened || DeviceModeDialog.visible, data.modeDialog)
        if (data.modeDialog)
            verify(DeviceModeDialog.isFWUpdateMode)
        if (data.dialog.length > 0) {
            compare(AppDialog.last().message, data.dialog)
            compare(AppDialog.last().icon, AppDialog.Icon.Error)
            compare(AppDialog.last().buttons, AppDialog.Button.Ok)
            compare(AppDialog.last().titleText, "Error")
        } else if (data.answer >= 0) {
            compare(AppDialog.shown.length, 1)
        }
    }

    function test_progressFillsTheWindowAndEnablesOk() {
        var seen = []
        ThreadManager.during = { changeFirmware: function() {
            ThreadManager.fwChangeProgressSignal("Main section", 0.5)
            seen.push([WriteProgressWindow.message, WriteProgressWindow.value, WriteProgressWindow.closeEnabled])
            ThreadManager.fwChangeProgressSignal("Done", 1)
            seen.push([WriteProgressWindow.message, WriteProgressWindow.value, WriteProgressWindow.closeEnabled])
        } }
        mouseClick(findChild(frame, "firmwareStart"))
        AppDialog.answer(AppDialog.Answer.Yes)
        compare(seen, [["Main section", 0.5, false], ["Done", 1, true]])
        // Once the job has ended the frame no longer listens.
        ThreadManager.fwChangeProgressSignal("late", 0.2)
        compare(WriteProgressWindow.message, "Done")
    }
}
}
