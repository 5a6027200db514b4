import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import Translator 1.0

// What the progress windows share: a modal dialog centred in its parent, the title strip, and the "Ok"
// button that is enabled once the caller says the job may be closed. No window closes itself.
Dialog {
    id: progressDialog
    property string titleText
    property bool closeEnabled: false
    default property alias body: bodyArea.data
    readonly property alias okButton: okButton

    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 0
    topPadding: 0
    bottomPadding: 0
    header: null
    footer: null
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0

    contentItem: Rectangle {
        color: AppColors.background
        DialogTitle {
            id: titleStrip
            text: progressDialog.titleText
        }
        Item {
            id: bodyArea
            anchors.top: titleStrip.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: okButton.top
        }
        ButtonDialog {
            id: okButton
            objectName: "progressOkButton"
            text: qsTr("Ok") + Translator.emptyString
            width: 120
            height: 28
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            enabled: progressDialog.closeEnabled
            onClicked: progressDialog.close()
        }
    }
}
