import QtQuick 2.15
import AppDialog 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import DeviceManager 1.0
import DeviceModeDialog 1.0
import EffectManager 1.0
import ReadProgressWindow 1.0
import ThreadManager 1.0
import Translator 1.0
import WriteDoubleProgressWindow 1.0
import WriteProgressWindow 1.0
import "../Common"
import "../Common/dialogs.js" as Dialogs
import "../Common/saveFunctions.js" as Save

// The effects tool bar's device flows: importing the installed effects (also by itself when a
// readable pedal connects in normal mode), the checks in front of a write and the write, and deleting
// all effects. The device search is stopped around every job and started again after every flow.
Item {
    id: actions
    visible: false

    // The gauge whose value and file count the write checks read.
    property var gauge
    property bool deviceConnected: AppGlobalVariables.isDeviceConnected
    // A list-file action of the bar waits for the user.
    property bool fileActionsBusy: false
    property bool importEnabled: true
    property bool writeEnabled: true
    // An import asked for while a message or a save question was open; it runs once they have ended.
    property bool importPending: false
    property bool readListening: false
    property bool writeListening: false
    property bool writeDoubleListening: false
    property bool deleteAllQuestionOpen: false

    readonly property bool deleteAllShown: DeviceManager.currentDeviceEffectGeneration === 2
    readonly property bool deleteAllEnabled: deviceConnected && AppGlobalVariables.isNormalMode
                                             && DeviceManager.currentDeviceNormalModeWriteEffectsSupport

    function showError(text) {
        Dialogs.show(AppDialog, AppDialog.Icon.Error, AppDialog.Button.Ok, qsTr("Error") + Translator.emptyString,
                     text)
    }

    // A question or a message is open, or a save check waits for the user.
    function userIsAsked() {
        return AppDialog.visible || importCheck.busy || fileActionsBusy
    }

    // The import behind the save check over both generations. While the user is being asked something
    // the import waits for that to end: an open question is never closed or answered from here.
    function requestImport() {
        if (userIsAsked()) {
            importPending = true
            return
        }
        importPending = false
        importEnabled = false
        importCheck.checkSaveAndRun()
        importEnabled = true
    }

    function runPendingImport() {
        if (!importPending || userIsAsked())
            return
        if (!deviceConnected) {
            importPending = false
            return
        }
        requestImport()
    }

    function importInstalledEffects() {
        WriteProgressWindow.close()
        if (!deviceConnected) {
            showError(qsTr("Device not connected") + Translator.emptyString)
        } else {
            ThreadManager.stopDeviceSearch()
            readListening = true
            ReadProgressWindow.value = 0
            ReadProgressWindow.closeEnabled = false
            var result = ThreadManager.readInstalledEffects()
            if (result === "ok") {
                // The imported list is the pedal's, not the file's: a first-generation import replaces
                // the list without a change of a row, so the generation's mark is set here.
                Save.markEdited(AppGlobalVariables.currentEffectGeneration)
            } else if (result === "SwitchToNormalMode") {
                ReadProgressWindow.close()
                DeviceModeDialog.isFWUpdateMode = false
                DeviceModeDialog.open()
            } else {
                ReadProgressWindow.close()
                showError(result)
            }
        }
        readListening = false
        ThreadManager.startDeviceSearch()
        importEnabled = true
    }

    // What stands in the way of a write: { message } for a refusal, { modeDialog, fwUpdateMode } when
    // the pedal must be restarted in the other mode, or null when the write may run.
    function writeObstacle() {
        var normalMode = AppGlobalVariables.isNormalMode
        var model = EffectManager.effectModel
        if (!deviceConnected)
            return { message: qsTr("Device not connected") + Translator.emptyString }
        if (!normalMode && model.checkedEffectsCount === 0)
            return { message: qsTr("No effect selected") + Translator.emptyString }
        if (!gauge.known)
            return { message: qsTr("The memory size of the device is unknown. Import the list of installed effects from the device and try again.")
                              + Translator.emptyString }
        if (gauge.value > 100)
            return { message: qsTr("Memory size exceeded") + Translator.emptyString }
        if (normalMode && model.forUploadEffectsCountOnline === 0 && model.forDeleteEffectsCountOnline === 0
                && model.forUpdateEffectsCountOnline === 0)
            return { message: qsTr("The list of effects has not been changed") + Translator.emptyString }
        if (gauge.fileLimitExceeded)
            return { message: qsTr("File limit exceeded") + Translator.emptyString }
        if (normalMode && !DeviceManager.currentDeviceNormalModeWriteEffectsSupport)
            return { modeDialog: true, fwUpdateMode: true }
        if (!normalMode && !DeviceManager.currentDeviceFirmwareUpdateModeWriteEffectsSupport)
            return { modeDialog: true, fwUpdateMode: false }
        return null
    }

    function openModeDialog(fwUpdateMode) {
        WriteProgressWindow.close()
        WriteDoubleProgressWindow.close()
        DeviceModeDialog.isFWUpdateMode = fwUpdateMode
        DeviceModeDialog.open()
    }

    function writeEffects() {
        var obstacle = writeObstacle()
        if (obstacle !== null && obstacle.message !== undefined) {
            showError(obstacle.message)
        } else if (obstacle !== null) {
            openModeDialog(obstacle.fwUpdateMode)
        } else {
            ThreadManager.stopDeviceSearch()
            if (AppGlobalVariables.isNormalMode) {
                writeDoubleListening = true
                WriteDoubleProgressWindow.valueTop = 0
                WriteDoubleProgressWindow.messageTop = ""
                WriteDoubleProgressWindow.valueBottom = 0
                WriteDoubleProgressWindow.messageBottom = ""
                WriteDoubleProgressWindow.closeEnabled = false
                WriteDoubleProgressWindow.open()
            } else {
                writeListening = true
                WriteProgressWindow.value = 0
                WriteProgressWindow.message = ""
                WriteProgressWindow.closeEnabled = false
                WriteProgressWindow.open()
            }
            var result = ThreadManager.writeEffects()
            if (result === "SwitchToUpdateMode") {
                openModeDialog(true)
            } else if (result !== "ok") {
                WriteProgressWindow.close()
                WriteDoubleProgressWindow.close()
                showError(result)
            }
        }
        writeListening = false
        writeDoubleListening = false
        ThreadManager.startDeviceSearch()
        writeEnabled = true
    }

    function askDeleteAll() {
        Dialogs.show(AppDialog, AppDialog.Icon.Question, AppDialog.Button.DeleteAll | AppDialog.Button.Cancel,
                     qsTranslate("EffectsTopToolBar", "Delete all") + Translator.emptyString,
                     qsTr("All effects will be deleted from the device. Continue?") + Translator.emptyString)
        deleteAllQuestionOpen = true
    }

    function deleteAll() {
        AppDialog.buttons = AppDialog.Button.Ok
        ThreadManager.stopDeviceSearch()
        WriteProgressWindow.message = qsTranslate("EffectsTopToolBar", "Delete all") + Translator.emptyString
        WriteProgressWindow.value = 0
        WriteProgressWindow.closeEnabled = false
        WriteProgressWindow.open()
        writeListening = true
        var result = ThreadManager.clearAllEffectsGen2()
        writeListening = false
        WriteProgressWindow.close()
        ThreadManager.startDeviceSearch()
        // The emptied pedal is read back, after the save question; that question opens once the answer
        // that started the deletion has reached every listener, so it cannot take that answer.
        if (result === "ok")
            Qt.callLater(actions.requestImport)
        else
            showError(result)
    }

    onFileActionsBusyChanged: Qt.callLater(actions.runPendingImport)

    CheckerSave {
        id: importCheck
        objectName: "importCheck"
        message: qsTr("Save the effect list before importing installed effects?") + Translator.emptyString
        func: actions.importInstalledEffects
        onBusyChanged: Qt.callLater(actions.runPendingImport)
    }

    // The import of a pedal that has just connected. It runs after the change of the connection has
    // reached every listener, so the window shows the pedal connected while the import runs.
    function importConnectedPedal() {
        if (AppGlobalVariables.isDeviceConnected && DeviceManager.currentDeviceIsInNormalMode
                && DeviceManager.currentDeviceReadInstalledEffectsSupport)
            requestImport()
    }

    Connections {
        target: AppGlobalVariables
        function onIsDeviceConnectedChanged() {
            if (AppGlobalVariables.isDeviceConnected)
                Qt.callLater(actions.importConnectedPedal)
        }
    }

    // Runs after the answer that closed the dialog has reached every listener.
    Connections {
        target: AppDialog
        function onVisibleChanged() {
            if (!AppDialog.visible)
                Qt.callLater(actions.runPendingImport)
        }
    }

    Connections {
        target: AppDialog
        enabled: actions.deleteAllQuestionOpen
        function onSendAnswer(answer) {
            actions.deleteAllQuestionOpen = false
            if (answer === AppDialog.Answer.DeleteAll && actions.deleteAllEnabled && actions.deleteAllShown)
                actions.deleteAll()
        }
    }

    Connections {
        target: ThreadManager
        enabled: actions.readListening
        function onReadProgressSignal(message, completionPercent) {
            if (!ReadProgressWindow.visible)
                ReadProgressWindow.open()
            ReadProgressWindow.message = message
            ReadProgressWindow.value = completionPercent
            if (completionPercent >= 1)
                ReadProgressWindow.closeEnabled = true
            if (completionPercent === 100)
                ReadProgressWindow.close()
        }
    }

    Connections {
        target: ThreadManager
        enabled: actions.writeListening
        function onWriteProgressSignal(message, completionPercent) {
            WriteProgressWindow.message = message
            WriteProgressWindow.value = completionPercent
            if (completionPercent >= 1)
                WriteProgressWindow.closeEnabled = true
        }
    }

    Connections {
        target: ThreadManager
        enabled: actions.writeDoubleListening
        function onWriteDoubleProgressSignal(messageTop, completionPercentTop, messageBottom, completionPercentBottom) {
            WriteDoubleProgressWindow.messageTop = messageTop
            WriteDoubleProgressWindow.valueTop = completionPercentTop
            WriteDoubleProgressWindow.messageBottom = messageBottom
            WriteDoubleProgressWindow.valueBottom = completionPercentBottom
            if (completionPercentBottom >= 1)
                WriteDoubleProgressWindow.close()
        }
    }
}
