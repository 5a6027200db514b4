import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls.impl 2.15
import AppColors 1.0
import AppDialog 1.0
import AppGlobalVariables 1.0
import DeviceManager 1.0
import DeviceModeDialog 1.0
import ThreadManager 1.0
import Translator 1.0
import WriteProgressWindow 1.0
import "../Common"
import "../Common/dialogs.js" as Dialogs
import "firmwareTables.js" as Tables

// Replaces the connected pedal's firmware by that of a sibling model and tells how to reset it after.
Item {
    id: firmwareFrame
    objectName: "firmwareFrame"
    property bool frameShown: false

    readonly property int device: AppGlobalVariables.currentDeviceIndex
    readonly property var targets: Tables.targets(DeviceManager, device)
    readonly property var resetSteps: (Translator.emptyString, Tables.resetSteps(DeviceManager, device))
    readonly property int titleWeight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold
    property bool progressListening: false

    function startChange() {
        startButton.enabled = false
        var target = targetBox.currentValue
        var targetName = targetBox.currentText
        if (!AppGlobalVariables.isDeviceConnected) {
            showError(qsTr("Device not connected") + Translator.emptyString)
            finishChange()
            return
        }
        // Nothing is written before the user has seen which firmware goes onto the pedal.
        confirmation.ask(qsTr("Firmware change") + Translator.emptyString,
                         qsTr("The firmware of the connected device will be replaced by the firmware %1.\nContinue?")
                         .arg(targetName) + Translator.emptyString,
                         function() { runChange(target) }, finishChange)
    }

    function runChange(target) {
        ThreadManager.stopDeviceSearch()
        progressListening = true
        WriteProgressWindow.value = 0
        WriteProgressWindow.message = ""
        WriteProgressWindow.closeEnabled = false
        WriteProgressWindow.open()
        var result = ThreadManager.changeFirmware(target)
        if (result === "SwitchToUpdateMode") {
            WriteProgressWindow.close()
            DeviceModeDialog.isFWUpdateMode = true
            DeviceModeDialog.open()
        } else if (result !== "ok") {
            WriteProgressWindow.close()
            showError(result)
        }
        finishChange()
    }

    function finishChange() {
        progressListening = false
        ThreadManager.startDeviceSearch()
        startButton.enabled = true
    }

    function showError(text) {
        Dialogs.show(AppDialog, AppDialog.Icon.Error, AppDialog.Button.Ok, qsTr("Error") + Translator.emptyString, text)
    }

    YesNoQuestion { id: confirmation }

    // The combo box's rows, refilled when the selected model's family changes.
    ListModel { id: targetModel }

    function fillTargets() {
        targetModel.clear()
        for (var i = 0; i < targets.length; ++i)
            targetModel.append(targets[i])
        targetBox.currentIndex = targets.length > 0 ? 0 : -1
    }

    onTargetsChanged: fillTargets()
    Component.onCompleted: fillTargets()

    Connections {
        target: ThreadManager
        enabled: firmwareFrame.progressListening
        function onFwChangeProgressSignal(message, completionPercent) {
            WriteProgressWindow.message = message
            WriteProgressWindow.value = completionPercent
            if (completionPercent >= 1)
                WriteProgressWindow.closeEnabled = true
        }
    }

    Label {
        objectName: "firmwareNotSupported"
        visible: !DeviceManager.currentDeviceFirmwareChangeSupport
        anchors.fill: parent
        anchors.margins: 20
        anchors.leftMargin: 40
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        font.pixelSize: 24
        color: AppColors.onBackground
        text: qsTr("Firmware change is not supported for this device model") + Translator.emptyString
    }

    Flickable {
        visible: DeviceManager.currentDeviceFirmwareChangeSupport
        anchors.fill: parent
        anchors.topMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 20
        anchors.leftMargin: 40
        contentHeight: column.height
        clip: true

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            RowLayout {
                id: targetRow
                spacing: 20
                Label {
                    text: qsTr("Change firmware to:") + Translator.emptyString
                    font.pixelSize: 18
                    font.weight: firmwareFrame.titleWeight
                    color: AppColors.onBackground
                    Layout.alignment: Qt.AlignVCenter
                }
                ComboBoxColored {
                    id: targetBox
                    objectName: "firmwareTargets"
                    Layout.preferredWidth: 240
                    model: targetModel
                    textRole: "text"
                    valueRole: "value"
                }
            }
            Button {
                id: startButton
                objectName: "firmwareStart"
                Layout.topMargin: 20
                Layout.preferredWidth: targetRow.width
                text: qsTr("Start") + Translator.emptyString
                onClicked: firmwareFrame.startChange()
            }
            Label {
                Layout.topMargin: 20
                text: qsTr("Warning!") + Translator.emptyString
                font.pixelSize: 18
                font.weight: firmwareFrame.titleWeight
                color: AppColors.onBackground
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: AppColors.onBackground
                text: qsTr("When changing the firmware, only the Main and Preset sections are overwritten.\nThe Boot section remains unchanged, minimizing the risk of device failure.\nThe effect list remains unchanged, but presets are not guaranteed to work.\n\nMake sure the USB cables and ports on your computer and device are working properly.\nIf an error occurs, use the original firmware update utility to update the firmware.")
                      + Translator.emptyString
            }
            Label {
                Layout.topMargin: 20
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font.weight: firmwareFrame.titleWeight
                color: AppColors.onBackground
                text: qsTr("After changing the firmware, a factory reset is recommended to ensure correct operation:")
                      + Translator.emptyString
            }
            RowLayout {
                Layout.topMargin: 10
                Layout.fillWidth: true
                spacing: 40

                Item {
                    implicitWidth: deviceImage.implicitWidth
                    implicitHeight: deviceImage.implicitHeight
                    IconImage {
                        id: deviceImage
                        objectName: "firmwareDeviceImage"
                        source: DeviceManager.currentDeviceIcon ? "qrc:/" + DeviceManager.currentDeviceIcon : ""
                        color: AppColors.onSurface
                    }
                    IconImage {
                        anchors.fill: deviceImage
                        source: DeviceManager.currentDeviceIconFactoryReset
                                ? "qrc:/" + DeviceManager.currentDeviceIconFactoryReset : ""
                        color: AppColors.primary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: firmwareFrame.resetSteps
                        Label {
                            objectName: "factoryResetStep" + index
                            Layout.fillWidth: true
                            wrapMode: Text.Wrap
                            color: AppColors.onBackground
                            text: modelData
                        }
                    }
                }
            }
        }
    }
}
