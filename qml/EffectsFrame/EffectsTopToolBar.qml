import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppColors 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import DeviceManager 1.0
import EffectManager 1.0
import Translator 1.0
import "../Common"
import "../ToolBars"

// The effects frame's tool bar: the list-file actions, the device actions, the memory gauge and the
// count of selected effects. Its shortcuts act only while the effects frame is shown.
Item {
    id: effectsTopToolBar
    objectName: "effectsTopToolBar"
    property bool frameShown: false

    readonly property alias gauge: gauge
    readonly property alias deviceActions: deviceActions
    readonly property alias fileActions: fileActions

    implicitHeight: 48
    implicitWidth: row.implicitWidth

    EffectsFileActions { id: fileActions }
    EffectsDeviceActions {
        id: deviceActions
        gauge: gauge
        fileActionsBusy: fileActions.busy
        importEnabled: DeviceManager.currentDeviceReadInstalledEffectsSupport
    }

    Shortcut { id: newKey; sequence: StandardKey.New; autoRepeat: false
               enabled: effectsTopToolBar.frameShown; onActivated: fileActions.newList() }
    Shortcut { id: openKey; sequence: StandardKey.Open; autoRepeat: false
               enabled: effectsTopToolBar.frameShown; onActivated: fileActions.openList() }
    Shortcut { id: saveKey; sequence: StandardKey.Save; autoRepeat: false
               enabled: effectsTopToolBar.frameShown; onActivated: fileActions.saveList() }
    Shortcut { id: saveAsKey; sequence: "Ctrl+Shift+S"; autoRepeat: false
               enabled: effectsTopToolBar.frameShown; onActivated: fileActions.saveAsList() }
    Shortcut { id: importKey; sequence: "Ctrl+R"; autoRepeat: false
               enabled: effectsTopToolBar.frameShown && importButton.enabled; onActivated: deviceActions.requestImport() }
    Shortcut { id: writeKey; sequence: "Ctrl+W"; autoRepeat: false
               enabled: effectsTopToolBar.frameShown; onActivated: deviceActions.writeEffects() }

    // The selectable import follows the model: set when completed and when the model changes.
    Connections {
        target: AppGlobalVariables
        function onCurrentDeviceIndexChanged() {
            deviceActions.importEnabled = DeviceManager.currentDeviceReadInstalledEffectsSupport
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 0

        TopToolButton {
            objectName: "newListButton"
            icon.source: "qrc:/icons/new_file_24.png"
            toolTipText: qsTr("New (%1)").arg(newKey.nativeText) + Translator.emptyString
            onReleased: fileActions.newList()
        }
        TopToolButton {
            objectName: "openListButton"
            icon.source: "qrc:/icons/open_file_24.png"
            toolTipText: qsTr("Open (%1)").arg(openKey.nativeText) + Translator.emptyString
            onReleased: fileActions.openList()
        }
        TopToolButton {
            objectName: "saveListButton"
            icon.source: "qrc:/icons/save_24.png"
            toolTipText: qsTr("Save (%1)").arg(saveKey.nativeText) + Translator.emptyString
            onReleased: fileActions.saveList()
        }
        TopToolButton {
            objectName: "saveAsListButton"
            icon.source: "qrc:/icons/save_as_24.png"
            toolTipText: qsTr("Save as (%1)").arg(saveAsKey.nativeText) + Translator.emptyString
            onReleased: fileActions.saveAsList()
        }
        ToolBarSeparator {
            Layout.preferredWidth: 2
            Layout.fillHeight: true
            verticalLineVAlign: Qt.AlignRight
        }
        TopToolButton {
            id: importButton
            objectName: "importButton"
            enabled: deviceActions.importEnabled
            icon.source: "qrc:/icons/read_24.png"
            iconColor: enabled ? AppColors.onSecondary : AppColors.onSecondaryInactive
            toolTipText: qsTr("Import list of installed effects from device (%1)").arg(importKey.nativeText)
                         + Translator.emptyString
            onReleased: deviceActions.requestImport()
        }
        TopToolButton {
            id: writeButton
            objectName: "writeButton"
            enabled: deviceActions.writeEnabled
            icon.source: "qrc:/icons/transfer_24.png"
            toolTipText: qsTr("Write effects to device (%1)").arg(writeKey.nativeText) + Translator.emptyString
            onReleased: {
                deviceActions.writeEnabled = false
                deviceActions.writeEffects()
            }
        }
        TopToolButton {
            objectName: "deleteAllButton"
            visible: deviceActions.deleteAllShown
            enabled: deviceActions.deleteAllEnabled
            icon.source: "qrc:/icons/trash_24.png"
            toolTipText: qsTr("Delete all") + Translator.emptyString
            onClicked: deviceActions.askDeleteAll()
        }
        ToolBarSeparator {
            Layout.minimumWidth: 4
            Layout.maximumWidth: 12
            Layout.fillHeight: true
            verticalLineVAlign: Qt.AlignLeft
        }
        ToolBarLabel {
            minimumText: "Memory"
            text: qsTr("Memory usage: ") + Translator.emptyString
        }
        MemoryGauge {
            id: gauge
            Layout.preferredWidth: 48
            Layout.fillHeight: true
        }
        ToolBarSeparator {
            Layout.minimumWidth: 2
            Layout.maximumWidth: 6
            Layout.fillHeight: true
            verticalLineVisible: false
        }
        ToolBarLabel {
            objectName: "selectedLabel"
            minimumText: "235 of 235"
            color: gauge.fileLimitExceeded ? AppColors.primary : AppColors.onSecondary
            text: qsTr("Selected: %1 of %2").arg(EffectManager.effectModel ? EffectManager.effectModel.checkedEffectsCount : 0)
                  .arg(EffectManager.effectModel ? EffectManager.effectModel.allEffectsCount : 0) + Translator.emptyString
            toolTipText: qsTr("Files: %1 of %2").arg(gauge.fileCount).arg(DeviceManager.currentDeviceMaxFilesInFs)
                         + Translator.emptyString
        }
        ToolBarSeparator {
            Layout.fillWidth: true
            Layout.fillHeight: true
            verticalLineVisible: false
        }
    }
}
