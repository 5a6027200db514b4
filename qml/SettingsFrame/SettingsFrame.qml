import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.15
import AppDialog 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0
import "../Common/dialogs.js" as Dialogs

// Every setting of the program, which takes effect at once (or after a restart, as the page says).
// Created with the main window, so the language and the mirrored options are set from the start.
ScrollView {
    id: settingsFrame
    objectName: "settingsFrame"
    property bool frameShown: false

    // The language the combo box offers for a stored choice: the choice itself when it is English or
    // Russian, else (System, or a language no longer offered) the system's.
    function languageForStoredIndex(storedIndex) {
        if (storedIndex === AppSettings.Translator.En_EN || storedIndex === AppSettings.Translator.Ru_RU)
            return storedIndex
        return Translator.getSystemLocale() === "ru_RU" ? AppSettings.Translator.Ru_RU
                                                        : AppSettings.Translator.En_EN
    }

    function applyLanguage(index) {
        if (index === AppSettings.Translator.Ru_RU)
            AppGlobalVariables.translatorName = Translator.setTranslation("ru_RU") ? "ru_RU" : "en_EN"
        else {
            Translator.setTranslation("en_EN")
            AppGlobalVariables.translatorName = "en_EN"
        }
    }

    function inform(text) {
        Dialogs.show(AppDialog, AppDialog.Icon.Information, AppDialog.Button.Ok,
                     qsTr("Information") + Translator.emptyString, text)
    }

    // The label column of the page and of the folder groups' own grids is as wide as the widest label,
    // so all controls stand in one column.
    readonly property real labelColumnWidth: Math.ceil(Math.max(widestLabel.advanceWidth, widestGroupLabel.advanceWidth))
    TextMetrics {
        id: widestLabel
        text: qsTr("Display effects on 2 screens (for G3n, G3Xn, B3n, and G5n):") + Translator.emptyString
    }
    TextMetrics {
        id: widestGroupLabel
        text: qsTranslate("EffectFolderGroup", "Prefer effects from the folder when reading from the device:")
              + Translator.emptyString
    }

    leftPadding: 40
    topPadding: 20
    bottomPadding: 20
    clip: true

    GridLayout {
        columns: 2
        columnSpacing: 20
        rowSpacing: 6

        SettingsLabel { header: true; Layout.topMargin: 0; text: qsTr("Interface:") + Translator.emptyString }

        SettingsLabel {
            Layout.minimumWidth: settingsFrame.labelColumnWidth
            text: qsTr("Theme:") + Translator.emptyString
        }
        SettingsComboBox {
            objectName: "themeBox"
            settingName: "themeIndex"
            minimumText: "Светлая"
            itemTexts: function() { return [qsTr("Light"), qsTr("Dark")] }
        }

        SettingsLabel { text: qsTr("Effect icon contrast:") + Translator.emptyString }
        SettingsComboBox {
            objectName: "contrastBox"
            settingName: "effectIconContrast"
            minimumText: "Светлая"
            itemTexts: function() { return [qsTr("Low"), qsTr("Medium"), qsTr("High")] }
        }

        SettingsLabel { text: qsTr("Language:") + Translator.emptyString }
        SettingsComboBox {
            id: languageBox
            objectName: "languageBox"
            minimumText: "Светлая"
            itemTexts: function() { return ["English", "Русский"] }
            // The choice made from the system is shown and applied, not stored.
            initialIndex: function() { return settingsFrame.languageForStoredIndex(AppSettings.translatorIndex) }
            onSettingLoaded: settingsFrame.applyLanguage(value)
            onSettingChanged: {
                AppSettings.translatorIndex = value
                settingsFrame.applyLanguage(value)
            }
        }

        SettingsLabel { header: true; text: qsTr("Misc:") + Translator.emptyString }

        SettingsLabel { text: qsTr("Write shrinked effects:") + Translator.emptyString }
        SettingsSwitch { objectName: "writeShrinkedEffectsSwitch"; settingName: "writeShrinkedEffects"; copied: true }

        SettingsLabel { text: qsTr("Check for newer effect versions:") + Translator.emptyString }
        SettingsSwitch {
            objectName: "checkForNewerVersionOfEffectsSwitch"
            settingName: "checkForNewerVersionOfEffects"
            copied: true
        }

        SettingsLabel { text: qsTr("Check for smaller effects:") + Translator.emptyString }
        SettingsSwitch {
            objectName: "checkForSmallerSizeEffectsSwitch"
            settingName: "checkForSmallerSizeEffects"
            copied: true
        }

        SettingsLabel { text: qsTr("Check for program updates on startup:") + Translator.emptyString }
        SettingsSwitch { objectName: "checkUpdatesOnStartupSwitch"; settingName: "checkUpdatesOnStartup" }

        SettingsLabel {
            text: qsTr("Display effects on 2 screens (for G3n, G3Xn, B3n, and G5n):") + Translator.emptyString
        }
        SettingsSwitch { objectName: "displayEffectsOn2ScreensSwitch"; settingName: "displayEffectsOn2Screens" }

        SettingsLabel { text: qsTr("Enable debug logging:") + Translator.emptyString }
        SettingsSwitch {
            objectName: "enableDebugLogSwitch"
            settingName: "enableDebugLog"
            onSettingChanged: if (value)
                settingsFrame.inform(qsTr("Debug logging will take effect after restarting the program")
                                     + Translator.emptyString)
        }

        SettingsLabel { text: qsTr("Write drum samples:") + Translator.emptyString }
        SettingsSwitch { objectName: "writeDrumsSwitch"; settingName: "writeDrums"; copied: true }

        SettingsLabel { text: qsTr("Load the last effect list on startup:") + Translator.emptyString }
        SettingsSwitch {
            objectName: "loadLastSevedEffectListFileAtStartSwitch"
            settingName: "loadLastSevedEffectListFileAtStart"
        }

        SettingsLabel { text: qsTr("Effect list changes:") + Translator.emptyString }
        SettingsComboBox {
            objectName: "saveEffectListFileAtExitProgramBox"
            settingName: "saveEffectListFileAtExitProgram"
            Layout.fillWidth: true
            itemTexts: function() { return [qsTr("Autosave"), qsTr("Ask whether to save"), qsTr("Don't save")] }
        }

        SettingsLabel { text: qsTr("Show effect index:") + Translator.emptyString }
        SettingsSwitch { objectName: "showEffectIndexSwitch"; settingName: "showEffectIndex" }

        SettingsLabel { text: qsTr("Change duplicate effect indexes:") + Translator.emptyString }
        SettingsSwitch { objectName: "changeEffectIndexOnRepeatSwitch"; settingName: "changeEffectIndexOnRepeat" }

        SettingsLabel { header: true; text: qsTr("Read effects from folder:") + Translator.emptyString }

        EffectFolderGroup {
            labelColumnWidth: settingsFrame.labelColumnWidth
            Layout.columnSpan: 2
            Layout.fillWidth: true
            format: "Zdl"
            readLabel: qsTr("Read ZDL effects:") + Translator.emptyString
            folderLabel: qsTr("ZDL effects folder:") + Translator.emptyString
            priorityTexts: function() {
                return [qsTr("Icon file -> Effect file icon"), qsTr("Effect file icon -> Icon file"),
                        qsTr("Icon file only"), qsTr("Effect file icon only")]
            }
            onInformation: settingsFrame.inform(text)
            onPriorityChanged: EffectManager.setZdlIconPriority(index)
        }

        EffectFolderGroup {
            labelColumnWidth: settingsFrame.labelColumnWidth
            Layout.columnSpan: 2
            Layout.fillWidth: true
            format: "Zd2"
            readLabel: qsTr("Read ZD2 effects:") + Translator.emptyString
            folderLabel: qsTr("ZD2 effects folder:") + Translator.emptyString
            priorityTexts: function() {
                return [qsTr("Icon file -> Header icon -> Effect file icon"),
                        qsTr("Icon file -> Effect file icon -> Header icon"),
                        qsTr("Header icon -> Effect file icon -> Icon file"),
                        qsTr("Effect file icon -> Header icon -> Icon file"), qsTr("Icon file only"),
                        qsTr("Header icon only"), qsTr("Effect file icon only")]
            }
            onInformation: settingsFrame.inform(text)
            onPriorityChanged: EffectManager.setZd2IconPriority(index)
        }
    }
}
