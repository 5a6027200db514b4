import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Qt.labs.platform 1.1 as Platform
import AppColors 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0
import "../Common/dialogs.js" as Dialogs

// The folder of the user's own effect files: its path, and a button that chooses another.
RowLayout {
    id: folderRow

    property string settingName
    property real labelMaximumWidth: 300
    readonly property string folderUrl: AppSettings[settingName]
    readonly property string localPath: folderUrl.length > 0 ? EffectManager.getFullFileNameFromUrl(folderUrl) : ""

    function folderChosen(url) {
        AppSettings[settingName] = String(url)
    }

    spacing: 8

    Button {
        objectName: folderRow.objectName + "Button"
        text: "..."
        onClicked: Dialogs.openFolderDialog(folderDialog, EffectManager.checkFolderExist(folderRow.localPath))
    }

    Label {
        id: pathLabel
        objectName: folderRow.objectName + "Path"
        Layout.maximumWidth: folderRow.labelMaximumWidth
        clip: true
        color: AppColors.onBackground
        text: folderRow.localPath.length > 0 ? folderRow.localPath
                                              : qsTr("Folder not selected") + Translator.emptyString

        MouseArea {
            id: pathHover
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
        }
        ToolTip.visible: pathHover.containsMouse && folderRow.localPath.length > 0
        ToolTip.delay: AppGlobalVariables.toolTipDelay
        ToolTip.timeout: AppGlobalVariables.toolTipTimeout
        ToolTip.text: folderRow.localPath
    }

    Platform.FolderDialog {
        id: folderDialog
        acceptLabel: qsTr("Select") + Translator.emptyString
        onAccepted: folderRow.folderChosen(folder)
    }
}
