import QtQuick 2.15
import AppDialog 1.0
import AppGlobalVariables 1.0
import DeviceManager 1.0
import DeviceModeDialog 1.0
import EffectManager 1.0
import ThreadManager 1.0
import Translator 1.0
import WriteProgressWindow 1.0
import "../Common"
import "../Common/dialogs.js" as Dialogs
import "consoleLog.js" as ConsoleLog

// Writes a whole file-system image or firmware image from a file, after the user has confirmed what
// is about to be overwritten. Calls `done` at the end of every path.
QtObject {
    id: writer

    property bool fsListening: false
    property bool fwListening: false
    property var done: null

    function showError(text) {
        Dialogs.show(AppDialog, AppDialog.Icon.Error, AppDialog.Button.Ok, undefined, text)
    }

    function finish() {
        ThreadManager.startDeviceSearch()
        if (typeof done === "function")
            done()
    }

    function openProgress() {
        WriteProgressWindow.value = 0
        WriteProgressWindow.closeEnabled = false
        WriteProgressWindow.open()
    }

    function localName(fileUrl) {
        return EffectManager.getFullFileNameFromUrl(fileUrl)
    }

    function writeFs(fileUrl) {
        if (!AppGlobalVariables.isDeviceConnected) {
            showError(qsTr("Device not connected") + Translator.emptyString)
            finish()
            return
        }
        // An image that cannot be written is refused before the user is asked to go ahead.
        var refusal = ThreadManager.checkFsImage(String(fileUrl)).result
        if (refusal !== "ok") {
            showError(refusal)
            finish()
            return
        }
        confirmation.ask(qsTr("Write file system image") + Translator.emptyString,
                         qsTr("The file system of the device will be erased and replaced by the image %1.\nContinue?")
                         .arg(localName(fileUrl)) + Translator.emptyString,
                         function() {
                             ThreadManager.stopDeviceSearch()
                             fsListening = true
                             WriteProgressWindow.message = ""
                             openProgress()
                             ThreadManager.writeFs(String(fileUrl))
                         }, finish)
    }

    // The boot-loader image is written at offset 0, every other firmware image at its family's offset.
    function writeFw(fileUrl, withBootLoader) {
        if (!AppGlobalVariables.isDeviceConnected) {
            showError(qsTr("Device not connected") + Translator.emptyString)
            finish()
            return
        }
        var offset = withBootLoader ? 0 : ConsoleLog.firmwareOffset(DeviceManager, AppGlobalVariables.currentDeviceIndex)
        if (offset < 0) {
            showError(qsTr("No supported for this device") + Translator.emptyString)
            finish()
            return
        }
        // An image that cannot be written is refused before the user is asked to go ahead.
        var check = ThreadManager.checkFwImage(String(fileUrl), offset)
        if (check.result !== "ok") {
            showError(check.result)
            finish()
            return
        }
        var end = "0x" + Number(check.eraseEnd).toString(16).toUpperCase()
        var question = withBootLoader
                ? qsTr("The firmware of the device, with its boot loader, will be erased and overwritten from offset 0 to %1 by %2.\nIf the writing fails or the image is wrong, the device may not start again, even in firmware update mode.\nContinue?")
                  .arg(end).arg(localName(fileUrl))
                : qsTr("The firmware of the device will be erased and overwritten from offset 0x%1 to %2 by %3.\nContinue?")
                  .arg(offset.toString(16).toUpperCase()).arg(end).arg(localName(fileUrl))
        confirmation.ask(qsTr("Write firmware") + Translator.emptyString, question + Translator.emptyString,
                         function() { runFw(fileUrl, offset) }, finish)
    }

    function runFw(fileUrl, offset) {
        ThreadManager.stopDeviceSearch()
        fwListening = true
        openProgress()
        var result = ThreadManager.writeFw(String(fileUrl), offset)
        fwListening = false
        endOfWrite(result)
    }

    function endOfWrite(result) {
        if (result === "SwitchToUpdateMode") {
            WriteProgressWindow.close()
            DeviceModeDialog.isFWUpdateMode = true
            DeviceModeDialog.open()
        } else if (result === "ok") {
            WriteProgressWindow.closeEnabled = true
        } else {
            WriteProgressWindow.close()
            showError(result)
        }
        finish()
    }

    property YesNoQuestion confirmation: YesNoQuestion {}

    property Connections fsProgress: Connections {
        target: ThreadManager
        enabled: writer.fsListening
        function onWriteFsProgressSignal(message, completionPercent) {
            WriteProgressWindow.message = message
            WriteProgressWindow.value = completionPercent
            if (completionPercent >= 1)
                WriteProgressWindow.closeEnabled = true
        }
        function onWriteFsEndedSignal(result) {
            writer.fsListening = false
            writer.endOfWrite(result)
        }
    }

    property Connections fwProgress: Connections {
        target: ThreadManager
        enabled: writer.fwListening
        function onWriteFwProgressSignal(message, completionPercent) {
            WriteProgressWindow.message = message
            WriteProgressWindow.value = completionPercent
            if (completionPercent >= 1)
                WriteProgressWindow.closeEnabled = true
        }
    }
}
