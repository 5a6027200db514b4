pragma Singleton
import QtQuick 2.15
import Translator 1.0

// Progress window: Import of installed effects. A value of exactly 0 shows the moving bar.
ProgressDialogFrame {
    id: window
    objectName: "ReadProgressWindow"
    width: 400
    height: 140
    titleText: qsTr("Import progress") + Translator.emptyString

    property string message: "Message text"
    property real value: 0

    ReadProgressBody {
        message: window.message
        value: window.value
    }
}
