import QtQuick 2.15
import QtTest 1.15
import AppSettings 1.0
import AppGlobalVariables 1.0
import AppDialog 1.0
import EffectManager 1.0
import Translator 1.0
import "qrc:/qml/Common/functions.js" as Functions
import "qrc:/qml/Common/saveFunctions.js" as Save

// The pure helpers of the pages and the list-file functions' names, extensions and bookkeeping.
TestCase {
    name: "Functions"

    function init() {
        EffectManager.resetListFiles()
        AppGlobalVariables.currentEffectGeneration = 2
    }

    function test_tableFontSize_data() {
        return [
            { tag: "smallest", scale: 0.5, size: "12.5" },
            { tag: "below one", scale: 0.9, size: "14.5" },
            { tag: "one", scale: 1, size: "15.0" },
            { tag: "above one", scale: 1.1, size: "16.0" },
            { tag: "largest", scale: 1.5, size: "20.0" }
        ]
    }

    function test_tableFontSize(data) {
        compare(Functions.getTableFontSize(data.scale), data.size)
    }

    function test_effectScaleFollowsTheView_data() {
        return [
            { tag: "grouped", view: AppSettings.EffectsView.GroupByType, key: "effectGroupScale" },
            { tag: "icons", view: AppSettings.EffectsView.Flow, key: "effectFlowScale" },
            { tag: "table", view: AppSettings.EffectsView.Table, key: "tableScale" }
        ]
    }

    function test_effectScaleFollowsTheView(data) {
        AppSettings.effectGroupScale = 0.8
        AppSettings.effectFlowScale = 0.8
        AppSettings.tableScale = 1
        AppSettings.effectsView = data.view
        Functions.saveEffectScale(1.3)
        compare(AppSettings[data.key], 1.3)
        compare(Functions.getEffectScale(), 1.3)
        for (const other of ["effectGroupScale", "effectFlowScale", "tableScale"])
            if (other !== data.key)
                verify(AppSettings[other] !== 1.3, other)
    }

    function test_listToStringAndAlpha() {
        compare(Functions.listToString(["MS-50G", "MS-60B"]), "MS-50G, MS-60B")
        compare(Functions.listToString([]), "")
        const c = Functions.setColorAlpha(Qt.rgba(1, 0.5, 0, 1), 0.25)
        fuzzyCompare(c.a, 0.25, 0.01)
        fuzzyCompare(c.r, 1, 0.01)
    }

    function test_listFileNames_data() {
        return [
            { tag: "no file", file: "", shown: "untitled.kva" },
            { tag: "plain", file: "file:///tmp/mylist.kva", shown: "mylist.kva" },
            { tag: "dots in the name", file: "file:///tmp/my.list.kva", shown: "my.kva" },
            { tag: "legacy list", file: "file:///tmp/old.lst", shown: "old.kva" }
        ]
    }

    function test_listFileNames(data) {
        compare(Save.listFileName(data.file), data.shown)
    }

    function test_saveAddsTheExtension_data() {
        return [
            { tag: "no extension", file: "file:///tmp/mylist", saved: "file:///tmp/mylist.kva" },
            { tag: "lower case", file: "file:///tmp/mylist.kva", saved: "file:///tmp/mylist.kva" },
            { tag: "upper case", file: "file:///tmp/mylist.KVA", saved: "file:///tmp/mylist.KVA" },
            { tag: "other extension", file: "file:///tmp/mylist.lst", saved: "file:///tmp/mylist.lst.kva" }
        ]
    }

    function test_saveAddsTheExtension(data) {
        compare(Save.suffix(data.file), data.file.substring(data.file.length - 4))
        verify(Save.saveFile(data.file, 2, function(text) { fail(text) }))
        compare(EffectManager.listFileCalls, ["save 2 " + data.saved])
        compare(AppGlobalVariables.effectListFileGen2, data.saved)
        compare(AppSettings.lastUsedEffectListFileGen2, data.saved)
        compare(AppGlobalVariables.currentEffectListFile, data.saved)
    }

    // A failed save changes no file name or mark and hands its text to the caller.
    function test_failedSaveChangesNothing() {
        AppGlobalVariables.effectListFileGen1 = "file:///tmp/before.kva"
        AppGlobalVariables.effectListEditedGen1 = true
        EffectManager.setListFileResult("save", "", "Cannot write the file")
        let reported = ""
        verify(!Save.saveFile("file:///tmp/after.kva", 1, function(text) { reported = text }))
        compare(reported, "Cannot write the file")
        compare(AppGlobalVariables.effectListFileGen1, "file:///tmp/before.kva")
        compare(AppGlobalVariables.effectListEditedGen1, true)
    }

    // A file is read into the generation it declares; one that declares none into the given one.
    function test_readFileGeneration_data() {
        return [
            { tag: "declares 1", declared: 1, given: 2, target: 1 },
            { tag: "declares none", declared: 0, given: 2, target: 2 }
        ]
    }

    function test_readFileGeneration(data) {
        EffectManager.setDeclaredGeneration(data.declared)
        verify(Save.readFile("file:///tmp/list.kva", data.given))
        compare(EffectManager.listFileCalls[1], "read " + data.target + " file:///tmp/list.kva")
        compare(data.target === 1 ? AppGlobalVariables.effectListFileGen1 : AppGlobalVariables.effectListFileGen2,
                "file:///tmp/list.kva")
    }

    // An error at start-up is kept for the main window, under the generation the file declares.
    function test_readFileAtStartRecordsTheError() {
        AppGlobalVariables.startupOpenFileGen1Error = false
        AppGlobalVariables.startupOpenFileGen2Error = false
        EffectManager.setDeclaredGeneration(1)
        EffectManager.setListFileResult("read", "", "Unknown file version")
        verify(!Save.readFileAtStart("file:///tmp/my.list.kva", 2))
        compare(AppGlobalVariables.startupOpenFileGen1Error, true)
        compare(AppGlobalVariables.startupOpenFileGen2Error, false)
        compare(AppGlobalVariables.startupOpenFileGen1Text,
                "Error loading effects list file: my.kva\nUnknown file version")
        compare(AppDialog.visible, false)
    }

    // In normal mode the current generation keeps its file after clearing; otherwise it is forgotten.
    function test_clearEffectList_data() {
        return [
            { tag: "normal mode, current", normal: true, generation: 2, keeps: true },
            { tag: "normal mode, other generation", normal: true, generation: 1, keeps: false },
            { tag: "not normal mode", normal: false, generation: 2, keeps: false }
        ]
    }

    function test_clearEffectList(data) {
        AppGlobalVariables.isNormalMode = data.normal
        AppGlobalVariables.effectListFileGen1 = "file:///tmp/one.kva"
        AppGlobalVariables.effectListFileGen2 = "file:///tmp/two.kva"
        AppGlobalVariables.currentEffectListFile = "file:///tmp/two.kva"
        Save.clearEffectList(data.generation)
        compare(EffectManager.listFileCalls, ["clear " + data.generation + " "])
        const file = data.generation === 1 ? AppGlobalVariables.effectListFileGen1 : AppGlobalVariables.effectListFileGen2
        compare(file !== "", data.keeps)
        compare(AppGlobalVariables.currentEffectListFile !== "", data.keeps)
        AppGlobalVariables.isNormalMode = false
    }
}
