pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppGlobalVariables 1.0
import Translator 1.0
import "webPages.js" as WebPages

// Offers a newer version of the program with its release notes.
Dialog {
    id: updateMessageDialog
    objectName: "UpdateMessageDialog"

    enum Answer { Update = 0, Cancel = 1, Skip = 2 }

    property string titleText: qsTr("Question") + Translator.emptyString
    property string message: qsTr("Message text") + Translator.emptyString
    // Once the notes were empty the dialog stays small for the rest of the run.
    property bool compact: false

    signal sendAnswer(int answer)

    function answer(value) {
        sendAnswer(value)
        close()
    }

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: compact ? 420 : 640
    height: compact ? 170 : 480
    padding: 1
    header: null
    footer: null

    onAboutToShow: {
        if (AppGlobalVariables.releaseNotes.length === 0)
            compact = true
    }
    onRejected: sendAnswer(1) // Answer.Cancel

    background: Rectangle { color: AppColors.background }

    contentItem: Rectangle {
        color: AppColors.background

        DialogTitle {
            id: titleStrip
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            text: updateMessageDialog.titleText
        }

        Item {
            id: messageArea
            anchors.top: titleStrip.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: buttonRow.top
            anchors.margins: 12

            Label {
                id: messageLabel
                objectName: "updateMessage"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 16
                font.weight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold
                color: AppColors.onBackground
                text: updateMessageDialog.message
            }

            ScrollView {
                id: notesView
                objectName: "releaseNotesView"
                visible: !updateMessageDialog.compact
                anchors.top: messageLabel.bottom
                anchors.topMargin: 16
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: moreLink.top
                anchors.bottomMargin: 16
                clip: true
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                TextArea {
                    objectName: "releaseNotes"
                    width: messageArea.width
                    readOnly: true
                    wrapMode: Text.Wrap
                    // Notes come from the network: shown as plain text, never as markup or images.
                    textFormat: TextEdit.PlainText
                    text: AppGlobalVariables.releaseNotes
                    color: AppColors.onBackground
                }
            }

            HyperLink {
                id: moreLink
                objectName: "updateMoreLink"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 10
                title: qsTr("More details on the website") + Translator.emptyString
                url: WebPages.downloadPage(AppGlobalVariables.webSiteUrl, AppGlobalVariables.translatorName)
            }
        }

        RowLayout {
            id: buttonRow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 12
            height: 28
            spacing: 8

            Item { Layout.fillWidth: true }
            Repeater {
                model: [
                    { name: "updateButtonUpdate", text: QT_TR_NOOP("Update"), answer: 0 },
                    { name: "updateButtonSkip", text: QT_TR_NOOP("Skip"), answer: 2 },
                    { name: "updateButtonCancel", text: QT_TR_NOOP("Cancel"), answer: 1 }
                ]
                ButtonDialog {
                    objectName: modelData.name
                    Layout.minimumWidth: 50
                    Layout.maximumWidth: 120
                    Layout.preferredWidth: 120
                    Layout.preferredHeight: 28
                    text: qsTr(modelData.text) + Translator.emptyString
                    onClicked: updateMessageDialog.answer(modelData.answer)
                }
            }
            Item { Layout.fillWidth: true }
        }
    }
}
