pragma Singleton
import QtQuick 2.15

// Stands in for the device catalogue: the current model's values are plain properties the tests
// set; the family tests are the real catalogue's.
QtObject {
    enum DeviceNumber {
        MS_50G = 0, MS_60B, MS_70CDR, G1on, G1Xon, B1on, B1Xon, G1on_AK, G1Xon_K, G1_Four, G1X_Four, B1_Four,
        B1X_Four, A1_Four, A1X_Four, G3n, G3Xn, B3n, G5n, MS_50G_Plus, MS_60B_Plus, MS_70CDR_Plus,
        MS_200D_Plus, MS_80IR_Plus, DeviceCount, UnknownDevice
    }

    property var deviceModel: null
    property real currentFsPageSize: 0
    property real currentFsPageSizeOnline: 0
    property string currentDeviceIcon: ""
    property string currentDeviceIconFirmwareChange: ""
    property string currentDeviceIconFactoryReset: ""
    property bool currentDeviceReadInstalledEffectsSupport: true
    property bool currentDeviceNormalModeWriteEffectsSupport: true
    property bool currentDeviceFirmwareUpdateModeWriteEffectsSupport: true
    property bool currentDeviceFirmwareChangeSupport: true
    property int currentDeviceEffectGeneration: 2
    property bool currentDeviceIsConnected: false
    property bool currentDeviceIsInNormalMode: false
    property real currentDeviceMetadataFilesCount: 0
    property real currentDeviceMaxFilesInFs: 255
    property string currentDeviceDrumsetName: ""

    signal deviceListChanged(int deviceNumber)
    signal midiError(int type, string text)

    function isMsDevice(device) { return realDeviceManager.isMsDevice(device) }
    function isBGonDevice(device) { return realDeviceManager.isBGonDevice(device) }
    function isBGXonDevice(device) { return realDeviceManager.isBGXonDevice(device) }
    function isFourDevice(device) { return realDeviceManager.isFourDevice(device) }
    function isGBA_FourDevice(device) { return realDeviceManager.isGBA_FourDevice(device) }
    function isGBAX_FourDevice(device) { return realDeviceManager.isGBAX_FourDevice(device) }
    function isBBX_FourDevice(device) { return realDeviceManager.isBBX_FourDevice(device) }
    function isGBX3nDevice(device) { return realDeviceManager.isGBX3nDevice(device) }
    function isG5nDevice(device) { return realDeviceManager.isG5nDevice(device) }
    function isMsPlusDevice(device) { return realDeviceManager.isMsPlusDevice(device) }
}
