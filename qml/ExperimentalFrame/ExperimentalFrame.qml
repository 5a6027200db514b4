import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Dialogs 1.3 as QuickDialogs
import AppColors 1.0
import AppGlobalVariables 1.0
import EffectManager 1.0
import ThreadManager 1.0
import Translator 1.0
import "../Common"
import "../Common/dialogs.js" as Dialogs
import "consoleLog.js" as ConsoleLog
import "folders.js" as Folders

// A raw console for the pedal's file system; every answer goes into the log as plain text.
Item {
    id: experimentalFrame
    objectName: "experimentalFrame"
    property bool frameShown: false

    // The folder chosen for downloads, kept for the rest of the run.
    property string downloadFolder: ""
    // The folder of the file last uploaded, where the upload dialog opens for the rest of the run.
    property string uploadFolder: ""
    property alias log: logArea.text
    // A request is on its way: it waits for the pedal's answer in a local event loop, and the request
    // buttons are disabled meanwhile.
    property bool busy: false

    function append(text) {
        logArea.text += text
    }

    // Runs a request on the next turn of the event loop, once the button clicked has let the mouse go: a
    // button that still held the mouse while the request waited would take the next click anywhere in the
    // window as its own and start the request again inside the waiting one. A request asked for while
    // another is on its way is dropped.
    function request(work) {
        if (busy)
            return
        busy = true
        Qt.callLater(function() {
            try {
                work()
            } finally {
                busy = false
            }
        })
    }

    function openPort() {
        if (!AppGlobalVariables.isDeviceConnected) {
            append(ConsoleLog.openPort(false, ""))
            return
        }
        ThreadManager.stopDeviceSearch()
        var result = ThreadManager.openMidiPortExperimental()
        append(ConsoleLog.openPort(true, result))
        if (result !== "ok")
            ThreadManager.startDeviceSearch()
    }

    function closePort() {
        var result = ThreadManager.closeMidiPortExperimental()
        append(ConsoleLog.closePort(result))
        // A close refused while the program quits leaves the console to the quit's own close.
        if (!ThreadManager.isJobRunning)
            ThreadManager.startDeviceSearch()
    }

    // A file that already stands in the folder is replaced only when the user agrees.
    function download(name, folder) {
        var target = ThreadManager.downloadTargetExperimental(name, folder)
        if (!target.exists) {
            append(ConsoleLog.download(name, target.path, ThreadManager.downloadFileExperimental(name, folder, false)))
            return
        }
        replaceQuestion.ask(qsTr("Replace file") + Translator.emptyString,
                            qsTr("The file %1 already exists.\nReplace it with the file %2 of the device?")
                            .arg(target.path).arg(name) + Translator.emptyString,
                            function() {
                                request(function() {
                                    var result = ThreadManager.downloadFileExperimental(name, folder, true)
                                    append(ConsoleLog.download(name, target.path, result))
                                })
                            },
                            function() { append(ConsoleLog.downloadDeclined(name, target.path)) })
    }

    // The download goes to the folder chosen once; the first download asks for it.
    function downloadClicked() {
        var name = fileNameField.text
        if (downloadFolder.length > 0)
            request(function() { download(name, downloadFolder) })
        else
            Dialogs.openFileDialog(downloadFolderDialog, Folders.startFolder(downloadFolder))
    }

    function upload(fileUrl) {
        uploadFolder = Folders.folderOf(fileUrl)
        var localPath = EffectManager.getFullFileNameFromUrl(fileUrl)
        append(ConsoleLog.upload(localPath, ThreadManager.uploadFileExperimental(String(fileUrl))))
    }

    YesNoQuestion {
        id: replaceQuestion
    }

    Connections {
        target: ThreadManager
        function onConsoleNoteSignal(text) {
            experimentalFrame.append(ConsoleLog.note(text))
        }
    }

    QuickDialogs.FileDialog {
        id: downloadFolderDialog
        objectName: "downloadFolderDialog"
        title: qsTr("Select download folder") + Translator.emptyString
        selectFolder: true
        // The chosen folder is the selection (a folder clicked or a path typed), not the folder the
        // dialog was showing.
        onAccepted: {
            experimentalFrame.downloadFolder = String(fileUrl)
            experimentalFrame.downloadClicked()
        }
    }

    QuickDialogs.FileDialog {
        id: uploadDialog
        objectName: "uploadDialog"
        title: qsTr("Select file to upload") + Translator.emptyString
        selectExisting: true
        selectMultiple: false
        defaultSuffix: "zd2"
        nameFilters: [qsTr("Zoom effect files version 2 (*.zd2 *.ZD2 *.Zd2 *.zD2)") + Translator.emptyString,
                      qsTr("All files (*)") + Translator.emptyString]
        onAccepted: {
            var chosen = fileUrl
            experimentalFrame.request(function() { experimentalFrame.upload(chosen) })
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 20

        RowLayout {
            spacing: 20
            enabled: !experimentalFrame.busy
            Button {
                objectName: "openMidiPort"
                text: qsTr("Open MIDI port") + Translator.emptyString
                onClicked: experimentalFrame.request(experimentalFrame.openPort)
            }
            Button {
                objectName: "closeMidiPort"
                text: qsTr("Close MIDI port") + Translator.emptyString
                onClicked: experimentalFrame.request(experimentalFrame.closePort)
            }
        }

        RowLayout {
            spacing: 20
            RowLayout {
                spacing: 20
                enabled: !experimentalFrame.busy
                Button {
                    objectName: "getFsSize"
                    text: qsTr("Get FS size") + Translator.emptyString
                    onClicked: experimentalFrame.request(function() {
                        experimentalFrame.append(ConsoleLog.fsSize(ThreadManager.getFsPageSizeExperimental()))
                    })
                }
                Button {
                    objectName: "getFileList"
                    text: qsTr("Get file list") + Translator.emptyString
                    onClicked: experimentalFrame.request(function() {
                        experimentalFrame.append(ConsoleLog.fileList(ThreadManager.getFileListExperimental()))
                    })
                }
                Button {
                    objectName: "getFileInfo"
                    text: qsTr("Get file info") + Translator.emptyString
                    onClicked: {
                        var name = fileNameField.text
                        experimentalFrame.request(function() {
                            var answer = ThreadManager.getFileInfoExperimental(name)
                            experimentalFrame.append(ConsoleLog.fileInfo(name, answer))
                        })
                    }
                }
                Button {
                    objectName: "downloadFile"
                    text: qsTr("Download file") + Translator.emptyString
                    onClicked: experimentalFrame.downloadClicked()
                }
                Button {
                    objectName: "uploadFile"
                    text: qsTr("Upload file") + Translator.emptyString
                    onClicked: Dialogs.openFileDialog(uploadDialog,
                                                      Folders.startFolder(experimentalFrame.uploadFolder))
                }
                Button {
                    objectName: "deleteFile"
                    text: qsTr("Delete file") + Translator.emptyString
                    onClicked: {
                        var name = fileNameField.text
                        experimentalFrame.request(function() {
                            var result = ThreadManager.deleteFileExperimental(name)
                            experimentalFrame.append(ConsoleLog.deleteFile(name, result))
                        })
                    }
                }
            }
            TextField {
                id: fileNameField
                objectName: "fileNameField"
                Layout.preferredWidth: 200
            }
        }

        Label {
            text: qsTr("Result:") + Translator.emptyString
            color: AppColors.onBackground
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: -15
            clip: true
            TextArea {
                id: logArea
                objectName: "consoleLog"
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.pixelSize: 13
            }
        }

        Button {
            objectName: "clearResult"
            Layout.topMargin: -15
            text: qsTr("Clear result") + Translator.emptyString
            onClicked: logArea.text = ""
        }
    }
}
