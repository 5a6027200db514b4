import QtQuick 2.15
import QtTest 1.2
import AppDialog 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import ThreadManager 1.0
import UpdateMessageDialog 1.0
import UpdateProgramWindow 1.0
import "qrc:/qml/Common/webPages.js" as WebPages
import "helpers.js" as Helpers

Item {
    id: root
    width: 1000
    height: 800

    TestCase {
        id: testCase
        name: "AboutFrame"
        when: windowShown

        property var opened: []

        function init() {
            ThreadManager.reset()
            AppDialog.reset()
            opened = []
            WebPages.setOpener(function(url) { var list = opened; list.push(url); opened = list })
            UpdateMessageDialog.parent = root
            UpdateMessageDialog.close()
            UpdateProgramWindow.parent = root
            UpdateProgramWindow.close()
            AppSettings.saveEffectListFileAtExitProgram = AppSettings.AtExitEffectListFile.Nothing
            AppSettings.skipUpdateBuildNumber = 0
            AppGlobalVariables.appUpdateAvailable = false
            AppGlobalVariables.appUpdateUrl = ""
            AppGlobalVariables.translatorName = "en_EN"
            AppGlobalVariables.releaseNotes = "Fixes"
        }

        function cleanup() {
            WebPages.setOpener(null)
        }

        function createFrame() {
            return Helpers.create(testCase, "qrc:/qml/AboutFrame/AboutFrame.qml", root,
                                  { width: root.width, height: root.height })
        }

        function clickDialogButton(name) {
            var found = findChild(UpdateMessageDialog.contentItem, name)
            verify(found, name)
            found.clicked()
        }

        // The check button's looks: idle, checking, and after the result none or found; opening the
        // frame again from the side tool bar gives the idle look back.
        function test_checkButtonLooks_data() {
            return [
                { tag: "nothing new", result: "", text: "No updates available", enabled: false, available: false },
                { tag: "a newer version", result: "2.5.0", url: "https://kelvara.example/setup", enabled: true,
                  text: "Install new version: 2.5.0", available: true }
            ]
        }

        function test_checkButtonLooks(data) {
            var frame = createFrame()
            var button = findChild(frame, "checkUpdateButton")
            var busy = findChild(frame, "checkUpdateBusy")
            compare(button.text, "Check for updates")
            verify(button.enabled && !busy.running)
            mouseClick(button)
            compare(ThreadManager.jobCalls("checkUpdate")[0].args, [true])
            compare(button.text, "Checking for updates...")
            verify(busy.running)
            ThreadManager.checkingResultSignal(data.result, data.url || "")
            compare(button.text, data.text)
            compare(button.enabled, data.enabled)
            verify(!busy.running)
            compare(AppGlobalVariables.appUpdateAvailable, data.available)
            compare(AppGlobalVariables.appUpdateUrl, data.url || "")
            compare(UpdateMessageDialog.visible, data.available)
            if (data.available)
                compare(UpdateMessageDialog.message, "New version 2.5.0 is available")
            // One result only.
            ThreadManager.checkingResultSignal("9.9.9", "https://elsewhere.example/")
            compare(button.text, data.text)
            frame.isUpdateHasChecked = false
            compare(button.text, "Check for updates")
            verify(button.enabled && !busy.running)
            compare(AppGlobalVariables.appUpdateAvailable, data.available)
        }

        function test_foundVersionInstallsAfterTheSaveCheck_data() {
            return [{ tag: "English", language: "en_EN", page: "https://kelvara.example/en/download/" },
                    { tag: "Russian", language: "ru_RU", page: "https://kelvara.example/ru/download/" }]
        }

        function test_foundVersionInstallsAfterTheSaveCheck(data) {
            AppGlobalVariables.translatorName = data.language
            var frame = createFrame()
            var button = findChild(frame, "checkUpdateButton")
            mouseClick(button)
            ThreadManager.checkingResultSignal("2.5.0", "https://kelvara.example/setup")
            UpdateMessageDialog.close()
            AppSettings.saveEffectListFileAtExitProgram = AppSettings.AtExitEffectListFile.AskSave
            AppGlobalVariables.effectListEditedGen1 = true
            mouseClick(button)
            compare(ThreadManager.jobCalls("checkUpdate").length, 1, "no second check")
            compare(opened, [], "the save question comes first")
            compare(AppDialog.last().icon, AppDialog.Icon.Question)
            verify(AppDialog.last().message.indexOf("Save the effect list before updating the program?") === 0)
            AppDialog.answer(AppDialog.Answer.DontSave)
            compare(opened, [data.page])
            verify(!UpdateProgramWindow.visible)
            AppGlobalVariables.effectListEditedGen1 = false
        }

        function test_offerAnswers_data() {
            return [
                { tag: "Update", button: "updateButtonUpdate", skipped: 0, pages: 1 },
                { tag: "Skip", button: "updateButtonSkip", skipped: 36, pages: 0 },
                { tag: "Cancel", button: "updateButtonCancel", skipped: 0, pages: 0 }
            ]
        }

        function test_offerAnswers(data) {
            AppGlobalVariables.newAppVersionBuild = 36
            var frame = createFrame()
            mouseClick(findChild(frame, "checkUpdateButton"))
            ThreadManager.checkingResultSignal("2.5.0", "https://kelvara.example/setup")
            clickDialogButton(data.button)
            verify(!UpdateMessageDialog.visible)
            wait(0)
            compare(AppSettings.skipUpdateBuildNumber, data.skipped)
            compare(opened.length, data.pages)
        }

        // The start-up check runs only when the setting asks for it, and offers what it finds.
        function test_startupCheck_data() {
            return [
                { tag: "off", enabled: false, result: "2.5.0", checks: 0, offered: false },
                { tag: "on, nothing new", enabled: true, result: "", checks: 1, offered: false },
                { tag: "on, a newer version", enabled: true, result: "2.5.0", checks: 1, offered: true }
            ]
        }

        function test_startupCheck(data) {
            AppSettings.checkUpdatesOnStartup = data.enabled
            AppGlobalVariables.appUpdateAvailable = !data.offered
            var flow = Helpers.create(testCase, "qrc:/qml/AboutFrame/UpdateFlow.qml", root, {})
            flow.checkAtStartup()
            var checks = ThreadManager.jobCalls("checkUpdate")
            compare(checks.length, data.checks)
            if (data.checks > 0)
                compare(checks[0].args, [false])
            ThreadManager.checkingResultSignal(data.result, "https://kelvara.example/setup")
            compare(UpdateMessageDialog.visible, data.offered)
            if (data.enabled)
                compare(AppGlobalVariables.appUpdateAvailable, data.offered)
        }

        // Release notes come from the network: plain text, no markup, no remote pictures.
        function test_releaseNotesArePlainText() {
            var notes = "<b>Bold</b> <img src=\"https://tracker.example/p.png\"> <a href=\"https://x.example\">x</a>"
            AppGlobalVariables.releaseNotes = notes
            UpdateMessageDialog.open()
            var view = findChild(UpdateMessageDialog.contentItem, "releaseNotes")
            compare(view.textFormat, TextEdit.PlainText)
            compare(view.text, notes)
            compare(view.getText(0, view.length), notes)
            UpdateMessageDialog.close()
        }

        // This test leaves the dialog small for the rest of the run, as the program does: it runs last.
        function test_zz_emptyNotesGiveTheSmallDialog() {
            AppGlobalVariables.releaseNotes = ""
            UpdateMessageDialog.open()
            compare(UpdateMessageDialog.width, 420)
            compare(UpdateMessageDialog.height, 170)
            verify(!findChild(UpdateMessageDialog.contentItem, "releaseNotesView").visible)
            UpdateMessageDialog.close()
            AppGlobalVariables.releaseNotes = "Fixes"
            UpdateMessageDialog.open()
            compare(UpdateMessageDialog.width, 420)
            UpdateMessageDialog.close()
        }

        function test_downloadWindow() {
            UpdateProgramWindow.open()
            tryCompare(UpdateProgramWindow, "opened", true)
            var message = findChild(UpdateProgramWindow.contentItem, "updateProgramMessage")
            var run = findChild(UpdateProgramWindow.contentItem, "updateProgramRun")
            compare(ThreadManager.jobCalls("update").length, 1)
            compare(message.text, "Download: 0%")
            verify(!run.visible)
            ThreadManager.updateDownloadProgress(512, 1024)
            compare(message.text, "Download: 50%")
            ThreadManager.endUpdateSignal("Download completed")
            compare(message.text, "Download completed")
            verify(run.visible)
            ThreadManager.updateDownloadProgress(1024, 1024)
            compare(message.text, "Download completed", "no progress after the end")
            run.clicked()
            compare(ThreadManager.jobCalls("runSetup").length, 1)
            findChild(UpdateProgramWindow.contentItem, "updateProgramCancel").clicked()
            compare(ThreadManager.jobCalls("cancelUpdate").length, 1)
            verify(!UpdateProgramWindow.visible)
        }

        function test_downloadError() {
            UpdateProgramWindow.open()
            tryCompare(UpdateProgramWindow, "opened", true)
            ThreadManager.updateError("URL is empty")
            compare(AppDialog.last().message, "URL is empty")
            compare(AppDialog.last().titleText, "Update error")
            compare(AppDialog.last().icon, AppDialog.Icon.Error)
            compare(AppDialog.last().buttons, AppDialog.Button.Ok)
            verify(!UpdateProgramWindow.visible)
        }
    }
}
