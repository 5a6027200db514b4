import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import Translator 1.0

// The settings of reading one format of effects ("Zdl" or "Zd2") from the user's folder: everything
// below the switch is enabled only while the switch is on, and keeps its value while disabled.
GridLayout {
    id: group

    property string format
    property string readLabel
    property string folderLabel
    property var priorityTexts: function() { return [] }
    property real labelColumnWidth: 0
    readonly property bool readingOn: readSwitch.checked

    signal information(string text)
    signal priorityChanged(int index)

    columns: 2
    columnSpacing: 20
    rowSpacing: 6

    SettingsLabel { text: group.readLabel; Layout.minimumWidth: group.labelColumnWidth }
    SettingsSwitch {
        id: readSwitch
        objectName: "read" + group.format + "Switch"
        settingName: "readEffects" + group.format + "FromFolder"
        onSettingChanged: if (value)
            group.information(qsTr("Reading effects from a folder will be enabled after restarting the program")
                              + Translator.emptyString)
    }

    SettingsLabel { text: group.folderLabel }
    FolderRow {
        objectName: "folder" + group.format
        enabled: group.readingOn
        settingName: "effects" + group.format + "FolderPath"
        labelMaximumWidth: Math.max(0, priorityBox.width - spacing - 40)
    }

    SettingsLabel { text: qsTr("Prefer effects from the folder when reading from the device:") + Translator.emptyString }
    SettingsSwitch {
        objectName: "prefer" + group.format + "Switch"
        enabled: group.readingOn
        settingName: "effects" + group.format + "PreferLoadFromFolder"
        onSettingChanged: group.information(qsTr("The changes will take effect after restarting the program")
                                            + Translator.emptyString)
    }

    SettingsLabel { text: qsTr("Icon source priority:") + Translator.emptyString }
    SettingsComboBox {
        id: priorityBox
        objectName: "priority" + group.format + "Box"
        enabled: group.readingOn
        settingName: "effects" + group.format + "IconPriority"
        itemTexts: group.priorityTexts
        onSettingChanged: group.priorityChanged(value)
    }

    SettingsLabel { visible: group.format === "Zd2"; text: qsTr("Replace 0xC index:") + Translator.emptyString }
    SettingsSwitch {
        objectName: "replace0xC" + group.format + "Switch"
        visible: group.format === "Zd2"
        enabled: group.readingOn
        settingName: group.format === "Zd2" ? "replace0xCIndexZd2" : ""
    }
}
