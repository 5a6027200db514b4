pragma Singleton
import QtQuick 2.15
import Qt.labs.settings 1.1

// The user interface's persistent settings: one Settings element per group of the store that the
// program's classes share. Values out of range are corrected when they are loaded; every key that was
// missing is written back with its default.
Item {
    id: appSettings

    enum EffectsView { GroupByType = 0, Flow = 1, Table = 2 }
    enum Theme { Light = 0, Dark = 1 }
    enum TranslatorVersion { Undefined = 0, Chinese = 1 }
    enum Translator { En_EN = 0, Ru_RU = 1, Zh_CN = 2, System = 999 }
    enum AtExitEffectListFile { Autosave = 0, AskSave = 1, Nothing = 2 }
    enum EffectIconContrast { Low = 0, Medium = 1, High = 2 }
    enum ZdlIconPriority { IconFileThenEffectFile = 0, EffectFileThenIconFile = 1, IconFileOnly = 2, EffectFileOnly = 3 }
    enum Zd2IconPriority {
        IconFileThenHeaderThenEffect = 0, IconFileThenEffectThenHeader = 1, HeaderThenEffectThenIcon = 2,
        EffectThenHeaderThenIcon = 3, IconFileOnly = 4, HeaderOnly = 5, EffectFileOnly = 6
    }

    // group "main"
    property alias themeIndex: mainSettings.themeIndex
    property alias translatorVersion: mainSettings.translatorVersion
    property alias translatorIndex: mainSettings.translatorIndex
    property alias writeDrums: mainSettings.writeDrums
    property alias lastSelectedDevice: mainSettings.lastActiveDevice
    property alias checkUpdatesOnStartup: mainSettings.checkUpdatesOnStartup
    property alias skipUpdateBuildNumber: mainSettings.skipUpdateBuildNumber
    property alias enableDeveloperFunctions: mainSettings.enableDeveloperFunctions
    property alias enableDebugLog: mainSettings.enableDebugLog
    property alias displayEffectsOn2Screens: mainSettings.displayEffectsOn2Screens
    property alias writeShrinkedEffects: mainSettings.writeShrinkedEffects
    property alias checkForNewerVersionOfEffects: mainSettings.checkForNewerVersionOfEffects
    property alias checkForSmallerSizeEffects: mainSettings.checkForSmallerSizeEffects
    property alias changeEffectIndexOnRepeat: mainSettings.changeEffectIndexOnRepeat
    property alias readEffectsZdlFromFolder: mainSettings.readEffectsZdlFromFolder
    property alias effectsZdlFolderPath: mainSettings.effectsZdlFolderPath
    property alias effectsZdlPreferLoadFromFolder: mainSettings.effectsZdlPreferLoadFromFolder
    property alias effectsZdlIconPriority: mainSettings.effectsZdlIconPriority
    property alias readEffectsZd2FromFolder: mainSettings.readEffectsZd2FromFolder
    property alias effectsZd2FolderPath: mainSettings.effectsZd2FolderPath
    property alias replace0xCIndexZd2: mainSettings.replace0xCIndexZd2
    property alias effectsZd2PreferLoadFromFolder: mainSettings.effectsZd2PreferLoadFromFolder
    property alias effectsZd2IconPriority: mainSettings.effectsZd2IconPriority
    // group "effectFileSaveSettings"
    property alias lastUsedEffectListFileGen1: effectFileSaveSettings.lastUsedEffectListFileGen1
    property alias lastUsedEffectListFileGen2: effectFileSaveSettings.lastUsedEffectListFileGen2
    property alias loadLastSevedEffectListFileAtStart: effectFileSaveSettings.loadLastSevedEffectListFileAtStart
    property alias saveEffectListFileAtExitProgram: effectFileSaveSettings.saveEffectListFileAtExitProgram
    // group "window"
    property alias windowX: windowSettings.windowX
    property alias windowY: windowSettings.windowY
    property alias windowWidth: windowSettings.windowWidth
    property alias windowHeight: windowSettings.windowHeight
    property alias windowState: windowSettings.windowState
    // group "EffectsFrame"
    property alias effectGroupScale: effectsFrameSettings.effectGroupScale
    property alias effectFlowScale: effectsFrameSettings.effectFlowScale
    property alias tableScale: effectsFrameSettings.tableScale
    property alias effectsView: effectsFrameSettings.effectsView
    property alias effectIconContrast: effectsFrameSettings.effectIconContrast
    property alias showEffectIndex: effectsFrameSettings.showEffectIndex
    // group "Experimental"
    property alias lastUsedFsBinFolder: experimentalSettings.lastUsedFsBinFolder
    property alias lastUsedFwBinFolder: experimentalSettings.lastUsedFwBinFolder

    // Reads keys that were renamed; it declares no property, so it never writes to the store.
    Settings { id: legacyMain; category: "main" }
    Settings { id: legacyEffectFileSave; category: "effectFileSaveSettings" }

    Settings {
        id: mainSettings
        category: "main"
        // Numbers that are rounded at load are reals, so a stored fraction reaches the check.
        property real themeIndex: 1
        property real translatorVersion: 0
        property real translatorIndex: 999
        property bool writeDrums: true
        property real lastActiveDevice: Number(legacyMain.value("lastActiveEffect", 0))
        property bool checkUpdatesOnStartup: true
        property real skipUpdateBuildNumber: 0
        property bool enableDeveloperFunctions: false
        property bool enableDebugLog: false
        property bool displayEffectsOn2Screens: false
        property bool writeShrinkedEffects: true
        property bool checkForNewerVersionOfEffects: true
        property bool checkForSmallerSizeEffects: true
        property bool changeEffectIndexOnRepeat: false
        property bool readEffectsZdlFromFolder: false
        property string effectsZdlFolderPath: ""
        property bool effectsZdlPreferLoadFromFolder: false
        property real effectsZdlIconPriority: 0
        property bool readEffectsZd2FromFolder: false
        property string effectsZd2FolderPath: ""
        property bool replace0xCIndexZd2: false
        property bool effectsZd2PreferLoadFromFolder: false
        property real effectsZd2IconPriority: 0
    }

    Settings {
        id: effectFileSaveSettings
        category: "effectFileSaveSettings"
        property string lastUsedEffectListFileGen1: ""
        property string lastUsedEffectListFileGen2: ""
        property bool loadLastSevedEffectListFileAtStart: true
        property real saveEffectListFileAtExitProgram: Number(legacyEffectFileSave.value("saveEffectListFileAtExitingProgram", 1))
    }

    Settings {
        id: windowSettings
        category: "window"
        property real windowX: -1
        property real windowY: -1
        property real windowWidth: -1
        property real windowHeight: -1
        property real windowState: 0
    }

    Settings {
        id: effectsFrameSettings
        category: "EffectsFrame"
        property real effectGroupScale: 0.8
        property real effectFlowScale: 0.8
        property real tableScale: 1
        property real effectsView: 0
        property real effectIconContrast: 1
        property bool showEffectIndex: false
    }

    Settings {
        id: experimentalSettings
        category: "Experimental"
        property string lastUsedFsBinFolder: ""
        property string lastUsedFwBinFolder: ""
    }

    // A whole number, or the fallback when the rounded value is not one of the allowed ones.
    function roundedChoice(value, allowed, fallback) {
        const rounded = Math.round(Number(value))
        return allowed.indexOf(rounded) >= 0 ? rounded : fallback
    }

    // A number rounded to one decimal, or the fallback when outside [low, high].
    function roundedScale(value, low, high, fallback) {
        const rounded = Math.round(Number(value) * 10) / 10
        return rounded >= low && rounded <= high ? rounded : fallback
    }

    function setIfDifferent(target, name, value) {
        if (target[name] !== value)
            target[name] = value
    }

    function checkMain() {
        setIfDifferent(mainSettings, "effectsZdlIconPriority", roundedChoice(mainSettings.effectsZdlIconPriority, [0, 1, 2, 3], 0))
        setIfDifferent(mainSettings, "effectsZd2IconPriority", roundedChoice(mainSettings.effectsZd2IconPriority, [0, 1, 2, 3, 4, 5, 6], 0))
        const skip = Math.round(Number(mainSettings.skipUpdateBuildNumber))
        setIfDifferent(mainSettings, "skipUpdateBuildNumber", skip > 0 ? skip : 0)
        setIfDifferent(mainSettings, "themeIndex", roundedChoice(mainSettings.themeIndex, [0, 1], 1))
        setIfDifferent(mainSettings, "translatorIndex", roundedChoice(mainSettings.translatorIndex, [0, 1, 2], 999))
        const device = Math.round(Number(mainSettings.lastActiveDevice))
        setIfDifferent(mainSettings, "lastActiveDevice", device >= 0 && device < 24 ? device : 0)
        // A store written before the Chinese language existed meant "System" by index 2.
        if (Math.round(Number(mainSettings.translatorVersion)) === AppSettings.TranslatorVersion.Undefined
                && mainSettings.translatorIndex === AppSettings.Translator.Zh_CN)
            mainSettings.translatorIndex = AppSettings.Translator.System
        setIfDifferent(mainSettings, "translatorVersion", AppSettings.TranslatorVersion.Chinese)
    }

    function checkEffectFileSave() {
        setIfDifferent(effectFileSaveSettings, "saveEffectListFileAtExitProgram",
                       roundedChoice(effectFileSaveSettings.saveEffectListFileAtExitProgram, [0, 1, 2], 1))
    }

    function checkWindow() {
        for (const name of ["windowX", "windowY", "windowWidth", "windowHeight", "windowState"])
            setIfDifferent(windowSettings, name, Math.round(Number(windowSettings[name])))
    }

    function checkEffectsFrame() {
        setIfDifferent(effectsFrameSettings, "effectGroupScale", roundedScale(effectsFrameSettings.effectGroupScale, 0.5, 1.5, 0.8))
        setIfDifferent(effectsFrameSettings, "effectFlowScale", roundedScale(effectsFrameSettings.effectFlowScale, 0.5, 1.5, 0.8))
        setIfDifferent(effectsFrameSettings, "tableScale", roundedScale(effectsFrameSettings.tableScale, 0.5, 1.5, 1))
        setIfDifferent(effectsFrameSettings, "effectsView", roundedChoice(effectsFrameSettings.effectsView, [0, 1, 2], 0))
        const contrast = Number(effectsFrameSettings.effectIconContrast)
        setIfDifferent(effectsFrameSettings, "effectIconContrast", [0, 1, 2].indexOf(contrast) >= 0 ? contrast : 1)
    }

    // A settings element loads its keys in order and, at the first key missing from the store, takes the
    // values of all its properties to write back; keys it had not loaded yet would then be written back
    // with their defaults, and a stored choice would be lost at the next start. Once every group has
    // loaded and been corrected, a change signal of one of its properties (its value stays) makes each
    // take the values to write back again.
    function keepLoadedValues() {
        mainSettings.skipUpdateBuildNumberChanged()
        effectFileSaveSettings.saveEffectListFileAtExitProgramChanged()
        windowSettings.windowStateChanged()
        effectsFrameSettings.showEffectIndexChanged()
        experimentalSettings.lastUsedFsBinFolderChanged()
    }

    Component.onCompleted: {
        checkMain()
        checkEffectFileSave()
        checkWindow()
        checkEffectsFrame()
        keepLoadedValues()
    }
}
