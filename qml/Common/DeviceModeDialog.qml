pragma Singleton
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls.impl 2.15
import AppColors 1.0
import AppGlobalVariables 1.0
import DeviceManager 1.0
import Translator 1.0

// Asks the user to restart the pedal in its firmware-update mode or in its normal mode.
Dialog {
    id: deviceModeDialog
    objectName: "DeviceModeDialog"

    // True: ask for the firmware-update mode; false: ask for the normal mode.
    property bool isFWUpdateMode: true

    readonly property string headingText: isFWUpdateMode
        ? qsTr("Restart the device in firmware update mode:") + Translator.emptyString
        : qsTr("Restart the device in normal mode:") + Translator.emptyString
    readonly property string instructionText: instruction(isFWUpdateMode, AppGlobalVariables.currentDeviceIndex)

    // The last step of the restart for the selected model's family.
    function instruction(fwUpdateMode, device) {
        if (!fwUpdateMode)
            return qsTr("- without pressing any buttons, connect the device to the computer using a USB cable")
                   + Translator.emptyString
        if (DeviceManager.isMsDevice(device) || DeviceManager.isBGonDevice(device)
                || DeviceManager.isBGXonDevice(device))
            return qsTr("- while holding down the up and down buttons, connect the device to the computer using the USB cable")
                   + Translator.emptyString
        if (DeviceManager.isGBA_FourDevice(device) || DeviceManager.isGBAX_FourDevice(device))
            return qsTr("- while holding down both footswitches, connect the device to the computer using the USB cable")
                   + Translator.emptyString
        if (DeviceManager.isGBX3nDevice(device) || DeviceManager.isG5nDevice(device))
            return qsTr("- connect the device to the computer using the USB cable; while holding down both footswitches FS1 and FS2, set the POWER switch to ON")
                   + Translator.emptyString
        return ""
    }

    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: 360 + iconArea.width
    height: 360
    padding: 1
    header: null
    footer: null

    background: Rectangle { color: AppColors.background }

    contentItem: Rectangle {
        color: AppColors.background

        DialogTitle {
            id: titleStrip
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            text: qsTr("Change device mode") + Translator.emptyString
        }

        Item {
            id: iconArea
            anchors.left: parent.left
            anchors.top: titleStrip.bottom
            anchors.bottom: okButton.top
            anchors.margins: 25
            width: deviceImage.implicitWidth > 0 ? deviceImage.implicitWidth : 120

            IconImage {
                id: deviceImage
                anchors.centerIn: parent
                source: DeviceManager.currentDeviceIcon ? "qrc:/" + DeviceManager.currentDeviceIcon : ""
                color: AppColors.onSurface
            }
            IconImage {
                anchors.fill: deviceImage
                visible: deviceModeDialog.isFWUpdateMode
                source: DeviceManager.currentDeviceIconFirmwareChange
                        ? "qrc:/" + DeviceManager.currentDeviceIconFirmwareChange : ""
                color: AppColors.primary
            }
        }

        ColumnLayout {
            anchors.left: iconArea.right
            anchors.right: parent.right
            anchors.top: titleStrip.bottom
            anchors.margins: 25
            spacing: 10

            Label {
                objectName: "deviceModeHeading"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: deviceModeDialog.headingText
                font.pixelSize: 18
                font.weight: AppGlobalVariables.os === "MacOS" ? Font.DemiBold : Font.Bold
                color: AppColors.onBackground
            }
            Label {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: qsTr("- turn off the device") + Translator.emptyString
                font.pixelSize: 16
                color: AppColors.onBackground
            }
            Label {
                objectName: "deviceModeInstruction"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: deviceModeDialog.instructionText
                font.pixelSize: 16
                color: AppColors.onBackground
            }
        }

        ButtonDialog {
            id: okButton
            objectName: "deviceModeOk"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            width: 120
            height: 28
            text: qsTr("Ok") + Translator.emptyString
            onClicked: deviceModeDialog.close()
        }
    }
}
