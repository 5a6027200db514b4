import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Dialogs 1.3 as QuickDialogs
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0
import "../Common"
import "../Common/dialogs.js" as Dialogs
import "../ToolBars"
import "folders.js" as Folders

// The experimental frame's tool bar: writes a file-system image or a firmware image from a file.
Item {
    id: experimentalTopToolBar
    objectName: "experimentalTopToolBar"
    property bool frameShown: false

    implicitWidth: row.implicitWidth

    // The file dialogs start in the folder of the image last chosen of their kind.
    function openImageDialog(dialog, folderSetting) {
        Dialogs.openFileDialog(dialog, Folders.startFolder(folderSetting))
    }

    // What the dialogs' acceptance does, also reached by the tests.
    function fsImageChosen(fileUrl) {
        AppSettings.lastUsedFsBinFolder = Folders.folderOf(fileUrl)
        Qt.callLater(imageWriter.writeFs, fileUrl)
    }

    function fwImageChosen(fileUrl, withBootLoader) {
        AppSettings.lastUsedFwBinFolder = Folders.folderOf(fileUrl)
        imageWriter.writeFw(fileUrl, withBootLoader)
    }

    ImageWriter {
        id: imageWriter
        done: function() { fsButton.enabled = true }
    }

    RowLayout {
        id: row
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        spacing: 0

        TopToolButton {
            id: fsButton
            objectName: "writeFsImage"
            icon.source: "qrc:/icons/write_fs_24.png"
            toolTipText: qsTr("Write file system image from file") + Translator.emptyString
            onClicked: {
                enabled = false
                experimentalTopToolBar.openImageDialog(fsDialog, AppSettings.lastUsedFsBinFolder)
            }
        }
        TopToolButton {
            objectName: "writeFwImage"
            icon.source: "qrc:/icons/write_fw_24.png"
            toolTipText: qsTr("Write firmware from file") + Translator.emptyString
            onClicked: {
                fwDialog.withBootLoader = false
                fwDialog.title = qsTr("Open FW binary file") + Translator.emptyString
                experimentalTopToolBar.openImageDialog(fwDialog, AppSettings.lastUsedFwBinFolder)
            }
        }
        TopToolButton {
            objectName: "writeFwBootImage"
            icon.source: "qrc:/icons/write_fw-boot_24.png"
            toolTipText: qsTr("Write firmware with bootloader from file") + Translator.emptyString
            onClicked: {
                fwDialog.withBootLoader = true
                fwDialog.title = qsTr("Open firmware file with bootloader") + Translator.emptyString
                experimentalTopToolBar.openImageDialog(fwDialog, AppSettings.lastUsedFwBinFolder)
            }
        }
        ToolBarSeparator {
            Layout.fillHeight: true
            verticalLineVAlign: Qt.AlignRight
        }
    }

    QuickDialogs.FileDialog {
        id: fsDialog
        objectName: "fsImageDialog"
        title: qsTr("Open FS binary file") + Translator.emptyString
        selectExisting: true
        selectMultiple: false
        defaultSuffix: "bin"
        nameFilters: [qsTr("Binary files (*.bin)") + Translator.emptyString]
        onAccepted: experimentalTopToolBar.fsImageChosen(fileUrl)
        onRejected: fsButton.enabled = true
    }

    QuickDialogs.FileDialog {
        id: fwDialog
        objectName: "fwImageDialog"
        property bool withBootLoader: false
        selectExisting: true
        selectMultiple: false
        defaultSuffix: "bin"
        nameFilters: [qsTr("Binary files (*.bin)") + Translator.emptyString]
        onAccepted: experimentalTopToolBar.fwImageChosen(fileUrl, withBootLoader)
    }
}
