pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import Translator 1.0

// Two-level progress of a write: the current step above, the whole job below. Only the top bar moves
// while its value is exactly 0.
ProgressDialogFrame {
    id: window
    objectName: "WriteDoubleProgressWindow"
    width: 400
    height: 176
    titleText: qsTr("Writing progress") + Translator.emptyString

    property string messageTop: "Message text"
    property real valueTop: 0
    property string messageBottom: "Message text"
    property real valueBottom: 0

    Text {
        objectName: "progressMessageTop"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: topBar.top
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.bottomMargin: 8
        text: window.messageTop
        elide: Text.ElideMiddle
        horizontalAlignment: Text.AlignHCenter
        color: AppColors.onBackground
    }
    ProgressBar {
        id: topBar
        objectName: "progressBarTop"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomMessage.top
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 8
        from: 0
        to: 1
        value: window.valueTop
        indeterminate: window.valueTop === 0
    }
    Text {
        id: bottomMessage
        objectName: "progressMessageBottom"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.top
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.bottomMargin: 8
        text: window.messageBottom
        elide: Text.ElideMiddle
        horizontalAlignment: Text.AlignHCenter
        color: AppColors.onBackground
    }
    ProgressBar {
        id: bottomBar
        objectName: "progressBarBottom"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottomMargin: 14
        from: 0
        to: 1
        value: window.valueBottom
    }
}
