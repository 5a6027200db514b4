import QtQuick 2.15
import AppDialog 1.0
import Translator 1.0

// Asks a yes-or-no question in AppDialog and runs one of two functions with the answer; it listens
// to the dialog only while its own question is open.
QtObject {
    id: question

    property bool waiting: false
    property var onYes: null
    property var onNo: null

    function ask(title, message, yesFunc, noFunc) {
        onYes = yesFunc
        onNo = noFunc
        AppDialog.icon = AppDialog.Icon.Question
        AppDialog.buttons = AppDialog.Button.Yes | AppDialog.Button.No
        AppDialog.titleText = title
        AppDialog.message = message
        waiting = true
        AppDialog.open()
    }

    property Connections answers: Connections {
        target: AppDialog
        enabled: question.waiting
        function onSendAnswer(answer) {
            question.waiting = false
            var run = answer === AppDialog.Answer.Yes ? question.onYes : question.onNo
            question.onYes = null
            question.onNo = null
            if (typeof run === "function")
                run()
        }
    }
}
