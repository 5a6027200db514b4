import QtQuick 2.15
import AppGlobalVariables 1.0
import AppSettings 1.0
import ThreadManager 1.0
import Translator 1.0
import UpdateMessageDialog 1.0
import UpdateProgramWindow 1.0
import "../Common"
import "../Common/webPages.js" as WebPages

// The program update as the window and the about frame run it: the check at start-up, the offer of a
// newer version, and the update itself (the download window where the program downloads its setup,
// else the download page in the browser), each after the save check of the edited effect lists.
Item {
    id: updateFlow
    visible: false

    property bool startupResultListening: false
    property bool answerListening: false

    function updateProgram() {
        if (AppGlobalVariables.os === "Windows")
            UpdateProgramWindow.open()
        else
            WebPages.openUrl(WebPages.downloadPage(AppGlobalVariables.webSiteUrl, AppGlobalVariables.translatorName))
    }

    function requestUpdate() {
        updateCheck.checkSaveAndRun()
    }

    // Offers the version; the answer is taken once.
    function offer(version) {
        UpdateMessageDialog.message = qsTr("New version %1 is available").arg(version) + Translator.emptyString
        answerListening = true
        UpdateMessageDialog.open()
    }

    // Stores what a check found: whether an update is there and where it is.
    function takeResult(checkingResult, url) {
        var found = checkingResult.length > 0
        AppGlobalVariables.appUpdateAvailable = found
        AppGlobalVariables.appUpdateUrl = found ? url : ""
        return found
    }

    function checkAtStartup() {
        if (!AppSettings.checkUpdatesOnStartup)
            return
        startupResultListening = true
        ThreadManager.checkUpdate(false)
    }

    CheckerSave {
        id: updateCheck
        message: qsTr("Save the effect list before updating the program?") + Translator.emptyString
        func: updateFlow.updateProgram
    }

    Connections {
        target: ThreadManager
        enabled: updateFlow.startupResultListening
        function onCheckingResultSignal(checkingResult, url) {
            updateFlow.startupResultListening = false
            if (updateFlow.takeResult(checkingResult, url))
                updateFlow.offer(checkingResult)
        }
    }

    Connections {
        target: UpdateMessageDialog
        enabled: updateFlow.answerListening
        function onSendAnswer(answer) {
            updateFlow.answerListening = false
            if (answer === UpdateMessageDialog.Answer.Update)
                Qt.callLater(updateFlow.requestUpdate)
            else if (answer === UpdateMessageDialog.Answer.Skip)
                AppSettings.skipUpdateBuildNumber = AppGlobalVariables.newAppVersionBuild
        }
    }
}
