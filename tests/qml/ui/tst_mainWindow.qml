import QtQuick 2.15
import QtTest 1.15
import AppMainWindow 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import AppDialog 1.0
import DeviceManager 1.0
import ThreadManager 1.0
import EffectManager 1.0
import Translator 1.0

// The main window: frames and their title, keys only for the shown frame, the device selector, the
// start-up list errors, closing while a job runs, and the stored geometry.
TestCase {
    id: testCase
    name: "MainWindow"
    when: windowShown

    property var window: null

    function items(item, objectName, list) {
        if (item.objectName === objectName)
            list.push(item)
        for (let i = 0; i < item.children.length; ++i)
            items(item.children[i], objectName, list)
        if (item.contentItem && item.contentItem !== item && item.contentItem.parent !== item)
            items(item.contentItem, objectName, list)
        return list
    }

    function find(objectName) {
        return items(window.contentItem, objectName, [])[0]
    }

    function initTestCase() {
        AppSettings.windowWidth = 1200
        AppSettings.windowHeight = 760
        AppSettings.windowX = 40
        AppSettings.windowY = 40
        AppSettings.windowState = 0
        AppSettings.saveEffectListFileAtExitProgram = AppSettings.AtExitEffectListFile.AskSave
        const component = Qt.createComponent("qrc:/qml/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        tryCompare(window, "visible", true)
    }

    function cleanupTestCase() {
        window.destroy()
    }

    function init() {
        ThreadManager.reset()
        AppDialog.close()
        tryCompare(AppDialog, "visible", false)
        mouseClick(find("effectsButton"))
    }

    function test_framesAndTitles_data() {
        return [
            { tag: "firmware", button: "firmwareButton", index: 1, title: "Firmware change" },
            { tag: "settings", button: "settingsButton", index: 3, title: "Settings" },
            { tag: "about", button: "aboutButton", index: 4, title: "About the program" },
            { tag: "effects", button: "effectsButton", index: 0, title: "Effects" }
        ]
    }

    function test_framesAndTitles(data) {
        mouseClick(find(data.button))
        compare(window.layoutMainFrameCurrentIndex, data.index)
        compare(find("frameTitle").text, data.title)
        compare(find("frameToolBars").currentIndex, data.index)
        compare(find(data.button).checked, true)
    }

    function test_experimentalOnlyInDebugOrTestBuilds() {
        compare(find("experimentalButton").visible, AppGlobalVariables.isDebug || AppGlobalVariables.isTest)
    }

    // The effects frame's keys act only while it is shown.
    function test_keysFollowTheShownFrame() {
        AppSettings.effectsView = AppSettings.EffectsView.GroupByType
        mouseClick(find("settingsButton"))
        keyClick(Qt.Key_3, Qt.ControlModifier)
        compare(AppSettings.effectsView, AppSettings.EffectsView.GroupByType)
        mouseClick(find("effectsButton"))
        keyClick(Qt.Key_3, Qt.ControlModifier)
        compare(AppSettings.effectsView, AppSettings.EffectsView.Table)
        keyClick(Qt.Key_1, Qt.ControlModifier)
    }

    // A pedal that connects selects its model, and the program follows.
    function test_connectedPedalSelectsItsModel() {
        DeviceManager.deviceListChanged(3)
        compare(window.cbZoomDevice.currentIndex, 3)
        compare(AppGlobalVariables.currentDeviceIndex, 3)
        compare(AppSettings.lastSelectedDevice, 3)
        DeviceManager.deviceListChanged(0)
        compare(AppGlobalVariables.currentDeviceIndex, 0)
    }

    // Closing during a device job keeps the window and says why; no save question is asked.
    function test_closeWhileAJobRuns() {
        AppGlobalVariables.effectListEditedGen1 = true
        ThreadManager.isJobRunning = true
        window.close()
        tryCompare(AppDialog, "opened", true)
        compare(AppDialog.icon, AppDialog.Icon.Information)
        compare(AppDialog.message, "A device operation is running. Close the program after it has ended.")
        compare(window.visible, true)
        AppDialog.reject()
        tryCompare(AppDialog, "visible", false)
        ThreadManager.isJobRunning = false
    }

    // Without a job the save check asks; Cancel keeps the program, and a second close asks again.
    function test_closeAsksToSave() {
        AppGlobalVariables.effectListEditedGen1 = true
        for (let attempt = 0; attempt < 2; ++attempt) {
            window.close()
            tryCompare(AppDialog, "opened", true)
            compare(AppDialog.icon, AppDialog.Icon.Question)
            verify(AppDialog.message.indexOf("Save the effect list before exiting the program?") === 0)
            AppDialog.reject()
            tryCompare(AppDialog, "visible", false)
            compare(window.visible, true)
        }
    }

    // Both start-up lists failed: two messages one after the other, and both files are forgotten.
    function test_startupListErrors() {
        AppSettings.lastUsedEffectListFileGen1 = "file:///tmp/one.kva"
        AppSettings.lastUsedEffectListFileGen2 = "file:///tmp/two.kva"
        AppGlobalVariables.startupOpenFileGen1Error = true
        AppGlobalVariables.startupOpenFileGen1Text = "first"
        AppGlobalVariables.startupOpenFileGen2Error = true
        AppGlobalVariables.startupOpenFileGen2Text = "second"
        window.reportStartupErrors()
        tryCompare(AppDialog, "opened", true)
        compare(AppDialog.message, "first")
        compare(AppSettings.lastUsedEffectListFileGen1, "")
        compare(AppSettings.lastUsedEffectListFileGen2, "")
        AppDialog.reject()
        tryCompare(AppDialog, "message", "second")
        tryCompare(AppDialog, "opened", true)
        compare(AppGlobalVariables.startupOpenFileGen1Error, false)
        compare(AppGlobalVariables.startupOpenFileGen2Error, false)
        AppDialog.reject()
        tryCompare(AppDialog, "visible", false)
        wait(50)
        compare(AppDialog.visible, false)
    }

    // The last lists are read at start when the setting asks for them and their files exist; a file
    // that fails is reported after start-up under the generation it declares.
    function test_openLastEffectLists_data() {
        const existing = Qt.resolvedUrl("tst_mainWindow.qml").toString()
        return [
            { tag: "both read", load: true, files: [existing, existing], result: "Ok",
              calls: ["read 1 " + existing, "read 2 " + existing], error: false },
            { tag: "setting off", load: false, files: [existing, existing], result: "Ok", calls: [], error: false },
            { tag: "missing file", load: true, files: ["file:///nowhere/list.kva", existing], result: "Ok",
              calls: ["read 2 " + existing], error: false },
            { tag: "failing file", load: true, files: [existing, ""], result: "Broken list",
              calls: ["read 1 " + existing], error: true }
        ]
    }

    function test_openLastEffectLists(data) {
        EffectManager.resetListFiles()
        EffectManager.setListFileResult("read", "", data.result)
        AppGlobalVariables.startupOpenFileGen1Error = false
        AppSettings.loadLastSevedEffectListFileAtStart = data.load
        AppSettings.lastUsedEffectListFileGen1 = data.files[0]
        AppSettings.lastUsedEffectListFileGen2 = data.files[1]
        window.openLastEffectLists()
        const reads = EffectManager.listFileCalls.filter(function(call) { return call.indexOf("read") === 0 })
        compare(reads, data.calls)
        compare(AppGlobalVariables.startupOpenFileGen1Error, data.error)
        compare(AppDialog.visible, false)
        AppGlobalVariables.startupOpenFileGen1Error = false
        AppSettings.loadLastSevedEffectListFileAtStart = true
    }

    // The connection state in Russian ("Не подключено") keeps to one line wherever the shown frame's tool
    // bar leaves it room: an empty tool bar takes none of it, and a full one gives up its spare width first.
    function test_connectionStateOnOneLine_data() {
        return [
            { tag: "firmware, 1024", button: "firmwareButton", width: 1024 },
            { tag: "firmware, 1152", button: "firmwareButton", width: 1152 },
            { tag: "firmware, 1335", button: "firmwareButton", width: 1335 },
            { tag: "settings, 1024", button: "settingsButton", width: 1024 },
            { tag: "about, 1152", button: "aboutButton", width: 1152 },
            { tag: "effects, 1280", button: "effectsButton", width: 1280 },
            { tag: "effects, 1536", button: "effectsButton", width: 1536 }
        ]
    }

    function test_connectionStateOnOneLine(data) {
        const width = window.width
        Translator.setTranslation("ru_RU")
        try {
            mouseClick(find(data.button))
            window.width = data.width
            const label = find("connectionLabel")
            tryCompare(label, "text", "Не подключено")
            waitForRendering(label)
            compare(label.lineCount, 1, "width " + label.width)
            const bars = find("frameToolBars")
            verify(bars.width >= bars.shownToolBar.implicitWidth - 100, "the frame's tool bar keeps all but 100 pixels")
        } finally {
            Translator.setTranslation("en_EN")
            window.width = width
        }
    }

    Component {
        id: plainWindow
        AppMainWindow {}
    }

    function test_placement_data() {
        return [
            { tag: "first run, small desktop", area: [1366, 768], stored: [-1, -1, -1, -1],
              maximized: true, geometry: [137, 77, 1093, 614] },
            { tag: "first run, large desktop", area: [1920, 1080], stored: [-1, -1, -1, -1],
              maximized: false, geometry: [192, 108, 1536, 864] },
            { tag: "pulled inside", area: [1920, 1080], stored: [1500, 10, 1000, 700],
              maximized: false, geometry: [920, 30, 1000, 700] },
            { tag: "raised to half the desktop", area: [1920, 1080], stored: [-50, 100, 300, 200],
              maximized: false, geometry: [0, 100, 960, 540] }
        ]
    }

    function test_placement(data) {
        AppSettings.windowState = 0
        AppSettings.windowX = data.stored[0]
        AppSettings.windowY = data.stored[1]
        AppSettings.windowWidth = data.stored[2]
        AppSettings.windowHeight = data.stored[3]
        const w = plainWindow.createObject(null, { availableDesktopWidth: data.area[0], availableDesktopHeight: data.area[1] })
        compare(AppSettings.windowState === Qt.WindowMaximized, data.maximized)
        compare([AppSettings.windowX, AppSettings.windowY, AppSettings.windowWidth, AppSettings.windowHeight], data.geometry)
        compare([w.previousX, w.previousY, w.previousWidth, w.previousHeight], data.geometry)
        w.destroy()
    }

    // Maximising keeps the geometry from before in the settings.
    function test_maximisingKeepsTheGeometry() {
        AppSettings.windowState = 0
        AppSettings.windowX = 100
        AppSettings.windowY = 100
        AppSettings.windowWidth = 1000
        AppSettings.windowHeight = 700
        const w = plainWindow.createObject(null, { availableDesktopWidth: 1920, availableDesktopHeight: 1080 })
        waitForRendering(w.contentItem)
        w.width = 1100
        tryCompare(AppSettings, "windowWidth", 1100)
        compare(w.previousWidth, 1000)
        w.showMaximized()
        tryCompare(AppSettings, "windowState", Qt.WindowMaximized)
        compare(AppSettings.windowWidth, 1000)
        w.destroy()
    }
}
