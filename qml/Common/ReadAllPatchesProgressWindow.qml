pragma Singleton
import QtQuick 2.15
import Translator 1.0

// Progress window: reading of the pedal's patches (nothing opens it so far). A value of exactly 0 shows the moving bar.
ProgressDialogFrame {
    id: window
    objectName: "ReadAllPatchesProgressWindow"
    width: 400
    height: 140
    titleText: qsTr("Patch reading progress") + Translator.emptyString

    property string message: "Message text"
    property real value: 0

    ReadProgressBody {
        message: window.message
        value: window.value
    }
}
