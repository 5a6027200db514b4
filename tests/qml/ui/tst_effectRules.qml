import QtQuick 2.15
import QtTest 1.15
import EffectManager 1.0
import "qrc:/qml/EffectsFrame/effectRules.js" as Rules

// The rules of the cards and table cells: the action icon, the shown version and size, the additional
// files, what a click does, the column widths and the scale steps.
TestCase {
    name: "EffectRules"

    // The library's numbers are the manager's.
    function test_actionNumbersMatchTheManager() {
        compare(Rules.Action.None, EffectManager.NoneAction)
        compare(Rules.Action.Upload, EffectManager.UploadAction)
        compare(Rules.Action.Update, EffectManager.UpdateAction)
        compare(Rules.Action.Delete, EffectManager.DeleteAction)
        compare(Rules.Column.Select, EffectManager.SelectColumn)
        compare(Rules.Column.Index, EffectManager.IndexColumn)
        compare(Rules.Column.AdditinalFile, EffectManager.AdditinalFileColumn)
        compare(Rules.Column.Description, EffectManager.DescriptionColumn)
    }

    function test_actionIcon_data() {
        const A = Rules.Action
        const rows = []
        const icons = { 1: "check", 2: "upload", 3: "update", 4: "delete" }
        for (const normal of [true, false])
            for (const action of [A.Undefined, A.None, A.Upload, A.Update, A.Delete])
                for (const checked of [true, false])
                    for (const available of [true, false]) {
                        let icon = ""
                        if (available) {
                            if (!normal)
                                icon = checked ? "check" : ""
                            else if (action === A.None)
                                icon = checked ? "check" : ""
                            else if (action !== A.Undefined)
                                icon = icons[action]
                        }
                        rows.push({ tag: (normal ? "normal" : "other mode") + " action " + action
                                         + (checked ? " checked" : " unchecked") + (available ? " available" : " unavailable"),
                                    normal: normal, action: action, checked: checked, available: available,
                                    icon: icon === "" ? "" : "qrc:/icons/" + icon + "_20.png" })
                    }
        return rows
    }

    function test_actionIcon(data) {
        compare(Rules.actionIcon(data.normal, data.available, data.checked, data.action), data.icon)
    }

    function test_shownVersion_data() {
        const A = Rules.Action
        return [
            { tag: "none, checked", normal: true, action: A.None, checked: true, installed: true },
            { tag: "none, unchecked", normal: true, action: A.None, checked: false, installed: false },
            { tag: "upload", normal: true, action: A.Upload, checked: true, installed: false },
            { tag: "update, newer version not skipped", normal: true, action: A.Update, checked: true,
              vFlag: true, vSkip: false, installed: false },
            { tag: "update, newer version skipped", normal: true, action: A.Update, checked: true,
              vFlag: true, vSkip: true, installed: true },
            { tag: "update, smaller size not skipped", normal: true, action: A.Update, checked: true,
              sFlag: true, sSkip: false, installed: false },
            { tag: "update, smaller size skipped", normal: true, action: A.Update, checked: true,
              sFlag: true, sSkip: true, installed: true },
            { tag: "update, nothing flagged", normal: true, action: A.Update, checked: true, installed: true },
            { tag: "delete", normal: true, action: A.Delete, checked: false, installed: true },
            { tag: "undefined", normal: true, action: A.Undefined, checked: true, installed: false },
            { tag: "other mode, none checked", normal: false, action: A.None, checked: true, installed: false },
            { tag: "other mode, delete", normal: false, action: A.Delete, checked: false, installed: false }
        ]
    }

    function test_shownVersion(data) {
        compare(Rules.showsInstalledValue(data.normal, data.action, data.checked, data.vFlag === true,
                                          data.vSkip === true, data.sFlag === true, data.sSkip === true),
                data.installed)
    }

    function test_additionalFiles_data() {
        return [
            { tag: "gen 2 with ZIR", generation: 2, zir: true, deps: [], text: "ZIR" },
            { tag: "gen 2 without", generation: 2, zir: false, deps: ["CMN_DRV.ZDL"], text: "" },
            { tag: "gen 1 both", generation: 1, zir: false, deps: ["CMN_BASS.ZDL", "CMN_DRV.ZDL"], text: "CMN\nBD" },
            { tag: "gen 1 drive", generation: 1, zir: true, deps: ["CMN_DRV.ZDL"], text: "CMN\nDRV" },
            { tag: "gen 1 bass", generation: 1, zir: false, deps: ["CMN_BASS.ZDL"], text: "CMN\nBASS" },
            { tag: "gen 1 other file", generation: 1, zir: false, deps: ["OTHER.ZDL"], text: "" },
            { tag: "gen 1 none", generation: 1, zir: false, deps: undefined, text: "" }
        ]
    }

    function test_additionalFiles(data) {
        compare(Rules.additionalFilesText(data.generation, data.zir, data.deps), data.text)
    }

    function test_clicks_data() {
        return [
            { tag: "normal", locked: false, available: true, checked: false, update: false, toggle: true, text: "check" },
            { tag: "locked", locked: true, available: true, checked: false, update: false, toggle: false, text: "" },
            { tag: "unavailable", locked: false, available: false, checked: false, update: false, toggle: false, text: "" },
            { tag: "checked with update", locked: false, available: true, checked: true, update: true, toggle: true, text: "skip" },
            { tag: "locked, checked with update", locked: true, available: true, checked: true, update: true, toggle: false, text: "skip" },
            { tag: "unchecked with update", locked: false, available: true, checked: false, update: true, toggle: true, text: "check" }
        ]
    }

    function test_clicks(data) {
        compare(Rules.canToggleChecked(data.locked, data.available), data.toggle)
        compare(Rules.updateTextClick(data.checked, data.update, data.locked, data.available), data.text)
    }

    function test_iconSource_data() {
        return [
            { tag: "url first", url: "file:///x/icon.png", file: "effects/a.png", resource: true, source: "file:///x/icon.png" },
            { tag: "resource", url: "", file: "effects_zd2/icons/a.png", resource: true, source: "qrc:/effects_zd2/icons/a.png" },
            { tag: "default zdl", url: "", file: "effects_zdl/icons/default.png", resource: false, source: "qrc:/effects_zdl/icons/default.png" },
            { tag: "default zd2", url: "", file: "effects_zd2/icons/default.png", resource: false, source: "qrc:/effects_zd2/icons/default.png" },
            { tag: "no icon", url: "", file: "", resource: true, source: "" },
            { tag: "folder", url: "", file: "/home/u/fx/a.png", resource: false, source: "file:/home/u/fx/a.png" }
        ]
    }

    function test_iconSource(data) {
        compare(Rules.iconSource(data.url, data.file, data.resource), data.source)
    }

    function test_columnWidths_data() {
        const C = Rules.Column
        return [
            { tag: "select small", column: C.Select, scale: 0.5, width: 60 },
            { tag: "select large", column: C.Lock, scale: 1.5, width: 75 },
            { tag: "name at one", column: C.Name, scale: 1, width: 124 },
            { tag: "name large", column: C.Name, scale: 1.5, width: 124 + 0.5 * 120 },
            { tag: "type small", column: C.Type, scale: 0.5, width: 140 - 0.5 * 70 },
            { tag: "index hidden", column: C.Index, scale: 1, width: 0 },
            { tag: "index shown", column: C.Index, scale: 1, index: true, width: 90 },
            { tag: "files gen 1", column: C.AdditinalFile, scale: 1.5, generation: 1, width: 80 },
            { tag: "files gen 2", column: C.AdditinalFile, scale: 1.5, width: 50 + 0.5 * 120 },
            { tag: "description", column: C.Description, scale: 1,
              width: 1000 - 30 - (60 + 60 + 124 + 0 + 140 + 70 + 50 + 50) },
            { tag: "description with index", column: C.Description, scale: 1, index: true,
              width: 1000 - 30 - (60 + 60 + 124 + 90 + 140 + 70 + 50 + 50) }
        ]
    }

    function test_columnWidths(data) {
        fuzzyCompare(Rules.columnWidth(data.column, data.scale, data.index === true, data.generation || 2, 1000),
                     data.width, 0.001)
    }

    function test_scaleSteps_data() {
        return [
            { tag: "up", scale: 1, up: true, result: 1.1 },
            { tag: "down", scale: 1, up: false, result: 0.9 },
            { tag: "up at the top", scale: 1.5, up: true, result: 1.5 },
            { tag: "down at the bottom", scale: 0.5, up: false, result: 0.5 },
            { tag: "up to the top", scale: 1.4, up: true, result: 1.5 },
            { tag: "down to the bottom", scale: 0.6, up: false, result: 0.5 }
        ]
    }

    function test_scaleSteps(data) {
        compare(Rules.scaleAfterWheel(data.scale, data.up), data.result)
    }

    function test_fontSizes() {
        compare(Rules.cardNameFontSize(0.5), 13)
        compare(Rules.cardNameFontSize(1.5), 18)
        compare(Rules.cardNameFontSize(2), 20)
        compare(Rules.groupTitleFontSize(0.5), 14)
        compare(Rules.groupTitleFontSize(1.5), 19.5)
        compare(Rules.groupTitleFontSize(2), 21)
    }
}
