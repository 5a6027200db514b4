import QtQuick 2.15
import QtTest 1.15
import AppSettings 1.0
import AppGlobalVariables 1.0
import AppDialog 1.0
import EffectManager 1.0
import "qrc:/qml/Common"

// The save check over every setting, answer and the quitting case: which lists are written, whether the
// action runs, the edited marks afterwards, and that the check is idle at the end.
Item {
    id: root
    width: 800
    height: 600

    property int runs: 0

    CheckerSave {
        id: checker
        message: "Save the effect list before exiting the program?"
        func: function() { root.runs += 1 }
    }

    TestCase {
        name: "SaveCheck"
        when: windowShown

        readonly property string documents: EffectManager.checkFolderExist("")

        function initTestCase() {
            AppDialog.parent = root
        }

        function init() {
            root.runs = 0
            EffectManager.resetListFiles()
            AppDialog.close()
            tryCompare(AppDialog, "visible", false)
            checker.busy = false
        }

        function buttonNamed(name) {
            return findChild(AppDialog.contentItem, "dialogButton" + name)
        }

        function answer(step) {
            if (step === "saveAsAccept") {
                verify(checker.saveAsDialogGen1.visible || checker.saveAsDialogGen2.visible, "save-as shown")
                const generation = checker.saveAsDialogGen1.visible ? 1 : 2
                ;(generation === 1 ? checker.saveAsDialogGen1 : checker.saveAsDialogGen2).close()
                checker.saveAsAccepted(generation, "file:///tmp/chosen")
                return
            }
            if (step === "saveAsReject") {
                verify(checker.saveAsDialogGen1.visible || checker.saveAsDialogGen2.visible, "save-as shown")
                checker.saveAsDialogGen1.close()
                checker.saveAsDialogGen2.close()
                checker.saveAsRejected()
                return
            }
            tryCompare(AppDialog, "opened", true)
            verify(checker.busy, "busy while waiting")
            waitForRendering(AppDialog.contentItem)
            if (step === "Escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(buttonNamed(step))
            wait(0)
        }

        function test_check_data() {
            const A = AppSettings.AtExitEffectListFile
            const f1 = "file:///tmp/one.kva", f2 = "file:///tmp/two.kva"
            return [
                { tag: "autosave, only generation 2 edited", setting: A.Autosave, edited: [false, true], files: [f1, f2],
                  steps: [], saved: ["save 2 " + f2], ran: true, editedAfter: false },
                { tag: "autosave, a list without file", setting: A.Autosave, edited: [true, false], files: ["", f2],
                  steps: [], saved: ["save 1 DOCS/autosave_gen1.kva"], ran: true, editedAfter: false },
                { tag: "autosave fails at quitting, Yes quits", setting: A.Autosave, edited: [true, true], files: [f1, f2],
                  failing: f1, exiting: true, steps: ["Yes"], saved: ["save 1 " + f1], ran: true, editedAfter: true },
                { tag: "autosave fails at quitting, No stays", setting: A.Autosave, edited: [true, true], files: [f1, f2],
                  failing: f1, exiting: true, steps: ["No"], saved: ["save 1 " + f1], ran: false, editedAfter: true },
                { tag: "autosave fails elsewhere", setting: A.Autosave, edited: [true, false], files: [f1, f2],
                  failing: f1, steps: ["Ok"], saved: ["save 1 " + f1], ran: false, editedAfter: true },
                { tag: "ask, save both", setting: A.AskSave, edited: [true, true], files: [f1, f2],
                  steps: ["Save", "Save"], saved: ["save 1 " + f1, "save 2 " + f2], ran: true, editedAfter: false },
                { tag: "ask, save neither", setting: A.AskSave, edited: [true, true], files: [f1, f2],
                  steps: ["DontSave", "DontSave"], saved: [], ran: true, editedAfter: false },
                { tag: "ask, cancel", setting: A.AskSave, edited: [true, true], files: [f1, f2],
                  steps: ["Cancel"], saved: [], ran: false, editedAfter: true },
                { tag: "ask, escape", setting: A.AskSave, edited: [true, true], files: [f1, f2],
                  steps: ["Escape"], saved: [], ran: false, editedAfter: true },
                { tag: "ask, cancel at the second", setting: A.AskSave, edited: [true, true], files: [f1, f2],
                  steps: ["Save", "Cancel"], saved: ["save 1 " + f1], ran: false, editedAfter: true },
                { tag: "ask, only the edited one", setting: A.AskSave, edited: [false, true], files: [f1, f2],
                  steps: ["Save"], saved: ["save 2 " + f2], ran: true, editedAfter: false },
                { tag: "ask, save as chosen", setting: A.AskSave, edited: [true, false], files: ["", f2],
                  steps: ["Save", "saveAsAccept"], saved: ["save 1 file:///tmp/chosen.kva"], ran: true, editedAfter: false },
                { tag: "ask, save as cancelled after a save", setting: A.AskSave, edited: [true, true], files: [f1, ""],
                  steps: ["Save", "Save", "saveAsReject"], saved: ["save 1 " + f1], ran: false, editedAfter: true },
                { tag: "ask, save fails at quitting, Yes quits", setting: A.AskSave, edited: [true, false], files: [f1, f2],
                  failing: f1, exiting: true, steps: ["Save", "Yes"], saved: ["save 1 " + f1], ran: true, editedAfter: true },
                { tag: "ask, save fails elsewhere", setting: A.AskSave, edited: [true, false], files: [f1, f2],
                  failing: f1, steps: ["Save", "Ok"], saved: ["save 1 " + f1], ran: false, editedAfter: true },
                { tag: "nothing", setting: A.Nothing, edited: [true, true], files: [f1, f2],
                  steps: [], saved: [], ran: true, editedAfter: false },
                { tag: "nothing edited", setting: A.AskSave, edited: [false, false], files: [f1, f2],
                  steps: [], saved: [], ran: true, editedAfter: false }
            ]
        }

        function test_check(data) {
            AppSettings.saveEffectListFileAtExitProgram = data.setting
            AppGlobalVariables.currentEffectGeneration = 1
            AppGlobalVariables.effectListEditedGen1 = data.edited[0]
            AppGlobalVariables.effectListEditedGen2 = data.edited[1]
            AppGlobalVariables.currentEffectListEdited = data.edited[0]
            AppGlobalVariables.effectListFileGen1 = data.files[0]
            AppGlobalVariables.effectListFileGen2 = data.files[1]
            if (data.failing)
                EffectManager.setListFileResult("save", data.failing, "Cannot write the file")
            checker.exitingProgram = data.exiting === true
            checker.checkSaveAndRun()
            for (const step of data.steps)
                answer(step)
            tryCompare(checker, "busy", false)
            wait(20)
            compare(AppDialog.visible, false, "no dialog left open")
            const expected = data.saved.map(function(line) { return line.replace("DOCS", documents) })
            compare(EffectManager.listFileCalls, expected)
            compare(root.runs, data.ran ? 1 : 0)
            const anyEdited = AppGlobalVariables.effectListEditedGen1 || AppGlobalVariables.effectListEditedGen2
            compare(anyEdited, data.editedAfter)
            compare(checker.waitingForSaveDecision || checker.waitingForErrorDecision, false)
        }

        // The question names the list by its base name and the generation.
        function test_questionText() {
            AppSettings.saveEffectListFileAtExitProgram = AppSettings.AtExitEffectListFile.AskSave
            AppGlobalVariables.effectListEditedGen1 = false
            AppGlobalVariables.effectListEditedGen2 = true
            AppGlobalVariables.effectListFileGen2 = "file:///tmp/my.list.kva"
            checker.checkSaveAndRun()
            tryCompare(AppDialog, "opened", true)
            compare(AppDialog.message, "Save the effect list before exiting the program?\nFile name: my.kva\nEffects generation: 2")
            compare(AppDialog.titleText, "Save file")
            checker.checkSaveAndRun() // a second request while busy is ignored
            answer("Cancel")
            tryCompare(checker, "busy", false)
            compare(root.runs, 0)
        }

        // A quit with nobody to answer: no question, no action of the check's own; the setting decides
        // which lists are written and where, and a list's own file is written only by "Autosave".
        function test_saveWithoutQuestions_data() {
            const A = AppSettings.AtExitEffectListFile
            const f1 = "file:///tmp/one.kva"
            return [
                { tag: "autosave", setting: A.Autosave, edited: [true, true], files: [f1, ""],
                  saved: ["save 1 " + f1, "save 2 DOCS/autosave_gen2.kva"] },
                { tag: "autosave, the first save fails, the second is still made", setting: A.Autosave,
                  edited: [true, true], files: [f1, ""], failing: f1,
                  saved: ["save 1 " + f1, "save 2 DOCS/autosave_gen2.kva"] },
                { tag: "ask: the autosave files only", setting: A.AskSave, edited: [true, true], files: [f1, ""],
                  saved: ["save 1 DOCS/autosave_gen1.kva", "save 2 DOCS/autosave_gen2.kva"] },
                { tag: "ask, only generation 1 edited", setting: A.AskSave, edited: [true, false], files: [f1, ""],
                  saved: ["save 1 DOCS/autosave_gen1.kva"] },
                { tag: "don't save", setting: A.Nothing, edited: [true, true], files: [f1, ""], saved: [] }
            ]
        }

        function test_saveWithoutQuestions(data) {
            AppSettings.saveEffectListFileAtExitProgram = data.setting
            AppGlobalVariables.effectListEditedGen1 = data.edited[0]
            AppGlobalVariables.effectListEditedGen2 = data.edited[1]
            AppGlobalVariables.effectListFileGen1 = data.files[0]
            AppGlobalVariables.effectListFileGen2 = data.files[1]
            if (data.failing) {
                EffectManager.setListFileResult("save", data.failing, "Cannot write the file")
                // Told on the terminal that sent the signal.
                ignoreWarning("Cannot write the file")
            }
            checker.exitingProgram = true
            checker.saveWithoutQuestions()
            compare(EffectManager.listFileCalls, data.saved.map(function(line) { return line.replace("DOCS", documents) }))
            compare(AppDialog.visible, false, "nothing asked")
            compare(root.runs, 0)
        }

        // One generation is asked about whatever the setting, and its mark is left to the action.
        function test_oneGeneration() {
            AppSettings.saveEffectListFileAtExitProgram = AppSettings.AtExitEffectListFile.Nothing
            AppGlobalVariables.effectListEditedGen1 = true
            AppGlobalVariables.effectListEditedGen2 = true
            AppGlobalVariables.effectListFileGen2 = "file:///tmp/two.kva"
            checker.checkGenerationAndRun(3)
            compare(checker.busy, false)
            checker.checkGenerationAndRun(2)
            answer("DontSave")
            tryCompare(checker, "busy", false)
            compare(root.runs, 1)
            compare(EffectManager.listFileCalls, [])
            compare(AppGlobalVariables.effectListEditedGen2, true)
        }
    }
}
