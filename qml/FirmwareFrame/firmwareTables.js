// The firmware frame's tables: the firmware each family can change to, and the factory-reset steps.
// `devices` is the DeviceManager singleton, whose family tests and model numbers the tables use.

// [{ text, value }] for the selected model's family; the family's own models are among them.
function targets(devices, device) {
    if (devices.isMsDevice(device))
        return [{ text: "MS-50G - v3.10", value: devices.MS_50G },
                { text: "MS-60B - v2.10", value: devices.MS_60B },
                { text: "MS-70CDR - v2.10", value: devices.MS_70CDR }]
    if (devices.isBGXonDevice(device))
        return [{ text: "G1Xon - v1.21", value: devices.G1Xon },
                { text: "B1Xon - v1.30", value: devices.B1Xon }]
    if (devices.isBGonDevice(device))
        return [{ text: "G1on - v1.21", value: devices.G1on },
                { text: "B1on - v1.30", value: devices.B1on }]
    if (devices.isGBA_FourDevice(device))
        return [{ text: "G1 Four - v2.00", value: devices.G1_Four },
                { text: "B1 Four - v2.00", value: devices.B1_Four },
                { text: "A1 Four - v1.01", value: devices.A1_Four }]
    if (devices.isGBAX_FourDevice(device))
        return [{ text: "G1X Four - v2.00", value: devices.G1X_Four },
                { text: "B1X Four - v2.00", value: devices.B1X_Four }]
    if (devices.isGBX3nDevice(device))
        return [{ text: "G3n - v2.20", value: devices.G3n },
                { text: "B3n - v2.20", value: devices.B3n }]
    return []
}

// The three lines of the factory reset for the selected model's family.
function resetSteps(devices, device) {
    if (devices.isMsDevice(device))
        return [qsTr("- turn off the device"),
                qsTr("- while holding the \"Parameter 1\" button, turn on the device"),
                qsTr("- when \"All INITIALIZE\" appears on the display,\n press the FOOTSWITCH to start device initialization")]
    if (devices.isBGonDevice(device) || devices.isBGXonDevice(device))
        return [qsTr("- turn off the device"),
                qsTr("- while holding the \"Home\" button, turn on the device"),
                qsTr("- when \"All INITIALIZE\" appears on the display,\n press the \"Enter\" button to start device initialization")]
    if (devices.isGBA_FourDevice(device) || devices.isGBAX_FourDevice(device))
        return [qsTr("- turn off the device"),
                qsTr("- while holding the \"Mode switch\" button, turn on the device"),
                qsTr("- when \"All INITIALIZE\" appears on the display,\n select YES using \"Parameter knob 1\",\n then press any footswitch to start device initialization")]
    if (devices.isGBX3nDevice(device))
        return [qsTr("- turn off the device"),
                qsTr("- while holding \"Control knob\", set the POWER switch to ON"),
                qsTr("- when \"All INITIALIZE\" appears on the display,\n turn \"Control knob\" to select YES,\n then press \"Control knob\" to start device initialization")]
    if (devices.isMsPlusDevice(device))
        return [qsTr("- turn on the device"), qsTr("- in the device menu, select Factory Reset"), ""]
    return [qsTr("- turn off the device"), qsTr("Unknown device model"), ""]
}
