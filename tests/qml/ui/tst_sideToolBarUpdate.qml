import QtQuick 2.15
import QtTest 1.15
import AppMainWindow 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import AppDialog 1.0
import ThreadManager 1.0
import UpdateMessageDialog 1.0
import "qrc:/qml/Common/webPages.js" as WebPages

// The window's update flow: the check at start-up, the offer, the side tool bar's update button
// behind the save check, and the about frame's check reset when the frame is opened again.
TestCase {
    id: testCase
    name: "SideToolBarUpdate"
    when: windowShown

    property var window: null
    property var opened: []

    function items(item, objectName, list) {
        if (item.objectName === objectName)
            list.push(item)
        for (let i = 0; i < item.children.length; ++i)
            items(item.children[i], objectName, list)
        return list
    }

    function find(objectName) {
        return items(window.contentItem, objectName, [])[0]
    }

    function initTestCase() {
        WebPages.setOpener(function(url) { opened = opened.concat([url]) })
        AppSettings.checkUpdatesOnStartup = true
        AppSettings.windowWidth = 1200
        AppSettings.windowHeight = 760
        AppSettings.windowState = 0
        AppGlobalVariables.appUpdateAvailable = false
        ThreadManager.reset()
        const component = Qt.createComponent("qrc:/qml/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        tryCompare(window, "visible", true)
    }

    function cleanupTestCase() {
        WebPages.setOpener(null)
        window.destroy()
    }

    function test_startupCheckOffersAndTheButtonUpdates() {
        compare(ThreadManager.jobCalls("checkUpdate").map(function(c) { return c.args }), [[false]])
        AppGlobalVariables.newAppVersionBuild = 40
        ThreadManager.checkingResultSignal("2.6.0", "https://kelvara.example/setup")
        verify(AppGlobalVariables.appUpdateAvailable)
        tryCompare(UpdateMessageDialog, "visible", true)
        compare(UpdateMessageDialog.message, "New version 2.6.0 is available")
        UpdateMessageDialog.answer(UpdateMessageDialog.Answer.Skip)
        compare(AppSettings.skipUpdateBuildNumber, 40)
        compare(opened, [])

        var updateButton = find("updateButton")
        tryCompare(updateButton, "visible", true)
        AppSettings.saveEffectListFileAtExitProgram = AppSettings.AtExitEffectListFile.AskSave
        AppGlobalVariables.effectListEditedGen1 = true
        AppGlobalVariables.effectListEditedGen2 = false
        mouseClick(updateButton)
        tryCompare(AppDialog, "visible", true)
        compare(opened, [], "the save question comes first")
        verify(AppDialog.message.indexOf("Save the effect list before updating the program?") === 0, AppDialog.message)
        AppDialog.answer(AppDialog.Answer.DontSave)
        compare(opened, ["https://kelvara.example/en/download/"])
    }

    function test_openingTheAboutFrameResetsItsCheck() {
        var about = find("aboutFrame")
        mouseClick(find("aboutButton"))
        about.isUpdateHasChecked = true
        mouseClick(find("effectsButton"))
        mouseClick(find("aboutButton"))
        verify(!about.isUpdateHasChecked)
    }
}
