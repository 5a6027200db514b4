pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import AppColors 1.0
import AppDialog 1.0
import ThreadManager 1.0
import Translator 1.0
import "dialogs.js" as Dialogs

// Shows the download of the program's setup file and lets the user start it or cancel.
Dialog {
    id: updateProgramWindow
    objectName: "UpdateProgramWindow"

    property string message: ""
    property bool downloadListening: false

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: 400
    height: 140
    padding: 1
    header: null
    footer: null

    onOpened: {
        progressBar.value = 0
        message = qsTr("Download: 0%") + Translator.emptyString
        updateButton.visible = false
        downloadListening = true
        ThreadManager.update()
    }

    Connections {
        target: ThreadManager
        enabled: updateProgramWindow.downloadListening
        function onUpdateDownloadProgress(bytesReceived, bytesTotal) {
            if (bytesTotal > 0)
                progressBar.value = bytesReceived / bytesTotal
        }
        function onEndUpdateSignal(result) {
            updateProgramWindow.message = result
            updateProgramWindow.downloadListening = false
            updateButton.visible = true
        }
    }

    // Errors arrive whether or not a download is under way (an empty address fails at once).
    Connections {
        target: ThreadManager
        enabled: updateProgramWindow.visible
        function onUpdateError(errorMessage) {
            updateProgramWindow.downloadListening = false
            Dialogs.show(AppDialog, AppDialog.Icon.Error, AppDialog.Button.Ok,
                         qsTr("Update error") + Translator.emptyString, errorMessage)
            updateProgramWindow.close()
        }
    }

    background: Rectangle { color: AppColors.background }

    contentItem: Rectangle {
        color: AppColors.background

        DialogTitle {
            id: titleStrip
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            text: qsTr("Program update") + Translator.emptyString
        }

        Label {
            id: messageLabel
            objectName: "updateProgramMessage"
            anchors.top: titleStrip.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 16
            color: AppColors.onBackground
            text: updateProgramWindow.message
        }

        ProgressBar {
            id: progressBar
            objectName: "updateProgramBar"
            anchors.top: messageLabel.bottom
            anchors.topMargin: 16
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            from: 0
            to: 1
            onValueChanged: updateProgramWindow.message = qsTr("Download: %1%").arg(Math.round(value * 100))
                            + Translator.emptyString
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            spacing: 8

            ButtonDialog {
                id: updateButton
                objectName: "updateProgramRun"
                width: 120
                height: 28
                visible: false
                text: qsTr("Update") + Translator.emptyString
                onClicked: ThreadManager.runSetup()
            }
            ButtonDialog {
                objectName: "updateProgramCancel"
                width: 120
                height: 28
                text: qsTr("Cancel") + Translator.emptyString
                onClicked: {
                    ThreadManager.cancelUpdate()
                    updateProgramWindow.close()
                }
            }
        }
    }
}
