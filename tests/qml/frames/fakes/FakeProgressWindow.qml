pragma Singleton
import QtQuick 2.15

// Stands in for a progress window: keeps what the callers set and counts openings.
QtObject {
    property string message: "Message text"
    property real value: 0
    property string messageTop: ""
    property real valueTop: 0
    property string messageBottom: ""
    property real valueBottom: 0
    property bool closeEnabled: false
    property bool visible: false
    property int openCount: 0

    function open() { visible = true; openCount += 1 }
    function close() { visible = false }
    function reset() {
        message = "Message text"; value = 0; messageTop = ""; valueTop = 0; messageBottom = ""
        valueBottom = 0; closeEnabled = false; visible = false; openCount = 0
    }
}
