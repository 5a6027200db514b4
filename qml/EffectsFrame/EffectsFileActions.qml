import QtQuick 2.15
import QtQuick.Dialogs 1.3
import AppDialog 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0
import "../Common"
import "../Common/dialogs.js" as Dialogs
import "../Common/saveFunctions.js" as Save

// The effects tool bar's list-file actions: new, open, save and save as, each asking before an edited
// list would be dropped.
Item {
    id: fileActions
    visible: false

    // A list-file action waits for the user: a save question, or a file dialog that saves the list.
    readonly property bool busy: openCheck.busy || newListAnswer.enabled || saveAndClearDialog.visible
                                 || saveAsDialog.visible
    readonly property int generation: AppGlobalVariables.currentEffectGeneration
    readonly property string lastUsedFile: generation === 1 ? AppSettings.lastUsedEffectListFileGen1
                                                            : AppSettings.lastUsedEffectListFileGen2

    function clearList() {
        Save.clearEffectList(AppGlobalVariables.currentEffectGeneration)
    }

    function newList() {
        if (AppGlobalVariables.currentEffectListEdited)
            Save.clearEffectListWithSaveRequest(newListAnswer)
        else
            clearList()
    }

    function openList() {
        if (openCheck.busy)
            return
        Dialogs.openFileDialog(openDialog, EffectManager.checkFolderExist(lastUsedFile))
    }

    function openFile(fileUrl) {
        if (openCheck.busy)
            return
        var generation = EffectManager.effectListFileGeneration(fileUrl)
        if (generation === 0)
            generation = AppGlobalVariables.currentEffectGeneration
        openCheck.func = function() { Save.readFile(fileUrl, generation) }
        openCheck.checkGenerationAndRun(generation)
    }

    function saveList() {
        if (!AppGlobalVariables.currentEffectListEdited)
            return
        if (AppGlobalVariables.currentEffectListFile === "")
            saveAsList()
        else
            Save.saveFile(AppGlobalVariables.currentEffectListFile, AppGlobalVariables.currentEffectGeneration)
    }

    function saveAsList() {
        Dialogs.openFileDialog(saveAsDialog, EffectManager.checkFolderExist(lastUsedFile))
    }

    CheckerSave {
        id: openCheck
        message: qsTr("Save the effect list before opening another file?") + Translator.emptyString
    }

    // The answer to the question of the new list: save (to its file, or to one the user picks) and
    // clear, clear without saving, or keep everything.
    Connections {
        id: newListAnswer
        target: AppDialog
        enabled: false
        function onSendAnswer(answer) {
            newListAnswer.enabled = false
            if (answer === AppDialog.Answer.Save) {
                if (AppGlobalVariables.currentEffectListFile === "") {
                    Dialogs.openFileDialog(saveAndClearDialog,
                                           EffectManager.checkFolderExist(fileActions.lastUsedFile))
                } else if (Save.saveFile(AppGlobalVariables.currentEffectListFile,
                                         AppGlobalVariables.currentEffectGeneration)) {
                    fileActions.clearList()
                }
            } else if (answer === AppDialog.Answer.DontSave) {
                fileActions.clearList()
            }
        }
    }

    FileDialog {
        id: openDialog
        objectName: "openListDialog"
        title: qsTr("Open") + Translator.emptyString
        selectExisting: true
        defaultSuffix: "kva"
        nameFilters: [qsTr("Kelvara, effects list (*.kva *.lst)") + Translator.emptyString]
        onAccepted: fileActions.openFile(fileUrl)
    }

    FileDialog {
        id: saveAsDialog
        objectName: "saveAsListDialog"
        title: qsTr("Save as") + Translator.emptyString
        selectExisting: false
        defaultSuffix: "kva"
        nameFilters: [qsTr("Kelvara, effects list (*.kva)") + Translator.emptyString]
        onAccepted: Save.saveFile(fileUrl, AppGlobalVariables.currentEffectGeneration)
    }

    FileDialog {
        id: saveAndClearDialog
        objectName: "saveAndClearListDialog"
        title: qsTr("Save as") + Translator.emptyString
        selectExisting: false
        defaultSuffix: "kva"
        nameFilters: [qsTr("Kelvara, effects list (*.kva)") + Translator.emptyString]
        onAccepted: {
            if (Save.saveFile(fileUrl, AppGlobalVariables.currentEffectGeneration))
                fileActions.clearList()
        }
    }
}
