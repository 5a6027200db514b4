pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import Translator 1.0

// One-level progress of a write; a value of exactly 0 shows the moving bar.
ProgressDialogFrame {
    id: window
    objectName: "WriteProgressWindow"
    width: 400
    height: 150
    titleText: qsTr("Writing progress") + Translator.emptyString

    property string message: "Message text"
    property real value: 0

    Text {
        objectName: "progressMessage"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bar.top
        anchors.margins: 8
        text: window.message
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: AppColors.onBackground
    }
    ProgressBar {
        id: bar
        objectName: "progressBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 14
        from: 0
        to: 1
        value: window.value
        indeterminate: window.value === 0
    }
}
