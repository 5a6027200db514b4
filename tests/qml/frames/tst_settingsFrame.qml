import QtQuick 2.15
import QtTest 1.2
import "helpers.js" as Helpers
import AppDialog 1.0
import AppGlobalVariables 1.0
import AppSettings 1.0
import EffectManager 1.0
import Translator 1.0

Item {
    id: root
    width: 1000
    height: 1400

    SignalSpy { id: settingSpy; target: AppSettings }

    TestCase {
        name: "SettingsFrame"
        id: testCase
        when: windowShown

        property var frame: null

        function createFrame() {
            frame = Helpers.create(testCase, "qrc:/qml/SettingsFrame/SettingsFrame.qml", root, { width: root.width, height: root.height })
            verify(frame)
            return frame
        }

        function init() {
            AppDialog.reset()
            EffectManager.calls = []
            AppSettings.translatorIndex = AppSettings.Translator.En_EN
            testHooks.setDefaultLocale("en_US")
        }

        function cleanup() {
            Translator.setTranslation("en_EN")
        }

        // Switches: the control shows the stored value, a mirrored one copies it into the application
        // state at creation, nothing is written at creation, and a change writes the setting (and copy).
        function test_switches_data() {
            return [
                { tag: "writeShrinkedEffects", mirrored: true },
                { tag: "checkForNewerVersionOfEffects", mirrored: true },
                { tag: "checkForSmallerSizeEffects", mirrored: true },
                { tag: "writeDrums", mirrored: true },
                { tag: "checkUpdatesOnStartup", mirrored: false },
                { tag: "displayEffectsOn2Screens", mirrored: false },
                { tag: "enableDebugLog", mirrored: false },
                { tag: "loadLastSevedEffectListFileAtStart", mirrored: false },
                { tag: "showEffectIndex", mirrored: false },
                { tag: "changeEffectIndexOnRepeat", mirrored: false }
            ]
        }

        function test_switches(data) {
            var key = data.tag
            for (var stored = 0; stored < 2; ++stored) {
                AppSettings[key] = stored === 1
                if (data.mirrored)
                    AppGlobalVariables[key] = stored !== 1
                settingSpy.signalName = key + "Changed"
                settingSpy.clear()
                createFrame()
                var control = findChild(frame, key + "Switch")
                verify(control, key)
                compare(control.checked, stored === 1)
                compare(settingSpy.count, 0, "not written at creation")
                if (data.mirrored)
                    compare(AppGlobalVariables[key], stored === 1)
                control.toggle()
                compare(AppSettings[key], stored !== 1)
                if (data.mirrored)
                    compare(AppGlobalVariables[key], stored !== 1)
                frame.destroy()
                wait(0)
            }
        }

        function test_comboBoxes_data() {
            return [
                { tag: "theme", control: "themeBox", key: "themeIndex", stored: 1, chosen: 0 },
                { tag: "contrast", control: "contrastBox", key: "effectIconContrast", stored: 2, chosen: 0 },
                { tag: "list changes", control: "saveEffectListFileAtExitProgramBox",
                  key: "saveEffectListFileAtExitProgram", stored: 2, chosen: 1 },
                { tag: "ZDL icons", control: "priorityZdlBox", key: "effectsZdlIconPriority", stored: 3, chosen: 1,
                  call: "setZdlIconPriority" },
                { tag: "ZD2 icons", control: "priorityZd2Box", key: "effectsZd2IconPriority", stored: 6, chosen: 4,
                  call: "setZd2IconPriority" }
            ]
        }

        function test_comboBoxes(data) {
            AppSettings[data.key] = data.stored
            settingSpy.signalName = data.key + "Changed"
            settingSpy.clear()
            createFrame()
            var box = findChild(frame, data.control)
            compare(box.currentIndex, data.stored)
            compare(settingSpy.count, 0, "not written at creation")
            compare(EffectManager.calls.length, 0)
            box.currentIndex = data.chosen
            compare(AppSettings[data.key], data.chosen)
            if (data.call !== undefined) {
                compare(EffectManager.callsOf(data.call).length, 1)
                compare(EffectManager.callsOf(data.call)[0].args[0], data.chosen)
            }
        }

        // Informations name their own buttons; switching a notice's option off shows nothing.
        function test_informations_data() {
            return [
                { tag: "debug log", control: "enableDebugLogSwitch", key: "enableDebugLog",
                  onText: "Debug logging will take effect after restarting the program", offShows: false },
                { tag: "read ZDL", control: "readZdlSwitch", key: "readEffectsZdlFromFolder",
                  onText: "Reading effects from a folder will be enabled after restarting the program", offShows: false },
                { tag: "prefer ZD2", control: "preferZd2Switch", key: "effectsZd2PreferLoadFromFolder",
                  onText: "The changes will take effect after restarting the program", offShows: true }
            ]
        }

        function test_informations(data) {
            AppSettings[data.key] = false
            AppSettings.readEffectsZd2FromFolder = true
            AppDialog.buttons = AppDialog.Button.Save | AppDialog.Button.Cancel
            createFrame()
            compare(AppDialog.shown.length, 0)
            var control = findChild(frame, data.control)
            control.toggle()
            compare(AppDialog.shown.length, 1)
            compare(AppDialog.last().message, data.onText)
            compare(AppDialog.last().icon, AppDialog.Icon.Information)
            compare(AppDialog.last().titleText, "Information")
            compare(AppDialog.last().buttons, AppDialog.Button.Ok)
            control.toggle()
            compare(AppDialog.shown.length, data.offShows ? 2 : 1)
        }

        function test_folderGroupFollowsItsSwitch_data() {
            return [{ tag: "Zdl" }, { tag: "Zd2" }]
        }

        function test_folderGroupFollowsItsSwitch(data) {
            var format = data.tag
            AppSettings["readEffects" + format + "FromFolder"] = false
            AppSettings["effects" + format + "PreferLoadFromFolder"] = true
            AppSettings["effects" + format + "IconPriority"] = 2
            AppSettings["effects" + format + "FolderPath"] = ""
            createFrame()
            var dependents = ["folder" + format, "prefer" + format + "Switch", "priority" + format + "Box"]
            if (format === "Zd2")
                dependents.push("replace0xCZd2Switch")
            for (var i = 0; i < dependents.length; ++i)
                verify(!findChild(frame, dependents[i]).enabled, dependents[i])
            compare(findChild(frame, "prefer" + format + "Switch").checked, true)
            compare(findChild(frame, "priority" + format + "Box").currentIndex, 2)
            compare(findChild(frame, "folder" + format + "Path").text, "Folder not selected")
            findChild(frame, "read" + format + "Switch").toggle()
            for (i = 0; i < dependents.length; ++i)
                verify(findChild(frame, dependents[i]).enabled, dependents[i])
            findChild(frame, "folder" + format).folderChosen("file:///home/user/My effects")
            compare(AppSettings["effects" + format + "FolderPath"], "file:///home/user/My effects")
            compare(findChild(frame, "folder" + format + "Path").text, "/home/user/My effects")
        }

        function test_languageAtCreation_data() {
            return [
                { tag: "stored English, Russian system", stored: AppSettings.Translator.En_EN, locale: "ru_RU",
                  shown: 0, name: "en_EN" },
                { tag: "stored Russian", stored: AppSettings.Translator.Ru_RU, locale: "en_US", shown: 1, name: "ru_RU" },
                { tag: "System, Russian system", stored: AppSettings.Translator.System, locale: "ru_RU", shown: 1,
                  name: "ru_RU" },
                { tag: "System, other system", stored: AppSettings.Translator.System, locale: "de_DE", shown: 0,
                  name: "en_EN" },
                { tag: "Chinese, Russian system", stored: AppSettings.Translator.Zh_CN, locale: "ru_RU", shown: 1,
                  name: "ru_RU" }
            ]
        }

        function test_languageAtCreation(data) {
            AppSettings.translatorIndex = data.stored
            testHooks.setDefaultLocale(data.locale)
            AppGlobalVariables.translatorName = ""
            createFrame()
            compare(findChild(frame, "languageBox").currentIndex, data.shown)
            compare(AppGlobalVariables.translatorName, data.name)
            compare(AppSettings.translatorIndex, data.stored, "a choice made from the system is not stored")
        }

        // Switching the language keeps every selection and every stored setting, and the texts follow.
        function test_languageSwitchKeepsEveryChoice() {
            AppSettings.themeIndex = 1
            AppSettings.effectIconContrast = 2
            AppSettings.saveEffectListFileAtExitProgram = 0
            AppSettings.effectsZdlIconPriority = 3
            AppSettings.effectsZd2IconPriority = 5
            createFrame()
            var boxes = { themeBox: 1, contrastBox: 2, saveEffectListFileAtExitProgramBox: 0, priorityZdlBox: 3,
                          priorityZd2Box: 5 }
            var language = findChild(frame, "languageBox")
            language.currentIndex = 1
            compare(AppSettings.translatorIndex, AppSettings.Translator.Ru_RU)
            compare(AppGlobalVariables.translatorName, "ru_RU")
            compare(findChild(frame, "themeBox").textAt(1), "Тёмная")
            for (var name in boxes)
                compare(findChild(frame, name).currentIndex, boxes[name], name)
            compare(AppSettings.themeIndex, 1)
            compare(AppSettings.effectIconContrast, 2)
            compare(AppSettings.saveEffectListFileAtExitProgram, 0)
            compare(AppSettings.effectsZdlIconPriority, 3)
            compare(AppSettings.effectsZd2IconPriority, 5)
            compare(EffectManager.calls.length, 0, "the icon priorities were not set again")
            language.currentIndex = 0
            compare(AppGlobalVariables.translatorName, "en_EN")
            compare(findChild(frame, "themeBox").textAt(1), "Dark")
            compare(AppSettings.translatorIndex, AppSettings.Translator.En_EN)
        }
    }
}
