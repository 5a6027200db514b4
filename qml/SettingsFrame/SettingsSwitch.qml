import QtQuick 2.15
import QtQuick.Controls 2.15
import AppGlobalVariables 1.0
import AppSettings 1.0

// A switch that shows one setting: it loads the stored value when created and writes every later
// change back; a copied setting is also copied into the application state of the same name.
Switch {
    id: settingsSwitch

    property string settingName
    property bool copied: false
    property bool loaded: false

    // A change made after loading, by the user or by a test.
    signal settingChanged(bool value)

    Component.onCompleted: {
        if (settingName.length === 0)
            return
        checked = AppSettings[settingName]
        if (copied)
            AppGlobalVariables[settingName] = checked
        loaded = true
    }

    onCheckedChanged: {
        if (!loaded || settingName.length === 0)
            return
        AppSettings[settingName] = checked
        if (copied)
            AppGlobalVariables[settingName] = checked
        settingChanged(checked)
    }
}
