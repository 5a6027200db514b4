import QtQuick 2.15
import QtTest 1.15
import AppDialog 1.0
import WriteProgressWindow 1.0
import WriteDoubleProgressWindow 1.0
import ReadProgressWindow 1.0
import DeviceManager 1.0
import EffectProperty 1.0

// The message dialog's answers, Escape, and pedal errors that arrive while a question waits; the
// progress windows' moving bar and their "Ok" button.
Item {
    id: root
    width: 800
    height: 600

    property var answers: []
    property var openedMessages: []

    Connections {
        target: AppDialog
        function onOpened() {
            root.openedMessages = root.openedMessages.concat([AppDialog.message])
        }
    }

    Connections {
        id: listener
        target: AppDialog
        enabled: false
        function onSendAnswer(answer) {
            root.answers = root.answers.concat([answer])
        }
    }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function findByName(item, name) {
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = findByName(children[i], name)
                if (found)
                    return found
            }
            if (item.contentItem && item.contentItem !== item) {
                const inContent = findByName(item.contentItem, name)
                if (inContent)
                    return inContent
            }
            return null
        }

        function initTestCase() {
            for (const popup of [AppDialog, WriteProgressWindow, WriteDoubleProgressWindow, ReadProgressWindow])
                popup.parent = root
        }

        function init() {
            root.answers = []
            AppDialog.waitingErrors = []
            listener.enabled = true
        }

        function cleanup() {
            listener.enabled = false
            AppDialog.close()
            tryCompare(AppDialog, "visible", false)
        }

        function openQuestion(buttons) {
            AppDialog.icon = AppDialog.Icon.Question
            AppDialog.titleText = "Save file"
            AppDialog.buttons = buttons
            AppDialog.message = "Save the list?"
            AppDialog.open()
            tryCompare(AppDialog, "opened", true)
            waitForRendering(AppDialog.contentItem)
        }

        function test_buttonAnswers_data() {
            return [
                { tag: "Ok", bit: AppDialog.Button.Ok, answer: AppDialog.Answer.Ok },
                { tag: "Yes", bit: AppDialog.Button.Yes, answer: AppDialog.Answer.Yes },
                { tag: "No", bit: AppDialog.Button.No, answer: AppDialog.Answer.No },
                { tag: "Save", bit: AppDialog.Button.Save, answer: AppDialog.Answer.Save },
                { tag: "DontSave", bit: AppDialog.Button.DontSave, answer: AppDialog.Answer.DontSave },
                { tag: "Cancel", bit: AppDialog.Button.Cancel, answer: AppDialog.Answer.Cancel },
                { tag: "DeleteAll", bit: AppDialog.Button.DeleteAll, answer: AppDialog.Answer.DeleteAll }
            ]
        }

        // Only the buttons whose bits are set show; a click closes the dialog and then answers.
        function test_buttonAnswers(data) {
            openQuestion(data.bit | AppDialog.Button.Cancel)
            for (const name of ["Ok", "Yes", "No", "Save", "DontSave", "Cancel", "DeleteAll"]) {
                const button = findByName(AppDialog.contentItem, "dialogButton" + name)
                verify(button, name)
                compare(button.visible, name === data.tag || name === "Cancel", name)
            }
            const button = findByName(AppDialog.contentItem, "dialogButton" + data.tag)
            mouseClick(button)
            compare(root.answers, [data.answer])
            tryCompare(AppDialog, "visible", false)
        }

        function test_escapeAnswersCancel() {
            openQuestion(AppDialog.Button.Save | AppDialog.Button.DontSave)
            keyClick(Qt.Key_Escape)
            tryCompare(AppDialog, "visible", false)
            compare(root.answers, [AppDialog.Answer.Cancel])
        }

        // A pedal's error while a question waits is shown only after the answer reached the asker.
        function test_midiErrorWaitsForTheQuestion() {
            openQuestion(AppDialog.Button.Save | AppDialog.Button.DontSave | AppDialog.Button.Cancel)
            DeviceManager.midiError(0, "Port closed")
            compare(AppDialog.message, "Save the list?")
            compare(AppDialog.icon, AppDialog.Icon.Question)
            mouseClick(findByName(AppDialog.contentItem, "dialogButtonSave"))
            compare(root.answers, [AppDialog.Answer.Save])
            listener.enabled = false
            tryCompare(AppDialog, "opened", true)
            compare(AppDialog.message, "Port closed")
            compare(AppDialog.icon, AppDialog.Icon.Error)
        }

        // A question that the answer handler opens goes first; the error follows it.
        function test_midiErrorAfterAChainedQuestion() {
            openQuestion(AppDialog.Button.Yes | AppDialog.Button.No)
            DeviceManager.midiError(0, "Port closed")
            listener.enabled = false
            const chained = Qt.createQmlObject(
                "import QtQuick 2.15; import AppDialog 1.0; Connections { target: AppDialog; "
                + "function onSendAnswer(a) { enabled = false; AppDialog.message = 'Second question'; "
                + "AppDialog.icon = AppDialog.Icon.Question; AppDialog.open() } }", root)
            mouseClick(findByName(AppDialog.contentItem, "dialogButtonYes"))
            tryCompare(AppDialog, "opened", true)
            wait(50)
            compare(AppDialog.message, "Second question")
            keyClick(Qt.Key_Escape)
            tryCompare(AppDialog, "message", "Port closed")
            chained.destroy()
        }

        // A failure reaches the dialog through the job's result and the pedal's error signal: a text that
        // is shown or waiting is not queued again, other texts are. `first` opens the dialog (a question
        // or an error), `errors` then arrive; `shown` lists the messages that follow, each closed in turn.
        function test_repeatedErrors_data() {
            return [
                { tag: "the shown error again", first: "error", errors: ["No answer"], shown: [] },
                { tag: "a waiting error again", first: "question", errors: ["No answer", "No answer"],
                  shown: ["No answer"] },
                { tag: "different errors", first: "error", errors: ["Port closed", "No answer", "Port closed"],
                  shown: ["Port closed"] },
                { tag: "after a question", first: "question", errors: ["No answer", "Port closed", "No answer"],
                  shown: ["No answer", "Port closed"] }
            ]
        }

        function test_repeatedErrors(data) {
            listener.enabled = false
            if (data.first === "question") {
                openQuestion(AppDialog.Button.Yes | AppDialog.Button.No)
            } else {
                // As a job's failure is shown.
                AppDialog.icon = AppDialog.Icon.Error
                AppDialog.buttons = AppDialog.Button.Ok
                AppDialog.message = "No answer"
                AppDialog.open()
                tryCompare(AppDialog, "opened", true)
            }
            for (const text of data.errors)
                DeviceManager.midiError(1, text)
            const before = root.openedMessages.length
            const first = data.first === "question" ? "dialogButtonYes" : "dialogButtonOk"
            mouseClick(findByName(AppDialog.contentItem, first))
            for (let i = 0; i < 5; ++i) {
                wait(300)
                if (!AppDialog.opened)
                    break
                keyClick(Qt.Key_Escape)
            }
            compare(root.openedMessages.slice(before), data.shown)
        }

        // An error opens at once as an error, whatever the question before it left: its title and Ok.
        function test_midiErrorWhileClosedOpensAtOnce() {
            AppDialog.titleText = "Save file"
            AppDialog.buttons = AppDialog.Button.Yes | AppDialog.Button.No
            DeviceManager.midiError(1, "No reply")
            tryCompare(AppDialog, "opened", true)
            compare(AppDialog.message, "No reply")
            compare(AppDialog.icon, AppDialog.Icon.Error)
            compare(AppDialog.titleText, "Error")
            compare(AppDialog.buttons, AppDialog.Button.Ok)
        }

        // The properties pop-up opens at the pointer, turned left or up where it would leave the window.
        function test_propertiesPlacement_data() {
            return [
                { tag: "room on both sides", point: Qt.point(100, 100), left: false, up: false },
                { tag: "near the right edge", point: Qt.point(700, 100), left: true, up: false },
                { tag: "near the bottom", point: Qt.point(100, 590), left: false, up: true },
                { tag: "near the corner", point: Qt.point(790, 590), left: true, up: true }
            ]
        }

        function test_propertiesPlacement(data) {
            EffectProperty.parent = root
            EffectProperty.name = "Comp"
            EffectProperty.openAt(data.point)
            tryCompare(EffectProperty, "opened", true)
            compare(EffectProperty.x, data.left ? data.point.x - EffectProperty.width : data.point.x)
            compare(EffectProperty.y, data.up ? data.point.y - EffectProperty.height : data.point.y)
            compare(findByName(EffectProperty.contentItem, "effectPropertyTitle").text, "Comp properties:")
            EffectProperty.close()
            tryCompare(EffectProperty, "visible", false)
        }

        function test_propertiesFromText_data() {
            return [
                { tag: "a model", from: "MS-50G, MS-60B", shown: "MS-50G, MS-60B" },
                { tag: "other", from: "Other", shown: "Nonstandard effect" },
                { tag: "none", from: "", shown: "Nonstandard effect" }
            ]
        }

        function test_propertiesFromText(data) {
            EffectProperty.from = data.from
            compare(findByName(EffectProperty.contentItem, "effectPropertyFrom").text, data.shown)
        }

        function test_progressBars_data() {
            return [
                { tag: "zero moves", value: 0, indeterminate: true },
                { tag: "small value stands", value: 0.001, indeterminate: false },
                { tag: "full", value: 1, indeterminate: false }
            ]
        }

        function test_progressBars(data) {
            WriteProgressWindow.value = data.value
            ReadProgressWindow.value = data.value
            WriteDoubleProgressWindow.valueTop = data.value
            WriteDoubleProgressWindow.valueBottom = data.value
            compare(findByName(WriteProgressWindow.contentItem, "progressBar").indeterminate, data.indeterminate)
            compare(findByName(ReadProgressWindow.contentItem, "progressBar").indeterminate, data.indeterminate)
            compare(findByName(WriteDoubleProgressWindow.contentItem, "progressBarTop").indeterminate, data.indeterminate)
            compare(findByName(WriteDoubleProgressWindow.contentItem, "progressBarBottom").indeterminate, false)
        }

        // The windows never close themselves: only their "Ok", once enabled, closes them.
        function test_progressWindowsStayOpen() {
            for (const window of [WriteProgressWindow, WriteDoubleProgressWindow, ReadProgressWindow]) {
                window.closeEnabled = false
                window.open()
                tryCompare(window, "opened", true)
                if (window === WriteDoubleProgressWindow) {
                    window.valueTop = 1
                    window.valueBottom = 1
                } else {
                    window.value = 1
                }
                keyClick(Qt.Key_Escape)
                const ok = findByName(window.contentItem, "progressOkButton")
                mouseClick(ok)
                wait(20)
                compare(window.visible, true)
                window.closeEnabled = true
                mouseClick(ok)
                tryCompare(window, "visible", false)
            }
        }
    }
}
