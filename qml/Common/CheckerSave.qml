import QtQuick 2.15
import QtQuick.Dialogs 1.3
import AppGlobalVariables 1.0
import AppSettings 1.0
import AppDialog 1.0
import EffectManager 1.0
import Translator 1.0
import "dialogs.js" as Dialogs
import "saveFunctions.js" as Save

// The save check in front of an action that would drop an edited effect list: saves automatically, asks
// generation by generation, or lets the action run, as the "Effect list changes" setting says. While a
// check runs it waits for one thing at a time: a question's answer, a save-as dialog or an error's answer.
Item {
    id: checker
    visible: false

    property var func
    property string message
    property bool exitingProgram: false

    property int generationToCheck: 0
    property bool busy: false
    property int pendingGeneration: 0
    property bool waitingForSaveDecision: false
    property bool waitingForErrorDecision: false

    readonly property alias saveAsDialogGen1: saveAsDialogGen1
    readonly property alias saveAsDialogGen2: saveAsDialogGen2

    function edited(generation) {
        return generation === 1 ? AppGlobalVariables.effectListEditedGen1 : AppGlobalVariables.effectListEditedGen2
    }

    function listFile(generation) {
        return generation === 1 ? AppGlobalVariables.effectListFileGen1 : AppGlobalVariables.effectListFileGen2
    }

    function checkSaveAndRun() {
        if (busy)
            return
        generationToCheck = 0
        busy = true
        const setting = AppSettings.saveEffectListFileAtExitProgram
        if (setting === AppSettings.AtExitEffectListFile.Autosave)
            autosave()
        else if (setting === AppSettings.AtExitEffectListFile.AskSave)
            ask(1)
        else
            finish()
    }

    function checkGenerationAndRun(generation) {
        if (busy || (generation !== 1 && generation !== 2))
            return
        generationToCheck = generation
        busy = true
        ask(generation)
    }

    // Where an edited list is saved without a question: its own file when `ownFile` allows it and it has
    // one, else autosave_gen<N>.kva in the program's documents folder.
    function unaskedTarget(generation, ownFile) {
        const file = ownFile ? listFile(generation) : ""
        return file !== "" ? file : EffectManager.checkFolderExist("") + "/autosave_gen" + generation + ".kva"
    }

    function autosave() {
        for (const generation of [1, 2]) {
            if (edited(generation) && !Save.saveFile(unaskedTarget(generation, true), generation, showSaveError))
                return
        }
        finish()
    }

    // The program quits with nobody to answer (a signal from its terminal or the system): "Autosave" saves
    // as at quitting, "Ask whether to save" keeps the edits only in the autosave files, never over a list's
    // own file, and "Don't save" saves nothing. A save that fails is reported on the terminal.
    function saveWithoutQuestions() {
        const setting = AppSettings.saveEffectListFileAtExitProgram
        if (setting === AppSettings.AtExitEffectListFile.Nothing)
            return
        for (const generation of [1, 2]) {
            if (edited(generation))
                Save.saveFile(unaskedTarget(generation, setting === AppSettings.AtExitEffectListFile.Autosave),
                              generation, function(text) { console.warn(text) })
        }
    }

    function ask(generation) {
        if (!edited(generation)) {
            next(generation)
            return
        }
        pendingGeneration = generation
        waitingForSaveDecision = true
        AppDialog.icon = AppDialog.Icon.Question
        AppDialog.titleText = qsTr("Save file") + Translator.emptyString
        AppDialog.buttons = AppDialog.Button.Save | AppDialog.Button.DontSave | AppDialog.Button.Cancel
        AppDialog.message = message + "\n" + qsTr("File name: ") + Save.listFileName(listFile(generation)) + "\n"
                + qsTr("Effects generation: %1").arg(generation) + Translator.emptyString
        AppDialog.open()
    }

    function next(generation) {
        if (generationToCheck === 0 && generation === 1)
            ask(2)
        else
            finish()
    }

    function finish() {
        if (generationToCheck === 0) {
            AppGlobalVariables.currentEffectListEdited = false
            AppGlobalVariables.effectListEditedGen1 = false
            AppGlobalVariables.effectListEditedGen2 = false
        }
        busy = false
        if (typeof func === "function")
            func()
    }

    function saveTo(file, generation) {
        if (Save.saveFile(file, generation, showSaveError))
            next(generation)
    }

    // A save failed: the error is shown once the current answer has reached every listener.
    function showSaveError(text) {
        waitingForSaveDecision = false
        Qt.callLater(openSaveError, text)
    }

    function openSaveError(text) {
        waitingForErrorDecision = true
        AppDialog.icon = AppDialog.Icon.Error
        AppDialog.titleText = qsTr("Error") + Translator.emptyString
        if (exitingProgram) {
            AppDialog.message = text + "\n\n" + qsTr("Close the program?") + Translator.emptyString
            AppDialog.buttons = AppDialog.Button.Yes | AppDialog.Button.No
        } else {
            AppDialog.message = text
            AppDialog.buttons = AppDialog.Button.Ok
        }
        AppDialog.open()
    }

    function saveAsAccepted(generation, fileUrl) {
        saveTo(String(fileUrl), generation)
    }

    function saveAsRejected() {
        busy = false
    }

    Connections {
        target: AppDialog
        enabled: checker.waitingForSaveDecision || checker.waitingForErrorDecision
        function onSendAnswer(answer) {
            if (checker.waitingForSaveDecision) {
                checker.waitingForSaveDecision = false
                const generation = checker.pendingGeneration
                if (answer === AppDialog.Answer.Save) {
                    const file = checker.listFile(generation)
                    if (file !== "") {
                        checker.saveTo(file, generation)
                    } else {
                        const dialog = generation === 1 ? saveAsDialogGen1 : saveAsDialogGen2
                        const lastUsed = generation === 1 ? AppSettings.lastUsedEffectListFileGen1
                                                          : AppSettings.lastUsedEffectListFileGen2
                        Dialogs.openFileDialog(dialog, EffectManager.checkFolderExist(lastUsed))
                    }
                } else if (answer === AppDialog.Answer.DontSave) {
                    checker.next(generation)
                } else {
                    checker.busy = false
                }
            } else if (checker.waitingForErrorDecision) {
                checker.waitingForErrorDecision = false
                checker.busy = false
                if (checker.exitingProgram && answer === AppDialog.Answer.Yes && typeof checker.func === "function")
                    checker.func()
            }
        }
    }

    FileDialog {
        id: saveAsDialogGen1
        title: qsTr("Save as") + Translator.emptyString
        selectExisting: false
        defaultSuffix: "kva"
        nameFilters: ["Kelvara, effects list (*.kva)"]
        onAccepted: checker.saveAsAccepted(1, fileUrl)
        onRejected: checker.saveAsRejected()
    }

    FileDialog {
        id: saveAsDialogGen2
        title: qsTr("Save as") + Translator.emptyString
        selectExisting: false
        defaultSuffix: "kva"
        nameFilters: ["Kelvara, effects list (*.kva)"]
        onAccepted: checker.saveAsAccepted(2, fileUrl)
        onRejected: checker.saveAsRejected()
    }
}
