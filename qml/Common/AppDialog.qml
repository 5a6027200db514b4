pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Controls.impl 2.15
import QtQuick.Layouts 1.15
import AppGlobalVariables 1.0
import AppColors 1.0
import DeviceManager 1.0
import Translator 1.0

// The one message and question dialog of the program. A caller sets every property it needs, enables
// its listener of sendAnswer and opens it. A pedal's error that arrives while the dialog is open waits
// until the dialog has closed, so an answer always reaches the caller that asked.
Dialog {
    id: appDialog
    objectName: "AppDialog"

    enum Icon { Information = 0, Error = 1, Question = 2 }
    enum Button { Ok = 1, Yes = 2, No = 4, Save = 8, DontSave = 16, Cancel = 32, DeleteAll = 64 }
    enum Answer { Ok = 0, Yes = 1, No = 2, Save = 3, DontSave = 4, Cancel = 5, DeleteAll = 6 }

    property int icon: AppDialog.Icon.Information
    property int buttons: AppDialog.Button.Ok
    // The title that follows the icon, in the current language.
    readonly property string iconTitle: (icon === AppDialog.Icon.Error ? qsTr("Error")
                                       : icon === AppDialog.Icon.Question ? qsTr("Question")
                                       : qsTr("Information")) + Translator.emptyString
    property string titleText: iconTitle
    property string message: "Message text"
    // Errors that arrived while the dialog was open, shown one after the other once it has closed.
    property var waitingErrors: []

    signal sendAnswer(int answer)

    modal: true
    closePolicy: Popup.CloseOnEscape
    width: 420
    padding: 0
    topPadding: 0
    bottomPadding: 0
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    header: null
    footer: null

    function answer(value) {
        close()
        sendAnswer(value)
    }

    // A button's text is looked up each time the language changes: a text kept in the buttons' model
    // would stay in the language the model was built in.
    function buttonText(name) {
        switch (name) {
        case "Ok": return qsTr("Ok")
        case "Yes": return qsTr("Yes")
        case "No": return qsTr("No")
        case "Save": return qsTr("Save")
        case "DontSave": return qsTr("Don't save")
        case "DeleteAll": return qsTranslate("EffectsTopToolBar", "Delete all")
        case "Cancel": return qsTr("Cancel")
        }
        return name
    }

    // The title follows the icon again, until a caller sets one of its own: a message without a title
    // of its own never shows the title of the question before it.
    function useIconTitle() {
        titleText = Qt.binding(function() { return appDialog.iconTitle })
    }

    // The same failure often reaches the dialog twice (a job's result and the pedal's error signal): a
    // text already shown or waiting is not queued again.
    function showError(text) {
        if ((visible && message === text) || waitingErrors.indexOf(text) >= 0)
            return
        if (visible) {
            waitingErrors = waitingErrors.concat([text])
            return
        }
        icon = AppDialog.Icon.Error
        buttons = AppDialog.Button.Ok
        useIconTitle()
        message = text
        open()
    }

    function showWaitingError() {
        if (visible || waitingErrors.length === 0)
            return
        const text = waitingErrors[0]
        waitingErrors = waitingErrors.slice(1)
        showError(text)
    }

    onRejected: sendAnswer(AppDialog.Answer.Cancel)
    // Runs after the answer has reached every listener, which may have opened the next question.
    onClosed: Qt.callLater(showWaitingError)

    Connections {
        target: DeviceManager
        function onMidiError(type, text) {
            appDialog.showError(text)
        }
    }

    readonly property int iconAreaWidth: 48 + 24

    contentItem: Rectangle {
        implicitHeight: titleStrip.height + Math.max(appDialog.iconAreaWidth + 8, messageText.implicitHeight + 8) + 28 + 2 + 16
        color: AppColors.background
        anchors.margins: 1

        DialogTitle {
            id: titleStrip
            text: appDialog.titleText
        }

        Item {
            id: iconArea
            anchors.top: titleStrip.bottom
            anchors.bottom: buttonRow.top
            anchors.left: parent.left
            width: appDialog.iconAreaWidth
            IconImage {
                anchors.centerIn: parent
                width: 48
                height: 48
                sourceSize.width: 48
                sourceSize.height: 48
                source: appDialog.icon === AppDialog.Icon.Error ? "qrc:/icons/error_48.png"
                      : appDialog.icon === AppDialog.Icon.Question ? "qrc:/icons/question_48.png"
                      : "qrc:/icons/info_48.png"
                color: appDialog.icon === AppDialog.Icon.Error ? AppColors.error : AppColors.primary
            }
        }

        Text {
            id: messageText
            objectName: "dialogMessage"
            anchors.top: titleStrip.bottom
            anchors.bottom: buttonRow.top
            anchors.left: iconArea.right
            anchors.right: parent.right
            anchors.rightMargin: appDialog.iconAreaWidth
            text: appDialog.message
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 16
            color: AppColors.onBackground
        }

        RowLayout {
            id: buttonRow
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 8
            height: 28
            spacing: 8

            Item { Layout.fillWidth: true }
            Repeater {
                model: [
                    { bit: AppDialog.Button.Ok, answer: AppDialog.Answer.Ok, name: "Ok" },
                    { bit: AppDialog.Button.Yes, answer: AppDialog.Answer.Yes, name: "Yes" },
                    { bit: AppDialog.Button.No, answer: AppDialog.Answer.No, name: "No" },
                    { bit: AppDialog.Button.Save, answer: AppDialog.Answer.Save, name: "Save" },
                    { bit: AppDialog.Button.DontSave, answer: AppDialog.Answer.DontSave, name: "DontSave" },
                    { bit: AppDialog.Button.DeleteAll, answer: AppDialog.Answer.DeleteAll, name: "DeleteAll" },
                    { bit: AppDialog.Button.Cancel, answer: AppDialog.Answer.Cancel, name: "Cancel" }
                ]
                delegate: ButtonDialog {
                    objectName: "dialogButton" + modelData.name
                    text: appDialog.buttonText(modelData.name) + Translator.emptyString
                    visible: (appDialog.buttons & modelData.bit) !== 0
                    Layout.preferredHeight: 28
                    Layout.preferredWidth: 120
                    Layout.minimumWidth: 50
                    Layout.maximumWidth: 120
                    Layout.fillWidth: true
                    onClicked: appDialog.answer(modelData.answer)
                }
            }
            Item { Layout.fillWidth: true }
        }
    }
}
