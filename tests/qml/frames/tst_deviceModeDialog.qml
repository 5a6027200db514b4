import QtQuick 2.15
import QtTest 1.2
import AppGlobalVariables 1.0
import DeviceManager 1.0
import DeviceModeDialog 1.0

Item {
    id: root
    width: 900
    height: 600

    TestCase {
        name: "DeviceModeDialog"
        when: windowShown

        readonly property string buttons: "- while holding down the up and down buttons, connect the device to the computer using the USB cable"
        readonly property string footswitches: "- while holding down both footswitches, connect the device to the computer using the USB cable"
        readonly property string power: "- connect the device to the computer using the USB cable; while holding down both footswitches FS1 and FS2, set the POWER switch to ON"
        readonly property string normal: "- without pressing any buttons, connect the device to the computer using a USB cable"

        function test_instructionByModeAndFamily_data() {
            return [
                { tag: "MS-70CDR, update mode", device: DeviceManager.MS_70CDR, update: true, text: buttons },
                { tag: "G1on-AK, update mode", device: DeviceManager.G1on_AK, update: true, text: buttons },
                { tag: "B1Xon, update mode", device: DeviceManager.B1Xon, update: true, text: buttons },
                { tag: "A1 Four, update mode", device: DeviceManager.A1_Four, update: true, text: footswitches },
                { tag: "B1X Four, update mode", device: DeviceManager.B1X_Four, update: true, text: footswitches },
                { tag: "G3Xn, update mode", device: DeviceManager.G3Xn, update: true, text: power },
                { tag: "G5n, update mode", device: DeviceManager.G5n, update: true, text: power },
                { tag: "MS-50G+, update mode", device: DeviceManager.MS_50G_Plus, update: true, text: "" },
                { tag: "G5n, normal mode", device: DeviceManager.G5n, update: false, text: normal },
                { tag: "MS-60B, normal mode", device: DeviceManager.MS_60B, update: false, text: normal }
            ]
        }

        function test_instructionByModeAndFamily(data) {
            DeviceModeDialog.parent = root
            AppGlobalVariables.currentDeviceIndex = data.device
            DeviceModeDialog.isFWUpdateMode = data.update
            DeviceModeDialog.open()
            tryCompare(DeviceModeDialog, "opened", true)
            compare(findChild(DeviceModeDialog.contentItem, "deviceModeInstruction").text, data.text)
            compare(findChild(DeviceModeDialog.contentItem, "deviceModeHeading").text,
                    data.update ? "Restart the device in firmware update mode:" : "Restart the device in normal mode:")
            findChild(DeviceModeDialog.contentItem, "deviceModeOk").clicked()
            tryCompare(DeviceModeDialog, "visible", false)
        }
    }
}
