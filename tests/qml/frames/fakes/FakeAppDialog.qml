pragma Singleton
import QtQuick 2.15

// Stands in for the program's message dialog: the same enums, properties and signal; every opening
// is recorded, and answer() acts like a click on one of its buttons (close, then the answer).
QtObject {
    enum Icon { Information = 0, Error = 1, Question = 2 }
    enum Button { Ok = 1, Yes = 2, No = 4, Save = 8, DontSave = 16, Cancel = 32, DeleteAll = 64 }
    enum Answer { Ok = 0, Yes = 1, No = 2, Save = 3, DontSave = 4, Cancel = 5, DeleteAll = 6 }

    property int icon: 0
    property int buttons: 1
    property string titleText: "Information"
    property string message: "Message text"
    property bool visible: false
    property var shown: []

    signal sendAnswer(int answer)

    function open() {
        var list = shown
        list.push({ icon: icon, buttons: buttons, titleText: titleText, message: message })
        shown = list
        visible = true
    }
    function useIconTitle() { titleText = ["Information", "Error", "Question"][icon] }
    function close() { visible = false }
    function answer(value) {
        close()
        sendAnswer(value)
    }
    function reset() {
        icon = 0
        buttons = 1
        titleText = "Information"
        message = "Message text"
        visible = false
        shown = []
    }
    function last() { return shown.length > 0 ? shown[shown.length - 1] : null }
}
