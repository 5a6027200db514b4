import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0

// The body of the reading windows: the message 12 pixels under the title, the bar 16 under it.
Item {
    id: body
    anchors.fill: parent
    property string message
    property real value: 0

    Text {
        id: messageText
        objectName: "progressMessage"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        text: body.message
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: AppColors.onBackground
    }
    ProgressBar {
        objectName: "progressBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: messageText.bottom
        anchors.topMargin: 16
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        from: 0
        to: 1
        value: body.value
        indeterminate: body.value === 0
    }
}
